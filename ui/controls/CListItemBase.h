// What every row of a list or combo box shares, whatever control it is built
// on: index, owner and selected state; a press selects the row (Ctrl toggles
// it in a multi-select list), a release raises "itemclick", a double click or
// Enter activates it ("itemactivate"); keys and the wheel go on to the owner.
// Rows paint their background and text from the owner's TListInfoUI.
#pragma once

#include <string>
#include <string_view>

#include "platform/Text.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/IListUI.h"
#include "ui/core/CControlUI.h"
#include "ui/core/IRenderContext.h"
#include "ui/core/UiParse.h"

namespace p905 {

// Base must offer what the row calls on it (IsEnabled, Invalidate, Notify, GetPos, GetText,
// Scale), and CControlUI must be among its bases, since Activate and the focus events call
// CControlUI directly.
template <class Base>
class CListItemBase : public Base, public IListItemUI {
public:
    void* GetInterface(std::string_view name) override {
        // The cast matters because this class has two bases: the IListItemUI part sits at a
        // different address from the Base part, and callers cast the returned pointer back to
        // IListItemUI.
        if (Text::EqualsIgnoreCase(name, "ListItem")) return static_cast<IListItemUI*>(this);
        return Base::GetInterface(name);
    }

    int GetIndex() const override { return m_iIndex; }
    void SetIndex(int index) override { m_iIndex = index; }
    IListOwnerUI* GetOwner() const override { return m_pOwner; }
    void SetOwner(IListOwnerUI* owner) override { m_pOwner = owner; }
    bool IsSelected() const override { return m_bSelected; }

    bool Select(bool select = true, bool triggerEvent = true) override {
        // Disabled rows refuse a change of selection in either direction.
        if (!this->IsEnabled()) return false;
        // An unchanged state counts as success and does not call the owner again.
        if (select == m_bSelected) return true;
        m_bSelected = select;
        // Only selecting tells the owner; CListUI::SelectItem sets its m_iCurSel before calling
        // Select, so this call back returns at once and does not recurse.
        if (select && m_pOwner != nullptr) m_pOwner->SelectItem(m_iIndex, false, triggerEvent);
        this->Invalidate();
        return true;
    }

    // Changes only the row's flag; the owner's multi-select methods keep their own list of
    // selected indices and call this.
    bool SelectMulti(bool select = true) override {
        if (!this->IsEnabled()) return false;
        if (select == m_bSelected) return true;
        m_bSelected = select;
        this->Invalidate();
        return true;
    }

    bool Activate() override {
        // When the control refuses activation, no "itemactivate" is raised.
        if (!CControlUI::Activate()) return false;
        this->Notify(DUI_MSGTYPE_ITEMACTIVATE);
        return true;
    }

    void SetVisible(bool visible = true) override {
        Base::SetVisible(visible);
        // A hidden row cannot stay selected; the owner is told there is no selection, with no
        // event raised.
        if (!this->IsVisible() && m_bSelected) {
            m_bSelected = false;
            if (m_pOwner != nullptr) m_pOwner->SelectItem(-1, false, false);
        }
    }

    void DoEvent(TEventUI& event) override {
        // Events the row uses stop here; all others go to the owner, so keys such as the arrows
        // and the wheel reach the list; a row with no owner falls back to Base.
        if (HandleRowEvent(event)) return;
        if (m_pOwner != nullptr) m_pOwner->DoEvent(event);
        else Base::DoEvent(event);
    }

    void SetAttribute(std::string_view name, std::string_view value) override {
        if (Text::EqualsIgnoreCase(name, "selected")) {
            // The attribute can only select, never unselect, and raises no event; before the row
            // has an owner only the flag is set, and CListUI::AddAt then adopts it as the
            // selection.
            if (UiParse::Bool(value)) Select(true, false);
            return;
        }
        Base::SetAttribute(name, value);
    }

    void PaintStatusImage(IRenderContext& context) override {
        const TListInfoUI* info = ListInfo();
        // A row with no owner paints no background.
        if (info == nullptr) return;
        uint32_t color = RowBaseColour(*info);
        // Priority is selected colour, then hot colour (enabled rows only), then the base colour;
        // 0 means unset throughout.
        if (m_bSelected && info->selectedBkColor != 0) color = info->selectedBkColor;
        else if (this->IsEnabled() && IsHot() && info->hotBkColor != 0) color = info->hotBkColor;
        const CDuiRect& rc = this->GetPos();
        if (color != 0) context.FillRect(rc, color);
        // The separator is drawn along the row's last pixel line, bottom - 1.
        if (info->lineColor != 0) context.DrawLine({rc.left, rc.bottom - 1}, {rc.right, rc.bottom - 1}, 1, info->lineColor);
    }

protected:
    // The colour under a row that is neither selected nor hot.
    virtual uint32_t RowBaseColour(const TListInfoUI& info) const { return info.bkColor; }

