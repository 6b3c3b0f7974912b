// The page and model of the keyboard, by cable (kind 1) or through its
// receiver (kind 9). It finds its keys through the factory key codes and the
// device's key-code block, keeps the 45-byte settings block with the
// keyboard options, five pages of per-key colours on the device, and can
// drive the keys' LEDs from the host frame by frame.
//
// Device work leaves the UI thread: settings blocks and custom colour pages
// go to the page's SettingsWriter, whose worker also runs the connect's and
// the reload's reads and reports back by message; the host frames go to the
// HostLightStream worker, fed by the light thread.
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
#include "device/models/HostLightStream.h"
#include "device/models/KeyboardKeyMaps.h"
#include "device/models/KeyboardLayout.h"
#include "device/models/KeyboardLightEffects.h"
#include "device/models/KeyboardSettingsBlock.h"
#include "device/models/SettingsWriter.h"
#include "platform/Event.h"
#include "profiles/CKeyboardProfiledata.h"

namespace p905 {

class COptionUI;
class CSliderUI;

class CTorvaneKeyboardDevice : public CTorvaneUSBDevice {
public:
    static constexpr const char* kModelFolder = "keyboard";
    static constexpr const char* kSkinFile = "XML\\DeviceXml\\keyboarddevice.xml";
    static constexpr const char* kModeListFile = "default_light.json";
    static constexpr int kPositions = KeyboardKeyMaps::kPositions;
    static constexpr int kKeyPositions = 126;  // positions of the key list
    static constexpr int kLedCount = KeyboardLayout::kPictureKeys;
    static constexpr int kCustomPages = 5;
    static constexpr uint32_t kColourPageSize = 512;
    static constexpr int kPollingRateOptions = 4;
    static constexpr int kRepeatDelayOptions = 4;
    static constexpr int kRepeatDelayStepMs = 250;
    static constexpr uint8_t kCustomMode = 20;
    static constexpr uint32_t kFailurePauseMs = 200;
    static constexpr uint16_t kSyncProfileChanged = 0x0402;
    static constexpr int kModeCount = 31;  // modes 0-30
    static constexpr int kLightLevels = 4;  // brightness and speed are levels 0-4

    CTorvaneKeyboardDevice();
    ~CTorvaneKeyboardDevice() override;

    std::string GetClass() const override { return "TorvaneKeyboardDevice"; }
    void* GetInterface(std::string_view name) override;

    // ---- Operations of the page base. ----
    void LoadLightInfo() override;
    // Reads the light-mode list file: the mode combo's names and the
    // device's code of every mode (a list that cannot be read keeps the
    // codes held, at first every mode's own number).
    void LoadConfigFiles() override;
    // Hands the configuration and settings reads to the page's worker and
    // returns; the results are taken when the worker's message arrives.
    void Connect() override;
    // After a sync request: the profile afresh when the device changed it,
    // then the settings, read on the worker.
    void ReloadSettings() override;
    bool CheckLink() override;
    void RefreshPanels() override;
    // Builds the block and queues it: 1 queued, 0 not connected.
    int32_t ApplySettings(int slot, int activeProfile) override;
    // The page's light info, also kept in its profile (not saved).
    void SetLightInfo(const LightInfoRecord& info) override;
    void SetAudioLightRecord(const AudioLightRecord& record) override;
    void SetAudioSpectrum(std::span<const int32_t> levels) override;
    void SetAudioValues(std::span<const int32_t> values) override;
    // Shows key `key`'s record in the key assignment panel.
    void SetSelectedKey(int key) override;
    void ReloadMacrosInKeys() override;
    // A new key list into the page and the profile (saved), panels refreshed.
    void TakeKeyList(const std::vector<KeyAssignmentRecord>& keys) override;
    // Shows the panel of a tab and marks its option tab. The system tab (4)
    // shows the system page through the receiver as well as by cable.
    void SetFunctionTab(int tab) override;

