// The skins the program ships, checked against the code: every element of
// every skin file names a class that the builder of that file knows, the
// resource file names files that exist, and every control the code looks up
// by a literal name lies in the skin that should hold it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/GlobalControlRegistry.h"
#include "shell/CMainWnd.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/window/CMenuWnd.h"

namespace p905 {
namespace {

namespace fs = std::filesystem;

// The folders of the program's own code, whose lookups name skin controls.
constexpr const char* kCodeFolders[] = {"app", "shell", "panels", "profiles", "device", "macros", "audio"};

// A control name the code looks up, and where.
struct Lookup {
    std::string name;
    std::string source;  // file name
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Literal names handed to a Find... call (FindControl, FindSubControlByName,
// a class's own FindOwn ...) as first or second argument.
std::vector<Lookup> ScanLookups() {
    static const std::regex kFindCall(R"re(\bFind\w*\((?:[^;"]*?,\s*)?"([^"]*)"\s*\))re");
    std::vector<Lookup> lookups;
    for (const char* folder : kCodeFolders) {
        const fs::path root = fs::path(P905_SOURCE_FOLDER) / folder;
        if (!fs::is_directory(root)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") continue;
            const std::string text = ReadText(path);
            for (std::sregex_iterator it(text.begin(), text.end(), kFindCall), end; it != end; ++it) {
                lookups.push_back({(*it)[1].str(), path.filename().string()});
            }
        }
    }
    return lookups;
}

// Builds menu skins as the menu window does.
class MenuClasses : public IDialogBuilderCallback {
public:
    CControlUI* CreateControl(std::string_view name) override {
        const ControlClass* menuClass = ControlClass::FindByTag(CMenuWnd::MenuClasses(), name);
        return menuClass != nullptr ? menuClass->create() : nullptr;
    }
};

std::string Canonical(const fs::path& path) { return fs::weakly_canonical(path).string(); }

// The first control element of a skin file.
std::string FirstControlName(const pugi::xml_node& root) {
    for (pugi::xml_node node : root.children()) {
        if (node.type() != pugi::node_element) continue;
        const std::string name = node.name();
        if (name != "Font" && name != "Default" && name != "Style" && name != "Image") return name;
    }
    return {};
}

class SkinLintTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourceType(CPaintManagerUI::UILIB_FILE);
        CPaintManagerUI::SetResourcePath(std::string(P905_SKIN_FOLDER) + "/");
        ASSERT_TRUE(CResourceManager::GetInstance().LoadResource("res.xml"));
        GlobalControlRegistry::RegisterAll();
        for (const auto& entry : fs::recursive_directory_iterator(P905_SKIN_FOLDER)) {
            if (entry.path().extension() == ".xml") files_.push_back(entry.path());
        }
        ASSERT_FALSE(files_.empty());
    }
    void TearDown() override {
        built_.clear();
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }

    // The callback a skin file is built with: the main window's for its own
    // skin, the menu's for a menu, none for the rest (templates included).
    IDialogBuilderCallback* CallbackFor(const fs::path& file, const pugi::xml_node& root) {
        if (Canonical(file) == Canonical(CPaintManagerUI::ResolveSkinPath(mainWindow_.GetSkinFile()))) {
            return &mainWindow_;
        }
        if (FirstControlName(root) == "Menu") return &menus_;
        return nullptr;
    }

    // Builds every skin file (not the resource and language files); reports
    // the elements no class answered.
    void BuildAll() {
        for (const fs::path& file : files_) {
            pugi::xml_document doc;
            ASSERT_TRUE(doc.load_file(file.c_str())) << file << " is not well-formed";
            const std::string kind = doc.document_element().name();
            if (kind == "Res" || kind == "Language") continue;
            CDialogBuilder builder;
            std::unique_ptr<CControlUI> root(builder.Create(file.string(), CallbackFor(file, doc.document_element())));
            EXPECT_NE(root, nullptr) << file << ": " << builder.GetLastError();
            std::ostringstream unknown;
            for (const std::string& name : builder.GetSkippedElements()) unknown << " <" << name << ">";
            EXPECT_TRUE(builder.GetSkippedElements().empty()) << file << " names no class:" << unknown.str();
            if (root != nullptr) built_[Canonical(file)] = std::move(root);
        }
    }

    std::vector<fs::path> files_;
    CMainWnd mainWindow_;
    MenuClasses menus_;
    std::map<std::string, std::unique_ptr<CControlUI>> built_;  // by canonical path
};

