// The program's one top-level window and its hub: skin "XML_MAIN", the
// caption buttons, the tray icon and its menu, the worker slots, the timers,
// the window DPI, the lighting-control flag, the language, game events,
// suspend and resume, and the internal messages that device pages, worker
// threads, secondary windows and other programs send to it. Closing it with
// its close button only hides it to the tray; the tray menu's "exit"
// destroys it, which stops its threads and ends the message loop.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <json/value.h>

#include "platform/PowerEvents.h"
#include "shell/ControlPanelLauncher.h"
#include "shell/ReceiverImpl.h"
#include "shell/SkinChangedParam.h"
#include "shell/ThreadSlots.h"
#include "ui/window/CFileDialog.h"
#include "ui/window/CTrayIcon.h"
#include "ui/window/WindowImplBase.h"

namespace p905 {

class CControlUI;
class CDeviceHook;
class IMacroRecordingPanel;
class IInputBackend;
class WindowInputBackend;
class CDeviceOptionUI;
class CDeviceProfileUI;
class CMenuWnd;
class CMpDevicePowerUI;
class DeviceDetection;
class OffUiWorker;
class CTorvaneUSBDevice;
class DesktopBus;
class LightSyncClock;
class SupportedDeviceTable;
struct LightInfoRecord;
struct SupportedDeviceRow;

class CMainWnd : public WindowImplBase, public ReceiverImpl<int, SkinChangedParam> {
public:
    static constexpr const char* kClassName = "MainWnd";
    static constexpr const char* kTitle = "P905-DAL";
    static constexpr unsigned kIconId = 107;

    // Timers on the main window's handle; each handler first kills its timer.
    static constexpr uintptr_t kDpiTimer = 1011;
    static constexpr uint32_t kDpiDelayMs = 100;
    static constexpr uintptr_t kTrayMenuTimer = 1032;
    static constexpr uint32_t kTrayMenuDelayMs = 10;
    static constexpr uintptr_t kSwitchProfileTimer = 1055;
    static constexpr uint32_t kSwitchProfileDelayMs = 400;
    static constexpr uintptr_t kGameLightTimer = 1066;
    static constexpr uint32_t kGameLightDelayMs = 5000;

    // The window's size at 96 DPI once the DPI policy has run.
    static constexpr int kWindowWidth = 1000;
    static constexpr int kWindowHeight = 640;

    // Worker slots started at initialisation (the others stay empty).
    static constexpr size_t kDetectionSlot = 0;
    static constexpr size_t kAudioCaptureSlot = 1;
    static constexpr size_t kLightSyncSlot = 8;

    // Receive buffers of the audio-capture program's copy-data blocks.
    static constexpr size_t kAudioSpectrumBytes = 2000;  // dwData 1: 500 32-bit levels
    static constexpr size_t kAudioValuesBytes = 24;      // dwData 2: six 32-bit values

    // The bus (may be null or not connected) makes the window reachable by
    // other programs once it is initialised; it must outlive the window.
    explicit CMainWnd(DesktopBus* bus = nullptr);
    ~CMainWnd() override;

