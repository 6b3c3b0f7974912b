// The page and model of one supported product: a container that the skin
// fills with the device picture and the configuration panels, and the owner
// of the product's command channel, its two event interfaces, its light
// thread and device-sync threads, and its copy of the device's configuration.
// One object lives per product for the whole run, through unplugging and
// switches between cable and receiver. The mouse, keyboard, mouse-pad and
// headset pages derive from it and override the device-specific operations;
// the virtual operations below keep their fixed order.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "device/hid/CHidDevice.h"
#include "device/hid/SupportedDeviceTable.h"
#include "device/models/DeviceDownload.h"
#include "device/models/HostLightStream.h"
#include "device/models/IBatteryDisplay.h"
#include "device/models/IMacroPanel.h"
#include "device/models/LightEffectEngine.h"
#include "device/models/ProfileLocation.h"
#include "device/protocol/CDeviceChannel.h"
#include "device/protocol/DeviceInfoBlock.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/WindowMessages.h"
#include "platform/WorkerThread.h"
#include "profiles/ProfileRecords.h"
#include "ui/core/CNotifyPump.h"
#include "ui/layout/CHorizontalLayoutUI.h"

namespace p905 {

class CBasicProfiledata;
class IDeviceLightSpot;
class IKeyAssignmentPanel;
class ILightPanel;
class IProfileSelectorPanel;
class CTabLayoutUI;
class SettingsWriter;

class CTorvaneUSBDevice : public CHorizontalLayoutUI, public CNotifyPump, private IMessageTarget {
public:
    // Messages to the main window.
    static constexpr uint32_t UWM_SETTINGS_REREAD = 0xD00;  // no effect there
    static constexpr uint32_t UWM_STATUS_POLLED = 0xD01;    // no effect there
    static constexpr uint32_t UWM_START_UPDATE = 0xD04;     // product ID, firmware version
    static constexpr uint32_t UWM_DEVICE_LINK_STATE = 0xD05;  // 1 configuration read, 0 memory not set up

    // Notification codes of the event interfaces (report bytes 1-2, little-endian).
    static constexpr uint16_t kSyncReloadSettings = 0x0401;
    static constexpr uint16_t kSyncKeyPressed = 0x0403;
    static constexpr uint8_t kSyncProfile = 0x10;          // high byte; low four bits: profile
    static constexpr uint8_t kSyncProfileAndStage = 0x11;  // and bits 4-7: DPI stage

    // The device list entry's timer that calls ReloadSettings.
    static constexpr uintptr_t kReloadTimerId = 1002;
    static constexpr uint32_t kReloadDelayMs = 50;

    static constexpr uint32_t kLightStopBoundMs = 1000;
    static constexpr uint32_t kSyncStopBoundMs = 500;
    static constexpr size_t kKeyBlockSize = 512;
    static constexpr int kDefaultKeyButtonCount = static_cast<int>(LightEffectEngine::kKeyCount);
    static constexpr uint8_t kReactiveMode = 7;
    static constexpr uint8_t kNoLed = 255;

    CTorvaneUSBDevice();
    ~CTorvaneUSBDevice() override;  // stops every thread first

    // Stops the light thread and both sync threads. A derived page calls it
    // first thing in its destructor, since the threads call its overrides.
    void StopThreads();

    std::string GetClass() const override { return "TorvaneUSBDevice"; }
    void* GetInterface(std::string_view name) override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;

