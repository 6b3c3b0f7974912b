// A text with colours, font, alignment and text padding.
#pragma once

#include "ui/core/CControlUI.h"

namespace p905 {

// Text alignment flags of labels.
enum : uint32_t {
    DT_LEFT = 0x00,
    DT_CENTER = 0x01,
    DT_RIGHT = 0x02,
    DT_TOP = 0x00,
    DT_VCENTER = 0x04,
    DT_BOTTOM = 0x08,
    DT_WORDBREAK = 0x10,
    DT_SINGLELINE = 0x20,
    DT_END_ELLIPSIS = 0x8000,
};

class CLabelUI : public CControlUI {
public:
    static constexpr ControlClass kControlClass{"CLabelUI", "Label", &NewControl<CLabelUI>};
    // Colours a text takes when the skin gives none.
    static constexpr uint32_t kDefaultTextColor = 0xFF000000;
    static constexpr uint32_t kDefaultDisabledTextColor = 0xFFA7A6AA;
    // The text a label shows: HTML tags of showhtml texts ({b}, <i>, ...) removed.
    static std::string PlainText(std::string_view text, bool html);
    // A text style with the horizontal ("left", "center", "right") or vertical
    // ("top", "vcenter" or "center", "bottom") placement a skin value names.
    static uint32_t WithAlign(uint32_t style, std::string_view value);
    static uint32_t WithVAlign(uint32_t style, std::string_view value);
    static uint32_t WithFlag(uint32_t style, uint32_t flag, bool on) { return on ? style | flag : style & ~flag; }
    // Word-wrapped text is not single-line, and the other way round.
    static uint32_t WithWordBreak(uint32_t style, bool on) {
        return WithFlag(WithFlag(style, DT_WORDBREAK, on), DT_SINGLELINE, !on);
    }
    // The rectangle inside the text padding.
    CDuiRect GetTextRect() const;
    CLabelUI();
    std::string GetClass() const override { return "LabelUI"; }
    void* GetInterface(std::string_view name) override;

    uint32_t GetTextColor() const { return m_dwTextColor; }
    void SetTextColor(uint32_t color);
    uint32_t GetDisabledTextColor() const { return m_dwDisabledTextColor; }
    void SetDisabledTextColor(uint32_t color);
    int GetFont() const { return m_iFont; }
    void SetFont(int font);
    uint32_t GetTextStyle() const { return m_uTextStyle; }
    void SetTextStyle(uint32_t style);
    CDuiRect GetTextPadding() const;
    void SetTextPadding(CDuiRect padding);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool show = true);

    void SetAttribute(std::string_view name, std::string_view value) override;
    void PaintText(IRenderContext& context) override;

protected:
    uint32_t m_dwTextColor = 0;
    uint32_t m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    uint32_t m_uTextStyle = DT_VCENTER | DT_SINGLELINE;
    CDuiRect m_rcTextPadding;
    bool m_bShowHtml = false;

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<CLabelUI> kAttributes[];
};

}  // namespace p905