    // ---- The keyboard's own. ----
    bool BuildSkin(CPaintManagerUI& manager, IDialogBuilderCallback* callback = nullptr,
                   std::vector<std::string>* skipped = nullptr);
    // Places the picture's key spots from the layout table into "SelectPanel"
    // (built with the callback that knows "DeviceKeyButton"), binds the
    // controls by name and shows the page.
    void InitPage(IDialogBuilderCallback* callback = nullptr);
    // The device reads on the calling thread: false / 0 when they failed.
    bool ReadConfiguration();
    int32_t FetchSettings();
    // The custom page the lighting uses: stored in the profile and the
    // settings copy, saved.
    void SetCustomPage(int page);
    int CustomPage() const { return settings_.light.customGroup; }
    // Colours of the current custom page (one per LED position) written to
    // the device, on the worker: 1 queued, 0 not connected or not mode 20.
    int32_t WriteCustomPage();
    // The current custom page afresh from the profile: into the LED list and,
    // in the custom mode, to the device.
    void ReloadCustomPage();
    // Every LED position of the current custom page takes the colour (the
    // LED list too), which goes to the device in the custom mode; with a
    // group of 0-4 the page is also stored in the profile as that group.
    void FillCustomPage(light::Rgb colour, int storedGroup);
    // The colour the picture's selection paints keys with.
    void SetBrushColour(light::Rgb colour) { brush_ = colour; }
    light::Rgb BrushColour() const { return brush_; }
    // Paints the keys marked on the picture (or the given positions) in the
    // brush colour on the current custom page, switching to the custom mode.
    void PaintSelectedKeys();
    void PaintKeys(std::span<const uint8_t> positions);
    // The host frame of the LED list: 3 bytes per device LED (colour x
    // intensity / 256), 3 x key count long.
    std::vector<uint8_t> BuildHostFrame() const;
    // The write sequences themselves (worker thread): 1 written, 0 otherwise.
    int32_t WriteSettingsBlock(const KeyboardSettingsBlock::Bytes& block, int slot);
    int32_t WriteColourPage(const std::vector<uint8_t>& frame, int page);

    bool HandleControlNotify(TNotifyUI& msg) { return NotifyPump(msg); }
    // Where the light-mode list is read (the program's "DefaultData" file by default).
    void SetLightListPath(const std::string& path) { lightListPath_ = path; }
    const std::vector<std::string>& LightModeNames() const { return lightModeNames_; }

    // ---- What the page holds. ----
    const KeyboardSettings& Settings() const { return settings_; }
    const KeyboardSettingsBlock::Bytes& SettingsBlockCopy() const { return settingsBlock_; }
    uint8_t ActiveProfileIndex() const { return activeProfileIndex_; }
    const KeyboardKeyMaps::Map& KeyMap() const { return keyMap_; }
    const KeyboardKeyMaps::Map& LedIndexMap() const { return ledIndexMap_; }
    const std::vector<uint8_t>& KeyCodes() const { return keyCodes_; }
    const std::vector<light::Rgb>& CustomPageColours(int page) const;
    const std::vector<uint8_t>& ModeCodes() const { return modeCodes_; }
    const std::vector<KeyAssignmentRecord>& Keys() const { return keys_; }
    CKeyboardProfiledata& Profile() { return profile_; }
    SettingsWriter& Writer() { return writer_; }
    SettingsWriter& PageWriter() { return pageWriter_; }
    // One step of the current effect on the calling thread, as the light
    // thread takes it (a still picture of the effect).
    void StepEffect() { RunLightStep(CurrentLightSettings()); }
    HostLightStream& Stream() { return stream_; }
    int32_t LastWriteResult() const { return lastWriteResult_; }
    // CPU time the light thread has used, as of its last step (measurements).
    uint64_t LightThreadCpuNs() const { return lightCpuNs_; }
    bool IsProfileChangedMarked() const { return profileChanged_; }

protected:
    // The keys and macros go through the shared downloads: the key list's
    // 126 positions at their device keys, no receiver link test, the device
    // information read but not needed, no event limit per macro.
    std::vector<KeyAssignmentRecord> PageKeyList() const override { return keys_; }
    std::vector<uint8_t> PageKeyPositions() const override;
    void SetPageKeyList(const std::vector<KeyAssignmentRecord>& keys) override;
    std::string DataFolder() const override { return Location().UserFolder(); }
    CBasicProfiledata* PageProfile() override { return &profile_; }
    void TakeProfileIntoPage() override;
    SettingsWriter* DownloadWorker() override { return &writer_; }
    DeviceDownload::Rules DownloadRules() const override;
    std::function<int32_t()> PrepareSettingsWrite() override;

