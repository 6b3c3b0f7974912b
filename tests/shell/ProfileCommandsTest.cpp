// The profile commands of the main window on a connected virtual mouse and
// keyboard: the page works on the profile its selector shows, a new profile
// becomes the current one, a choice in the combo puts that profile's
// settings into the device, and a deleted profile hands over to the one
// selected after it.
#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/KeyboardSettingsBlock.h"
#include "device/models/MouseSettingsBlock.h"
#include "panels/CDeviceProfileUI.h"
#include "profiles/JsonDocument.h"
#include "shell/MainWndDevicesFixture.h"
#include "sim/DevicePresets.h"
#include "ui/controls/CComboUI.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

class ProfileCommandsTest : public MainWndDevicesFixture {
protected:
    // Opens the window with a device by cable and waits for its page to read it.
    void OpenWithMouse() { OpenWith(sim::DevicePresets::Mouse(), kKindMouseCable); }
    void OpenWith(const sim::DeviceDescription& description, uint8_t kind) {
        Open();
        device = &Add(description);
        ASSERT_TRUE(device->Plug(sim::Connection::Cable));
        ASSERT_TRUE(WaitShown(kind, true));
        ASSERT_TRUE(WaitConfigured(kind));
        page = Entry(kind)->Page();
        selector = dynamic_cast<CDeviceProfileUI*>(page->ProfileSelector());
        ASSERT_NE(selector, nullptr);
    }
    std::string ProfileFile(const std::string& name) const {
        return selector->Model().GetUserFolder() + name + ".Json";
    }
    // The report rate a profile file holds; it becomes byte 11 of the block written.
    void SetReportRate(const std::string& name, int rate) {
        EditProfile(name, [rate](Json::Value& profile) {
            // The mouse reads both or neither.
            if (!profile.isMember("SystemStages")) profile["SystemStages"] = Json::objectValue;
            profile["ReportStages"]["StageActive"] = rate;
        });
    }
    // The profile file's first device element, changed.
    void EditProfile(const std::string& name, const std::function<void(Json::Value&)>& edit) {
        Json::Value profile = JsonDocument::LoadJsonDocument(ProfileFile(name));
        edit(profile["Device"][0]);
        ASSERT_TRUE(JsonDocument::SaveJsonDocument(ProfileFile(name), profile).ok());
    }
    int DeviceReportRate() const {
        return device->Firmware().Read(sim::MemoryRegion::Settings, MouseSettingsBlock::kReportRate, 1).at(0);
    }
    // A control of the page's own (every product's page holds a selector).
    CControlUI* PageControl(const char* name) const {
        return window->GetPaintManager().FindSubControlByName(page, name);
    }
    // A command of the selector's menu, opened with its button first.
    bool Command(const char* name) {
        CUiTestDriver driver(window->GetPaintManager());
        if (!selector->IsProfileMenuVisible() && !driver.Click(PageControl("profile_fun_spread_btn"))) return false;
        return driver.Click(PageControl(name));
    }
    bool WaitApplied() {
        return test::RunUntil([&] { return !page->IsApplyingProfile(); });
    }

    sim::VirtualDevice* device = nullptr;
    CTorvaneUSBDevice* page = nullptr;
    CDeviceProfileUI* selector = nullptr;
};

TEST_F(ProfileCommandsTest, TheMousePageWorksOnTheSelectedProfileAndANewProfileBecomesIt) {
    OpenWithMouse();
    const std::string first = page->GetProfileName();
    ASSERT_FALSE(first.empty()) << "the page names the selector's profile, not the model's defaults";
    EXPECT_EQ(first, selector->GetCurrentUUID());
    EXPECT_TRUE(std::filesystem::exists(ProfileFile(first)));

    CModalResponder responder;
    responder.Answer("MsgWnd", "cancel_btn");
    ASSERT_TRUE(Command("device_add_btn"));
    EXPECT_EQ(selector->GetProfileCount(), 1) << "cancelled";
    EXPECT_EQ(page->GetProfileName(), first);

    responder.Answer("MsgWnd", "confirm_btn");
    ASSERT_TRUE(Command("device_add_btn"));
    ASSERT_TRUE(WaitApplied());
    EXPECT_EQ(selector->GetProfileCount(), 2);
    EXPECT_EQ(selector->GetSelectedIndex(), 1);
    EXPECT_NE(page->GetProfileName(), first);
    EXPECT_EQ(page->GetProfileName(), selector->GetCurrentUUID());
    EXPECT_TRUE(std::filesystem::exists(ProfileFile(page->GetProfileName())));
    EXPECT_EQ(responder.Pending(), 0u);
}

