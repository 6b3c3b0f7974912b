/*
 * Main window: InitWindow sets up texts, skin, input hook, bus publication and tray, and the first
 * "windowinit" notification builds the device table, start entries and worker threads. UI
 * notifications, clicks, tray clicks and menu commands go to the window or on to the current
 * device page. Thread and external messages arrive in HandleCustomMessage, and while the system is
 * awake they continue through HandleAwakeMessage and HandleInternalMessage. Macro recording is
 * driven here: the window holds the input hook and keeps the recording panel and page until
 * StopRecording. OnDestroy hides the window, stops threads and workers, removes the hooks and
 * posts quit.
 */
#include "shell/CMainWnd.h"

#include <algorithm>
#include <cstring>

#include "device/hid/SupportedDeviceTable.h"
#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/IKeyAssignmentPanel.h"
#include "panels/CDeviceOptionUI.h"
#include "panels/CMpDevicePowerUI.h"
#include "panels/IMacroRecordingPanel.h"
#include "panels/LightRequests.h"
#include "macros/CDeviceHook.h"
#include "macros/MacroRecorder.h"
#include "macros/MacroTables.h"
#include "platform/AppMessages.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/DesktopBus.h"
#include "platform/Folders.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"
#include "platform/WindowInputBackend.h"
#include "platform/X11InputBackend.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileFolders.h"
#include "shell/CAboutWnd.h"
#include "shell/CColorSelectWnd.h"
#include "shell/CSkinFrame.h"
#include "shell/SkinChoice.h"
#include "shell/DeviceDetection.h"
#include "shell/GameLighting.h"
#include "shell/OffUiWorker.h"
#include "shell/LanguageConfig.h"
#include "shell/LightSyncClock.h"
#include "shell/MainControlRegistry.h"
#include "shell/MainWndMessages.h"
#include "shell/TrayMenuPlacement.h"
#include "ui/core/CControlUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/core/UIMessages.h"
#include "ui/render/CImageCache.h"
#include "ui/window/CMenuWnd.h"
#include "ui/window/CMsgWnd.h"