    uint32_t LightStepPeriodMs(const LightSettings& settings) const override;
    void RunLightStep(const LightSettings& settings) override;
    bool NeedsLightSteps() const override;
    void HandleSyncNotification(uint16_t code, bool fromCable) override;
    // The common lighting's frames go out as host frames on the keyboard's own stream.
    std::vector<uint8_t> CommonHostFrame() const override { return BuildHostFrame(); }
    HostLightStream& CommonFrameStream() override { return stream_; }

private:
    struct ConfigurationRead {
        bool complete = false;
        DeviceInfoBlock info;
        std::array<uint8_t, kKeyBlockSize> keys{};
        std::vector<uint8_t> keyCodes;
    };
    struct SettingsRead {
        bool read = false;
        uint8_t index = 0;
        KeyboardSettingsBlock::Bytes block{};
        // The custom pages, read when the block's mode is the custom mode.
        std::vector<std::vector<uint8_t>> pages;
    };

    void BindControls();
    void MapHandlers();
    void PlaceKeySpots(IDialogBuilderCallback* callback);
    ConfigurationRead ReadConfigurationFromDevice();
    bool TakeConfiguration(const ConfigurationRead& read);
    SettingsRead ReadSettingsFromDevice(bool withPages, int keyCount);
    int32_t TakeSettings(const SettingsRead& read);
    void TakeColourPages(const std::vector<std::vector<uint8_t>>& pages);
    void LoadCustomPageIntoLeds();
    void TakeCustomPageFromProfile(int page);
    void StartReads(bool configuration);
    void StoreSettingsInProfile();
    void Commit();
    void OnIndexed(TNotifyUI& msg);
    void OnClick(TNotifyUI& msg);
    void OnOptionTab(CControlUI* sender);
    void ShowRepeatDelay();
    void FeedHostStream();
    bool IsStreaming() const;
    std::vector<uint8_t> BuildColourPageFrame(int page) const;

    CKeyboardProfiledata profile_;
    KeyboardSettings settings_;
    KeyboardSettingsBlock::Bytes settingsBlock_{};
    LightInfoRecord previousLight_{};
    uint8_t activeProfileIndex_ = 0;
    std::vector<uint8_t> modeCodes_;
    std::string lightListPath_;
    std::vector<std::string> lightModeNames_;
    KeyboardKeyMaps::Map keyMap_{};
    KeyboardKeyMaps::Map ledIndexMap_{};
    std::vector<uint8_t> keyCodes_;
    std::array<std::vector<light::Rgb>, kCustomPages> customPages_;
    std::vector<KeyAssignmentRecord> keys_;
    light::Rgb brush_{255, 0, 0};
    std::atomic<bool> profileChanged_{false};
    std::atomic<bool> syncProfilePending_{false};
    std::atomic<bool> syncStagePending_{false};
    int32_t lastWriteResult_ = 1;

    std::array<COptionUI*, kPollingRateOptions> pollingOptions_{};
    std::array<COptionUI*, kRepeatDelayOptions> repeatDelayOptions_{};
    COptionUI* winLock_ = nullptr;
    COptionUI* wFlag_ = nullptr;
    COptionUI* key6Flag_ = nullptr;
    CSliderUI* repeatRate_ = nullptr;
    CControlUI* repeatDelayLabel_ = nullptr;
    CControlUI* repeatInput_ = nullptr;
    bool refreshing_ = false;

    // Effect state and host-frame inputs, under LedListLock.
    KeyboardLightEffects effects_;
    std::atomic<uint64_t> streamedSerial_{~uint64_t{0}};
    std::atomic<uint64_t> lightCpuNs_{0};

    std::atomic<int> frameKeyCount_{0};  // the key count the host frame is built for

    SettingsWriter writer_;
    SettingsWriter pageWriter_;  // custom colour pages; the offset field carries the page
    p905::Event pageWriterStop_{true};  // ends the pause after a failed page at once
    HostLightStream stream_;
};

}  // namespace p905