    // ---- The page's own operations, in their fixed order. ----
    // Finds "SelectPanel" and takes its "DeviceKeyButton" children into the
    // key-button and LED-button tables ("key_" n, "light_" n).
    virtual void BindKeyButtons();
    virtual void LoadLightInfo() {}
    // The effect steps, on the page's LED list with its light info.
    virtual void StepBreathing();
    virtual void StepBreathingFixed();
    virtual void StepStatic();
    virtual void StepSpectrum();
    virtual void StepBlink();
    virtual void StepBlinkFixed();
    virtual void StepOff();
    // Copies the LED list onto the visible LED buttons when it changed since
    // the last push and the page is shown; true when it painted.
    virtual bool PushLedFrame();
    // Entry i of the LED list as red | green << 8 | blue << 16 | intensity << 24;
    // out of range: ignored / 0.
    virtual void SetLedColour(int index, uint32_t colour);
    virtual uint32_t GetLedColour(int index);
    virtual void Connect() {}
    // True while device reads the page started (ReadOnWorker) have not yet
    // reached it.
    virtual bool IsConnecting() const { return readsStarted_ != readsTaken_; }
    virtual void ReloadSettings() {}
    virtual void SpareOperation1() {}  // the entry's timer 1003
    virtual void SpareOperation2() {}  // the entry's timer 1004
    virtual void PollStatus() {}
    virtual bool CheckLink() { return true; }
    // Loads the profile's file (the default file while it has none) and
    // takes it into the page (TakeProfileIntoPage).
    virtual void LoadProfile();
    virtual void RefreshPanels() {}
    // Every key that runs a macro no longer in "macro.config" gets its default
    // back; the key list is stored when one changed. Nothing is sent.
    virtual void ReloadMacrosInKeys();
    // The defaults replace the profile's settings in memory; the profile
    // keeps its own file, so the next save writes them there and the
    // program's default file is never written.
    virtual void LoadDefaultProfile();
    // The macro indices the key list uses, in order of first use: slot s of
    // the device runs macro GetUsedMacros()[s].
    virtual std::vector<int> GetUsedMacros();
    // Builds the key block (macro keys carry their slots) and queues it on
    // the page's download worker: 1 when queued, 0 when the page is not
    // connected, has no worker or the bank is not 0. The write's own result
    // comes back later (LastDownloadResult(Download::kKeys)).
    virtual int32_t WriteKeys(std::span<const KeyAssignmentRecord> keys, int bank);
    virtual int32_t WriteCurrentKeys(int bank);
    // Checks the macros against the limits before any traffic and queues the
    // image: 0 queued or nothing to send; a positive count when a macro holds
    // too many events or the image passes the device's capacity; -1 when the
    // page is not connected. The device's answer comes back later (0, -1, or
    // a count when the capacity it reports is smaller).
    virtual int32_t WriteMacros(std::span<const int> usedMacros);
    virtual int32_t ApplySettings(int offset, int length);
    virtual void LoadConfigFiles() {}
    // The key-index map: for each picture LED the device's LED index, kNoLed for none.
    virtual void SetKeyMap(std::span<const uint8_t> map);
    virtual void StepPressFade(int key, int mode);
    virtual void MarkPressedKeys();
    virtual void RotateMarks(bool left);
    virtual void ClearPressMarks();
    virtual void SetFunctionTab(int tab);
    virtual int GetFunctionTab() const { return functionTab_; }
    // Points the profile at its file and the folder's light catalogue.
    virtual void SetProfilePaths();
    virtual std::string GetProfileName() { return location_.ProfileName(); }
    // Saves a profile that has a file.
    virtual void StoreProfile();
    virtual void SetLightSetIndex(int index) { lightSetIndex_ = index; }
    virtual int GetLightSetIndex() const { return lightSetIndex_; }
    virtual void SetLightInfo(const LightInfoRecord& info);
    virtual void SetAudioLightRecord(const AudioLightRecord& record);
    virtual AudioLightRecord GetAudioLightRecord(bool takeButtonColour);
    virtual void SetSelectedKey(int key) { selectedKey_ = key; }
    virtual void SetAudioSpectrum(std::span<const int32_t> /*levels*/) {}
    virtual void SetAudioValues(std::span<const int32_t> /*values*/) {}

    // ---- The key assignment panel (CTorvaneUSBDeviceKeyPanel.cpp). ----
    // "KeySetControlItem" of the page's skin, or null.
    IKeyAssignmentPanel* KeyPanel() const { return keyPanel_; }
    // "Save keys and macros": the macros first; when one passes a limit the
    // keys that would run it are not written. Else the key list into the
    // profile (saved) and the key block to the device; edit buttons off.
    void SaveKeysAndMacros();

