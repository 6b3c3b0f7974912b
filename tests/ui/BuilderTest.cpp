// Building control trees from skin XML: how element names resolve (builder
// callback, stock classes, control factory), attributes, skin-wide defaults
// and styles, lookups by name, and skins that cannot be built.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Folders.h"
#include "platform/Text.h"
#include "support/TempFolder.h"
#include "ui/controls/CButtonUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/layout/CHorizontalLayoutUI.h"
#include "ui/layout/CVerticalLayoutUI.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

// Stand-ins for the program's own classes.
class CCircleProgressUI : public CControlUI {
public:
    std::string GetClass() const override { return "CircleProgress"; }
};
class CMousePageUI : public CHorizontalLayoutUI {
public:
    std::string GetClass() const override { return "MousePage"; }
};

// A window's builder callback: names compared ignoring case, as the main window does.
class NameCallback : public IDialogBuilderCallback {
public:
    // Counts every call, so a test can tell whether the builder asked about an element; returning
    // nullptr hands the name back to the builder's own lookup.
    CControlUI* CreateControl(std::string_view name) override {
        ++asked;
        if (Text::EqualsIgnoreCase(name, "CircleProgress")) return new CCircleProgressUI();
        if (Text::EqualsIgnoreCase(name, "TorvaneMouseDevice")) return new CMousePageUI();
        // The callback may also take over a stock name.
        if (Text::EqualsIgnoreCase(name, "Label") && takeLabels) return new CCircleProgressUI();
        return nullptr;
    }
    int asked = 0;
    bool takeLabels = false;
};

class BuilderTest : public ::testing::Test {
protected:
    // Skin files and includes written by WriteFile are looked up from this folder.
    void SetUp() override { CPaintManagerUI::SetResourcePath(folder.Path()); }
    // Resource path, loaded resource table and factory registrations are shared by the whole
    // process, so each test's changes are undone here before the next test runs.
    void TearDown() override {
        CPaintManagerUI::SetResourcePath("");
        CResourceManager::GetInstance().Release();
        CControlFactory::GetInstance().Unregister("CCircleProgressUI");
    }
    void WriteFile(const std::string& relative, const std::string& content) {
        std::string path = Folders::Join(folder.Path(), relative);
        // Parent folders come first: "XML/CustomControlXML/Item.xml" needs XML/CustomControlXML to
        // exist before the file can be opened.
        Folders::CreateFolderChain(path.substr(0, path.rfind('/')));
        std::ofstream(path) << content;
    }

    // Members end in reverse order, so the window is destroyed before the folder that holds its
    // skin files.
    test::TempFolder folder;
    CHeadlessWindowUI window{400, 300};
};

// Mixed-case names reach the callback, and a Label it takes never becomes a stock label, so the
// callback is asked first; the Button it declines falls through to the stock class. The count of 5
// is the VerticalLayout and its four children, without the Window element.
TEST_F(BuilderTest, CallbackNamesMatchIgnoringCaseAndComeBeforeStockClasses) {
    NameCallback callback;
    callback.takeLabels = true;
    CControlUI* root = window.Build(R"(<Window><VerticalLayout name="root">
        <circleprogress name="ring"/>
        <TORVANEMOUSEDEVICE name="page"/>
        <Label name="taken"/>
        <Button name="stock"/>
      </VerticalLayout></Window>)",
                                    &callback);
    ASSERT_NE(root, nullptr);
    auto& m = window.Manager();
    EXPECT_EQ(m.FindControl("ring")->GetClass(), "CircleProgress");
    EXPECT_EQ(m.FindControl("page")->GetClass(), "MousePage");
    EXPECT_EQ(m.FindControl("taken")->GetClass(), "CircleProgress");
    EXPECT_EQ(m.FindControl("stock")->GetClass(), "ButtonUI");
    EXPECT_EQ(callback.asked, 5);  // every element, the root included
}