    const TListInfoUI* ListInfo() const { return m_pOwner != nullptr ? m_pOwner->GetListInfo() : nullptr; }
    bool IsHot() const { return (m_uButtonState & UISTATE_HOT) != 0; }

    // The row's own text, in the colour of its state, inside the owner's text padding.
    void PaintRowText(IRenderContext& context) {
        const std::string text = this->GetText();
        if (text.empty()) return;
        // Rows with no owner use a default TListInfoUI, whose unset colours fall back to the label
        // defaults.
        TListInfoUI defaults;
        const TListInfoUI* info = ListInfo();
        if (info == nullptr) info = &defaults;
        uint32_t color = info->textColor != 0 ? info->textColor : CLabelUI::kDefaultTextColor;
        // Priority is disabled colour, then selected, then hot, then plain text colour.
        if (!this->IsEnabled()) {
            color = info->disabledTextColor != 0 ? info->disabledTextColor : CLabelUI::kDefaultDisabledTextColor;
        } else if (m_bSelected && info->selectedTextColor != 0) {
            color = info->selectedTextColor;
        } else if (IsHot() && info->hotTextColor != 0) {
            color = info->hotTextColor;
        }
        const CDuiRect& pos = this->GetPos();
        const CDuiRect padding = this->Scale(info->textPadding);
        // Example: pos (0,0,100,24) with a scaled padding of 4 on each side gives a text rectangle
        // of (4,4,96,20).
        const CDuiRect rc{pos.left + padding.left, pos.top + padding.top, pos.right - padding.right,
                          pos.bottom - padding.bottom};
        context.DrawText(rc, text, color, info->font, info->textStyle);
    }

    // Stays -1 until an owner numbers the row.
    int m_iIndex = -1;
    bool m_bSelected = false;
    // Only UISTATE_HOT is set or read here.
    uint32_t m_uButtonState = 0;
    // Not owned by the row; the list sets it on insert and clears it when the row is removed
    // without being destroyed.
    IListOwnerUI* m_pOwner = nullptr;

private:
    // True when the row used the event itself.
    bool HandleRowEvent(TEventUI& event) {
        switch (event.Type) {
            // Focus, timer and cursor events go to CControlUI::DoEvent, bypassing both Base and
            // the owner.
            case UIEVENT_SETFOCUS:
            case UIEVENT_KILLFOCUS:
            case UIEVENT_TIMER:
            case UIEVENT_SETCURSOR:
                CControlUI::DoEvent(event);
                return true;
            case UIEVENT_CONTEXTMENU:
                // The context-menu event is used even when the row raises no menu, so it never
                // reaches the owner.
                if (this->IsContextMenuUsed()) this->Notify(DUI_MSGTYPE_MENU, event.wParam, event.lParam);
                return true;
            case UIEVENT_BUTTONDOWN:
            // A right press selects as well, so a context menu applies to the row under the
            // pointer.
            case UIEVENT_RBUTTONDOWN:
                if (this->IsEnabled()) {
                    SelectOnPress(event);
                    this->Invalidate();
                }
                return true;
            case UIEVENT_BUTTONUP:
                // The release only raises "itemclick"; the selection already changed on the press.
                if (this->IsEnabled()) this->Notify(DUI_MSGTYPE_ITEMCLICK);
                return true;
            case UIEVENT_DBLCLICK:
                if (this->IsEnabled()) {
                    Activate();
                    this->Invalidate();
                }
                return true;
            case UIEVENT_KEYDOWN:
                if (this->IsEnabled() && event.chKey == VK_RETURN) {
                    Activate();
                    this->Invalidate();
                    return true;
                }
                // Keys other than Enter return false, so they reach the owner, where CListUI moves
                // the selection with the arrows.
                return false;
            case UIEVENT_MOUSEMOVE:
                // Moves are used here so they do not reach the owner.
                return true;
            case UIEVENT_MOUSEENTER:
                if (this->IsEnabled()) {
                    m_uButtonState |= UISTATE_HOT;
                    this->Invalidate();
                }
                return true;
            case UIEVENT_MOUSELEAVE:
                // Hot is cleared even on a disabled row, so a row disabled while hovered loses its
                // highlight.
                m_uButtonState &= ~UISTATE_HOT;
                this->Invalidate();
                return true;
            default:
                return false;
        }
    }

    void SelectOnPress(const TEventUI& event) {
        // Ctrl in a multi-select list toggles through the owner, which keeps its selected set in
        // step; otherwise a plain Select replaces the whole selection.
        if (m_pOwner != nullptr && m_pOwner->IsMultiSelect() && (event.wKeyState & MK_CONTROL) != 0) {
            if (IsSelected()) m_pOwner->UnSelectItem(m_iIndex);
            else m_pOwner->SelectMultiItem(m_iIndex);
        } else {
            Select();
        }
    }
};

}  // namespace p905