    // ---- Keys, macros, recoil patterns, whole profile (CTorvaneUSBDeviceDownloads.cpp). ----
    enum class Download : uint8_t { kKeys, kMacros, kRecoil };
    struct ProfileApplyReport {
        int32_t settings = 0;  // 1 written
        int32_t macros = 0;    // as WriteMacros
        int32_t keys = 0;      // 1 written
    };
    static constexpr int kProfileApplySteps = 3;
    // Downloads the four recoil patterns of the user folder (queued).
    void WriteRecoilPatterns();
    // Re-applies the current profile: profile selector, LoadProfile,
    // RefreshPanels, then on the download worker the settings block, the
    // macros and the key block (written whatever the macros gave). Progress
    // and the one result come back on the UI thread.
    void ApplyWholeProfile();
    // The page's profile selector ("DeviceProfileItem") reads its list again
    // and the page takes its selected profile (SetCurrentProfile). Nothing
    // without a selector.
    virtual void ReloadProfileSelector();
    // The profile the page works on from now on: its identifier (the file
    // <user folder><name>.Json).
    virtual void SetCurrentProfile(const std::string& name) { location_.SetProfileName(name); }
    // Where the profile lives: the device's user folder and the profile's
    // name (its identifier); LoadProfile builds the paths from them.
    void SetProfileLocation(const std::string& userFolder, const std::string& profileName);
    const ProfileLocation& Location() const { return location_; }
    // Finds the page's profile selector and gives it the device kind and folders.
    void BindProfileSelector(const std::string& userFolder, const std::string& defaultProfilePath);
    IProfileSelectorPanel* ProfileSelector() const { return profileSelector_; }
    bool IsApplyingProfile() const { return appliesStarted_ != appliesDone_; }
    // The last device answer of each download (UI thread).
    int32_t LastDownloadResult(Download kind) const { return lastDownloads_[static_cast<size_t>(kind)]; }
    const ProfileApplyReport& LastProfileApply() const { return lastApply_; }
    // Told on the UI thread: each download's device answer; each whole-profile result.
    void SetDownloadListener(std::function<void(Download, int32_t)> listener) { downloadListener_ = std::move(listener); }
    void SetProfileApplyListener(std::function<void(const ProfileApplyReport&)> listener) {
        applyListener_ = std::move(listener);
    }

    // ---- Main-window operations. ----
    // An input-hook message the main window passes on: a pressed key for the
    // key panel's key field; pages without a key panel ignore it.
    virtual void TakeHookMessage(uint32_t msg, WParam wParam, LParam lParam);
    // The page's macro editor panel and profile selector, which a recording
    // locks; null on pages without them.
    virtual CControlUI* MacroPanelControl();
    virtual CControlUI* ProfileSelectorControl();
    // The macro editor once the page has bound it, or null.
    IMacroPanel* MacroPanel() const { return macroPanel_; }
    void BindIdentity(const SupportedDeviceRow& row);
    // Stores the flag; on a keyboard by cable, switching it on hands the
    // lighting to the host (HostLightControl).
    void SetHostLightControl(bool on);
    void SetLightPreview(bool on) { lightPreview_ = on; }
    // Whether the main window is on screen (shown by default). The picture is
    // shown while the window is and the page is visible in it.
    void SetWindowShown(bool shown);
    bool IsPictureShown() const { return pictureShown_; }
    bool IsLightPreview() const { return lightPreview_; }
    // Kinds 6 and 9 (through the receiver) act on the receiver's event
    // interface, every other kind on the cable's. Attach opens the interface
    // and starts its device-sync thread; false when it cannot be opened.
    bool AttachEventInterface(const std::string& path, int kind);
    bool ReattachEventInterface(const std::string& path, int kind);
    void DetachEventInterface(int kind);
    bool HasEventInterface() const;
    bool IsEventInterfaceOpen(int kind) const;
    bool IsSyncThreadRunning(int kind) const;

    // ---- Light thread (started by the derived pages once connected). ----
    bool StartLightThread();
    StopOutcome StopLightThread();
    bool IsLightThreadRunning() const { return lightThread_.IsRunning(); }

    // ---- The common lighting (the main window's lighting clock thread). ----
    // The page's light zones: one per LED of its picture.
    size_t LightZoneCount() const { return LedCount(); }
    // Every zone takes the frame, so the picture shows it while the page's
    // own light thread is paused; by cable, connected and with the lighting
    // in the program's hands, the frame then goes to the device's host light
    // stream. Returns at once: the stream's worker talks to the device.
    void ShowCommonFrame(const LedColour& frame);

