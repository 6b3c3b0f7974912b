/*
 * Implements the base control's state changes, attribute parsing, event routing and painting.
 * Setters store unscaled values, then call either Invalidate, which asks the manager to repaint
 * m_rcItem, or NeedParentUpdate, which flags a layout for the parent (or for this control when it
 * has none) and for the manager. Size getters pass through Scale, which uses the manager's
 * ScaleValue when there is a manager. Skin attributes reach the setters through the kAttributes
 * table. Events go through the control's hooks to DoEvent, which passes anything it does not
 * handle to the parent.
 */
#include "ui/core/CControlUI.h"

#include <algorithm>

#include "platform/Text.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UiParse.h"

namespace p905 {

CControlUI::CControlUI() = default;

// Before the object goes away, the manager receives this control through ReapObjects. A control
// that was never attached to a manager skips this.
CControlUI::~CControlUI() {
    if (m_pManager != nullptr) m_pManager->ReapObjects(this);
}

void* CControlUI::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "Control")) return this;
    return nullptr;
}

// Moving to another manager first reaps the control from the old one. Init runs only when init is
// set and a parent is given, so the dialog builder's call with null and false leaves the control
// uninitialised.
void CControlUI::SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init) {
    if (m_pManager != nullptr && m_pManager != manager) m_pManager->ReapObjects(this);
    m_pManager = manager;
    m_pParent = parent;
    if (init && m_pParent != nullptr) Init();
}

// m_bInited makes DoInit run at most once per control, however often SetManager passes init.
void CControlUI::Init() {
    if (m_bInited) return;
    m_bInited = true;
    DoInit();
}

// Walks from this control up through its parents and returns the first non-empty virtualwnd. For
// example, a button without one inside a panel with virtualwnd="left" yields "left". The result is
// an empty string when no ancestor sets one.
std::string CControlUI::GetVirtualWnd() const {
    for (const CControlUI* c = this; c != nullptr; c = c->m_pParent) {
        if (!c->m_sVirtualWnd.empty()) return c->m_sVirtualWnd;
    }
    return {};
}

// With resource text on, m_sText is resolved by the resource manager on every call, and GetRawText
// gives the stored key.
std::string CControlUI::GetText() const {
    if (!m_bResourceText) return m_sText;
    return CResourceManager::GetInstance().GetText(m_sText);
}

// Unchanged text returns early, so no repaint is requested.
void CControlUI::SetText(std::string_view text) {
    if (m_sText == text) return;
    m_sText = text;
    Invalidate();
}

void CControlUI::SetResourceText(bool resource) {
    if (m_bResourceText == resource) return;
    m_bResourceText = resource;
    Invalidate();
}

// The tooltip follows the same resource-text switch as the text; it has no separate flag.
std::string CControlUI::GetToolTip() const {
    if (!m_bResourceText) return m_sToolTip;
    return CResourceManager::GetInstance().GetText(m_sToolTip);
}

// wasVisible and the later checks use IsVisible, which also needs the parent-imposed flag. Under a
// hidden parent, for example, toggling m_bVisible leaves IsVisible false both times, so no parent
// layout is requested. Focus is dropped once the control stops being visible.
void CControlUI::SetVisible(bool visible) {
    if (m_bVisible == visible) return;
    bool wasVisible = IsVisible();
    m_bVisible = visible;
    if (m_bFocused && !IsVisible() && m_pManager != nullptr) m_pManager->SetFocus(nullptr);
    if (wasVisible != IsVisible()) NeedParentUpdate();
}

// Stores the flag without repainting or requesting a layout, and drops focus only when a focused
// control is hidden.
void CControlUI::SetInternVisible(bool visible) {
    m_bInternVisible = visible;
    if (!visible && m_bFocused && m_pManager != nullptr) m_pManager->SetFocus(nullptr);
}

// A disabled control gives up focus before the repaint that shows its new state.
void CControlUI::SetEnabled(bool enabled) {
    if (m_bEnabled == enabled) return;
    m_bEnabled = enabled;
    if (!enabled && m_bFocused && m_pManager != nullptr) m_pManager->SetFocus(nullptr);
    Invalidate();
}

void CControlUI::SetFocus() {
    if (m_pManager != nullptr) m_pManager->SetFocus(this);
}

