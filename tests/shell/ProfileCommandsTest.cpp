// The profile commands of the main window on a connected virtual mouse: the
// page works on the profile its selector shows, a new profile becomes the
// current one, a choice in the combo puts that profile's settings into the
// mouse, and a deleted profile hands over to the one selected after it.
#include <gtest/gtest.h>

#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/MouseSettingsBlock.h"
#include "panels/CDeviceProfileUI.h"
#include "profiles/JsonDocument.h"
#include "shell/MainWndDevicesFixture.h"
#include "sim/DevicePresets.h"
#include "ui/testing/CModalResponder.h"
#include "ui/testing/CUiTestDriver.h"

namespace p905 {
namespace {

class ProfileCommandsTest : public MainWndDevicesFixture {
protected:
    // Opens the window with a mouse by cable and waits for its page to read it.
    void OpenWithMouse() {
        Open();
        mouse = &Add(sim::DevicePresets::Mouse());
        ASSERT_TRUE(mouse->Plug(sim::Connection::Cable));
        ASSERT_TRUE(WaitShown(kKindMouseCable, true));
        ASSERT_TRUE(WaitConfigured(kKindMouseCable));
        page = Entry(kKindMouseCable)->Page();
        selector = dynamic_cast<CDeviceProfileUI*>(page->ProfileSelector());
        ASSERT_NE(selector, nullptr);
    }
    std::string ProfileFile(const std::string& name) const {
        return selector->Model().GetUserFolder() + name + ".Json";
    }
    // The report rate a profile file holds; it becomes byte 11 of the block written.
    void SetReportRate(const std::string& name, int rate) {
        Json::Value profile = JsonDocument::LoadJsonDocument(ProfileFile(name));
        Json::Value& device = profile["Device"][0];
        if (!device.isMember("SystemStages")) device["SystemStages"] = Json::objectValue;  // the mouse reads both or neither
        device["ReportStages"]["StageActive"] = rate;
        ASSERT_TRUE(JsonDocument::SaveJsonDocument(ProfileFile(name), profile).ok());
    }
    int DeviceReportRate() const {
        return mouse->Firmware().Read(sim::MemoryRegion::Settings, MouseSettingsBlock::kReportRate, 1).at(0);
    }
    // A command of the selector's menu, opened with its button first.
    bool Command(const char* name) {
        CUiTestDriver driver(window->GetPaintManager());
        if (!selector->IsProfileMenuVisible() && !driver.Click("profile_fun_spread_btn")) return false;
        return driver.Click(name);
    }
    bool WaitApplied() {
        return test::RunUntil([&] { return !page->IsApplyingProfile(); });
    }

    sim::VirtualDevice* mouse = nullptr;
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

}  // namespace
}  // namespace p905
