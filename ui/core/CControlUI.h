// The base of every control: identity (name, class), texts, visibility and
// enabled state, look (colours, images, borders), its size rules for layout
// (fixed size, limits, padding, floating position), its rectangle after
// layout, events, and the link to its paint manager and parent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/core/AttributeSetter.h"
#include "ui/core/ControlClass.h"
#include "ui/core/IRenderContext.h"
#include "ui/core/UIDefines.h"

namespace p905 {

class CPaintManagerUI;

// Flags of CControlUI::FindControl.
enum : uint32_t {
    UIFIND_ALL = 0x00,
    UIFIND_VISIBLE = 0x01,
    UIFIND_ENABLED = 0x02,
    UIFIND_HITTEST = 0x04,
    UIFIND_TOP_FIRST = 0x08,
    UIFIND_ME_FIRST = 0x80000000,
};

class CControlUI {
public:
    static constexpr ControlClass kControlClass{"CControlUI", "Control", &NewControl<CControlUI>};
    // Returns true to stop the search and make the control the result.
    using FindPredicate = std::function<bool(CControlUI*)>;
    // An event hook returns false to keep the event from DoEvent.
    using EventHook = std::function<bool(TEventUI&)>;
    // A notification hook sees the sender's notifications before the notifiers.
    using NotifyHook = std::function<void(TNotifyUI&)>;

    CControlUI();
    virtual ~CControlUI();
    CControlUI(const CControlUI&) = delete;
    CControlUI& operator=(const CControlUI&) = delete;

    // Identity.
    virtual std::string GetName() const { return m_sName; }
    virtual void SetName(std::string_view name) { m_sName = name; }
    virtual std::string GetClass() const { return "ControlUI"; }
    // Interface lookup by the element name ("Control", "Button", ...); null when not that kind.
    virtual void* GetInterface(std::string_view name);
    virtual bool IsContainer() const { return false; }

    // Tree.
    CPaintManagerUI* GetManager() const { return m_pManager; }
    virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
    CControlUI* GetParent() const { return m_pParent; }
    // Name of the nearest virtual window ("virtualwnd") of this control or an ancestor.
    std::string GetVirtualWnd() const;
    void SetVirtualWnd(std::string_view name) { m_sVirtualWnd = name; }

    // Texts. With resource text on (the default) the stored text is a language
    // key that the resource manager resolves; a text it does not know stays as written.
    virtual std::string GetText() const;
    virtual void SetText(std::string_view text);
    std::string GetRawText() const { return m_sText; }
    bool IsResourceText() const { return m_bResourceText; }
    void SetResourceText(bool resource);
    virtual std::string GetToolTip() const;
    virtual void SetToolTip(std::string_view text) { m_sToolTip = text; }
    std::string GetUserData() const { return m_sUserData; }
    void SetUserData(std::string_view data) { m_sUserData = data; }
    uintptr_t GetTag() const { return m_pTag; }
    void SetTag(uintptr_t tag) { m_pTag = tag; }
    virtual char32_t GetShortcut() const { return m_chShortcut; }
    void SetShortcut(char32_t ch) { m_chShortcut = ch; }

    // State.
    virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
    bool IsVisibleSelf() const { return m_bVisible; }
    virtual void SetVisible(bool visible = true);
    // Visibility imposed by the parent (a hidden container hides its children).
    virtual void SetInternVisible(bool visible = true);
    virtual bool IsEnabled() const { return m_bEnabled; }
    virtual void SetEnabled(bool enabled = true);
    bool IsMouseEnabled() const { return m_bMouseEnabled; }
    void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
    bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
    void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
    virtual bool IsFocused() const { return m_bFocused; }
    virtual void SetFocus();
    bool IsContextMenuUsed() const { return m_bMenuUsed; }
    void SetContextMenuUsed(bool used) { m_bMenuUsed = used; }
    // What a click, Enter or a shortcut does; false when the control cannot act.
    virtual bool Activate();

    // Look.
    uint32_t GetBkColor() const { return m_dwBackColor; }
    void SetBkColor(uint32_t color);
    uint32_t GetBkColor2() const { return m_dwBackColor2; }
    void SetBkColor2(uint32_t color);
    uint32_t GetBorderColor() const { return m_dwBorderColor; }
    void SetBorderColor(uint32_t color);
    uint32_t GetFocusBorderColor() const { return m_dwFocusBorderColor; }
    void SetFocusBorderColor(uint32_t color) { m_dwFocusBorderColor = color; }
    int GetBorderSize() const;
    void SetBorderSize(int size);
    CDuiSize GetBorderRound() const { return m_cxyBorderRound; }
    void SetBorderRound(CDuiSize round) { m_cxyBorderRound = round; }
    std::string GetBkImage() const { return m_sBkImage; }
    void SetBkImage(std::string_view image);
    std::string GetForeImage() const { return m_sForeImage; }
    void SetForeImage(std::string_view image);

