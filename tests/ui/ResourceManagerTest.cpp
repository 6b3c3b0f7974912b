// Resource ids, language files, text keys and switching languages.
#include <gtest/gtest.h>

#include <fstream>

#include "support/TempFolder.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/testing/CHeadlessWindowUI.h"

namespace p905 {
namespace {

// Each test gets a fresh temp folder as the resource path, holding two language files and a
// resource index. CResourceManager is a single shared instance, so whatever one test loads stays
// loaded until TearDown releases it.
class ResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetResourcePath(folder.Path());
        // The Chinese file has a key, ms_device_name_text, that the English file lacks. The test
        // that switches language uses this to show the switch drops the old language's entries
        // instead of merging them.
        std::ofstream(folder.File("lan_cn.xml")) << R"(<Language>
            <Text id="message_text_28" value="添加配置？"/><Text id="ms_device_name_text" value="鼠标"/></Language>)";
        // only_en puts its value in the element text instead of a value attribute, and
        // GetText("only_en") is expected to return it, so either form is read.
        std::ofstream(folder.File("lan_en.xml")) << R"(<Language>
            <Text id="message_text_28" value="Add a profile?"/><Text id="only_en">English only</Text></Language>)";
        // The XML_MSG path keeps a backslash. GetXmlPath must return it exactly as written, and
        // only ResolveSkinPath turns it into a slash.
        std::ofstream(folder.File("res.xml")) << R"(<Res><xml><Item id="XML_MAIN" path="main.xml"/>
            <Item id="XML_MSG" path="XML\msg.xml"/></xml><image><Item id="LOGO" path="logo.png"/></image></Res>)";
    }
    // Releasing the shared manager and clearing the resource path stops one test's index, language
    // or query pointer from reaching the next test.
    void TearDown() override {
        CResourceManager::GetInstance().Release();
        CPaintManagerUI::SetResourcePath("");
    }
    test::TempFolder folder;
    // Every test and the fixture hold this same shared object, so changes made through it outlive
    // the test.
    CResourceManager& resources = CResourceManager::GetInstance();
};

TEST_F(ResourceManagerTest, ResourceIdsMapToFiles) {
    ASSERT_TRUE(resources.LoadResource("res.xml"));
    EXPECT_EQ(resources.GetXmlPath("XML_MAIN"), "main.xml");
    EXPECT_EQ(resources.GetXmlPath("XML_MSG"), "XML\\msg.xml");
    EXPECT_EQ(resources.GetImagePath("LOGO"), "logo.png");
    // An id missing from the index gives an empty string, not an error.
    EXPECT_EQ(resources.GetXmlPath("XML_NONE"), "");
    // ResolveSkinPath looks the id up in the index, joins it to the resource path with '/', and
    // turns backslashes into slashes: "XML\msg.xml" becomes folder + "/XML/msg.xml".
    EXPECT_EQ(CPaintManagerUI::ResolveSkinPath("XML_MSG"), folder.Path() + "/XML/msg.xml");
    // A missing index file makes LoadResource return false.
    EXPECT_FALSE(resources.LoadResource("no_res.xml"));
}

TEST_F(ResourceManagerTest, TextKeysResolveThroughTheLoadedLanguageAndSwitch) {
    CHeadlessWindowUI window;
    ASSERT_NE(window.Build(R"(<Window><VerticalLayout><Label name="title" text="message_text_28" tooltip="ms_device_name_text"/>
        <Label name="plain" text="V0103"/><Label name="raw" text="message_text_28" resourcetext="false"/>
        <Edit name="edit" text="message_text_28"/></VerticalLayout></Window>)"),
              nullptr);
    auto& m = window.Manager();
    // The language is loaded after the skin was built, yet the title already shows the
    // translation, so keys are resolved after the controls exist.
    ASSERT_TRUE(resources.LoadLanguage("lan_cn.xml"));
    EXPECT_EQ(m.FindControl("title")->GetText(), "添加配置？");
    EXPECT_EQ(m.FindControl("title")->GetToolTip(), "鼠标");
    EXPECT_EQ(m.FindControl("plain")->GetText(), "V0103");  // not a key: shown as written
    // resourcetext="false" opts a control out of key lookup, so its text stays the literal key.
    EXPECT_EQ(m.FindControl("raw")->GetText(), "message_text_28");
    EXPECT_EQ(m.FindControl("edit")->GetText(), "message_text_28");  // typed text is never a key

    // SetLanguage only records the name. The texts change only after the new file is loaded and
    // ReloadText runs, and ReloadText also marks the paint manager as needing an update.
    resources.SetLanguage("English");
    ASSERT_TRUE(resources.LoadLanguage("lan_en.xml"));
    resources.ReloadText();
    EXPECT_TRUE(m.IsUpdateNeeded());
    EXPECT_EQ(resources.GetLanguage(), "English");
    EXPECT_EQ(m.FindControl("title")->GetText(), "Add a profile?");
    // The tooltip falls back to its key because the new language lacks that entry, so nothing from
    // the Chinese file survives the switch.
    EXPECT_EQ(m.FindControl("title")->GetToolTip(), "ms_device_name_text");  // not in this language
    EXPECT_EQ(resources.GetText("only_en"), "English only");

    // A language file that cannot be read keeps the current texts.
    EXPECT_FALSE(resources.LoadLanguage("lan_xx.xml"));
    EXPECT_EQ(m.FindControl("title")->GetText(), "Add a profile?");
}

TEST_F(ResourceManagerTest, QueryInterfaceAnswersKeysTheLanguageLacks) {
    struct Query : IQueryControlText {
        // The second argument is ignored. Only the id decides the answer, and an empty answer
        // means "not known here".
        std::string QueryControlText(std::string_view id, std::string_view) override {
            return id == "asked" ? "answer" : "";
        }
    } query;
    ASSERT_TRUE(resources.LoadLanguage("lan_cn.xml"));
    resources.SetTextQueryInterface(&query);
    EXPECT_EQ(resources.GetText("asked"), "answer");
    EXPECT_EQ(resources.GetText("unknown"), "unknown");  // an empty answer leaves the key
    EXPECT_EQ(resources.GetText("ms_device_name_text"), "鼠标");  // the language comes first
    // The query object is local to this test, so the shared manager must not keep a pointer to it
    // after the test ends.
    resources.SetTextQueryInterface(nullptr);
}

}  // namespace
}  // namespace p905
