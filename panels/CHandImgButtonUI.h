// A button with an extra image drawn over it (skin tag "HandImgButton"): the
// "handimage" in the image-string syntax, and a delete mark in the bottom
// right corner ("deletenormalimage", "deletehotimage") that shows while the
// button is hot and the mark is not hidden; a release on the shown mark raises
// "click_handdelete" instead of "click". Entering and leaving raise "msenter"
// and "msleave".
#pragma once

#include <string>

#include "ui/controls/CButtonUI.h"

namespace p905 {

class CHandImgButtonUI : public CButtonUI {
public:
    static constexpr ControlClass kControlClass{"CHandImgButtonUI", "HandImgButton", &NewControl<CHandImgButtonUI>};

    std::string GetClass() const override { return "HandImgButton"; }
    void* GetInterface(std::string_view name) override;
    void SetAttribute(std::string_view name, std::string_view value) override;
    void DoEvent(TEventUI& event) override;
    void PaintStatusImage(IRenderContext& context) override;

    std::string GetHandImage() const { return m_sHandImage; }
    void SetHandImage(std::string_view image);
    bool IsDeleteMarkHidden() const { return m_bDeleteMarkHidden; }
    void SetDeleteMarkHidden(bool hidden);
    // 20 x 20 (scaled), 10 from the right edge and 9 from the bottom edge.
    CDuiRect DeleteMarkRect() const;
    std::string GetCurrentDeleteImage() const { return m_sCurrentDeleteImage; }

private:
    static const AttributeSetter<CHandImgButtonUI> kAttributes[];
    bool OnDeleteMark(CDuiPoint pt) const { return !m_bDeleteMarkHidden && DeleteMarkRect().Contains(pt); }

    std::string m_sHandImage;
    std::string m_sDeleteNormalImage;
    std::string m_sDeleteHotImage;
    std::string m_sCurrentDeleteImage;
    bool m_bDeleteMarkHidden = true;
};

}  // namespace p905
