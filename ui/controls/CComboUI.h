// A closed field that shows the selected item's text and drops its items
// down when clicked. Items are list rows kept as the combo's children;
// they are never laid out inside the field. SelectItem raises "itemselect"
// unless told not to; the arrow keys and the wheel move the selection.
#pragma once

#include "ui/controls/IListUI.h"
#include "ui/core/CContainerUI.h"

namespace p905 {

class CComboUI : public CContainerUI, public IListOwnerUI {
public:
    static constexpr ControlClass kControlClass{"CComboUI", "Combo", &NewControl<CComboUI>};
    std::string GetClass() const override { return "ComboUI"; }
    void* GetInterface(std::string_view name) override;

    std::string GetText() const override;
    bool Add(CControlUI* control) override;
    bool AddAt(CControlUI* control, int index) override;
    bool Remove(CControlUI* control, bool doNotDestroy = false) override;
    bool RemoveAt(int index, bool doNotDestroy = false) override;
    void RemoveAll() override;

    int GetCurSel() const override { return m_iCurSel; }
    bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
    bool SelectMultiItem(int index, bool takeFocus = false) override { return SelectItem(index, takeFocus); }
    bool UnSelectItem(int, bool = false) override { return false; }
    bool IsMultiSelect() const override { return false; }

    // Opening the drop-down ("dropdown"); closed again by a choice or CloseDropDown.
    bool Activate() override;
    bool IsDropped() const { return m_bDropped; }
    void CloseDropDown() { m_bDropped = false; }

    void SetPos(CDuiRect rc, bool needInvalidate = true) override;
    CControlUI* FindControlAt(CDuiPoint pt) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    const TListInfoUI* GetListInfo() const override { return &m_ListInfo; }
    // Height of the drop-down list (unscaled); 0 fits the items.
    int GetDropBoxHeight() const { return m_szDropBox.cy; }
    // The field paints itself only: its items show in the drop-down.
    bool DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI* stopControl) override;
    void PaintStatusImage(IRenderContext& context) override;
    void PaintText(IRenderContext& context) override;

private:
    // The skin attributes the combo takes itself besides the rows' "item..." ones.
    static const AttributeSetter<CComboUI> kAttributes[];
    void Renumber(int from);
    int FindSelectable(int index, bool forward) const;

    int m_iCurSel = -1;
    bool m_bDropped = false;
    uint32_t m_uButtonState = 0;
    bool m_bShowText = true;
    TListInfoUI m_ListInfo;
    CDuiRect m_rcTextPadding;
    CDuiSize m_szDropBox;
    uint32_t m_dwTextColor = 0;
    uint32_t m_dwArrowColor = 0;
    std::string m_sNormalImage;
    std::string m_sHotImage;
    std::string m_sPushedImage;
    std::string m_sDisabledImage;
};

}  // namespace p905
