// The two sides of a list: the owner (a list or a combo box) that keeps the
// selection, and the items it holds.
#pragma once

#include "ui/controls/TListInfoUI.h"
#include "ui/core/UIDefines.h"

namespace p905 {

class IListOwnerUI {
public:
    virtual ~IListOwnerUI() = default;
    virtual int GetCurSel() const = 0;
    // Selects item index (-1 clears the selection and returns false); raises
    // "itemselect" (wParam new index, lParam old index) when triggerEvent.
    virtual bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) = 0;
    virtual bool SelectMultiItem(int index, bool takeFocus = false) = 0;
    virtual bool UnSelectItem(int index, bool others = false) = 0;
    virtual bool IsMultiSelect() const = 0;
    // Keys and wheel events the items pass up.
    virtual void DoEvent(TEventUI& event) = 0;
    // How the rows draw; null for owners that leave the rows' looks alone.
    virtual const TListInfoUI* GetListInfo() const { return nullptr; }
};

class IListItemUI {
public:
    virtual ~IListItemUI() = default;
    virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    virtual IListOwnerUI* GetOwner() const = 0;
    virtual void SetOwner(IListOwnerUI* owner) = 0;
    virtual bool IsSelected() const = 0;
    virtual bool Select(bool select = true, bool triggerEvent = true) = 0;
    virtual bool SelectMulti(bool select = true) = 0;
};

}  // namespace p905
