// A vertical, scrollable list of rows (list elements). Keeps the selection
// (single, or several with multi-select), numbers its rows, moves the
// selection with the arrow keys, and scrolls a row into view.
#pragma once

#include <vector>

#include "ui/controls/IListUI.h"
#include "ui/layout/CVerticalLayoutUI.h"

namespace p905 {

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
public:
    static constexpr ControlClass kControlClass{"CListUI", "List", &NewControl<CListUI>};
    CListUI();
    std::string GetClass() const override { return "ListUI"; }
    void* GetInterface(std::string_view name) override;

    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;
    bool SetItemIndex(CControlUI* control, int newIndex);

    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
    bool SelectMultiItem(int index, bool takeFocus = false) override;
    bool UnSelectItem(int index, bool others = false) override;
    bool IsMultiSelect() const override { return m_bMultiSel; }
    void SetMultiSelect(bool multi);
    std::vector<int> GetSelectedItems() const { return m_aSelItems; }
    int GetSelectCount() const { return static_cast<int>(m_aSelItems.size()); }

    // Scrolls so that the row lies inside the list.
    void EnsureVisible(int index);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    const TListInfoUI* GetListInfo() const override { return &m_ListInfo; }
    void SetListInfo(const TListInfoUI& info) { m_ListInfo = info; Invalidate(); }

private:
    // The skin attributes the list takes itself besides the rows' "item..." ones.
    static const AttributeSetter<CListUI> kAttributes[];
    void Renumber(int from);
    int FindSelectable(int index, bool forward) const;

    int m_iCurSel = -1;
    bool m_bMultiSel = false;
    TListInfoUI m_ListInfo;
    std::vector<int> m_aSelItems;
};

}  // namespace p905
