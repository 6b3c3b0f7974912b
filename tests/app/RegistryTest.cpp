// The two control registries: the global factory (any skin, any window) and
// the main window's builder callback with its templates, which are built
// without the callback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <span>
#include <utility>

#include "app/GlobalControlRegistry.h"
#include "platform/AppMessages.h"
#include "platform/Text.h"
#include "shell/CMainWnd.h"
#include "shell/MainControlRegistry.h"
#include "support/TempFolder.h"
#include "ui/core/CContainerUI.h"
#include "ui/core/CControlFactory.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/window/CMenuWnd.h"
#include "ui/window/CTrayIcon.h"

namespace p905 {
namespace {

void WriteFile(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

class NoTray : public ITrayBackend {
public:
    void Update(const TrayState&) override {}
};

TEST(GlobalControlRegistryTest, RegistersEveryClassUnderItsClassName) {
    for (const ControlClass* entry : GlobalControlRegistry::Classes()) {
        CControlFactory::GetInstance().Unregister(entry->className);
    }
    EXPECT_EQ(GlobalControlRegistry::RegisterAll(), static_cast<int>(GlobalControlRegistry::Classes().size()));
    for (const ControlClass* entry : GlobalControlRegistry::Classes()) {
        std::unique_ptr<CControlUI> control(CControlFactory::GetInstance().CreateControl(entry->className));
        EXPECT_NE(control, nullptr) << entry->className;
        // Registered under the class name only, not the skin tag.
        EXPECT_FALSE(CControlFactory::GetInstance().IsRegistered(entry->skinTag)) << entry->skinTag;
    }
    std::unique_ptr<CControlUI> profile(CControlFactory::GetInstance().CreateControl("CDeviceProfileUI"));
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->GetClass(), "DeviceProfile");
}

// Every descriptor of a table names a class of its own: a class that forgot
// its descriptor would inherit its base's and repeat the base's tag.
TEST(ControlClassTablesTest, TagsAndClassNamesAreUniquePerTable) {
    const std::pair<const char*, std::span<const ControlClass* const>> tables[] = {
        {"stock", CDialogBuilder::StockClasses()},
        {"global", GlobalControlRegistry::Classes()},
        {"main window", MainControlRegistry::Classes()},
        {"menu", CMenuWnd::MenuClasses()},
    };
    for (const auto& [table, classes] : tables) {
        std::set<std::string> tags;
        std::set<std::string_view> classNames;
        for (const ControlClass* entry : classes) {
            EXPECT_TRUE(tags.insert(Text::FoldCase(entry->skinTag)).second) << table << ": " << entry->skinTag;
            EXPECT_TRUE(classNames.insert(entry->className).second) << table << ": " << entry->className;
            std::unique_ptr<CControlUI> control(entry->create());
            EXPECT_NE(control, nullptr) << table << ": " << entry->className;
        }
    }
}

// The main window built from a skin that uses the table's names.
class MainCallbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFile(skin.File("res.xml"), R"(<Res><xml><Item id="XML_MAIN" path="main.xml"/></xml></Res>)");
        WriteFile(skin.File("main.xml"), R"(<Window size="800,572"><VerticalLayout name="root">
              <deviceprofile name="lower"/>
              <DEVICEPROFILE name="upper"/>
              <circleprogress name="ring"/>
              <shootcontrol name="not_yet"/>
              <DeviceProfileUI/>
              <LightSetControlUI/>
            </VerticalLayout></Window>)");
        // Inside a template only the global names work.
        WriteFile(skin.File("XML/CustomControlXML/DeviceProfile.xml"), R"(<Window>
            <HorizontalLayout name="profile_template">
              <DeviceProfile name="by_callback_name"/>
              <CDeviceProfileUI name="by_global_name"/>
            </HorizontalLayout></Window>)");
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(skin.Path() + "/");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        GlobalControlRegistry::RegisterAll();
        RegisterInstanceMessage();
        CTrayIcon::SetBackendFactory([](ITrayEvents&) { return std::make_unique<NoTray>(); });
        ASSERT_NE(window.Create(0, CMainWnd::kTitle, 0x96CA0000, 0, 0, 0, 800, 572), 0u);
    }
    void TearDown() override {
        if (window.GetHWND() != 0) window.DestroyWindow();
        if (IsQuitPending()) RunMessageLoop();
        CTrayIcon::SetBackendFactory(nullptr);
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }
    CControlUI* Find(const char* name) { return window.GetPaintManager().FindControl(name); }

    test::TempFolder skin;
    CMainWnd window;
};

TEST_F(MainCallbackTest, NamesMatchIgnoringCase) {
    ASSERT_NE(Find("lower"), nullptr);
    EXPECT_EQ(Find("lower")->GetClass(), "DeviceProfile");
    ASSERT_NE(Find("upper"), nullptr);
    EXPECT_EQ(Find("upper")->GetClass(), "DeviceProfile");
    ASSERT_NE(Find("ring"), nullptr);
    EXPECT_EQ(Find("ring")->GetClass(), "CircleProgress");
    std::unique_ptr<CControlUI> upper(window.CreateControl("CIRCLEPROGRESS"));
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->GetClass(), "CircleProgress");
    // A reserved name whose class is not part of the program creates nothing.
    EXPECT_EQ(Find("not_yet"), nullptr);
    EXPECT_EQ(window.CreateControl("SHOOTCONTROL"), nullptr);
}

TEST_F(MainCallbackTest, TemplatesAreBuiltWithoutTheCallback) {
    CControlUI* tree = Find("profile_template");
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetParent(), Find("root"));
    // The callback's own name means nothing inside the template; the global name does.
    EXPECT_EQ(Find("by_callback_name"), nullptr);
    ASSERT_NE(Find("by_global_name"), nullptr);
    EXPECT_EQ(Find("by_global_name")->GetClass(), "DeviceProfile");
    EXPECT_EQ(Find("by_global_name")->GetParent(), tree);
    // A template whose file is missing gives nothing and the rest of the skin still builds.
    EXPECT_EQ(MainControlRegistry::Create("LightSetControlUI", &window.GetPaintManager()), nullptr);
    EXPECT_NE(Find("upper"), nullptr);
}

}  // namespace
}  // namespace p905