// With no callback the builder cannot resolve TorvaneMouseDevice: it drops that element together
// with its Button child, keeps building the siblings, and records the name.
TEST_F(BuilderTest, NameKnownOnlyToTheCallbackBuildsNothingWithoutIt) {
    // A template built without the window's callback: its registry names are unknown there.
    CDialogBuilder builder;
    CControlUI* root = builder.Create(R"(<Window><HorizontalLayout name="t">
        <TorvaneMouseDevice name="page"><Button name="inside"/></TorvaneMouseDevice>
        <Button name="after"/></HorizontalLayout></Window>)",
                                      nullptr, &window.Manager());
    ASSERT_NE(root, nullptr);
    auto* layout = dynamic_cast<CHorizontalLayoutUI*>(root);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->GetCount(), 1);  // the unknown element is skipped with its children
    EXPECT_EQ(layout->GetItemAt(0)->GetName(), "after");
    EXPECT_EQ(builder.GetSkippedElements(), (std::vector<std::string>{"TorvaneMouseDevice"}));
    // A tree from CDialogBuilder::Create is deleted here by the test that built it.
    delete root;
}

// A factory registration under the element's own name builds the custom class with no callback at
// all; TearDown removes it so the other tests never see it.
TEST_F(BuilderTest, FactoryRegistrationsReachEveryBuild) {
    CControlFactory::GetInstance().RegistControl("CCircleProgressUI", [] { return new CCircleProgressUI(); });
    CDialogBuilder builder;
    CControlUI* root = builder.Create(R"(<Window><VerticalLayout><CCircleProgressUI name="r"/></VerticalLayout></Window>)",
                                      nullptr, &window.Manager());
    ASSERT_NE(root, nullptr);
    auto* layout = static_cast<CContainerUI*>(root);
    ASSERT_EQ(layout->GetCount(), 1);
    EXPECT_EQ(layout->GetItemAt(0)->GetClass(), "CircleProgress");
    delete root;
}