// The base only reports whether the control could act, meaning it is both visible and enabled.
bool CControlUI::Activate() {
    return IsVisible() && IsEnabled();
}

void CControlUI::SetBkColor(uint32_t color) {
    if (m_dwBackColor == color) return;
    m_dwBackColor = color;
    Invalidate();
}

void CControlUI::SetBkColor2(uint32_t color) {
    m_dwBackColor2 = color;
    Invalidate();
}

void CControlUI::SetBorderColor(uint32_t color) {
    m_dwBorderColor = color;
    Invalidate();
}

// The stored size is unscaled; the result is the DPI-scaled width that PaintBorder draws.
int CControlUI::GetBorderSize() const { return Scale(m_nBorderSize); }

// Negative sizes are stored as 0, which PaintBorder treats as no border.
void CControlUI::SetBorderSize(int size) {
    m_nBorderSize = std::max(0, size);
    Invalidate();
}

void CControlUI::SetBkImage(std::string_view image) {
    if (m_sBkImage == image) return;
    m_sBkImage = image;
    Invalidate();
}

void CControlUI::SetForeImage(std::string_view image) {
    if (m_sForeImage == image) return;
    m_sForeImage = image;
    Invalidate();
}

// Without a manager there is no DPI to apply, so the value is returned as written.
int CControlUI::Scale(int value) const {
    return m_pManager != nullptr ? m_pManager->ScaleValue(value) : value;
}

CDuiRect CControlUI::Scale(const CDuiRect& rc) const {
    return {Scale(rc.left), Scale(rc.top), Scale(rc.right), Scale(rc.bottom)};
}

// Right and bottom are clamped to left and top so width and height never go negative; for example,
// {10,10,5,20} becomes {10,10,10,20}, with width 0. Clearing m_bUpdateNeeded marks this control's
// layout as done.
void CControlUI::SetPos(CDuiRect rc, bool needInvalidate) {
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    m_rcItem = rc;
    m_bUpdateNeeded = false;
    if (needInvalidate) Invalidate();
}

// Shifts all four edges without SetPos's clamping or its update-flag handling.
void CControlUI::Move(CDuiSize offset, bool needInvalidate) {
    m_rcItem.left += offset.cx;
    m_rcItem.right += offset.cx;
    m_rcItem.top += offset.cy;
    m_rcItem.bottom += offset.cy;
    if (needInvalidate) Invalidate();
}

CDuiRect CControlUI::GetPadding() const { return Scale(m_rcPadding); }

void CControlUI::SetPadding(CDuiRect padding) {
    m_rcPadding = padding;
    NeedParentUpdate();
}

CDuiSize CControlUI::GetFixedXY() const { return {Scale(m_cXY.cx), Scale(m_cXY.cy)}; }

void CControlUI::SetFixedXY(CDuiSize xy) {
    m_cXY = xy;
    NeedParentUpdate();
}

int CControlUI::GetFixedWidth() const { return Scale(m_cxyFixed.cx); }

// A negative value is ignored and the old one kept; the min and max setters below follow the same
// rule.
void CControlUI::SetFixedWidth(int cx) {
    if (cx < 0) return;
    m_cxyFixed.cx = cx;
    NeedParentUpdate();
}

int CControlUI::GetFixedHeight() const { return Scale(m_cxyFixed.cy); }

void CControlUI::SetFixedHeight(int cy) {
    if (cy < 0) return;
    m_cxyFixed.cy = cy;
    NeedParentUpdate();
}

