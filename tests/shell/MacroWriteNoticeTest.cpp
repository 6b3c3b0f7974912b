// The main window tells the outcome of a macro write that did not go through:
// the device out of reach, or macros that do not fit its memory (the count
// put into the language text).
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/DownloadTestFiles.h"
#include "panels/CDeviceProfileUI.h"
#include "panels/CKeySetControlUI.h"
#include "panels/KeyFunctionTables.h"
#include "profiles/JsonDocument.h"
#include "shell/MainWndDevicesFixture.h"
#include "sim/DevicePresets.h"
#include "ui/controls/CComboUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

// Helpers for the tests below: each opens the window with one virtual mouse, gives it a macro,
// changes button 4 through the key panel, and reads back what was saved to disk.
class MacroWriteNoticeTest : public MainWndDevicesFixture {
protected:
    // Returns nullptr if the plug fails, or if RunUntil gives up before a shown entry holds a
    // mouse page that is connected and no longer connecting; if several entries match, the last
    // one found is kept.
    CTorvaneMouseDevice* OpenWithMouse(sim::Connection connection, sim::DeviceDescription description) {
        Open();
        sim::VirtualDevice& mouse = Add(std::move(description));
        // A failed plug returns nullptr so the caller's ASSERT_NE ends the test before any page is
        // touched.
        if (!mouse.Plug(connection)) return nullptr;
        CTorvaneMouseDevice* page = nullptr;
        const bool connected = test::RunUntil([&] {
            for (CDeviceOptionUI* entry : window->DeviceEntries()) {
                // The cast filters out pages of other device kinds, which the same entry list can
                // hold.
                auto* mousePage = dynamic_cast<CTorvaneMouseDevice*>(entry->Page());
                // Both conditions are needed so the test only acts on a page whose connect has
                // finished, not one still being set up.
                if (entry->IsShown() && mousePage != nullptr && mousePage->Channel().IsConnected() &&
                    !mousePage->IsConnecting()) {
                    page = mousePage;
                }
            }
            return page != nullptr;
        });
        return connected ? page : nullptr;
    }
    // A macro of `events` events run by the mouse's button 3, stored in the page's profile.
    static void AssignMacro(CTorvaneMouseDevice& page, size_t events) {
        // With no profile selector the folder stays empty and the assert below stops the helper.
        const std::string folder = page.ProfileSelector() != nullptr
                                       ? dynamic_cast<CDeviceProfileUI*>(page.ProfileSelector())->Model().GetUserFolder()
                                       : std::string();
        ASSERT_FALSE(folder.empty());
        // The macro file is written into the user folder before LoadProfile, so the reload can
        // find it.
        test::AddMacro(folder, "2024_01_01_00_00_00_000", test::EventList(events));
        page.LoadProfile();
        // Index 3 of the key list is edited on a copy and written back through SetKeyList; all
        // three assignment bytes are set so none of the button's old value remains.
        std::vector<KeyAssignmentRecord> keys = page.Profile().GetKeyList();
        keys.at(3).assignment[0] = 0x70;
        keys.at(3).assignment[1] = 0;
        keys.at(3).assignment[2] = 0;
        page.Profile().SetKeyList(keys);
        // The save must succeed, and the second LoadProfile makes the page work from the file just
        // written.
        ASSERT_TRUE(page.Profile().Save().ok());
        page.LoadProfile();
        // The page takes its keys once the reading that follows the connection is done.
        ASSERT_TRUE(test::RunUntil([&] { return page.GetUsedMacros().size() == 1; }));
    }
    // Volume up on button 4, saved with the key panel's "save keys and macros".
    void SaveVolumeUpOnButton4(CTorvaneMouseDevice& page) {
        CPaintManagerUI& manager = window->GetPaintManager();
        // The search is limited to this page, so control names repeated on other device pages do
        // not clash.
        auto find = [&](const char* name) { return manager.FindSubControlByName(&page, name); };
        CUiTestDriver driver(manager);
        // Clicking key_4 selects button 4 and brings up the KeySetControlItem panel that the next
        // lookups need.
        ASSERT_TRUE(driver.Click(find("key_4")));
        auto* panel = dynamic_cast<CKeySetControlUI*>(find("KeySetControlItem"));
        ASSERT_NE(panel, nullptr);
        // The function combo's index comes from the panel's FindFunctionItem rather than from a
        // fixed number.
        ASSERT_TRUE(driver.SelectComboItem(dynamic_cast<CComboUI*>(find("keyset_function_combo")),
                                           panel->FindFunctionItem(KeyFunctionTables::kMedia)));
        ASSERT_TRUE(driver.SelectComboItem(dynamic_cast<CComboUI*>(find("keyset_media_combo")), 6));
        // The save starts the write whose outcome the tests wait for afterwards with RunUntil.
        ASSERT_TRUE(driver.Click(find("key_butt_prosave")));
    }
    // Reads the profile file from disk (user folder + profile name + ".Json") rather than from the
    // page, so it shows what a save really stored; KeyList[4] is button 4, while AssignMacro
    // edited index 3.
    static int StoredAssignmentOfButton4(CTorvaneMouseDevice& page) {
        auto* selector = dynamic_cast<CDeviceProfileUI*>(page.ProfileSelector());
        const Json::Value profile =
            JsonDocument::LoadJsonDocument(selector->Model().GetUserFolder() + page.GetProfileName() + ".Json");
        // On a missing member jsoncpp's asInt yields 0, so an absent key list reads as 0 rather
        // than throwing.
        return profile["Device"][0]["KeyList"][4]["Assignment"].asInt();
    }
};

