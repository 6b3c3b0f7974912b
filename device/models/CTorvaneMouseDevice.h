// The page and model of the mouse, by cable (kind 2) or through its receiver
// (kind 6): reads the device's configuration and settings block, shows them
// in the page's controls, writes every change the user makes, and polls the
// battery status.
//
// Settings writes leave the UI thread: ApplySettings builds the 86-byte block
// and hands it to the page's SettingsWriter, whose worker sends it; while a
// write runs, further changes collapse into one write of the latest block.
// Connect's reads run on the same worker; their results come back to the UI
// thread by message and are shown there. ReloadSettings and PollStatus read
// on the caller's thread.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/DpiScale.h"
#include "device/models/IBatteryDisplay.h"
#include "device/models/MouseSettingsBlock.h"
#include "device/models/ProfileLocation.h"
#include "device/models/SettingsWriter.h"
#include "profiles/CMouseProfiledata.h"

namespace p905 {

class CComboUI;
class CEditUI;
class CProgressUI;
class IDeviceLightSpot;
class IKeyAssignmentPanel;
class COptionUI;
class CSliderUI;

class CTorvaneMouseDevice : public CTorvaneUSBDevice {
public:
    static constexpr const char* kModelFolder = "mouse";
    static constexpr const char* kSkinFile = "XML\\DeviceXml\\mousedevice.xml";
    static constexpr int kStandardButtons = 11;
    static constexpr uint8_t kNoKey = 170;
    static constexpr int kMaxKeys = 170;
    static constexpr int kStages = static_cast<int>(MouseSettingsBlock::kStageCount);
    static constexpr int kPollingRateOptions = 5;
    static constexpr int kEditMax = 10000;
    static constexpr int kLedCount = 15;
    // The mouse's element of "DefaultLightName" in the light-mode list file.
    static constexpr int kLightSetIndex = 1;
    static constexpr const char* kLightListFile = "default_light.json";
    // Brightness and speed are levels 0-4.
    static constexpr int kLightLevels = 4;
    // The picture's LEDs by column, as the wave and ripple light them:
    // (0, 13) (1, 12) (2, 11) (3, 10) (4, 9) (5, 8) (6, 14, 7).
    static constexpr std::array<uint8_t, kLedCount> kColumnLeds = {0, 13, 1, 12, 2, 11, 3, 10, 4, 9, 5, 8, 6, 14, 7};
    static constexpr size_t kLedColumnCount = 7;
    static std::array<LightEffectEngine::LedColumn, kLedColumnCount> LedColumns();
    // The LED whose colour the palm's mark shows while the light preview is on.
    static constexpr int kLogoLed = 14;
    // The product whose firmware release the main window checks for updates.
    static constexpr uint16_t kFirmwareCheckedVendor = 0x3A5C;
    static constexpr uint16_t kFirmwareCheckedProduct = 0x0905;
    // The device list entry's connect timer (link check, then Connect).
    static constexpr uintptr_t kConnectTimerId = 1001;
    static constexpr uint32_t kConnectDelayMs = 500;
    // Messages the page sends to the main window.
    static constexpr uint32_t kStatusSize = IBatteryDisplay::kStatusSize;
    // Factory codes of the standard buttons (type, first, second).
    static constexpr std::array<std::array<uint8_t, 3>, kStandardButtons> kDefaultButtonCodes = {{
        {0x10, 0x01, 0x00}, {0x10, 0x02, 0x00}, {0x10, 0x04, 0x00}, {0x10, 0x10, 0x00},
        {0x10, 0x08, 0x00}, {0x13, 0x01, 0x00}, {0x13, 0x02, 0x00}, {0x13, 0x03, 0x00},
        {0xA0, 0x1B, 0x00}, {0x16, 0x90, 0x01}, {0x14, 0x78, 0x02},
    }};

    CTorvaneMouseDevice();
    ~CTorvaneMouseDevice() override;

    std::string GetClass() const override { return "TorvaneMouseDevice"; }
    void* GetInterface(std::string_view name) override;

    // ---- Operations of the page base. ----
    void LoadLightInfo() override;
    // The page's light info, also kept in its settings and its profile.
    void SetLightInfo(const LightInfoRecord& info) override;
    // Reads the light-mode list file and fills the lighting panel's mode combo.
    void LoadConfigFiles() override;
    // Hands the configuration and settings reads to the page's worker and
    // returns; the results are shown when the worker's message arrives.
    void Connect() override;
    void ReloadSettings() override;
    void PollStatus() override;
    bool CheckLink() override;
    void RefreshPanels() override;
    // Builds the block and queues it for the page's writer: 1 when queued, 0
    // when the page is not connected. The write's own result comes back
    // later (LastWriteResult).
    int32_t ApplySettings(int slot, int activeProfile) override;