    // ---- What the page holds. ----
    CDeviceChannel& Channel() { return channel_; }
    const CDeviceChannel& Channel() const { return channel_; }
    const SupportedDeviceRow& Identity() const { return identity_; }
    uint8_t DeviceKind() const { return kind_; }
    uint8_t Role() const { return role_; }
    bool IsDongleMode() const { return channel_.IsDongleMode(); }
    DeviceInfoBlock& InfoBlock() { return infoBlock_; }
    const DeviceInfoBlock& InfoBlock() const { return infoBlock_; }
    std::array<uint8_t, kKeyBlockSize>& KeyBlock() { return keyBlock_; }
    LightInfoRecord LightInfo() const;
    LightSettings CurrentLightSettings() const;
    size_t LedCount() const;
    std::vector<LedColour> LedColours() const;
    const std::vector<uint8_t>& LedMap() const { return ledMap_; }
    CControlUI* KeyButton(int number) const;
    CControlUI* LedButton(int number) const;
    // The lighting panel ("LightControlItem") once the page has bound it, or null.
    ILightPanel* LightPanel() const { return lightPanel_; }
    int SelectedKey() const { return selectedKey_; }
    bool IsHostLightControl() const { return hostLightControl_; }
    void SetModelFolder(const std::string& name) { modelFolder_ = name; }
    const std::string& ModelFolder() const { return modelFolder_; }
    void SetMainWindow(WindowHandle window) { mainWindow_ = window; }
    WindowHandle MainWindow() const { return mainWindow_; }
    // The device list entry whose timers the page arms (its reload timer).
    void SetDeviceEntry(CControlUI* entry) { deviceEntry_ = entry; }
    // The device's active profile and DPI stage, as its last notification told.
    int ActiveProfile() const { return activeProfile_; }
    int ActiveDpiStage() const { return activeDpiStage_; }
    // The status the last poll showed (UI thread).
    const IBatteryDisplay::Status& LastStatus() const { return lastStatus_; }

    // Wake-ups of the page's threads since construction (measurements).
    uint64_t LightThreadWakeups() const { return lightWakeups_; }
    uint64_t SyncThreadWakeups() const { return syncWakeups_; }

protected:
    void SetDeviceKind(uint8_t kind) { kind_ = kind; }
    // The picture's sizes: key buttons and LEDs (the LED list follows).
    void SetKeyButtonCount(int count);
    void SetLedCount(size_t count);

    // The light thread's schedule and dispatch. The base table: 0 static,
    // 1 breathing, 3 spectrum, 5 fixed breathing, 6 blink, 8 fixed blink,
    // 10 off, and 2, 4, 7 the derived page's own steps, all at the step
    // period of the speed; any other mode runs the default step at its own
    // period. A period of 0 means nothing to step: the thread sleeps until
    // the light info, the connection or the pause flag changes.
    virtual uint32_t LightStepPeriodMs(const LightSettings& settings) const;
    virtual void RunLightStep(const LightSettings& settings);
    virtual void StepOwnEffect(uint8_t /*mode*/) {}
    virtual void StepDefault() {}
    virtual uint32_t DefaultStepPeriodMs() const { return 0; }
    // Whether the effect must be stepped at all: the base animates only its
    // picture, so only while that is shown. A page whose steps also feed the
    // device (a host-driven stream) keeps them going.
    virtual bool NeedsLightSteps() const { return pictureShown_; }
    // Wakes the light thread to look at its schedule again.
    void WakeLightThread() { lightWake_.Set(); }

    // What a page with keys and macros gives the shared downloads. The base
    // has none: its downloads do nothing.
    virtual std::vector<KeyAssignmentRecord> PageKeyList() const { return {}; }
    // The device key of each position of the key list; a value not below
    // the key count means none.
    virtual std::vector<uint8_t> PageKeyPositions() const { return {}; }
    // A changed key list into the page and the profile (stored), panels refreshed.
    virtual void TakeKeyList(const std::vector<KeyAssignmentRecord>& /*keys*/) {}
    // The key list into the page and the profile document, not saved.
    virtual void SetPageKeyList(const std::vector<KeyAssignmentRecord>& /*keys*/) {}

    // The key assignment panel's glue: binding (with the device kind and the
    // macro names of "macro.config"; hidden until a key is chosen), the macro
    // names again, hiding, a key shown, and the panel's notifications (true
    // when they were the panel's; a stored key replaces its record).
    void BindKeyPanel();
    void ShowMacroNames();
    void HideKeyPanel();
    void ShowKeyInPanel(int key);
    bool OfferToKeyPanel(TNotifyUI& msg);
    // The macro editor's glue: binding (folder, profile, whether a refused
    // 51st macro is told), and its notifications (true when they were the
    // editor's; what they changed is followed in the key panel, the key
    // list and the device).
    void BindMacroPanel(bool limitNoticeShown);
    bool OfferToMacroPanel(TNotifyUI& msg);
    // The user folder of the macros and patterns ('/' at the end); empty: none.
    virtual std::string DataFolder() const { return {}; }
    // The worker the page talks to its device on; null: no downloads.
    virtual SettingsWriter* DownloadWorker() { return nullptr; }
    virtual DeviceDownload::Rules DownloadRules() const { return {}; }
    // The whole-profile apply's settings write, run on the download worker
    // (1 written); empty: the apply calls ApplySettings(0, 0) itself.
    virtual std::function<int32_t()> PrepareSettingsWrite() { return {}; }
    virtual void ShowApplyProgress(int /*done*/, int /*steps*/) {}
    virtual void OnProfileApplied(const ProfileApplyReport& /*report*/) {}
    // A download's result as it comes back: kept, and told to the listener (UI thread).
    void TakeDownloadResult(Download kind, int32_t result);
    // The key block of a key list from the block last read (empty: no keys).
    std::vector<uint8_t> PlanKeyBlock(std::span<const KeyAssignmentRecord> keys);