namespace p905 {

// The handle that other threads post to. It is zero until InitWindow and again after the window
// goes.
std::atomic<WindowHandle> CMainWnd::s_mainWindow{0};
// Written through SetDeviceLinkOk. While false, UpdateNoDeviceLink leaves the no-device notice
// alone.
std::atomic<bool> CMainWnd::s_deviceLinkOk{true};
// Cleared on suspend and set on resume by OnPowerBroadcast.
std::atomic<bool> CMainWnd::s_systemAwake{true};

namespace {

// Read from the user's product folder first, then from the program's DefaultData copy.
constexpr const char* kAudioLightFile = "AudioFile.json";
constexpr const char* kLightControlOnText = "control_light_on_text";    // "控制灯光"
constexpr const char* kLightControlOffText = "control_light_off_text";  // "不控制灯光"

// Registered messages other programs may send; the texts must be registered
// for the bus to hand them to this program at all.
void RegisterExternalMessages() {
    for (std::string_view text : kHookMessageTexts) RegisterWindowMessage(text);
    for (std::string_view text : kGameMessageTexts) RegisterWindowMessage(text);
}

bool IsOneOf(uint32_t msg, std::span<const std::string_view> texts) {
    // Numbers below kFirstRegisteredMessage cannot be registered ones, so the text lookups are
    // skipped for them.
    if (msg < kFirstRegisteredMessage) return false;
    return std::any_of(texts.begin(), texts.end(),
                       [msg](std::string_view text) { return FindRegisteredWindowMessage(text) == msg; });
}

bool IsRegistered(uint32_t msg, uint32_t registered) {
    // A zero registered number matches nothing, so an unset number never catches message 0.
    return registered != 0 && msg == registered;
}

}  // namespace

// m_lightSync exists from the start, so StartSlotThreads can always give its clock to the
// light-sync slot.
CMainWnd::CMainWnd(DesktopBus* bus) : m_bus(bus), m_lightSync(std::make_unique<LightSyncClock>()) {}

CMainWnd::~CMainWnd() {
    // A window destroyed by its owner goes through OnDestroy; one that never
    // got that far still leaves nothing behind.
    m_threads.StopAll();
    m_power.Stop();
    m_tray.DeleteTrayIcon();
    WindowHandle self = m_hWnd;
    // Clears the shared handle only while it still holds this window; any other value is left in
    // place.
    s_mainWindow.compare_exchange_strong(self, 0);
}

void CMainWnd::SetSlotWorker(size_t slot, ThreadSlots::Worker worker) {
    // Slots past the array are ignored. A worker set before OnWindowInit takes the slot in place
    // of the built-in detection or light-sync worker, and the audio-capture slot runs only if set
    // here.
    if (slot < m_slotWorkers.size()) m_slotWorkers[slot] = std::move(worker);
}

void CMainWnd::InitWindow() {
    // 1. Texts come from the language file; the chosen language replaces it later.
    CResourceManager& resources = CResourceManager::GetInstance();
    // This window answers text queries. QueryControlText returns empty, so every text comes from
    // the language file.
    resources.SetTextQueryInterface(this);
    if (!resources.LoadLanguage("lan_cn.xml")) DebugOutput::Write("语言文件加载失败: lan_cn.xml");

    // 2. Skin changes reach "root"; the background chosen last time comes back.
    SkinChangedParam::Broadcaster().AddReceiver(this);
    ApplyStoredSkin();

    // Returns early if a hook already exists, so a second InitWindow keeps the first hook.
    CreateInputHook();

    // 3. The caption buttons.
    for (size_t i = 0; i < kCaptionButtons.size(); ++i) m_captionButtons[i] = m_pm.FindControl(kCaptionButtons[i]);

    // 4. The handle, for this process's threads and for other programs.
    s_mainWindow.store(m_hWnd);
    RegisterExternalMessages();
    if (m_bus != nullptr) m_bus->PublishWindow(m_hWnd, kClassName, kTitle, {UWM_SETTING_PROGRESS, UWM_OPEN_SETTINGS});

    // 5. Icon and tray icon.
    SetIcon(kIconId);
    // Tray mouse events come back as UWM_TRAY_NOTIFY with the mouse message in lParam;
    // OnTrayNotify handles them.
    m_tray.CreateTrayIcon(m_hWnd, kIconId, kTitle, UWM_TRAY_NOTIFY);
}

// ---- window initialisation ("windowinit") ---------------------------------

void CMainWnd::OnWindowInit() {
    // The notification may come more than once. m_initialised, set at step 10, limits the set-up
    // to one run.
    if (m_initialised) return;
    // 1. The privilege filter has no counterpart here: the session bus is the
    //    user's own. The messages are registered in InitWindow so that the
    //    bus passes them on.
    // 2. Other programs learn that this one drives the lighting.
    if (m_bus != nullptr) m_bus->BroadcastSystemMessage(UWM_LIGHT_CONTROL_NOTIFY_MSG, 1, 1);
    // broadcast is false because the bus message was sent just above, so SetLightControl does not
    // send it a second time.
    SetLightControl(true, false);
    // 3. The language.
    DetermineLanguage();
    // 4. The working device table, in table order.
    m_deviceTable = std::make_unique<SupportedDeviceTable>(SupportedDeviceTable::ProductRows());
    // 5. The mouse and keyboard entries, hidden until their devices come.
    m_deviceWork = std::make_unique<OffUiWorker>();
    CreateStartEntries();
    // 6. Hidden until the detection thread's first pass shows the window.
    ShowWindow(false, true);
    // 7, 8. The worker slots and their threads.
    m_threads.Create(m_hWnd);
    // Must follow step 4, since the detection worker is built on *m_deviceTable.
    StartSlotThreads();
    // 9. The DPI policy, once the window has settled.
    SetTimer(m_hWnd, kDpiTimer, kDpiDelayMs);
    // 10.
    m_initialised = true;
    // 11.
    LoadAudioLightData();
    // Suspend and resume.
    m_power.Start(m_hWnd);
}

void CMainWnd::StartSlotThreads() {
    // Detection runs only when m_detectDevices is set and no worker was supplied for the slot.
    // m_detection owns the object the lambda points at, so it must outlive the thread.
    if (m_detectDevices && !m_slotWorkers[kDetectionSlot]) {
        m_detection = std::make_unique<DeviceDetection>(*m_deviceTable);
        m_slotWorkers[kDetectionSlot] = [detection = m_detection.get()](WindowHandle main, Event& exitEvent) {
            detection->Run(main, exitEvent);
        };
    }
    if (!m_slotWorkers[kLightSyncSlot]) {
        m_slotWorkers[kLightSyncSlot] = [clock = m_lightSync.get()](WindowHandle main, Event& exitEvent) {
            clock->Run(main, exitEvent);
        };
    }
    // A slot without a worker starts no thread. This applies to audio capture unless SetSlotWorker
    // filled it.
    for (size_t slot : {kDetectionSlot, kAudioCaptureSlot, kLightSyncSlot}) {
        if (m_slotWorkers[slot]) m_threads.Start(slot, m_slotWorkers[slot]);
    }
    // The detection thread shows the window after its first pass; without
    // one there is no pass to wait for.
    if (!m_threads.IsRunning(kDetectionSlot)) PostMessage(UWM_INSTANCE_MSG, 0, 0);
}

void CMainWnd::DetermineLanguage() {
    // The path is <instance path>/DefaultData/<LanguageConfig::kFileName>.
    const std::string config =
        Folders::Join(Folders::Join(CPaintManagerUI::GetInstancePath(), "DefaultData"), LanguageConfig::kFileName);
    const std::vector<LanguageConfig::Record> records = LanguageConfig::Load(config);
    const std::optional<uint32_t> stored =
        SettingsStore().GetNumber(LanguageConfig::kSettingsKey, LanguageConfig::kSettingsValue);
    // The index is chosen from the records, the stored setting (if any) and the desktop locale.
    // remember is false, so nothing is written back.
    ApplyLanguage(LanguageConfig::DetermineIndex(records, stored, LanguageConfig::DesktopLocale()), false);
}

void CMainWnd::ApplyLanguage(int index, bool remember) {
    // Asking again for the current index does nothing.
    if (index == m_languageIndex) return;
    m_languageIndex = index;
    const std::string config =
        Folders::Join(Folders::Join(CPaintManagerUI::GetInstancePath(), "DefaultData"), LanguageConfig::kFileName);
    const std::vector<LanguageConfig::Record> records = LanguageConfig::Load(config);
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return;  // the language stays as it is
    const LanguageConfig::Record& record = records[static_cast<size_t>(index)];
    CResourceManager& resources = CResourceManager::GetInstance();
    resources.SetLanguage(record.name);
    // A failed load is only logged and the method carries on.
    if (!resources.LoadLanguage(record.file)) DebugOutput::Write("语言文件加载失败: " + record.file);
    resources.ReloadText();
    // Only a choice made with remember set is stored, and only for a record with a non-negative
    // id.
    if (remember && record.id >= 0) {
        const Result written = SettingsStore().SetNumber(LanguageConfig::kSettingsKey, LanguageConfig::kSettingsValue,
                                                         static_cast<uint32_t>(record.id));
        if (written) DebugOutput::Write("写成功！");
    }
    // Invalidate and both NeedUpdate calls make the window lay out and repaint with the new texts.
    m_pm.Invalidate();
    if (CControlUI* root = m_pm.GetRoot(); root != nullptr) root->NeedUpdate();
    m_pm.NeedUpdate();
}

void CMainWnd::LoadAudioLightData() {
    const std::string user =
        Folders::Join(Folders::Join(Folders::LocalAppDataRoot(), ProfileFolders::kProductFolder), kAudioLightFile);
    // A null document stands for a missing or unreadable user file, so the DefaultData copy is
    // tried next. If that also fails, the data stays null.
    m_audioLightData = JsonDocument::LoadJsonDocument(user);
    if (m_audioLightData.isNull()) {
        m_audioLightData = JsonDocument::LoadJsonDocument(
            Folders::Join(Folders::Join(CPaintManagerUI::GetInstancePath(), "DefaultData"), kAudioLightFile));
    }
}

// ---- skin --------------------------------------------------------------------

int CMainWnd::Receive(SkinChangedParam param) {
    CControlUI* root = m_pm.FindControl("root");
    if (root == nullptr) return 1;
    // Colour and image exclude each other: a colour clears the image, and an image resets the
    // colour to 0.
    if (param.isColour) {
        root->SetBkColor(param.colour);
        root->SetBkImage("");
    } else {
        root->SetBkColor(0);
        root->SetBkImage(param.image);
    }
    return 1;
}

int CMainWnd::Respond(SkinChangedParam, ObserverImpl<int, SkinChangedParam>*) {
    return 0;
}

void CMainWnd::ApplyStoredSkin() {
    // With nothing stored, the skin's own background stays.
    std::optional<SkinChangedParam> stored = SkinChoice::Load();
    if (!stored) return;
    // An image that is gone or cannot be read leaves the skin's own background.
    if (!stored->isColour && CImageCache::Instance().Get(stored->image) == nullptr) {
        DebugOutput::Write("背景图片无法读取: " + stored->image);
        return;
    }
    // Applied through Receive, the same path a live skin change takes.
    Receive(*stored);
}

void CMainWnd::OpenDeviceSettings(int index) {
    // Only the mouse and keyboard indexes open settings. Any other index from a "windowdeviceset_"
    // name is ignored.
    if (index != ControlPanelLauncher::kMouse && index != ControlPanelLauncher::kKeyboard) return;
    if (!m_launcher.Launch(index)) {
        // A failed launch shows an OK-only box at the current window DPI.
        CMsgWnd::MessageBox(m_hWnd, "", "device_settings_unavailable_text", m_windowDpi, true, CMsgWnd::kModeOk);
    }
}

// ---- controls ---------------------------------------------------------------

CControlUI* CMainWnd::CaptionButton(std::string_view name) const {
    // Matching is case-insensitive against kCaptionButtons. The result is the control found in
    // InitWindow, which may be null.
    for (size_t i = 0; i < kCaptionButtons.size(); ++i) {
        if (Text::EqualsIgnoreCase(name, kCaptionButtons[i])) return m_captionButtons[i];
    }
    return nullptr;
}

CControlUI* CMainWnd::CreateControl(std::string_view pstrClass) {
    // Custom control classes from the layout are built by MainControlRegistry on this window's
    // paint manager.
    return MainControlRegistry::Create(pstrClass, &m_pm);
}

std::string CMainWnd::QueryControlText(std::string_view, std::string_view) {
    return {};  // every text comes from the loaded language file
}

void CMainWnd::Notify(TNotifyUI& msg) {
    // Every notification except timers is logged.
    if (msg.sType != DUI_MSGTYPE_TIMER) {
        DebugOutput::Write("Notify: " + msg.sType + " " + (msg.pSender != nullptr ? msg.pSender->GetName() : ""));
    }
    const std::string sender = msg.pSender != nullptr ? msg.pSender->GetName() : std::string();
    if (msg.sType == DUI_MSGTYPE_WINDOWINIT) {
        OnWindowInit();
    } else if (msg.sType == "windowsize" && Text::EqualsIgnoreCase(sender, "root")) {
        // Only the first root resize after WM_DISPLAYCHANGE re-applies the policy. The flag is
        // cleared first so the resize that ApplyDpiPolicy itself causes does not run it again.
        if (m_displayChanged) {
            m_displayChanged = false;
            ApplyDpiPolicy();
        }
    } else if (msg.sType == DUI_MSGTYPE_CLICK) {
        OnClick(msg);
    } else if (msg.sType == DUI_MSGTYPE_SELECTCHANGED && Text::EqualsIgnoreCase(sender, "device_select")) {
        OnDeviceSelected(msg);
    } else if (Text::EqualsIgnoreCase(sender, "keyset_keyboard_text_edit") &&
               (msg.sType == DUI_MSGTYPE_SETFOCUS || msg.sType == DUI_MSGTYPE_KILLFOCUS)) {
        // The key field captures keys while it has the focus.
        SendMessage(UWM_KEY_HOOK, msg.sType == DUI_MSGTYPE_SETFOCUS ? 1 : 0, 0);
    } else if (msg.sType == DUI_MSGTYPE_ITEMSELECT && Text::EqualsIgnoreCase(sender, "device_profile_combo")) {
        // A new selection within the delay starts the wait again.
        SetTimer(m_hWnd, kSwitchProfileTimer, kSwitchProfileDelayMs);
    }
    // The current page handles its own controls; the lighting panel's go
    // through the main window into the page's light info.
    if (msg.sType != DUI_MSGTYPE_WINDOWINIT && msg.sType != DUI_MSGTYPE_TIMER) {
        // Route takes the lighting panel's notifications and returns true. Everything else goes to
        // the page's NotifyPump.
        if (CTorvaneUSBDevice* page = CurrentDevice(); page != nullptr && !LightRequests::Route(msg, page)) {
            page->NotifyPump(msg);
        }
    }
    // These two types stop here, before the base class sees them.
    if (msg.sType == "click_wpremove" || msg.sType == "click_wpedit") return;
    WindowImplBase::Notify(msg);
}

void CMainWnd::OnClick(TNotifyUI& msg) {
    if (msg.pSender == nullptr) return;
    const std::string name = msg.pSender->GetName();
    // Profile commands are tried first, and a name they take goes no further.
    if (OnProfileCommand(name)) return;
    if (Text::EqualsIgnoreCase(name, "closebtn")) {
        // Closing only hides to the tray; the window stays alive.
        HideToTray();
    } else if (Text::EqualsIgnoreCase(name, "nodevice_ok_btn") || Text::EqualsIgnoreCase(name, "errordevice_ok_btn")) {
        ShowWindow(false, true);
    } else if (Text::EqualsIgnoreCase(name, "macro_btn_starredio")) {
        IMacroRecordingPanel* panel = CurrentMacroPanel();
        const bool constant = panel != nullptr && panel->IsConstantDelaySelected();
        StartRecording(CDeviceHook::kModeAppend, constant ? MacroRecorder::kConstantDelay : MacroRecorder::kRecordTime);
    } else if (Text::EqualsIgnoreCase(name, "macro_btn_stopredio")) {
        StopRecording();
    } else if (Text::EqualsIgnoreCase(name, "minbtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
    } else if (Text::EqualsIgnoreCase(name, "maxbtn")) {
        SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    } else if (Text::EqualsIgnoreCase(name, "restorebtn")) {
        SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    } else if (Text::EqualsIgnoreCase(name, "device_select_prev") || Text::EqualsIgnoreCase(name, "device_select_next")) {
        // The direction is next for "device_select_next" and previous for "device_select_prev".
        SelectNeighbourEntry(Text::EqualsIgnoreCase(name, "device_select_next"));
    } else if (Text::EqualsIgnoreCase(name, "deng_same_mode")) {
        StartLightSync();
    } else if (Text::EqualsIgnoreCase(name, "control_light_status")) {
        // A click flips the state and also broadcasts it to other programs.
        SetLightControl(!m_lightControl, true);
    } else if (Text::EqualsIgnoreCase(name, "skinbtn")) {
        CSkinFrame* picker = CSkinFrame::Open(*this, msg.pSender, m_fileDialog);
        // Only the handle is kept, 0 when the picker did not open. ClosePopups and ShutDown look
        // the window up by this handle.
        m_skinFrame = picker != nullptr ? picker->GetHWND() : 0;
    } else if (const auto [prefix, index] = Text::SplitIndexedName(name);
               index >= 0 && Text::EqualsIgnoreCase(prefix, "windowdeviceset_")) {
        // prefix and index from the split stay in scope for the next else-if, so the colour-option
        // test reuses the same split.
        OpenDeviceSettings(index);
    } else if (index >= 0 && Text::EqualsIgnoreCase(prefix, "DPI_color_option_")) {
        PickStageColour(index);
    }
}

void CMainWnd::ShowControl(std::string_view name, bool show) {
    if (CControlUI* control = m_pm.FindControl(name); control != nullptr) control->SetVisible(show);
}

void CMainWnd::HideToTray() {
    // Popups close first, so none stays on screen after the main window hides.
    ClosePopups();
    ShowWindow(false, true);
}

void CMainWnd::ClosePopups() {
    // The settings, colour picker and audio-light style windows join here as
    // they become part of the program, in the order settings, about, colour
    // picker, audio-light style.
    if (m_aboutWindow != 0) p905::PostMessage(m_aboutWindow, WM_CLOSE, 0, 0);
    if (m_colourPicker != 0) p905::PostMessage(m_colourPicker, WM_CLOSE, CColorSelectWnd::kClosed, 0);
    // The background picker has no parent: it goes with this window's popups.
    if (CWindowWnd::FromHandle(m_skinFrame) != nullptr) p905::PostMessage(m_skinFrame, WM_CLOSE, 0, 0);
}

void CMainWnd::OpenAboutWindow() {
    // Only one about window at a time: m_aboutWindow is non-zero while one is open.
    if (m_aboutWindow != 0) return;
    CAboutWnd about;
    // Create returns 0 when no window was made, and nothing is recorded then.
    if (about.Create(m_hWnd, CAboutWnd::kTitle, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0,
                     CAboutWnd::kWidth, CAboutWnd::kHeight) == 0) {
        return;
    }
    // The size follows the window DPI, as the main window's does.
    about.GetPaintManager().SetDPI(m_windowDpi);
    about.ResizeClient(about.GetPaintManager().ScaleValue(CAboutWnd::kWidth),
                       about.GetPaintManager().ScaleValue(CAboutWnd::kHeight));
    about.FillVersionLabel();
    // Recorded before ShowModal so ClosePopups can post WM_CLOSE to it while the modal loop runs.
    m_aboutWindow = about.GetHWND();
    about.CenterWindow();
    // Blocks until the window closes.
    about.ShowModal();
    // A quit of the program ends the loop first: the window goes with it.
    if (about.GetHWND() != 0) about.DestroyWindow();
    // Cleared after the loop so a later about window may open.
    m_aboutWindow = 0;
}

void CMainWnd::PickStageColour(int stage) {
    // Only a mouse page has stage colours. A second picker, or a stage outside 0 to kStages-1, is
    // refused.
    auto* mouse = dynamic_cast<CTorvaneMouseDevice*>(CurrentDevice());
    if (mouse == nullptr || m_colourPicker != 0 || stage < 0 || stage >= CTorvaneMouseDevice::kStages) return;
    CColorSelectWnd picker;
    if (picker.Create(m_hWnd, CColorSelectWnd::kWindowName, WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW) == 0) return;
    picker.SetDpi(m_windowDpi);
    picker.SetColour(mouse->StageColour(stage));
    picker.EnableSevenColour(false);
    picker.CenterWindow();
    // Kept for ClosePopups while the modal loop below runs.
    m_colourPicker = picker.GetHWND();
    const uintptr_t code = picker.ShowModal();
    // A quit of the program ends the loop first: the window goes with it.
    const bool closed = picker.GetHWND() == 0;
    if (!closed) picker.DestroyWindow();
    m_colourPicker = 0;
    // The colour is written only if the picker closed itself with kChosen and the same mouse page
    // is still current. The page can change during the modal loop.
    if (closed && code == CColorSelectWnd::kChosen && CurrentDevice() == mouse) {
        mouse->SetStageColour(stage, picker.ResultColour());
    }
}

// ---- messages ---------------------------------------------------------------

LResult CMainWnd::HandleCustomMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    // Nothing is marked handled by default, so the base class still processes each message. Only
    // the menu command sets it.
    bHandled = false;
    // 1. Activity: the pages animate their pictures only while it lasts.
    if (uMsg == WM_SHOWWINDOW) {
        // The pages animate their pictures only while the window is on screen.
        for (auto* pages : {&m_mousePages, &m_keyboardPages, &m_padPages, &m_headsetPages}) {
            // A non-zero wParam means shown.
            for (CTorvaneUSBDevice* page : *pages) page->SetWindowShown(wParam != 0);
        }
    } else if (uMsg == WM_ACTIVATE) {
        // Any non-zero wParam counts as active.
        SetActive(wParam != 0);
    } else if (uMsg == WM_MOUSELEAVE) {
        DebugOutput::Write("鼠标移出");
        SetActive(false);
    } else if (uMsg == WM_MOUSEHOVER) {
        DebugOutput::Write("鼠标移入");
        SetActive(true);
    } else if (IsRegistered(uMsg, UWM_INSTANCE_MSG)) {  // 2.
        DebugOutput::Write(Text::Format("软件标示 %u，%xd%xd", static_cast<unsigned>(uMsg),
                                        static_cast<unsigned>(wParam), static_cast<unsigned>(lParam)));
        // StartSlotThreads posts this when no detection thread runs, so the window comes up
        // without waiting for a detection pass.
        BringToFront();
    } else if (IsRegistered(uMsg, UWM_UPDATE_STATE_MSG)) {  // 3.
        // Passed on unchanged while a settings window exists.
        if (m_settingsWindow != 0) p905::PostMessage(m_settingsWindow, uMsg, wParam, lParam);
    } else if (IsRegistered(uMsg, UWM_LIGHT_CONTROL_SET_MSG)) {  // 4.
        // Only wParam 1 with lParam 0 or 1 is accepted. broadcast is false, so the state is not
        // echoed back to other programs.
        if (wParam == 1 && (lParam == 0 || lParam == 1)) SetLightControl(lParam == 1, false);
    } else if (IsRegistered(uMsg, UWM_WORKTOOL_MSG)) {  // 5.
        // The product identification block goes to "WorkTool" with the audio-capture link.
    } else if (uMsg == WM_POWERBROADCAST) {  // 7. (6, WM_DESTROY, is OnDestroy.)
        OnPowerBroadcast(wParam);
    } else if (SystemAwake()) {  // 8.
        // Every other message is handled only while awake. During suspend it falls through to the
        // base class, since bHandled stays false.
        HandleAwakeMessage(uMsg, wParam, lParam, bHandled);
    }
    return 0;
}

bool CMainWnd::HandleAwakeMessage(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    // Hook messages go to the recording panel first, and whatever it declines goes to the current
    // page.
    if (IsOneOf(uMsg, kHookMessageTexts)) {
        // The current page's key assignment and macro recording take them.
        if (m_recordingPanel != nullptr && m_recordingPanel->TakeHookMessage(uMsg, wParam, lParam)) return true;
        if (CTorvaneUSBDevice* page = CurrentDevice(); page != nullptr) page->TakeHookMessage(uMsg, wParam, lParam);
        return true;
    }
    if (IsOneOf(uMsg, kGameMessageTexts)) {
        OnGameEvent(wParam, lParam);
        return true;
    }
    if (HandleInternalMessage(uMsg, wParam, lParam)) return true;
    switch (uMsg) {
        case UWM_TRAY_NOTIFY:
            OnTrayNotify(lParam);
            return true;
        case UWM_MENU_COMMAND:
            OnMenuCommand(wParam);
            bHandled = true;  // nothing else sees the record
            return true;
        case UWM_KEY_HOOK:
            OnKeyHook(wParam);
            return true;
        case WM_DPICHANGED:
            OnDpiChanged(wParam, lParam);
            return true;
        case WM_COPYDATA:
            OnCopyData(lParam);
            return true;
        case WM_DISPLAYCHANGE:
            DebugOutput::Write("显示器分辨率发生变化");
            // The flag makes the next root "windowsize" notification apply the policy once more.
            m_displayChanged = true;
            ApplyDpiPolicy();
            return true;
        case WM_TIMER:
            OnTimer(wParam);
            return true;
        default:
            return false;
    }
}

bool CMainWnd::HandleInternalMessage(uint32_t uMsg, WParam wParam, LParam lParam) {
    switch (uMsg) {
        case UWM_SETTING_PROGRESS:
            ShowControl("setting_progress", true);
            return true;
        case UWM_LANGUAGE_CHANGED:
            // remember is true here, so a language chosen this way is stored.
            ApplyLanguage(static_cast<int>(wParam), true);
            return true;
        case UWM_DEVICE_ARRIVED:
            OnDeviceArrived(wParam);
            return true;
        case UWM_DEVICE_REMOVED:
            OnDeviceRemoved(wParam);
            return true;
        case UWM_UPDATE_SEEN:
            // An empty foreground image clears whatever setbtn showed over its background.
            if (CControlUI* button = CaptionButton("setbtn"); button != nullptr) button->SetForeImage("");
            return true;
        case UWM_DEVICE_LINK_STATE:
            OnDeviceLinkState(wParam);
            return true;
        case UWM_ENTRY_LINK_CHANGED:
            OnEntryLinkChanged(wParam, lParam);
            return true;
        case UWM_LIGHT_SYNC_CHANGED:
            RefreshSyncMarks();
            return true;
        // Accepted without action, so HandleAwakeMessage reports them handled and stops there.
        case UWM_OPEN_SETTINGS:         // the settings window
        case UWM_START_UPDATE:          // the firmware update
        case UWM_PAGE_SETTINGS_REREAD:  // no effect here
        case UWM_PAGE_STATUS_POLLED:
        case UWM_PAGE_SPARE:
            return true;
        default:
            return false;
    }
}

// ---- input hook ---------------------------------------------------------------

void CMainWnd::CreateInputHook() {
    // One hook per window.
    if (m_hook) return;
    if (m_inputBackend == nullptr) {
        // A Wayland session gives no program the keyboard of others: there the
        // hook sees what reaches this window.
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // The X11 backend is used only outside a Wayland session and when the X server answers.
        // Otherwise the window backend sees only this window's input.
        if ((wayland == nullptr || *wayland == '\0') && X11InputBackend::ServerAnswers()) {
            m_ownInputBackend = std::make_unique<X11InputBackend>();
        } else {
            m_ownInputBackend = std::make_unique<WindowInputBackend>();
        }
        // The window owns only a backend it made itself. A backend set from outside is used but
        // not owned.
        m_inputBackend = m_ownInputBackend.get();
    }
    // Non-null only for the window backend. FeedOwnWindowInput feeds this window's key and mouse
    // messages through it.
    m_windowInput = dynamic_cast<WindowInputBackend*>(m_inputBackend);
    m_hook = std::make_unique<CDeviceHook>(*m_inputBackend);
}

void CMainWnd::OnKeyHook(WParam start) {
    if (!m_hook) return;
    // 1 installs single-key capture; any other value removes the hooks only if they are for
    // single-key capture.
    if (start == 1) {
        m_hook->InstallInputHooks(CDeviceHook::kModeSingleKey, m_hWnd, true, false);
    } else if (m_hook->IsInstalled() && m_hook->Mode() == CDeviceHook::kModeSingleKey) {
        // Only the key capture ends here; a recording keeps its hooks.
        m_hook->RemoveInputHooks();
    }
}

IMacroRecordingPanel* CMainWnd::CurrentMacroPanel() const {
    CTorvaneUSBDevice* page = CurrentDevice();
    if (page == nullptr) return nullptr;
    // The panel is found through the control's interface lookup by name. The result is null when
    // the page has no macro control or the control lacks the interface.
    CControlUI* control = page->MacroPanelControl();
    return control != nullptr
                   ? static_cast<IMacroRecordingPanel*>(control->GetInterface(IMacroRecordingPanel::kInterfaceName))
                   : nullptr;
}

void CMainWnd::StartRecording(int hookMode, int recordMode) {
    // With no hook, or a recording already running, a new one is refused.
    if (!m_hook || m_recordingPanel != nullptr) return;
    IMacroRecordingPanel* panel = CurrentMacroPanel();
    if (panel == nullptr) return;
    panel->SetRecordMode(recordMode, m_hook->SystemWide());
    // A keyboard another program holds leaves the panel locked all the
    // same; the stop button undoes it.
    if (m_hook->InstallInputHooks(hookMode, m_hWnd, true, true) == 0) {
        DebugOutput::Write("录制: 键盘钩子安装失败");
    }
    // Panel and page are fixed now, so StopRecording reaches them even if the current page
    // changes.
    m_recordingPanel = panel;
    m_recordingPage = CurrentDevice();
    SetRecordingLock(true);
}

void CMainWnd::StopRecording(bool writeDevice) {
    // Nothing to stop unless a recording started.
    if (m_recordingPanel == nullptr) return;
    IMacroRecordingPanel* panel = m_recordingPanel;
    CTorvaneUSBDevice* page = m_recordingPage;
    // Cleared before the calls below, so a stop reached again during them returns at once.
    m_recordingPanel = nullptr;
    m_recordingPage = nullptr;
    panel->EndRecording();
    if (m_hook) m_hook->RemoveInputHooks();
    SetRecordingLock(false);
    panel->StoreSelectedMacro();
    // The device is written only when writeDevice is set and the recorded page is a mouse page.
    if (auto* mouse = dynamic_cast<CTorvaneMouseDevice*>(page); writeDevice && mouse != nullptr) {
        mouse->SaveKeysAndMacros();
    }
}

bool CMainWnd::StartRecordingFromMenu(const std::string& item) {
    struct MenuRecording {
        const char* item;
        int hookMode;
        int recordMode;  // 0: 2 with the constant delay selected, else 1
    };
    static constexpr MenuRecording kItems[] = {
        {"redio_previous_record_time", CDeviceHook::kModeBefore, 0},
        {"redio_previous_constant_time", CDeviceHook::kModeBefore, MacroRecorder::kConstantDelay},
        {"redio_previous_ignore_time", CDeviceHook::kModeBefore, MacroRecorder::kNoDelay},
        {"redio_later_record_time", CDeviceHook::kModeAfter, 0},
        {"redio_later_constant_time", CDeviceHook::kModeAfter, MacroRecorder::kConstantDelay},
        {"redio_later_ignore_time", CDeviceHook::kModeAfter, MacroRecorder::kNoDelay},
        {"macro_action_edit", CDeviceHook::kModeReplace, MacroRecorder::kNoDelay},
    };
    for (const MenuRecording& entry : kItems) {
        if (!Text::EqualsIgnoreCase(item, entry.item)) continue;
        int recordMode = entry.recordMode;
        // For example, "redio_later_record_time" with constant delay selected in the panel records
        // in kModeAfter with kConstantDelay.
        if (recordMode == 0) {
            IMacroRecordingPanel* panel = CurrentMacroPanel();
            recordMode = panel != nullptr && panel->IsConstantDelaySelected() ? MacroRecorder::kConstantDelay
                                                                              : MacroRecorder::kRecordTime;
        }
        StartRecording(entry.hookMode, recordMode);
        // A matching item counts as taken even if StartRecording refuses it.
        return true;
    }
    return false;
}

void CMainWnd::SetRecordingLock(bool recording) {
    // The device list is disabled while recording, so the page cannot change under the recording.
    if (CControlUI* list = m_pm.FindControl("device_select_layout"); list != nullptr) list->SetEnabled(!recording);
    CTorvaneUSBDevice* page = recording ? CurrentDevice() : m_recordingPage;
    if (page == nullptr) page = CurrentDevice();
    if (page == nullptr) return;
    if (CControlUI* selector = page->ProfileSelectorControl(); selector != nullptr) {
        selector->SetEnabled(!recording);
    }
    if (auto* mouse = dynamic_cast<CTorvaneMouseDevice*>(page); mouse != nullptr && mouse->KeyPanel() != nullptr) {
        // The edit buttons get the recording flag itself, unlike the list and selector, which get
        // its inverse.
        mouse->KeyPanel()->EnableEditButtons(recording);
    }
}

LResult CMainWnd::HandleMessage(uint32_t uMsg, WParam wParam, LParam lParam) {
    // This window's input is fed to the window backend first, and a true result swallows the
    // message.
    if (FeedOwnWindowInput(uMsg, lParam)) return 0;
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

bool CMainWnd::FeedOwnWindowInput(uint32_t uMsg, LParam lParam) {
    // Nothing is fed unless the window backend exists and is running.
    if (m_windowInput == nullptr || !m_windowInput->IsRunning()) return false;
    if (uMsg == WM_KEYDOWN || uMsg == WM_KEYUP) {
        // The key's USB usage names its row of the key table, which gives the scan code.
        const uint32_t usage = KeyUsageOfLParam(lParam);
        constexpr uint32_t kFirstModifier = 0xE0;
        constexpr uint32_t kLastModifier = 0xE7;
        const int row = usage >= kFirstModifier && usage <= kLastModifier
                                ? MacroTables::KeyRowOf(9, 1 << (usage - kFirstModifier))
                                : MacroTables::KeyRowOf(10, static_cast<int32_t>(usage));
        // A row whose scan code is negative is not fed.
        if (row >= 0 && MacroTables::MacroKeyTable()[static_cast<size_t>(row)].scanCode >= 0) {
            const MacroKeyRow& key = MacroTables::MacroKeyTable()[static_cast<size_t>(row)];
            m_windowInput->Feed(InputEvent::Key(static_cast<uint16_t>(key.scanCode), key.extended, uMsg == WM_KEYDOWN));
        }
        // While recording, keys are recorded, not typed into the panel.
        return m_hook && m_hook->Mode() != CDeviceHook::kModeSingleKey;
    }
    InputButton button = InputButton::Left;
    bool press = false;
    switch (uMsg) {
        case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: press = true; break;
        case WM_LBUTTONUP: break;
        case WM_RBUTTONDOWN: button = InputButton::Right; press = true; break;
        case WM_RBUTTONUP: button = InputButton::Right; break;
        case WM_MBUTTONDOWN: button = InputButton::Middle; press = true; break;
        case WM_MBUTTONUP: button = InputButton::Middle; break;
        default: return false;
    }
    // Client coordinates become screen coordinates by adding the window's top-left corner.
    const CDuiRect window = GetWindowRect();
    // Signed 16-bit halves keep positions left of or above the client origin negative; for
    // example, 0xFFF6 gives -10.
    const auto x = static_cast<int16_t>(lParam & 0xFFFF);
    const auto y = static_cast<int16_t>((lParam >> 16) & 0xFFFF);
    m_windowInput->Feed(InputEvent::Button(button, press, window.left + x, window.top + y));
    // Mouse messages are always passed on to the window.
    return false;
}

void CMainWnd::OnDeviceLinkState(WParam linkOk) {
    SetDeviceLinkOk(linkOk != 0);
    // The link error notice shows while the link is down.
    ShowControl("Error_device_Link", linkOk == 0);
}

void CMainWnd::SetActive(bool active) {
    m_active = active;
    ForEachLightingPage([active](CTorvaneUSBDevice& page) { page.SetLightPreview(active); });
}

template <class Action>
void CMainWnd::ForEachLightingPage(Action action) {
    // Mouse, pad and keyboard pages only; headset pages are left out.
    for (auto* pages : {&m_mousePages, &m_padPages, &m_keyboardPages}) {
        for (CTorvaneUSBDevice* page : *pages) action(*page);
    }
}

// ---- lighting control, power, games -----------------------------------------

void CMainWnd::SetLightControl(bool on, bool broadcast) {
    m_lightControl = on;
    if (CControlUI* status = m_pm.FindControl("control_light_status"); status != nullptr) {
        // Both texts are language keys.
        status->SetText(on ? kLightControlOnText : kLightControlOffText);
    }
    ForEachLightingPage([on](CTorvaneUSBDevice& page) { page.SetHostLightControl(on); });
    // Other programs get wParam 1 and the state in lParam, the same shape
    // UWM_LIGHT_CONTROL_SET_MSG accepts.
    if (broadcast && m_bus != nullptr) m_bus->BroadcastSystemMessage(UWM_LIGHT_CONTROL_NOTIFY_MSG, 1, on ? 1 : 0);
}

void CMainWnd::OnPowerBroadcast(WParam event) {
    // On resume, host control returns to the current setting. On suspend it is taken off every
    // lighting page, while m_lightControl is left unchanged.
    if (event == PBT_APMRESUMEAUTOMATIC) {
        s_systemAwake.store(true);
        const bool on = m_lightControl;
        ForEachLightingPage([on](CTorvaneUSBDevice& page) { page.SetHostLightControl(on); });
    } else if (event == PBT_APMSUSPEND) {
        s_systemAwake.store(false);
        ForEachLightingPage([](CTorvaneUSBDevice& page) { page.SetHostLightControl(false); });
    }
}

void CMainWnd::OnGameEvent(WParam variant, LParam lParam) {
    if (CTorvaneUSBDevice* page = CurrentDevice(); page != nullptr) {
        LightInfoRecord settings = page->LightInfo();
        // Written only when GameLighting::Start returns true for the copied settings.
        if (GameLighting::Start(settings, variant, lParam)) WriteLighting(*page, settings);
    }
    // The restore comes 5 s after the last game event.
    SetTimer(m_hWnd, kGameLightTimer, kGameLightDelayMs);
}

void CMainWnd::RestoreGameLighting() {
    CTorvaneUSBDevice* page = CurrentDevice();
    if (page == nullptr) return;
    LightInfoRecord settings = page->LightInfo();
    // Restore works on a copy of the page's light info, which is then written back the same way.
    GameLighting::Restore(settings);
    WriteLighting(*page, settings);
}

void CMainWnd::WriteLighting(CTorvaneUSBDevice& page, const LightInfoRecord& settings) {
    // The page's record is set first, then the stored profile, then the device.
    page.SetLightInfo(settings);
    page.StoreProfile();
    page.ApplySettings(0, 0);
}

void CMainWnd::OnCopyData(LParam lParam) {
    const auto* data = reinterpret_cast<const CopyDataStruct*>(lParam);
    // A null or empty block is ignored.
    if (data == nullptr || data->lpData == nullptr || data->cbData == 0) return;
    std::span<uint8_t> buffer;
    // dwData 1 fills the spectrum buffer and 2 the values buffer; other kinds are dropped. A
    // shorter block leaves the rest of the buffer unchanged.
    if (data->dwData == 1) buffer = m_audioSpectrum;
    else if (data->dwData == 2) buffer = m_audioValues;
    else return;
    // A longer block is cut to the buffer.
    std::memcpy(buffer.data(), data->lpData, std::min<size_t>(data->cbData, buffer.size()));
}

// ---- timers -----------------------------------------------------------------

void CMainWnd::OnTimer(uintptr_t id) {
    // Each timer is one-shot: it is killed before its action, and a later SetTimer with the same
    // id arms it again.
    switch (id) {
        case kDpiTimer:
            KillTimer(m_hWnd, kDpiTimer);
            ApplyDpiPolicy();
            m_pm.Invalidate();
            break;
        case kTrayMenuTimer:
            KillTimer(m_hWnd, kTrayMenuTimer);
            OpenTrayMenu();
            break;
        case kSwitchProfileTimer:
            KillTimer(m_hWnd, kSwitchProfileTimer);
            SwitchProfile();
            break;
        case kGameLightTimer:
            KillTimer(m_hWnd, kGameLightTimer);
            RestoreGameLighting();
            break;
        default:
            break;
    }
}

// ---- DPI ----------------------------------------------------------------------

int CMainWnd::DpiForMonitor(const CDuiRect& monitor) {
    // Fixed steps rather than the monitor's own DPI. For example, 1920x1080 gives 144 and 1366x768
    // gives 96, while a width of exactly 1500 gives 96 because the test is strict.
    return monitor.GetWidth() > 1500 && monitor.GetHeight() > 960 ? 144 : 96;
}

void CMainWnd::ApplyDpiPolicy() {
    const bool wasVisible = IsWindowVisible();
    // A hidden or minimised window is restored first. wasVisible brings back the hidden state at
    // the end.
    if (!IsWindowVisible() || IsIconic()) SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    m_windowDpi = DpiForMonitor(GetMonitorRect());
    // The window's size follows its DPI here (the paint manager leaves the
    // window's size to its owner).
    CPaintManagerUI::SetAllDPI(m_windowDpi);
    // The size is kWindowWidth by kWindowHeight scaled to the new DPI; position and z-order stay.
    SetWindowPos(HWND_TOP, 0, 0, m_pm.ScaleValue(kWindowWidth), m_pm.ScaleValue(kWindowHeight),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CenterWindow();
    ShowWindow(wasVisible, wasVisible);
}

void CMainWnd::OnDpiChanged(WParam wParam, LParam lParam) {
    // The low word of wParam carries the new DPI.
    m_pm.SetDPI(static_cast<int>(wParam & 0xFFFF));
    m_pm.ResetDPIAssets();
    // When lParam points at a suggested rectangle the window takes it, and it is then centred
    // regardless.
    if (const auto* suggested = reinterpret_cast<const CDuiRect*>(lParam); suggested != nullptr) {
        SetWindowPos(HWND_TOP, suggested->left, suggested->top, suggested->GetWidth(), suggested->GetHeight(),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    CenterWindow();
    if (CControlUI* root = m_pm.GetRoot(); root != nullptr) root->NeedUpdate();
}

// ---- tray ---------------------------------------------------------------------

void CMainWnd::OnTrayNotify(LParam mouseMessage) {
    // A left click toggles: a visible window goes to the tray, while a hidden or minimised one
    // comes back re-scaled, raised and repainted.
    if (mouseMessage == WM_LBUTTONUP) {
        UpdateNoDeviceLink();
        const bool wasShown = IsWindowVisible() && !IsIconic();
        ClosePopups();
        if (wasShown) {
            ShowWindow(false, true);
        } else {
            ApplyDpiPolicy();
            SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
            RaiseOnce();
            m_pm.Invalidate();
            if (CControlUI* root = m_pm.GetRoot(); root != nullptr) root->NeedUpdate();
            m_pm.NeedUpdate();
        }
    } else if (mouseMessage == WM_RBUTTONUP) {
        // A right click opens the menu later, through kTrayMenuTimer.
        SetTimer(m_hWnd, kTrayMenuTimer, kTrayMenuDelayMs);
    }
}

void CMainWnd::OpenTrayMenu() {
    const auto open = CMenuWnd::OpenMenus();
    // The old pointer is used only if it is still among the open menus. A tray menu left open
    // closes before the new one opens.
    if (m_trayMenu != nullptr && std::find(open.begin(), open.end(), m_trayMenu) != open.end()) m_trayMenu->Close();
    m_trayMenu = nullptr;

    // At the pointer as the display reports it; without a display, where the
    // pointer was last seen over this window, else the work area's
    // bottom-right corner, where tray areas usually are.
    const CDuiRect workArea = GetWorkArea();
    std::optional<CDuiPoint> pointer = GetPointerPos();
    const CDuiPoint mouse = m_pm.GetMousePos();
    // The paint manager's mouse position is client-relative, and it counts only with both
    // coordinates non-negative while the window is visible.
    if (!pointer && IsWindowVisible() && mouse.x >= 0 && mouse.y >= 0) {
        const CDuiRect window = GetWindowRect();
        pointer = CDuiPoint{window.left + mouse.x, window.top + mouse.y};
    }
    const TrayMenuPlacement placement =
        TrayMenuPlacement::At(pointer.value_or(CDuiPoint{workArea.right, workArea.bottom}), workArea);
    m_trayMenu = CMenuWnd::CreateMenu(nullptr, "menu.xml", placement.point, &m_pm, nullptr, placement.alignment);
}

void CMainWnd::OnMenuCommand(WParam record) {
    // The record is owned here: the name is copied, and the record is freed before any handling.
    auto* command = reinterpret_cast<MenuCmd*>(record);
    if (command == nullptr) return;
    const std::string name = command->szName;
    CPaintManagerUI::DeletePtr(command);
    // exit closes the popups, then the window, whose destruction runs through OnDestroy.
    if (Text::EqualsIgnoreCase(name, "exit")) {
        ClosePopups();
        Close(0);
    } else if (Text::EqualsIgnoreCase(name, "about_menu")) {
        OpenAboutWindow();
    } else if (StartRecordingFromMenu(name)) {
        // A recording item of the action menu: the main window holds the hooks.
    } else if (CTorvaneUSBDevice* page = CurrentDevice(); page != nullptr && page->MacroPanel() != nullptr) {
        // The action menu of the macro editor.
        page->MacroPanel()->HandleMenuCommand(name);
    }
}

void CMainWnd::BringToFront() {
    UpdateNoDeviceLink();
    SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    RaiseOnce();
}

void CMainWnd::RaiseOnce() {
    // Going topmost and back again raises the window above the others without leaving it on top.
    SetWindowPos(HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Clock::Sleep(10);
    SetWindowPos(HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void CMainWnd::UpdateNoDeviceLink() {
    // While the link itself is down, the no-device notice is left as it is.
    if (!DeviceLinkOk()) return;
    // Shown only when no entry is connected.
    ShowControl("No_device_Link", ConnectedEntryCount() == 0);
}

// ---- shut-down ----------------------------------------------------------------

LResult CMainWnd::OnDestroy(uint32_t uMsg, WParam wParam, LParam lParam, bool& bHandled) {
    DebugOutput::Write("退出测试");
    // ShutDown runs before the base OnDestroy, so threads and hooks stop while the window still
    // exists.
    ShutDown();
    WindowImplBase::OnDestroy(uMsg, wParam, lParam, bHandled);
    if (m_bus != nullptr) m_bus->WithdrawWindow(m_hWnd);
    WindowHandle self = m_hWnd;
    // Cleared only if the shared handle still holds this window.
    s_mainWindow.compare_exchange_strong(self, 0);
    m_tray.DeleteTrayIcon();
    bHandled = true;
    return 0;
}

void CMainWnd::ShutDown() {
    // 1. Hidden at once: the wait for the threads may take a while. The
    //    background picker, which refers to this window, goes now.
    ShowWindow(false, true);
    // Looked up by handle, so a picker that is already gone gives null and is skipped.
    if (CWindowWnd* picker = CWindowWnd::FromHandle(m_skinFrame); picker != nullptr) picker->DestroyWindow();
    // Cleared so later lookups find no picker.
    m_skinFrame = 0;
    // 2-4. Every exit event, then each slot in order with its bounded, reported wait.
    m_threads.StopAll();
    // Link checks still waiting for a device end here, before the pages go.
    if (m_deviceWork) m_deviceWork->Stop();
    // 5. The audio-capture link ends with its slot's thread. Power events stop here too.
    m_power.Stop();
    // The hooks go with the window: the keyboard is free again.
    if (m_hook) m_hook->RemoveInputHooks();
    // 6.
    PostQuitMessage(0);
}

LResult CMainWnd::OnGetMinMaxInfo(uint32_t, WParam, LParam, bool& bHandled) {
    bHandled = true;  // the default limits apply unchanged
    return 0;
}

LResult CMainWnd::OnLButtonDown(uint32_t, WParam, LParam, bool& bHandled) {
    // bHandled false lets the base class handle the press.
    bHandled = false;
    return 0;
}

LResult CMainWnd::OnLButtonUp(uint32_t, WParam, LParam, bool& bHandled) {
    // bHandled false lets the base class handle the release.
    bHandled = false;
    return 0;
}

LResult CMainWnd::OnMouseMove(uint32_t, WParam, LParam, bool& bHandled) {
    // bHandled false lets the base class handle the move.
    bHandled = false;
    return 0;
}

}  // namespace p905