    // Shows the panel of a tab and marks its option tab. The system tab (4)
    // shows the system page through the receiver as well as by cable.
    void SetFunctionTab(int tab) override;

    // ---- The mouse's own. ----
    // Builds the page's skin (kSkinFile) as the page's child; the callback
    // makes the main window's panels. False when the skin cannot be built;
    // skipped receives the elements no class was found for.
    bool BuildSkin(CPaintManagerUI& manager, IDialogBuilderCallback* callback = nullptr,
                   std::vector<std::string>* skipped = nullptr);
    // Finds the page's controls by name, binds the picture and shows the page.
    void InitPage();
    // Where the light-mode list is read (the program's "DefaultData" file by default).
    void SetLightListPath(const std::string& path) { lightListPath_ = path; }
    // The names of the light modes the panel lists, in mode order.
    const std::vector<std::string>& LightModeNames() const { return lightModeNames_; }
    // DPI stage `stage` takes the colour (ARGB; alpha ignored): shown, stored, written.
    void SetStageColour(int stage, uint32_t argb);
    // The colour DPI stage `stage` shows, as opaque ARGB; 0xFF000000 for a stage not held.
    uint32_t StageColour(int stage) const;
    LightInfoRecord GetLightInfo() const { return settings_.light; }
    // The mouse's own effect steps (light modes 2, 4 and 7) on the LED list
    // with the page's light info.
    void StepWave();
    void StepRipple();
    void StepReactive();
    // Reads the information block and the key block; false when it stopped early.
    bool ReadConfiguration();
    // Reads the active profile's settings block into the page and the profile
    // (saved): 1, or 0 with page and profile unchanged.
    int32_t FetchSettings();
    // Writes byte 7 = 11 of the information block back and, when that works,
    // arms the entry's connect timer. The command's result.
    int32_t ReinitialiseDevice();
    // The write sequence itself (worker thread): 1 written, 0 otherwise.
    int32_t WriteSettingsBlock(const MouseSettingsBlock::Bytes& block, int slot);

    // ---- Buttons (CTorvaneMouseDeviceKeys.cpp). ----
    // Shows button `key`'s record in the key assignment panel.
    void SetSelectedKey(int key) override;
    void ReloadMacrosInKeys() override;
    const std::vector<KeyAssignmentRecord>& Keys() const { return keys_; }

    void SetStatusPollPaused(bool paused) { statusPollPaused_ = paused; }
    // Control notifications of the page (the main window routes them here).
    bool HandleControlNotify(TNotifyUI& msg) { return NotifyPump(msg); }

    // ---- What the page holds. ----
    const MouseSettings& Settings() const { return settings_; }
    const MouseSettingsBlock::Bytes& SettingsBlockCopy() const { return settingsBlock_; }
    uint8_t ActiveProfileIndex() const { return activeProfileIndex_; }
    const std::array<uint8_t, kStandardButtons>& ButtonKeys() const { return buttonKeys_; }
    CMouseProfiledata& Profile() { return profile_; }
    DpiScale Scale() { return DpiScale::FromInfoBlock(InfoBlock()); }
    // The highest step index the stage sliders take for this sensor (-1: the skin's).
    int DpiIndexMax() const { return dpiIndexMax_; }
    SettingsWriter& Writer() { return writer_; }
    int32_t LastWriteResult() const { return lastWriteResult_; }

protected:
    void HandleSyncNotification(uint16_t code, bool fromCable) override;
    // Wave (2), ripple (4) and reactive (7) over the picture's columns.
    void StepOwnEffect(uint8_t mode) override;
    // With each frame the LED spots get: the palm's mark ("mouse_logo") in the
    // middle LED's colour while the light preview is on.
    void PaintFrameExtras(const std::vector<LedColour>& frame) override;
    // What the shared key, macro and recoil downloads take from the mouse.
    std::vector<KeyAssignmentRecord> PageKeyList() const override { return keys_; }
    std::vector<uint8_t> PageKeyPositions() const override { return {buttonKeys_.begin(), buttonKeys_.end()}; }
    void TakeKeyList(const std::vector<KeyAssignmentRecord>& keys) override;
    void SetPageKeyList(const std::vector<KeyAssignmentRecord>& keys) override;
    std::string DataFolder() const override { return Location().UserFolder(); }
    CBasicProfiledata* PageProfile() override { return &profile_; }
    void TakeProfileIntoPage() override;
    SettingsWriter* DownloadWorker() override { return &writer_; }
    std::function<int32_t()> PrepareSettingsWrite() override;
    // The whole-profile apply under the picture: its steps, then its result.
    void ShowApplyProgress(int done, int steps) override;
    void OnProfileApplied(const ProfileApplyReport& report) override;

private:
    // What the device answered to the reads; filled on the worker.
    struct ConfigurationRead {
        bool infoRead = false;  // the information block arrived
        bool complete = false;  // and everything after it
        DeviceInfoBlock info;
        std::array<uint8_t, kKeyBlockSize> keys{};
    };
    struct SettingsRead {
        bool read = false;
        uint8_t index = 0;
        MouseSettingsBlock::Bytes block{};
    };