    // The page's profile object; null: the page keeps no profile and the
    // profile operations do nothing.
    virtual CBasicProfiledata* PageProfile() { return nullptr; }
    // The loaded profile into the page's own state (keys, settings, light).
    virtual void TakeProfileIntoPage() {}
    // Binds the profile selector to the page's folders; the page then works
    // on the profile it names (loaded). Nothing without a selector.
    void InitProfileSelector();

    // Work handed to the UI thread from any thread: runs there in order.
    using UiStep = std::function<void()>;
    void RunOnUiThread(UiStep step);
    // Device reads off the UI thread: `read` runs on the page's worker,
    // behind the writes queued there before it, and the step it returns then
    // runs on the UI thread; IsConnecting() holds until it has.
    void ReadOnWorker(SettingsWriter& worker, std::function<UiStep()> read);
    // The active profile's settings block: its index (1 byte at offset 0),
    // then the block at index x stride. The light thread's pause ends first;
    // with linkTest the receiver must reach the device. False when the page
    // is not connected or a read failed.
    bool ReadActiveSettings(std::span<uint8_t> block, uint32_t stride, uint8_t& index, bool linkTest);
    // A status read (any thread) shown on the UI thread: the device list
    // entry's battery display, then message 0xD01 with byte 4.
    void PostStatus(const IBatteryDisplay::Status& status);

    // The main-window messages.
    void NotifySettingsReread(WParam activeProfile = 0);
    void NotifyStatusPolled(WParam firstParameter = 0);
    void NotifyStartUpdate(uint16_t productId, uint16_t firmwareVersion);
    void NotifyLinkState(bool configurationRead);

    // One notification from an event interface (a device-sync thread).
    virtual void HandleSyncNotification(uint16_t code, bool fromCable);
    // The notification code of a parsed input report: bytes 1-2, little-endian.
    virtual uint16_t SyncCode(const CHidDevice& device, std::span<const uint8_t> report) const;
    // The first usage that is on among the button usages the last parse of a
    // report with this ID found; 0 when none is.
    static uint16_t FirstButtonUsage(const CHidDevice& device, uint8_t reportId);

    // The two light-data locks: the area list and the LED list (with the
    // effect engine and the light info).
    CriticalSection& AreaListLock() { return areaListLock_; }
    CriticalSection& LedListLock() const { return ledListLock_; }
    // Under LedListLock.
    LightEffectEngine& Engine() { return engine_; }
    const LightEffectEngine& Engine() const { return engine_; }

    // The device list entry, and one of its timers armed (no entry: nothing).
    CControlUI* DeviceEntry() const { return deviceEntry_; }
    void ArmEntryTimer(uintptr_t timerId, uint32_t delayMs);

    // After the base's SetFunctionTab: the system page (3) for the system
    // tab (4) through the receiver as well as by cable (the base's table would
    // show the receiver kinds the recoil page and leave them without their
    // system settings), and the tab's option marked.
    void ShowSystemPageAndOptionTab(int tab);

    // The host frame of the LED list for StreamLightFrame: 3 bytes per LED
    // (each of red, green, blue x intensity / 256), LED i at byte 3i.
    // Empty: nothing to send.
    virtual std::vector<uint8_t> CommonHostFrame() const;
    // The stream the common frames go to (a page with its own host stream
    // gives that one, so that one worker talks to the device).
    virtual HostLightStream& CommonFrameStream() { return commonStream_; }

    // What a page paints besides its LED spots from a frame PushLedFrame paints.
    virtual void PaintFrameExtras(const std::vector<LedColour>& /*frame*/) {}
    // An LED entry as IDeviceLightSpot::SetLight takes its colour.
    static uint32_t SpotColour(const LedColour& led);