int CControlUI::GetMinWidth() const { return Scale(m_cxyMin.cx); }
void CControlUI::SetMinWidth(int cx) {
    if (cx < 0) return;
    m_cxyMin.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMaxWidth() const { return Scale(m_cxyMax.cx); }
void CControlUI::SetMaxWidth(int cx) {
    if (cx < 0) return;
    m_cxyMax.cx = cx;
    NeedParentUpdate();
}
int CControlUI::GetMinHeight() const { return Scale(m_cxyMin.cy); }
void CControlUI::SetMinHeight(int cy) {
    if (cy < 0) return;
    m_cxyMin.cy = cy;
    NeedParentUpdate();
}
int CControlUI::GetMaxHeight() const { return Scale(m_cxyMax.cy); }
void CControlUI::SetMaxHeight(int cy) {
    if (cy < 0) return;
    m_cxyMax.cy = cy;
    NeedParentUpdate();
}

void CControlUI::SetFloat(bool isFloat) {
    if (m_bFloat == isFloat) return;
    m_bFloat = isFloat;
    NeedParentUpdate();
}

// x takes left, or right when left is negative, and y likewise takes top or bottom; the fixed size
// is the span, never below 0. For example, pos 10,20,110,70 gives m_cXY {10,20} and m_cxyFixed
// {100,50}.
void CControlUI::SetFloatPos(CDuiRect pos) {
    m_cXY = {pos.left >= 0 ? pos.left : pos.right, pos.top >= 0 ? pos.top : pos.bottom};
    m_cxyFixed = {std::max(0, pos.right - pos.left), std::max(0, pos.bottom - pos.top)};
    NeedParentUpdate();
}

// The base ignores the available size and returns its scaled fixed width and height.
CDuiSize CControlUI::EstimateSize(CDuiSize) {
    return {GetFixedWidth(), GetFixedHeight()};
}

// Hidden controls and controls without a manager request no repaint.
void CControlUI::Invalidate() {
    if (m_pManager != nullptr && IsVisible()) m_pManager->Invalidate(m_rcItem);
}

// A hidden control requests no layout. Otherwise the flag is set, the current rectangle is
// repainted and the manager is told a layout is due.
void CControlUI::NeedUpdate() {
    if (!IsVisible()) return;
    m_bUpdateNeeded = true;
    Invalidate();
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

// A change to a size rule affects the parent's arrangement, so the parent is laid out and
// repainted again; a control without a parent lays out itself. The manager is told in both cases.
void CControlUI::NeedParentUpdate() {
    if (m_pParent != nullptr) {
        m_pParent->NeedUpdate();
        m_pParent->Invalidate();
    } else {
        NeedUpdate();
    }
    if (m_pManager != nullptr) m_pManager->NeedUpdate();
}

// Each entry maps a skin attribute name to the setter it calls with the parsed value. bkcolor and
// bkcolor1 set the same colour, shortcut keeps only the first byte of the value (0 when empty),
// and tag stores the parsed integer as a uintptr_t.
const AttributeSetter<CControlUI> CControlUI::kAttributes[] = {
    {"pos", [](CControlUI& c, std::string_view v) { c.SetFloatPos(UiParse::Rect(v)); }},
    {"float", [](CControlUI& c, std::string_view v) { c.SetFloat(UiParse::Bool(v)); }},
    {"padding", [](CControlUI& c, std::string_view v) { c.SetPadding(UiParse::Rect(v)); }},
    {"bkcolor", [](CControlUI& c, std::string_view v) { c.SetBkColor(UiParse::Color(v)); }},
    {"bkcolor1", [](CControlUI& c, std::string_view v) { c.SetBkColor(UiParse::Color(v)); }},
    {"bkcolor2", [](CControlUI& c, std::string_view v) { c.SetBkColor2(UiParse::Color(v)); }},
    {"bordercolor", [](CControlUI& c, std::string_view v) { c.SetBorderColor(UiParse::Color(v)); }},
    {"focusbordercolor", [](CControlUI& c, std::string_view v) { c.SetFocusBorderColor(UiParse::Color(v)); }},
    {"bordersize", [](CControlUI& c, std::string_view v) { c.SetBorderSize(UiParse::Int(v)); }},
    {"borderround", [](CControlUI& c, std::string_view v) { c.SetBorderRound(UiParse::Size(v)); }},
    {"bkimage", [](CControlUI& c, std::string_view v) { c.SetBkImage(v); }},
    {"foreimage", [](CControlUI& c, std::string_view v) { c.SetForeImage(v); }},
    {"width", [](CControlUI& c, std::string_view v) { c.SetFixedWidth(UiParse::Int(v)); }},
    {"height", [](CControlUI& c, std::string_view v) { c.SetFixedHeight(UiParse::Int(v)); }},
    {"minwidth", [](CControlUI& c, std::string_view v) { c.SetMinWidth(UiParse::Int(v)); }},
    {"minheight", [](CControlUI& c, std::string_view v) { c.SetMinHeight(UiParse::Int(v)); }},
    {"maxwidth", [](CControlUI& c, std::string_view v) { c.SetMaxWidth(UiParse::Int(v)); }},
    {"maxheight", [](CControlUI& c, std::string_view v) { c.SetMaxHeight(UiParse::Int(v)); }},
    {"name", [](CControlUI& c, std::string_view v) { c.SetName(v); }},
    {"text", [](CControlUI& c, std::string_view v) { c.SetText(v); }},
    {"resourcetext", [](CControlUI& c, std::string_view v) { c.SetResourceText(UiParse::Bool(v)); }},
    {"tooltip", [](CControlUI& c, std::string_view v) { c.SetToolTip(v); }},
    {"userdata", [](CControlUI& c, std::string_view v) { c.SetUserData(v); }},
    {"tag", [](CControlUI& c, std::string_view v) { c.SetTag(static_cast<uintptr_t>(UiParse::Int(v))); }},
    {"enabled", [](CControlUI& c, std::string_view v) { c.SetEnabled(UiParse::Bool(v)); }},
    {"mouse", [](CControlUI& c, std::string_view v) { c.SetMouseEnabled(UiParse::Bool(v)); }},
    {"keyboard", [](CControlUI& c, std::string_view v) { c.SetKeyboardEnabled(UiParse::Bool(v)); }},
    {"visible", [](CControlUI& c, std::string_view v) { c.SetVisible(UiParse::Bool(v)); }},
    {"shortcut",
     [](CControlUI& c, std::string_view v) { c.SetShortcut(v.empty() ? 0 : static_cast<unsigned char>(v[0])); }},
    {"menu", [](CControlUI& c, std::string_view v) { c.SetContextMenuUsed(UiParse::Bool(v)); }},
    {"virtualwnd", [](CControlUI& c, std::string_view v) { c.SetVirtualWnd(v); }},
    {"style",
     [](CControlUI& c, std::string_view v) {
         // A style needs the manager's style table, so before SetManager the attribute is dropped.
         if (c.m_pManager == nullptr) return;
         const std::string list = c.m_pManager->GetStyle(v);
         // An unknown or empty style applies nothing; a found style is applied as a list of
         // name="value" pairs through ApplyAttributeList.
         if (!list.empty()) c.ApplyAttributeList(list);
     }},
};

void CControlUI::SetAttribute(std::string_view name, std::string_view value) {
    // Unknown attributes are ignored, so skins may carry attributes for other versions.
    AttributeSetter<CControlUI>::Apply(kAttributes, *this, name, value);
}

// Each parsed pair goes to SetAttribute in order, so a later pair overrides an earlier one that
// reaches the same setter.
void CControlUI::ApplyAttributeList(std::string_view list) {
    UiParse::AttributeList(list, [this](const std::string& name, const std::string& value) {
        // A style naming itself would loop forever.
        if (Text::EqualsIgnoreCase(name, "style") && m_pManager != nullptr &&
            m_pManager->GetStyle(value).find("style=") != std::string::npos) {
            // The check skips any style whose own list contains style=, not only one that names
            // itself, so styles applied from a list go only one level deep.
            return;
        }
        SetAttribute(name, value);
    });
}

// The base is a leaf: it tests the flags against its own state and then the predicate, and
// UIFIND_TOP_FIRST and UIFIND_ME_FIRST make no difference here.
CControlUI* CControlUI::FindControl(const FindPredicate& predicate, uint32_t flags) {
    if ((flags & UIFIND_VISIBLE) != 0 && !IsVisible()) return nullptr;
    if ((flags & UIFIND_ENABLED) != 0 && !IsEnabled()) return nullptr;
    if ((flags & UIFIND_HITTEST) != 0 && !m_bMouseEnabled) return nullptr;
    return predicate(this) ? this : nullptr;
}

// Enabled state is not checked, so a disabled control can still be hit.
CControlUI* CControlUI::FindControlAt(CDuiPoint pt) {
    if (!IsVisible() || !m_bMouseEnabled || !m_rcItem.Contains(pt)) return nullptr;
    return this;
}

// A null sender is filled with this control before the hooks see the event. The first hook that
// returns false ends processing, skipping the later hooks and DoEvent.
void CControlUI::Event(TEventUI& event) {
    if (event.pSender == nullptr) event.pSender = this;
    // Hooks may remove themselves or others; iterate over a copy.
    std::vector<EventHook> hooks = m_eventHooks;
    for (auto& hook : hooks) {
        if (!hook(event)) return;
    }
    DoEvent(event);
}

// Focus events only update m_bFocused and repaint. Timer events, and context-menu events when the
// menu is in use, become notifications.
void CControlUI::DoEvent(TEventUI& event) {
    switch (event.Type) {
        case UIEVENT_SETCURSOR:
            return;
        case UIEVENT_SETFOCUS:
            m_bFocused = true;
            Invalidate();
            return;
        case UIEVENT_KILLFOCUS:
            m_bFocused = false;
            Invalidate();
            return;
        case UIEVENT_TIMER:
            Notify(DUI_MSGTYPE_TIMER, event.wParam, event.lParam);
            return;
        case UIEVENT_CONTEXTMENU:
            if (IsContextMenuUsed()) {
                Notify(DUI_MSGTYPE_MENU, event.wParam, event.lParam);
                return;
            }
            break;
        default:
            break;
    }
    // Unhandled events go to the parent's DoEvent, not its Event, so the parent's event hooks
    // never see bubbled events.
    if (m_pParent != nullptr) m_pParent->DoEvent(event);
}

void CControlUI::RunNotifyHooks(TNotifyUI& msg) {
    // Copied for the same reason as the event hooks: a hook may change the list while it runs.
    std::vector<NotifyHook> hooks = m_notifyHooks;
    for (auto& hook : hooks) hook(msg);
}

// A control outside the paint rectangle is skipped but still returns true, so painting goes on.
// The base never returns false and ignores stopControl.
bool CControlUI::DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI*) {
    if (!m_rcItem.Intersects(rcPaint)) return true;
    const CDuiSize round{Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)};
    const bool rounded = round.cx > 0 && round.cy > 0;
    // The rounded clip needs both radii positive. The border is drawn after PopClip, outside that
    // clip.
    if (rounded) context.PushClip(m_rcItem, round);
    PaintBkColor(context);
    PaintBkImage(context);
    PaintStatusImage(context);
    PaintForeImage(context);
    PaintText(context);
    if (rounded) context.PopClip();
    PaintBorder(context);
    return true;
}