TEST_F(SkinLintTest, EveryElementNamesAClassItsBuilderKnows) {
    BuildAll();
    // The main window's skin is among them, built with the window's callback.
    EXPECT_EQ(built_.count(Canonical(CPaintManagerUI::ResolveSkinPath(mainWindow_.GetSkinFile()))), 1u);
}

TEST_F(SkinLintTest, TheResourceFileNamesShippedFiles) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file((fs::path(P905_SKIN_FOLDER) / "res.xml").c_str()));
    for (pugi::xpath_node item : doc.select_nodes("//*[@id and @path]")) {
        const std::string id = item.node().attribute("id").value();
        EXPECT_TRUE(fs::is_regular_file(CPaintManagerUI::ResolveSkinPath(id))) << id << " -> "
                                                                                << item.node().attribute("path").value();
    }
}

TEST_F(SkinLintTest, EveryLookedUpControlIsInTheSkinThatHoldsIt) {
    BuildAll();
    // The skin (a res.xml id or a file below the skin folder) that holds the
    // controls each source file looks up.
    const std::map<std::string, std::string> skinOfSource = {
        {"CMainWnd.cpp", mainWindow_.GetSkinFile()},
        {"CAboutWnd.cpp", "AboutWnd.xml"},
        {"CColorSelectWnd.cpp", "PalletDialog.xml"},
        {"CSkinFrame.cpp", "skin.xml"},
        {"CDeviceProfileUI.cpp", "XML\\CustomControlXML\\DeviceProfile.xml"},
        {"CKeySetControlUI.cpp", "XML\\CustomControlXML\\KeySetControl.xml"},
        {"CMacroControlUI.cpp", "XML\\CustomControlXML\\MacroControl.xml"},
        {"CComboEditContainerElementUI.cpp", "XML\\CustomControlXML\\ComboEditElementItem.xml"},
        {"CDeviceOptionUI.cpp", "XML\\CustomControlXML\\DeviceOption.xml"},
        {"CMpDevicePowerUI.cpp", "XML\\CustomControlXML\\MpDevicePower.xml"},
        {"CGenericDevicePage.cpp", "XML\\DeviceXml\\genericdevice.xml"},
        {"CTorvaneUSBDevice.cpp", "XML\\DeviceXml\\mousedevice.xml"},
        {"CTorvaneMouseDevice.cpp", "XML\\DeviceXml\\mousedevice.xml"},
        {"CTorvaneMouseDeviceKeys.cpp", "XML\\DeviceXml\\mousedevice.xml"},
        {"CTorvaneUSBDevice.cpp", "XML\\DeviceXml\\mousedevice.xml"},
        {"CTorvaneUSBDeviceMacroPanel.cpp", "XML\\DeviceXml\\keyboarddevice.xml"},  // the mouse's skin holds them too
        {"CTorvaneKeyboardDevice.cpp", "XML\\DeviceXml\\keyboarddevice.xml"},
        {"CTorvaneUSBDeviceKeyPanel.cpp", "XML\\DeviceXml\\keyboarddevice.xml"},  // the mouse's skin holds it too
        {"CTorvaneMouseDeviceLighting.cpp", "XML\\DeviceXml\\mousedevice.xml"},
    };
    std::vector<Lookup> lookups = ScanLookups();
    ASSERT_FALSE(lookups.empty()) << "the scan of " << P905_SOURCE_FOLDER << " found no lookup";
    for (const char* caption : CMainWnd::kCaptionButtons) lookups.push_back({caption, "CMainWnd.cpp"});

    for (const Lookup& lookup : lookups) {
        auto skin = skinOfSource.find(lookup.source);
        if (skin == skinOfSource.end()) {
            ADD_FAILURE() << lookup.source << " looks up \"" << lookup.name
                          << "\": name the skin that holds its controls in this test";
            continue;
        }
        auto root = built_.find(Canonical(CPaintManagerUI::ResolveSkinPath(skin->second)));
        if (root == built_.end()) {
            ADD_FAILURE() << "skin " << skin->second << " (controls of " << lookup.source << ") is not shipped";
            continue;
        }
        const std::string& name = lookup.name;
        CControlUI* found = root->second->FindControl([&name](CControlUI* c) { return c->GetName() == name; },
                                                      UIFIND_ALL);
        EXPECT_NE(found, nullptr) << lookup.source << " looks up \"" << name << "\", which " << skin->second
                                  << " does not hold";
    }
}

}  // namespace
}  // namespace p905