TEST_F(ProfileCommandsTest, AChoiceInTheComboWritesThatProfileToTheMouseAndDeletingHandsOver) {
    OpenWithMouse();
    const std::string first = page->GetProfileName();
    CModalResponder responder;
    responder.Answer("MsgWnd", "confirm_btn");
    ASSERT_TRUE(Command("device_add_btn"));
    ASSERT_TRUE(WaitApplied());
    const std::string second = page->GetProfileName();
    const int secondRate = DeviceReportRate();
    const int firstRate = (secondRate + 1) % 4;
    SetReportRate(first, firstRate);

    ASSERT_TRUE(CUiTestDriver(window->GetPaintManager()).SelectComboItem("device_profile_combo", 0));
    ASSERT_TRUE(test::RunUntil([&] { return page->GetProfileName() == first; }));
    ASSERT_TRUE(WaitApplied());
    EXPECT_TRUE(test::RunUntil([&] { return DeviceReportRate() == firstRate; }));

    // Deleting the first profile: its file goes and the page takes the one now selected.
    responder.Answer("MsgWnd", "confirm_btn");
    ASSERT_TRUE(Command("device_sub_btn"));
    ASSERT_TRUE(WaitApplied());
    EXPECT_FALSE(std::filesystem::exists(ProfileFile(first)));
    EXPECT_EQ(page->GetProfileName(), second);
    EXPECT_TRUE(test::RunUntil([&] { return DeviceReportRate() == secondRate; }));
}

// The keyboard's selector: the profile chosen reaches the keyboard's block
// (light mode, brightness, report rate, Windows-key lock) at offset 0.
TEST_F(ProfileCommandsTest, AChoiceInTheComboWritesThatProfileToTheKeyboard) {
    OpenWith(sim::DevicePresets::Keyboard(104), kKindKeyboardCable);
    sim::VirtualDevice& keyboard = *device;
    const std::string first = page->GetProfileName();
    ASSERT_FALSE(first.empty()) << "the keyboard page names the selector's profile";
    CModalResponder responder;
    responder.Answer("MsgWnd", "confirm_btn");
    ASSERT_TRUE(Command("device_add_btn"));
    ASSERT_TRUE(WaitApplied());
    EXPECT_NE(page->GetProfileName(), first);
    EditProfile(first, [](Json::Value& profile) {
        profile["LightInfo"]["SelectItem"] = 12;
        profile["LightInfo"]["Light"] = 2;
        profile["SystemStages"]["PollingRate"] = 3;
        profile["SystemStages"]["WinFlag"] = 1;
    });

    ASSERT_TRUE(CUiTestDriver(window->GetPaintManager()).SelectComboItem(dynamic_cast<CComboUI*>(PageControl("device_profile_combo")), 0));
    ASSERT_TRUE(test::RunUntil([&] { return page->GetProfileName() == first; }));
    ASSERT_TRUE(WaitApplied());
    auto block = [&] { return keyboard.Firmware().Read(sim::MemoryRegion::Settings, 0, KeyboardSettingsBlock::kSize); };
    EXPECT_TRUE(test::RunUntil([&] { return block()[KeyboardSettingsBlock::kLightMode] == 12; }));
    const std::vector<uint8_t> written = block();
    EXPECT_EQ(written[KeyboardSettingsBlock::kBrightness], 2);
    EXPECT_EQ(written[KeyboardSettingsBlock::kWinLock], 1);
    EXPECT_EQ(written[KeyboardSettingsBlock::kReportRate], 3);
}

}  // namespace
}  // namespace p905