    // A control of the page's own subtree by name (ignoring case), or null.
    CControlUI* FindPageControl(std::string_view name);
    // Finds the lighting panel and gives it the page's device kind.
    void BindLightPanel();

private:
    struct EventInterface {
        CHidDevice device;
        CriticalSection lock;
        std::atomic<bool> open{false};
        WorkerThread syncThread;
        bool cable = true;
    };

    static constexpr uint32_t kRefreshPanelsMessage = WM_USER + 1;
    static constexpr uint32_t kDownloadDoneMessage = WM_USER + 2;   // kind, result
    static constexpr uint32_t kApplyProgressMessage = WM_USER + 3;  // steps done
    static constexpr uint32_t kApplyDoneMessage = WM_USER + 4;
    static constexpr uint32_t kUiStepsMessage = WM_USER + 5;

    void PostDownloadResult(Download kind, int32_t result);
    void TakeProfileApplied();
    void RunUiSteps();
    void FollowMacroChange(const IMacroPanel::Outcome& outcome);

    LResult HandleMessage(uint32_t msg, WParam wParam, LParam lParam) override;
    EventInterface& EventInterfaceOf(int kind);
    const EventInterface& EventInterfaceOf(int kind) const;
    void LightThreadBody(p905::Event& exitEvent);
    void SyncThreadBody(EventInterface& events, p905::Event& exitEvent);
    void StopSyncThread(EventInterface& events);
    void ArmReloadTimer();
    void PostToMainWindow(uint32_t msg, WParam wParam, LParam lParam);
    void SelectTab(std::string_view name, int page);
    void UpdatePictureShown();
    template <typename Step>
    void RunEngineStep(Step step);

    CDeviceChannel channel_;
    HostLightStream commonStream_{channel_};  // its worker starts with the first frame
    std::array<EventInterface, 2> events_;  // cable, receiver
    SupportedDeviceRow identity_;
    uint8_t kind_ = 0;
    uint8_t role_ = kRoleCommand;
    DeviceInfoBlock infoBlock_;
    std::array<uint8_t, kKeyBlockSize> keyBlock_{};

    mutable CriticalSection areaListLock_;
    mutable CriticalSection ledListLock_;
    LightInfoRecord lightInfo_;   // under ledListLock_
    LightEffectEngine engine_;    // under ledListLock_
    uint64_t pushedFrame_ = ~uint64_t{0};
    std::vector<uint8_t> ledMap_;
    AudioLightRecord audioLight_;
    ILightPanel* lightPanel_ = nullptr;

    struct LedSpot {
        CControlUI* control = nullptr;
        IDeviceLightSpot* spot = nullptr;
    };
    std::vector<CControlUI*> keyButtons_;
    std::vector<LedSpot> ledButtons_;
    int keyButtonCount_ = kDefaultKeyButtonCount;

    std::atomic<bool> hostLightControl_{false};
    std::atomic<bool> lightPreview_{false};
    bool windowShown_ = true;
    std::atomic<bool> pictureShown_{true};
    int functionTab_ = 0;
    int lightSetIndex_ = 0;
    int selectedKey_ = -1;
    std::string modelFolder_;
    ProfileLocation location_;
    IProfileSelectorPanel* profileSelector_ = nullptr;
    WindowHandle mainWindow_ = 0;
    std::atomic<CControlUI*> deviceEntry_{nullptr};
    std::atomic<int> activeProfile_{0};
    std::atomic<int> activeDpiStage_{0};

    std::array<int32_t, 3> lastDownloads_{};
    IKeyAssignmentPanel* keyPanel_ = nullptr;
    IMacroPanel* macroPanel_ = nullptr;
    std::function<void(Download, int32_t)> downloadListener_;
    std::function<void(const ProfileApplyReport&)> applyListener_;
    std::mutex applyMutex_;
    std::vector<ProfileApplyReport> appliedReports_;  // under applyMutex_, waiting for the UI thread
    ProfileApplyReport lastApply_;
    uint64_t appliesStarted_ = 0;
    uint64_t appliesDone_ = 0;

    std::mutex uiStepsMutex_;
    std::vector<UiStep> uiSteps_;  // under uiStepsMutex_, waiting for the UI thread
    uint64_t readsStarted_ = 0;
    uint64_t readsTaken_ = 0;
    IBatteryDisplay::Status lastStatus_{};

    WindowHandle ownWindow_ = 0;  // carries work from the device threads to the UI thread
    p905::Event lightWake_{false};
    WorkerThread lightThread_;
    std::atomic<uint64_t> lightWakeups_{0};
    std::atomic<uint64_t> syncWakeups_{0};
};

}  // namespace p905
