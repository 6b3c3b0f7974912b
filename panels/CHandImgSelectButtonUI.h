// A button that shows a window onto a larger image (skin tag
// "HandImgSelectButton"): dragging inside it pans the window over the
// "handimage". It raises "msenter" and "msleave", never "click".
#pragma once

#include <string>

#include "ui/controls/CButtonUI.h"

namespace p905 {

class CHandImgSelectButtonUI : public CButtonUI {
public:
    static constexpr ControlClass kControlClass{"CHandImgSelectButtonUI", "HandImgSelectButton",
                                                &NewControl<CHandImgSelectButtonUI>};

    std::string GetClass() const override { return "HandImgSelectButton"; }
    void* GetInterface(std::string_view name) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(IRenderContext& context) override;

    // Loads the image and shows its top-left part at the button's size. An
    // image that cannot be loaded changes nothing.
    void SetHandImage(std::string_view image);
    std::string GetHandImage() const { return m_sImage; }
    CDuiSize GetImageSize() const { return m_imageSize; }
    // The part of the image shown, in image pixels.
    const CDuiRect& GetSourceWindow() const { return m_rcSource; }
    std::string GetDrawString() const { return m_sDrawString; }
    // The cursor the skin named ("hand", "arrow", ...); empty for the default.
    std::string GetCursor() const { return m_sCursor; }

private:
    static const AttributeSetter<CHandImgSelectButtonUI> kAttributes[];
    void SetCursorName(std::string_view name);
    CDuiSize ButtonSize() const;
    void Pan(CDuiPoint pt);
    void BuildDrawString();

    std::string m_sImage;
    CDuiSize m_imageSize;
    std::string m_sDrawString;
    CDuiRect m_rcSource;
    CDuiPoint m_ptLast;
    bool m_bDragging = false;
    std::string m_sCursor;
};

}  // namespace p905
