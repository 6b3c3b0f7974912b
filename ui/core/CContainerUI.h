// A control that owns child controls: adding, removing and ordering them,
// inset and child padding, visibility passed down to the children, searches
// through the subtree, floating children, and an optional vertical scroll
// offset. The plain container gives every child its whole inner rectangle.
#pragma once

#include <vector>

#include "ui/core/CControlUI.h"

namespace p905 {

class CContainerUI : public CControlUI {
public:
    static constexpr ControlClass kControlClass{"CContainerUI", "Container", &NewControl<CContainerUI>};
    CContainerUI() = default;
    ~CContainerUI() override;

    std::string GetClass() const override { return "ContainerUI"; }
    void* GetInterface(std::string_view name) override;
    bool IsContainer() const override { return true; }

    CControlUI* GetItemAt(int index) const;
    int GetItemIndex(const CControlUI* control) const;
    bool SetItemIndex(CControlUI* control, int newIndex);
    int GetCount() const { return static_cast<int>(m_items.size()); }
    virtual bool Add(CControlUI* control);
    virtual bool AddAt(CControlUI* control, int index);
    // Takes the control out of the tree; deletes it unless doNotDestroy (or
    // auto-destroy is off). A control removed while a message is being
    // handled is deleted once that message is done.
    virtual bool Remove(CControlUI* control, bool doNotDestroy = false);
    virtual bool RemoveAt(int index, bool doNotDestroy = false);
    virtual void RemoveAll();

    CDuiRect GetInset() const;
    void SetInset(CDuiRect inset);
    int GetChildPadding() const;
    void SetChildPadding(int padding);
    bool IsAutoDestroy() const { return m_bAutoDestroy; }
    void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }
    bool IsMouseChildEnabled() const { return m_bMouseChildEnabled; }
    void SetMouseChildEnabled(bool enabled = true) { m_bMouseChildEnabled = enabled; }
    // Horizontal alignment of narrower children ("left", "center", "right") in
    // vertical layouts, vertical alignment ("top", "vcenter", "bottom") in horizontal ones.
    void SetChildAlign(int align) { m_iChildAlign = align; }
    void SetChildVAlign(int align) { m_iChildVAlign = align; }

    // Vertical scrolling ("vscrollbar"): children keep their sizes and move by the offset.
    bool IsVScrollEnabled() const { return m_bVScroll; }
    void EnableVScroll(bool enable = true);
    int GetScrollPosY() const { return m_nScrollY; }
    int GetScrollRangeY() const { return m_nScrollRangeY; }
    void SetScrollPosY(int y);

    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void SetEnabled(bool enabled = true) override;
    void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
    void SetPos(CDuiRect rc, bool needInvalidate = true) override;
    void Move(CDuiSize offset, bool needInvalidate = true) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    CControlUI* FindControl(const FindPredicate& predicate, uint32_t flags) override;
    CControlUI* FindControlAt(CDuiPoint pt) override;
    bool DoPaint(IRenderContext& context, const CDuiRect& rcPaint, CControlUI* stopControl) override;

    enum { kAlignStart = 0, kAlignCenter = 1, kAlignEnd = 2 };

protected:
    // The item rectangle less the scaled inset.
    CDuiRect InnerRect() const;
    // Places a floating child at its position relative to this container.
    void SetFloatPos(int index);
    // Releases a removed child: forgets it in the manager and deletes it (or defers that).
    void ReleaseChild(CControlUI* control, bool destroy);

    std::vector<CControlUI*> m_items;
    CDuiRect m_rcInset;
    int m_iChildPadding = 0;
    int m_iChildAlign = kAlignStart;
    int m_iChildVAlign = kAlignStart;
    bool m_bAutoDestroy = true;
    bool m_bMouseChildEnabled = true;
    bool m_bVScroll = false;
    int m_nScrollY = 0;
    int m_nScrollRangeY = 0;

private:
    // The skin attributes the class takes itself; SetAttribute hands any other to the base.
    static const AttributeSetter<CContainerUI> kAttributes[];
};

}  // namespace p905
