// The list row with a hot frame: the pointer over it makes it hot (the list's
// hot image framed in the hot colour), leaving or selecting it takes that
// away; a double click activates it, a right click asks for its menu.
#include <gtest/gtest.h>

#include "PanelTestSupport.h"
#include "ui/core/UIMessages.h"
#include "ui/render/CWindowPainter.h"

namespace p905 {
namespace {

class CloudShareListItemTest : public test::PanelWindowTest {};

constexpr uint32_t kHot = 0xFF3D8BFF;
constexpr uint32_t kHotImage = 0xFF808080;
constexpr uint32_t kSelected = 0xFF2C3340;

TEST_F(CloudShareListItemTest, HotFrameEventsAndMenu) {
    test::WritePng(folder_.File("hot.png"), 20, 20, kHotImage);
    Build(R"(<List name="list" itembkcolor="#FF1E222A" itemhotbkcolor="#FF3D8BFF" itemselectedbkcolor="#FF2C3340"
                   itemhotimage="hot.png">
               <CloudShareListItem name="row0" height="40" menu="true"/>
               <CloudShareListItem name="row1" height="40"/>
             </List>)");
    auto* row = Find<CCloudShareListItemUI>("row0");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetClass(), "CloudShareListItemUI");
    CWindowPainter painter(window_.Manager());
    auto edgeAndMiddle = [&] {
        painter.Paint(true);
        const CDuiRect rc = row->GetPos();
        return std::pair{painter.PixelAt(rc.left, rc.top + 20), painter.PixelAt(rc.left + 20, rc.top + 20)};
    };
    EXPECT_EQ(edgeAndMiddle(), std::pair(kBack, kBack));  // rows of children leave the list's colour

    intptr_t result = 0;
    const CDuiPoint inside = row->GetPos().Center();
    window_.Manager().MessageHandler(WM_MOUSEMOVE, 0, MakePointLParam(inside.x, inside.y), result);
    EXPECT_TRUE(row->IsHotItem());
    EXPECT_EQ(edgeAndMiddle(), std::pair(kHot, kHotImage));  // the image, framed

    window_.Manager().MessageHandler(WM_MOUSEMOVE, 0, MakePointLParam(inside.x, 250), result);
    EXPECT_FALSE(row->IsHotItem());
    EXPECT_EQ(edgeAndMiddle(), std::pair(kBack, kBack));  // rows of children leave the list's colour

    // Selected, it shows the selection, hot or not.
    ASSERT_TRUE(driver_.DoubleClick("row0"));
    EXPECT_TRUE(row->IsSelected());
    EXPECT_EQ(spy_.Count(DUI_MSGTYPE_ITEMACTIVATE, "row0"), 1);
    EXPECT_EQ(edgeAndMiddle(), std::pair(kSelected, kSelected));

    ASSERT_TRUE(driver_.RightClick("row0"));
    EXPECT_EQ(spy_.Count(DUI_MSGTYPE_MENU, "row0"), 1);
    ASSERT_TRUE(driver_.RightClick("row1"));  // its menu is off
    EXPECT_EQ(spy_.Count(DUI_MSGTYPE_MENU, "row1"), 0);
}

}  // namespace
}  // namespace p905