    std::string GetWindowClassName() const override { return kClassName; }
    uint32_t GetClassStyle() const override { return CS_DBLCLKS; }
    std::string GetSkinFile() override { return "XML_MAIN"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(std::string_view pstrClass) override;
    std::string QueryControlText(std::string_view lpstrId, std::string_view lpstrType) override;

    // The worker the window initialisation starts in a slot; set before
    // Create. A slot without one stays empty.
    void SetSlotWorker(size_t slot, ThreadSlots::Worker worker);
    ThreadSlots& Threads() { return m_threads; }
    // Suspend and resume from the system bus, listening from initialisation on.
    PowerEvents& Power() { return m_power; }

    // Shows, restores and raises the window and updates the no-device page.
    void BringToFront();
    // The caption button looked up at initialisation, or null ("closebtn", "minbtn", ...).
    CControlUI* CaptionButton(std::string_view name) const;
    CTrayIcon& TrayIcon() { return m_tray; }
    // Skin changes: "root" takes the background colour or image.
    int Receive(SkinChangedParam param) override;
    int Respond(SkinChangedParam param, ObserverImpl<int, SkinChangedParam>* observer) override;
    // The input hook's backend, set before Create (tests) and outliving the
    // window; without one the window takes the X server's, or its own input
    // where there is none.
    void SetInputBackend(IInputBackend* backend) { m_inputBackend = backend; }
    // The hook holder (after initialisation).
    CDeviceHook* InputHook() { return m_hook.get(); }
    // Starts a macro recording in the current page's macro panel: its record
    // mode, the hooks with their mode, the device and profile selectors
    // disabled and the key panel locked. Nothing without a current page
    // with a macro panel.
    void StartRecording(int hookMode, int recordMode);
    // Ends it: panel unlocked, hooks removed, selectors enabled, the macro
    // stored and, with `writeDevice`, keys and macros written to the device.
    void StopRecording(bool writeDevice = true);
    bool IsRecording() const { return m_recordingPanel != nullptr; }
    LResult HandleMessage(uint32_t uMsg, WParam wParam, LParam lParam) override;

    // The file dialog every import and export of the window asks through.
    CFileDialog& FileDialogs() { return m_fileDialog; }
    // Opens the desktop's mouse (0) or keyboard (1) settings.
    ControlPanelLauncher& DeviceSettingsLauncher() { return m_launcher; }
    void OpenDeviceSettings(int index);
    // Opens the about window modally unless one is open; returns when it closes.
    void OpenAboutWindow();
    // The open about window, or 0.
    WindowHandle AboutWindow() const { return m_aboutWindow; }
    // Lets the user pick the colour of DPI stage `stage` of the current mouse
    // page with the colour picker; only OK changes the stage.
    void PickStageColour(int stage);
    // The open colour picker, or 0.
    WindowHandle ColourPicker() const { return m_colourPicker; }

    // 144 on a monitor wider than 1500 and higher than 960 pixels, else 96.
    static int DpiForMonitor(const CDuiRect& monitor);
    // Sizes the window to 1000 x 640 at the window DPI of its monitor and
    // centres it; it keeps its visibility.
    void ApplyDpiPolicy();
    int WindowDpi() const { return m_windowDpi; }

    // While false, the device pages leave the device lighting alone.
    bool LightControl() const { return m_lightControl; }
    // Stores the flag, shows it on "control_light_status" and passes it to
    // the pages; with `broadcast` other programs are told.
    void SetLightControl(bool on, bool broadcast);

    // The language index (-1 before the first). Applying the current one
    // does nothing; `remember` keeps the choice for the next start.
    int LanguageIndex() const { return m_languageIndex; }
    void ApplyLanguage(int index, bool remember);

    bool IsInitialised() const { return m_initialised; }
    bool IsActive() const { return m_active; }
    // The page of the first device list entry that is both connected and
    // selected, or null.
    CTorvaneUSBDevice* CurrentDevice() const;
    // The device list entries in list order (mouse and keyboard from the
    // start, the others from their product's first arrival).
    std::vector<CDeviceOptionUI*> DeviceEntries() const;
    const std::vector<CMpDevicePowerUI*>& BatteryControls() const { return m_batteries; }
    // Without it (before Create) slot 0 gets no detection thread and the
    // window shows at once.
    void SetDeviceDetection(bool on) { m_detectDevices = on; }
    DeviceDetection* Detection() { return m_detection.get(); }
    // The entry selection of the device strip, as the arrows do it.
    void SelectNeighbourEntry(bool next);
    // True once the detection's first pass is done and every connected
    // device's entry is shown and its page has read the device (or when
    // there is no detection).
    bool DevicesSettled() const;
    // Selects the shown entry of a family ("mouse", "keyboard", "MousePad",
    // "HD"); false when it has no shown entry.
    bool SelectFamily(std::string_view family);
    // The common lighting: what "deng_same_mode" does. The current page's
    // mode chooses the shared effect (a mode without one starts nothing);
    // every connected page takes the mode of its kind for it with the
    // current page's brightness, speed, direction and colour, is marked
    // synchronised and written; the lighting clock drives them from then on.
    void StartLightSync();
    // The lighting clock of slot 8 (its thread runs unless a test gave the slot a worker of its own).
    LightSyncClock& LightSync() { return *m_lightSync; }
    // The program's copy of the supported-device table (after initialisation).
    SupportedDeviceTable* WorkingDeviceTable() { return m_deviceTable.get(); }
    std::span<const uint8_t> AudioSpectrumBuffer() const { return m_audioSpectrum; }
    std::span<const uint8_t> AudioValuesBuffer() const { return m_audioValues; }
    const Json::Value& AudioLightData() const { return m_audioLightData; }

    // The main window's handle, published at initialisation; 0 before and after.
    static WindowHandle MainWindowHandle() { return s_mainWindow.load(); }
    // The device-link-ok flag (starts true): while it is false the error page
    // stays in charge and the no-device page is left alone.
    static bool DeviceLinkOk() { return s_deviceLinkOk.load(); }
    static void SetDeviceLinkOk(bool ok) { s_deviceLinkOk.store(ok); }
    // False between a suspend and the following resume.
    static bool SystemAwake() { return s_systemAwake.load(); }

    static constexpr std::array<const char*, 9> kCaptionButtons = {
        "closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn", "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn",
    };

protected:
    LResult HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnDestroy(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnGetMinMaxInfo(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnLButtonDown(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnLButtonUp(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;
    LResult OnMouseMove(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) override;

    virtual void OnTimer(uintptr_t id);
    // The detection thread's messages: a row of the working device table
    // was bound to a present device, or its device went away.
    virtual void OnDeviceArrived(WParam row);
    virtual void OnDeviceRemoved(WParam row);

private:
    void OnWindowInit();
    // The background chosen in an earlier run, when its image can still be shown.
    void ApplyStoredSkin();
    void StartSlotThreads();
    void DetermineLanguage();
    void LoadAudioLightData();
    // Messages that only count while the system is awake; true when it was one of them.
    bool HandleAwakeMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled);
    bool HandleInternalMessage(uint32_t uMsg, WParam wParam, LParam lParam);
    void OnPowerBroadcast(WParam event);
    void CreateInputHook();
    // UWM_KEY_HOOK: 1 starts the key capture of the key panel, 0 stops it.
    void OnKeyHook(WParam start);
    // Without an X server the hook sees the window's own input, passed in
    // here; true when the message is held back from the controls.
    bool FeedOwnWindowInput(uint32_t uMsg, LParam lParam);
    IMacroRecordingPanel* CurrentMacroPanel() const;
    // The menu items that start a recording; false for other items.
    bool StartRecordingFromMenu(const std::string& item);
    // Disables (recording) or enables the device list and the page's profile
    // selector and locks or frees the key panel's edit buttons.
    void SetRecordingLock(bool recording);
    void SetActive(bool active);
    void OnGameEvent(WParam variant, LParam lParam);
    void RestoreGameLighting();
    // Gives the page its changed lighting settings, stores its profile and writes the device.
    static void WriteLighting(CTorvaneUSBDevice& page, const LightInfoRecord& settings);
    void OnCopyData(LParam lParam);
    void OnDpiChanged(WParam wParam, LParam lParam);
    void OnDeviceLinkState(WParam linkOk);
    void ShowControl(std::string_view name, bool show);
    void ShutDown();

    void OnTrayNotify(LParam mouseMessage);
    void OnMenuCommand(WParam record);
    void OpenTrayMenu();
    void OnClick(TNotifyUI& msg);

    // Profile commands (CMainWndProfiles.cpp).
    CDeviceProfileUI* CurrentProfileSelector() const;
    // True when the click was a profile command.
    bool OnProfileCommand(std::string_view name);
    void AddProfile(CDeviceProfileUI& selector);
    void ImportProfile(CDeviceProfileUI& selector);
    void ExportProfile(CDeviceProfileUI& selector);
    // The page takes the profile its selector shows and applies it whole.
    void SwitchProfile();
    void ResetCurrentProfile();
    // A macro download's result as the user is told it: nothing for 0, that
    // the device cannot be reached for -1, the count that passes a limit of
    // the device's macro memory for a positive result.
    void ReportMacroWrite(int32_t result);
    // A message box with the text of a language key: OK and Cancel (true for OK), or OK only.
    bool Ask(std::string_view key);
    void Tell(std::string_view key);
    // Shows "No_device_Link" when no device list entry is connected, hides it
    // otherwise; only while the device link is ok.
    void UpdateNoDeviceLink();
    int ConnectedEntryCount() const;

    // The device list (CMainWndDevices.cpp).
    void CreateStartEntries();
    CDeviceOptionUI* CreateProductUi(int row, int variant);
    std::vector<CTorvaneUSBDevice*>& PagesOfKind(uint8_t kind);
    CDeviceOptionUI* EntryAt(int index) const;
    CDeviceOptionUI* EntryOfIdentity(const SupportedDeviceRow& identity) const;
    CDeviceOptionUI* EntryOfRow(int row) const;
    int CommandRowOf(const SupportedDeviceRow& row) const;
    int IdentityRowOf(int row) const;
    // The row's other connection (cable or receiver) is bound and points back to it.
    bool PartnerBound(int row) const;
    int ShownEntryCount() const;
    bool AnyOtherShown(const CDeviceOptionUI* entry) const;
    void BindRow(int row);
    void SwitchConnection(int cableRow, int partnerRow);
    void SetEntryState(int index, bool shown, bool select);
    void ShowEntryPage(CDeviceOptionUI* entry);
    void RefreshEntryCounts();
    void EntryDisconnected(int index);
    void OnEntryLinkChanged(WParam index, LParam found);
    void OnDeviceSelected(TNotifyUI& msg);
    // Raises the window above all others for a moment and lets it go back to the normal order.
    void RaiseOnce();
    void ClosePopups();
    void HideToTray();
    // The common lighting (CMainWndLightSync.cpp): the pages in the order the
    // clock gives them frames (mouse, mouse pad, headset, keyboard pages); every
    // page leaving; the entries' marks following the pages (with fewer than
    // two shown devices taking part, every page leaves).
    std::vector<CTorvaneUSBDevice*> LightSyncPushOrder() const;
    void LeaveLightSync();
    void RefreshSyncMarks();
    // Every page that shows the device lighting (mouse, mouse pad, keyboard).
    template <class Action>
    void ForEachLightingPage(Action action);

    DesktopBus* m_bus;
    std::array<CControlUI*, kCaptionButtons.size()> m_captionButtons{};
    CTrayIcon m_tray;
    CMenuWnd* m_trayMenu = nullptr;

    // The device pages by kind, in creation order; they live in the control tree.
    std::vector<CTorvaneUSBDevice*> m_mousePages;
    std::vector<CTorvaneUSBDevice*> m_keyboardPages;
    std::vector<CTorvaneUSBDevice*> m_padPages;
    std::vector<CTorvaneUSBDevice*> m_headsetPages;
    std::unique_ptr<SupportedDeviceTable> m_deviceTable;
    std::vector<CMpDevicePowerUI*> m_batteries;
    std::unique_ptr<DeviceDetection> m_detection;
    std::unique_ptr<OffUiWorker> m_deviceWork;
    bool m_detectDevices = true;
    int m_currentEntry = -1;
    std::string m_lastMouseEventPath;

    std::unique_ptr<LightSyncClock> m_lightSync;
    ThreadSlots m_threads;
    std::array<ThreadSlots::Worker, ThreadSlots::kCount> m_slotWorkers;
    PowerEvents m_power;
    IInputBackend* m_inputBackend = nullptr;
    std::unique_ptr<IInputBackend> m_ownInputBackend;
    WindowInputBackend* m_windowInput = nullptr;  // the backend when it is the window's own
    std::unique_ptr<CDeviceHook> m_hook;
    IMacroRecordingPanel* m_recordingPanel = nullptr;  // while a recording runs
    CTorvaneUSBDevice* m_recordingPage = nullptr;
    WindowHandle m_settingsWindow = 0;
    WindowHandle m_aboutWindow = 0;
    WindowHandle m_colourPicker = 0;
    WindowHandle m_skinFrame = 0;  // the open background picker (it has no parent)
    CFileDialog m_fileDialog;
    ControlPanelLauncher m_launcher;

    int m_windowDpi = 96;
    bool m_displayChanged = false;
    bool m_active = false;
    bool m_lightControl = true;
    int m_languageIndex = -1;
    bool m_initialised = false;
    std::array<uint8_t, kAudioSpectrumBytes> m_audioSpectrum{};
    std::array<uint8_t, kAudioValuesBytes> m_audioValues{};
    Json::Value m_audioLightData;

    static std::atomic<WindowHandle> s_mainWindow;
    static std::atomic<bool> s_deviceLinkOk;
    static std::atomic<bool> s_systemAwake;
};

}  // namespace p905