    // Position and size rules. Getters of sizes return values scaled for the
    // manager's DPI; setters take unscaled (96 DPI) values, as skins write them.
    const CDuiRect& GetPos() const { return m_rcItem; }
    virtual void SetPos(CDuiRect rc, bool needInvalidate = true);
    virtual void Move(CDuiSize offset, bool needInvalidate = true);
    int GetWidth() const { return m_rcItem.GetWidth(); }
    int GetHeight() const { return m_rcItem.GetHeight(); }
    int GetX() const { return m_rcItem.left; }
    int GetY() const { return m_rcItem.top; }
    CDuiRect GetPadding() const;
    void SetPadding(CDuiRect padding);
    CDuiSize GetFixedXY() const;
    void SetFixedXY(CDuiSize xy);
    int GetFixedWidth() const;
    void SetFixedWidth(int cx);
    int GetFixedHeight() const;
    void SetFixedHeight(int cy);
    int GetMinWidth() const;
    void SetMinWidth(int cx);
    int GetMaxWidth() const;
    void SetMaxWidth(int cx);
    int GetMinHeight() const;
    void SetMinHeight(int cy);
    int GetMaxHeight() const;
    void SetMaxHeight(int cy);
    bool IsFloat() const { return m_bFloat; }
    void SetFloat(bool isFloat = true);
    // "pos": the position relative to the parent (used when floating) and the fixed size, unscaled.
    void SetFloatPos(CDuiRect pos);
    // The size the control wants within the available size (fixed sizes, 0 = take what is given).
    virtual CDuiSize EstimateSize(CDuiSize available);
    int Scale(int value) const;
    CDuiRect Scale(const CDuiRect& rc) const;

    // Updating: Invalidate asks for a repaint; NeedUpdate for a layout of this
    // control, NeedParentUpdate for one of its parent.
    virtual void Invalidate();
    bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
    virtual void NeedUpdate();
    virtual void NeedParentUpdate();

    // Attributes from skins: name="value".
    virtual void SetAttribute(std::string_view name, std::string_view value);
    void ApplyAttributeList(std::string_view list);

    // Searching. Visits this control (and the children of containers) in
    // tree order until the predicate accepts one; flags restrict the visit.
    virtual CControlUI* FindControl(const FindPredicate& predicate, uint32_t flags);
    // The topmost visible control under the point that takes mouse input
    // (disabled controls are found too: they swallow the input).
    virtual CControlUI* FindControlAt(CDuiPoint pt);

    // Events.
    void Event(TEventUI& event);
    virtual void DoEvent(TEventUI& event);
    void AddEventHook(EventHook hook) { m_eventHooks.push_back(std::move(hook)); }
    void AddNotifyHook(NotifyHook hook) { m_notifyHooks.push_back(std::move(hook)); }
    void RunNotifyHooks(TNotifyUI& msg);

    // Called once when the control is attached to a manager for the first time.
    virtual void DoInit() {}
    virtual void Init();

    // Painting seam: the drawing layer calls DoPaint with its render context.
    // The base paints, in order: background colour, background image, status
    // image, fore image, text, border. Returns false once stopControl is reached.
    virtual bool DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI* stopControl);
    virtual void PaintBkColor(IRenderContext& context);
    virtual void PaintBkImage(IRenderContext& context);
    virtual void PaintStatusImage(IRenderContext& context);
    virtual void PaintForeImage(IRenderContext& context);
    virtual void PaintText(IRenderContext& context);
    virtual void PaintBorder(IRenderContext& context);

protected:
    // Sends a notification through the manager; nothing without one.
    void Notify(std::string_view type, uintptr_t wParam = 0, intptr_t lParam = 0, bool async = false);

    CPaintManagerUI* m_pManager = nullptr;
    CControlUI* m_pParent = nullptr;
    std::string m_sName;
    std::string m_sText;
    std::string m_sToolTip;
    std::string m_sUserData;
    std::string m_sVirtualWnd;
    uintptr_t m_pTag = 0;
    char32_t m_chShortcut = 0;
    bool m_bVisible = true;
    bool m_bInternVisible = true;
    bool m_bEnabled = true;
    bool m_bMouseEnabled = true;
    bool m_bKeyboardEnabled = true;
    bool m_bFocused = false;
    bool m_bFloat = false;
    bool m_bMenuUsed = false;
    bool m_bResourceText = true;
    bool m_bUpdateNeeded = true;
    bool m_bInited = false;

    uint32_t m_dwBackColor = 0;
    uint32_t m_dwBackColor2 = 0;
    uint32_t m_dwBorderColor = 0;
    uint32_t m_dwFocusBorderColor = 0;
    int m_nBorderSize = 0;
    CDuiSize m_cxyBorderRound;
    std::string m_sBkImage;
    std::string m_sForeImage;

    CDuiRect m_rcItem;
    CDuiRect m_rcPadding;
    CDuiSize m_cXY;
    CDuiSize m_cxyFixed;
    CDuiSize m_cxyMin;
    CDuiSize m_cxyMax{9999, 9999};

private:
    // The skin attributes every control takes; SetAttribute ignores any other.
    static const AttributeSetter<CControlUI> kAttributes[];
    std::vector<EventHook> m_eventHooks;
    std::vector<NotifyHook> m_notifyHooks;
};

}  // namespace p905