void CControlUI::PaintBkColor(IRenderContext& context) {
    // Colour 0 means no background. A non-zero second colour turns the fill into a gradient from
    // the first colour to the second.
    if (m_dwBackColor == 0) return;
    if (m_dwBackColor2 != 0) context.FillGradient(m_rcItem, m_dwBackColor, m_dwBackColor2, true);
    else context.FillRect(m_rcItem, m_dwBackColor);
}

void CControlUI::PaintBkImage(IRenderContext& context) {
    if (!m_sBkImage.empty()) context.DrawImage(m_rcItem, m_sBkImage);
}

// The base draws neither status images nor text; both are left to subclasses.
void CControlUI::PaintStatusImage(IRenderContext&) {}

void CControlUI::PaintForeImage(IRenderContext& context) {
    if (!m_sForeImage.empty()) context.DrawImage(m_rcItem, m_sForeImage);
}

void CControlUI::PaintText(IRenderContext&) {}

// A focused control uses the focus border colour when one is set, otherwise the normal colour. The
// corners use the same scaled radii as the clip in DoPaint.
void CControlUI::PaintBorder(IRenderContext& context) {
    const int size = GetBorderSize();
    if (size <= 0) return;
    uint32_t color = (IsFocused() && m_dwFocusBorderColor != 0) ? m_dwFocusBorderColor : m_dwBorderColor;
    context.DrawRect(m_rcItem, size, color, {Scale(m_cxyBorderRound.cx), Scale(m_cxyBorderRound.cy)});
}

// Without a manager the notification is dropped.
void CControlUI::Notify(std::string_view type, uintptr_t wParam, intptr_t lParam, bool async) {
    if (m_pManager != nullptr) m_pManager->SendNotify(this, type, wParam, lParam, async);
}

}  // namespace p905