    struct StageControls {
        CSliderUI* slider = nullptr;
        CEditUI* edit = nullptr;
        COptionUI* enable = nullptr;
        COptionUI* select = nullptr;
        CControlUI* colour = nullptr;
        CControlUI* layout = nullptr;
    };

    void BindControls();
    void MapHandlers();
    // The device halves of ReadConfiguration and FetchSettings (any thread)
    // and the page halves that take their results (UI thread).
    ConfigurationRead ReadConfigurationFromDevice(const SupportedDeviceRow& row);
    bool TakeConfiguration(const ConfigurationRead& read);
    SettingsRead ReadSettingsFromDevice();
    int32_t TakeSettings(const SettingsRead& read);
    void OnConnectRead(const ConfigurationRead& configuration, const SettingsRead& settings);
    void OnIndexed(TNotifyUI& msg);
    // One settings change: the profile takes the page's settings, is saved,
    // and the block goes to the writer.
    void Commit();
    void StoreSettingsInProfile();
    void ApplyDpiRanges();
    int StageIndex(int stage) const;  // the shown step index of a stage
    void SetStageIndex(int stage, int index);
    void ShowStage(int stage);
    void ShowStageEdit(int stage, int index);
    void OnStageSlider(int stage, bool final);
    void OnStageEdit(int stage);
    void OnStageEnable(int stage);
    void OnStageSelect(int stage);
    void OnOption(std::string_view prefix, int number);
    void OnCombo(CControlUI* sender);
    void OnHostSetting(CControlUI* sender, std::string_view type);
    void OnOptionTab(CControlUI* sender);
    void OnWritten(int32_t result);
    void BindApplyControls();
    void BindLogo();
    void OnClick(TNotifyUI& msg);

    CMouseProfiledata profile_;
    MouseSettings settings_;
    MouseSettingsBlock::Bytes settingsBlock_{};
    LightInfoRecord previousLight_{};
    uint8_t activeProfileIndex_ = 0;
    std::array<uint8_t, kStandardButtons> buttonKeys_{};
    std::vector<uint8_t> supportedLightModes_;
    std::string lightListPath_;
    std::vector<std::string> lightModeNames_;
    std::vector<KeyAssignmentRecord> keys_;
    int dpiIndexMax_ = -1;
    std::atomic<bool> statusPollPaused_{false};
    std::atomic<bool> syncProfilePending_{false};  // a notification told the device's profile
    std::atomic<bool> syncStagePending_{false};    // ... and its DPI stage
    int32_t lastWriteResult_ = 1;

    std::array<StageControls, kStages> stageControls_{};
    std::array<COptionUI*, kPollingRateOptions> pollingOptions_{};
    std::array<COptionUI*, 2> liftOffOptions_{};
    std::array<COptionUI*, 2> angleOptions_{};
    std::array<COptionUI*, 2> rippleOptions_{};
    CComboUI* debounceCombo_ = nullptr;
    std::array<CComboUI*, 4> sleepCombos_{};
    CSliderUI* pointerSpeed_ = nullptr;
    COptionUI* pointerPrecision_ = nullptr;
    COptionUI* scrollPage_ = nullptr;
    CSliderUI* scrollSpeed_ = nullptr;
    CSliderUI* doubleClick_ = nullptr;
    bool refreshing_ = false;  // controls set by RefreshPanels raise no writes

    SettingsWriter writer_;
    IDeviceLightSpot* logoSpot_ = nullptr;
    CControlUI* applyLayout_ = nullptr;
    CControlUI* applyText_ = nullptr;
    CProgressUI* applyProgress_ = nullptr;
};

}  // namespace p905
