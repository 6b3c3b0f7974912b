// The page and model of the lighted mouse pad (kind 3, by cable only), which
// can also charge a phone: its 21-byte settings block, its lighting with the
// pad's own wave and ripple pictures, and its status with the phone type.
//
// The pad's device work runs on the page's SettingsWriter worker: Connect's
// reads, the re-read a device notification asks for, and every settings
// write (changes made while one is being written collapse into one write of
// the latest block). Their results come back to the UI thread by message.
// PollStatus reads on the caller's thread (the device list entry calls it
// off the UI thread) and shows the status on the UI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/IBatteryDisplay.h"
#include "device/models/LightModeList.h"
#include "device/models/PadSettingsBlock.h"
#include "device/models/ProfileLocation.h"
#include "device/models/SettingsWriter.h"
#include "profiles/CBasicProfiledata.h"

namespace p905 {

class CTorvaneMousePadDevice : public CTorvaneUSBDevice {
public:
    static constexpr const char* kModelFolder = "MousePad";
    static constexpr const char* kSkinFile = "XML\\DeviceXml\\mousepaddevice.xml";
    static constexpr const char* kLightListFile = "default_light.json";
    static constexpr int kLightSetIndex = 2;  // the pad's element of "DefaultLightName"
    static constexpr int kLedCount = 15;      // the spots of the pad's light strip
    static constexpr int kLightLevels = 4;    // brightness and speed are 0-4
    // A notification asking for a re-read waits longer on the pad than on the mouse.
    static constexpr uint32_t kPadReloadDelayMs = 500;

    // The pad's light modes (positions in its mode list).
    enum LightMode : uint8_t {
        kWave = 0,
        kSpectrum = 1,
        kBreathing = 2,
        kStatic = 3,
        kBlink = 4,
        kRippleVariant = 6,
        kRipple = 7,
        kOff = 8,
    };

    // The strip's LEDs as the effects light them: the wave one by one in
    // strip order, the ripple in 7 groups along the strip, its variant in
    // pairs from both ends towards the middle LED.
    static constexpr size_t kRippleGroups = 7;
    static constexpr size_t kVariantColumns = 8;
    static std::array<LightEffectEngine::LedColumn, kLedCount> WaveColumns();
    static std::array<LightEffectEngine::LedColumn, kRippleGroups> RippleGroups();
    static std::array<LightEffectEngine::LedColumn, kVariantColumns> VariantColumns();

    CTorvaneMousePadDevice();
    ~CTorvaneMousePadDevice() override;

    std::string GetClass() const override { return "TorvaneMousePadDevice"; }
    void* GetInterface(std::string_view name) override;

    // ---- Operations of the page base. ----
    // The profile's light info into the page: the light summary, and mode,
    // brightness, speed, multicolour and colour into the settings copy.
    void LoadLightInfo() override;
    // Hands the reads (information block, then the settings block) to the
    // worker; the profile, panels and light thread follow on the UI thread.
    void Connect() override;
    // Re-reads the settings block on the worker; once it is in the page the
    // main window gets message 0xD00 with the active profile index.
    void ReloadSettings() override;
    void PollStatus() override;
    // The light-mode list again, then the light info in the lighting panel.
    void RefreshPanels() override;
    // Queues the settings copy for slot x 64: 1 when queued; 0 when the page
    // is not connected, the slot is negative, or the pad's block was never
    // read (its device-defined bytes would be lost).
    int32_t ApplySettings(int slot, int activeProfile) override;
    // Reads the pad's modes from the light-mode list and fills the lighting
    // panel's mode combo with them.
    void LoadConfigFiles() override;
    // The lighting panel's light info: the summary, the profile (saved) and
    // the settings copy; the direction never reaches the copy.
    void SetLightInfo(const LightInfoRecord& info) override;

    // ---- The pad's own. ----
    bool BuildSkin(CPaintManagerUI& manager, IDialogBuilderCallback* callback = nullptr,
                   std::vector<std::string>* skipped = nullptr);
    // Binds the picture's spots and the lighting panel, reads the light
    // configuration, shows the page.
    void InitPage();
    LightInfoRecord GetLightInfo() const { return light_; }
    // StartTransfer, ReadDeviceInfo, EndTransfer; false when the page is not
    // connected or the read failed.
    bool ReadConfiguration();
    // Reads the active profile index and that profile's block into the copy
    // (the previous copy kept); a failed read leaves the copy. Always 1; the
    // index the device reported (or the one held) goes to activeProfile.
    int32_t FetchSettings(uint8_t* activeProfile = nullptr);
    // The write itself (worker): StartTransfer, the 21 bytes at slot x 64,
    // EndTransfer; 1 whether or not the device took it.
    int32_t WriteSettingsBlock(const PadSettingsBlock::Bytes& bytes, int slot);

    void SetLightListPath(const std::string& path) { lightListPath_ = path; }
    bool HandleControlNotify(TNotifyUI& msg) { return NotifyPump(msg); }

    // ---- What the page holds. ----
    const PadSettingsBlock::Bytes& SettingsCopy() const { return copy_; }
    const PadSettingsBlock::Bytes& PreviousCopy() const { return previousCopy_; }
    bool HasReadSettings() const { return settingsRead_; }
    uint8_t ActiveProfileIndex() const { return copy_[PadSettingsBlock::kActiveProfile]; }
    const LightModeList& LightModes() const { return lightModes_; }
    CBasicProfiledata& Profile() { return profile_; }
    SettingsWriter& Writer() { return writer_; }

protected:
    void HandleSyncNotification(uint16_t code, bool fromCable) override;
    uint16_t SyncCode(const CHidDevice& device, std::span<const uint8_t> report) const override;
    uint32_t LightStepPeriodMs(const LightSettings& settings) const override;
    void RunLightStep(const LightSettings& settings) override;
    void StepDefault() override;
    std::function<int32_t()> PrepareSettingsWrite() override;
    CBasicProfiledata* PageProfile() override { return &profile_; }
    // The profile's light info is all the pad takes from it.
    void TakeProfileIntoPage() override { LoadLightInfo(); }

private:
    struct SettingsRead {
        bool read = false;
        uint8_t index = 0;  // the active profile the pad reported
        std::array<uint8_t, PadSettingsBlock::kReadSize> block{};
    };

    std::optional<DeviceInfoBlock> ReadInfoFromDevice();
    SettingsRead ReadSettingsFromDevice();
    void TakeSettings(const SettingsRead& read);
    void OnConnectRead(const std::optional<DeviceInfoBlock>& info, const SettingsRead& settings);
    void StepPadWave();
    void StepPadRipple(bool variant);

    CBasicProfiledata profile_;
    LightInfoRecord light_{};
    PadSettingsBlock::Bytes copy_{};
    PadSettingsBlock::Bytes previousCopy_{};
    bool settingsRead_ = false;
    LightModeList lightModes_;
    std::string lightListPath_;
    // The default step paints once per change of the light info.
    mutable std::atomic<bool> defaultStepDue_{true};
    uint32_t rippleSteps_ = 0;  // light thread only: the ring moves on every second step

    SettingsWriter writer_;
};

}  // namespace p905