// The &quot; escapes let a whole attribute list ride inside one value: the Default applies to
// every Button and the Style only where style="warn" names it, while size and caption on Window go
// to the manager.
TEST_F(BuilderTest, AttributesDefaultsAndStylesApply) {
    CControlUI* root = window.Build(R"(<Window size="500,400" caption="0,0,0,30">
        <Default name="Button" value="height=&quot;32&quot; textcolor=&quot;#FF010203&quot;"/>
        <Style name="warn" value="bkcolor=&quot;#FFFF0000&quot; tooltip=&quot;careful&quot;"/>
        <VerticalLayout name="root">
          <Button name="b" text="OK" userdata="u1" textcolor="#FF0A0B0C" visible="false" enabled="false"/>
          <Label name="l" style="warn" width="40"/>
        </VerticalLayout></Window>)");
    ASSERT_NE(root, nullptr);
    auto& m = window.Manager();
    auto* button = dynamic_cast<CButtonUI*>(m.FindControl("b"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetText(), "OK");
    EXPECT_EQ(button->GetUserData(), "u1");
    EXPECT_EQ(button->GetFixedHeight(), 32);            // from the default list
    EXPECT_EQ(button->GetTextColor(), 0xFF0A0B0Cu);     // the element's own value wins
    EXPECT_FALSE(button->IsVisible());
    EXPECT_FALSE(button->IsEnabled());
    auto* label = m.FindControl("l");
    EXPECT_EQ(label->GetBkColor(), 0xFFFF0000u);
    EXPECT_EQ(label->GetToolTip(), "careful");
    EXPECT_EQ(label->GetFixedWidth(), 40);
    EXPECT_EQ(m.GetInitSize(), (CDuiSize{500, 400}));
    EXPECT_EQ(m.GetWindowAttribute("caption"), "0,0,0,30");
}

// res.xml gives the path with backslashes; both the resource id and that backslash path must find
// the file written with forward slashes.
TEST_F(BuilderTest, SkinsResolveByResourceIdAndBackslashNames) {
    WriteFile("XML/CustomControlXML/Item.xml", R"(<Window><HorizontalLayout name="item"/></Window>)");
    WriteFile("res.xml", R"(<Res><xml><Item id="XML_ITEM" path="XML\CustomControlXML\Item.xml"/></xml></Res>)");
    ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
    for (const char* name : {"XML_ITEM", "XML\\CustomControlXML\\Item.xml"}) {
        // A new builder for each name, so nothing from the first build carries into the second.
        CDialogBuilder builder;
        CControlUI* built = builder.Create(name, nullptr, &window.Manager());
        ASSERT_NE(built, nullptr) << name;
        EXPECT_EQ(built->GetName(), "item");
        delete built;
    }
}

// The included file's controls replace the Include element in place, ahead of the Label that
// follows it, giving two children with "included" first.
TEST_F(BuilderTest, IncludeBuildsAnotherFileInPlace) {
    WriteFile("part.xml", R"(<Window><Button name="included"/></Window>)");
    CControlUI* root = window.Build(R"(<Window><VerticalLayout><Include source="part.xml"/><Label name="own"/></VerticalLayout></Window>)");
    ASSERT_NE(root, nullptr);
    auto* layout = static_cast<CContainerUI*>(root);
    ASSERT_EQ(layout->GetCount(), 2);
    EXPECT_EQ(layout->GetItemAt(0)->GetName(), "included");
}

// Labels grow as 100 to the power of the depth: 1, 100, 10000, then 1000000 at depth 3, so the
// build must stop within three levels to stay under the bound checked below.
TEST_F(BuilderTest, SkinThatIncludesItselfEndsWithABoundedTree) {
    // Each level includes itself a hundred times: without bounds this never ends.
    WriteFile("loop.xml", R"(<Window><VerticalLayout><Label/><Include source="loop.xml" count="100"/></VerticalLayout></Window>)");
    CControlUI* root = window.Build("loop.xml");
    ASSERT_NE(root, nullptr);
    const size_t labels = window.Manager().FindSubControlsByClass(root, "LabelUI").size();
    EXPECT_GT(labels, 1u);  // the includes were followed
    EXPECT_LE(labels, 100000u);  // the most controls one build makes
}

TEST_F(BuilderTest, SkinsThatCannotBeBuiltGiveNull) {
    const char* skins[] = {
        "",                                                  // nothing
        "missing_file.xml",                                  // no such file
        "<Window><VerticalLayout></Window>",                 // not well-formed
        "<Window><Nothing/><AlsoNothing/></Window>",         // no known control
        "<Window/>",                                         // empty
    };
    for (const char* skin : skins) {
        // A new builder for each skin, so GetLastError describes that skin alone.
        CDialogBuilder builder;
        EXPECT_EQ(builder.Create(skin, nullptr, &window.Manager()), nullptr) << skin;
        EXPECT_FALSE(builder.GetLastError().empty()) << skin;
    }
}

// A page built against the manager but added to the tree only later must be reachable by name once
// it is added, and unreachable again after it is removed.
TEST_F(BuilderTest, FindControlReachesSubtreesAddedLater) {
    CControlUI* root = window.Build(R"(<Window><VerticalLayout name="root"><TabLayout name="pages"/></VerticalLayout></Window>)");
    ASSERT_NE(root, nullptr);
    auto& m = window.Manager();
    EXPECT_EQ(m.FindControl("panel_button"), nullptr);
    // A page built later, as the main window builds device pages, into a hidden tab page.
    CDialogBuilder builder;
    CControlUI* page = builder.Create(R"(<Window><HorizontalLayout name="page2"><VerticalLayout><Button name="panel_button"/></VerticalLayout></HorizontalLayout></Window>)",
                                      nullptr, &m);
    ASSERT_NE(page, nullptr);
    auto* pages = static_cast<CContainerUI*>(m.FindControl("pages"));
    // An empty page goes in first, so page2 lands at index 1 and is not the page shown; the lookup
    // must still reach it.
    pages->Add(new CVerticalLayoutUI());
    pages->Add(page);
    CControlUI* found = m.FindControl("panel_button");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetManager(), &m);
    // FindSubControlByName searches only below its first argument: "root" lies above the page, so
    // it is not found there.
    EXPECT_EQ(m.FindSubControlByName(page, "panel_button"), found);
    EXPECT_EQ(m.FindSubControlByName(page, "root"), nullptr);
    EXPECT_EQ(m.FindControl("no_such_control"), nullptr);
    // Removed subtrees are gone from the lookups.
    pages->Remove(page);
    EXPECT_EQ(m.FindControl("panel_button"), nullptr);
}

}  // namespace
}  // namespace p905