TEST_F(MacroWriteNoticeTest, AnUnreachableMouseIsToldAndTheKeysAreStillStored) {
    CTorvaneMouseDevice* page = OpenWithMouse(sim::Connection::Receiver, sim::DevicePresets::Mouse());
    ASSERT_NE(page, nullptr);
    AssignMacro(*page, 4);
    // The link is cut only after the macro is in place, so the setup's traffic got through and
    // only the save meets the unreachable device.
    devices.back()->SetLinked(false);

    // The responder presses confirm_btn in each MsgWnd that opens and records the text it showed.
    CModalResponder responder;
    responder.Answer("MsgWnd", "confirm_btn");
    SaveVolumeUpOnButton4(*page);
    ASSERT_TRUE(test::RunUntil([&] { return !responder.Texts().empty(); }));
    EXPECT_EQ(responder.Texts(), std::vector<std::string>{"message_text_7"});
    EXPECT_EQ(StoredAssignmentOfButton4(*page), 0x30E900);
}

TEST_F(MacroWriteNoticeTest, MacrosOverTheDeviceMemoryAreToldWithTheCountAndNothingIsStored) {
    sim::DeviceDescription description = sim::DevicePresets::Mouse();
    // A capacity of 1 makes the memory too small for the 40-event macro given below.
    description.macroCapacity = 1;
    CTorvaneMouseDevice* page = OpenWithMouse(sim::Connection::Cable, description);
    ASSERT_NE(page, nullptr);
    AssignMacro(*page, 40);
    // Taken before the save so the check at the end can show the file is unchanged.
    const int before = StoredAssignmentOfButton4(*page);

    CModalResponder responder;
    responder.Answer("MsgWnd", "confirm_btn");
    SaveVolumeUpOnButton4(*page);
    ASSERT_TRUE(test::RunUntil([&] { return !responder.Texts().empty(); }));
    // 40 events of 4 bytes past a one-block memory: 14 events to take out.
    std::string expected = CResourceManager::GetInstance().GetText("message_text_16");
    // Without the placeholder, find would return npos and replace would throw std::out_of_range,
    // so the assert stops the test first.
    ASSERT_NE(expected.find("%d"), std::string::npos);
    // Only the first "%d" is replaced, with the count the window is expected to put in.
    expected.replace(expected.find("%d"), 2, "14");
    EXPECT_EQ(responder.Texts(), std::vector<std::string>{expected});
    EXPECT_EQ(StoredAssignmentOfButton4(*page), before);
    EXPECT_EQ(devices.back()->Firmware().CommandCount(21), 0u) << "no macro traffic";
}

}  // namespace
}  // namespace p905
