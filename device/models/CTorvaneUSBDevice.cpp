/*
 * The shared behaviour of every product page: building and tearing down the page, binding the
 * picture's buttons, running effect steps on the LED list, pushing frames to the picture,
 * selecting function tabs, and passing light info and messages on. The light info, the
 * LedEffectEngine and the LED list sit under ledListLock_, and every accessor here takes it, so
 * the light thread, the UI thread and the common-lighting clock can all use them. The light thread
 * wakes through lightWake_: the channel's flag changes set it, and so do visibility and light-info
 * changes. Work posted to ownWindow_ from other threads reaches HandleMessage on the UI thread.
 */
#include "device/models/CTorvaneUSBDevice.h"

#include <algorithm>

#include "device/models/IDeviceLightSpot.h"
#include "device/models/ILightPanel.h"
#include "device/models/IProfileSelectorPanel.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "profiles/ProfileNames.h"
#include "ui/controls/COptionUI.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {
namespace {

constexpr std::string_view kSelectPanelName = "SelectPanel";
constexpr std::string_view kKeyButtonClass = "DeviceKeyButton";
constexpr std::string_view kKeyButtonPrefix = "key_";
constexpr std::string_view kLedButtonPrefix = "light_";
constexpr std::string_view kFunctionSwitch = "device_function_switch";
constexpr std::string_view kKeyFunctionSwitch = "device_key_function_switch";
constexpr LedColour kWhite{255, 255, 255, 255};

// Red is the low byte and intensity the top byte. For example, red 255, green 0, blue 0, intensity
// 255 gives 0xFF0000FF. This is the format of SetLedColour and GetLedColour.
uint32_t PackEntry(const LedColour& led) {
    return uint32_t{led.red} | uint32_t{led.green} << 8 | uint32_t{led.blue} << 16 | uint32_t{led.intensity} << 24;
}

// Reverses PackEntry: each narrowing cast keeps only the low byte of the shifted word.
LedColour UnpackEntry(uint32_t word) {
    return {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word >> 16),
            static_cast<uint8_t>(word >> 24)};
}

}  // namespace

CTorvaneUSBDevice::CTorvaneUSBDevice() {
    // Every change of the channel's flags sets the light thread's wake event, so a sleeping thread
    // looks at its schedule again when the connection or the pause flag changes.
    channel_.SetFlagChangeEvent(&lightWake_);
    // events_[1] is the receiver's event interface; every other slot keeps the default cable =
    // true.
    events_[1].cable = false;
    keyButtons_.assign(keyButtonCount_, nullptr);
    ownWindow_ = CreateWindowHandle(this);
}

// The threads go first, so none of them is still setting the wake event or posting to the window
// while these are removed.
CTorvaneUSBDevice::~CTorvaneUSBDevice() {
    StopThreads();
    channel_.SetFlagChangeEvent(nullptr);
    DestroyWindowHandle(ownWindow_);
}

void* CTorvaneUSBDevice::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "TorvaneUSBDevice")) return this;
    return CHorizontalLayoutUI::GetInterface(name);
}

void CTorvaneUSBDevice::SetVisible(bool visible) {
    CHorizontalLayoutUI::SetVisible(visible);
    UpdatePictureShown();
}

void CTorvaneUSBDevice::SetInternVisible(bool visible) {
    CHorizontalLayoutUI::SetInternVisible(visible);
    UpdatePictureShown();
}

void CTorvaneUSBDevice::SetWindowShown(bool shown) {
    windowShown_ = shown;
    UpdatePictureShown();
}

void CTorvaneUSBDevice::UpdatePictureShown() {
    const bool shown = windowShown_ && IsVisible();
    // exchange returns the old value, so the light thread is woken only when the shown state
    // actually flips. For example, hiding the window while the page is already invisible leaves it
    // false and wakes nothing.
    if (pictureShown_.exchange(shown) != shown) WakeLightThread();
}

// The colour word the picture's spots take: red, then blue, then green from the low byte.
uint32_t CTorvaneUSBDevice::SpotColour(const LedColour& led) {
    // Unlike PackEntry, green and blue swap places and intensity is left out. For example, red
    // 0x10, green 0x20, blue 0x30 gives 0x203010.
    return uint32_t{led.red} | uint32_t{led.blue} << 8 | uint32_t{led.green} << 16;
}

LResult CTorvaneUSBDevice::HandleMessage(uint32_t msg, WParam wParam, LParam lParam) {
    switch (msg) {
        case kRefreshPanelsMessage:
            RefreshPanels();
            break;
        case kDownloadDoneMessage:
            TakeDownloadResult(static_cast<Download>(wParam), static_cast<int32_t>(lParam));
            break;
        case kApplyProgressMessage:
            ShowApplyProgress(static_cast<int>(wParam), kProfileApplySteps);
            break;
        case kApplyDoneMessage:
            TakeProfileApplied();
            break;
        case kUiStepsMessage:
            RunUiSteps();
            break;
        default:
            break;
    }
    // Every message returns 0, and a message not listed is ignored.
    return 0;
}

CControlUI* CTorvaneUSBDevice::FindPageControl(std::string_view name) {
    return FindControl([name](CControlUI* control) { return Text::EqualsIgnoreCase(control->GetName(), name); },
                       UIFIND_ALL);
}

// ---- Picture buttons ----

void CTorvaneUSBDevice::SetKeyButtonCount(int count) {
    // A negative count becomes 0. Earlier bindings are dropped until BindKeyButtons runs again.
    keyButtonCount_ = count < 0 ? 0 : count;
    keyButtons_.assign(keyButtonCount_, nullptr);
}

void CTorvaneUSBDevice::SetLedCount(size_t count) {
    {
        // The engine's count changes under the lock because the light thread may be stepping it.
        CriticalSection::Guard guard(ledListLock_);
        engine_.SetLedCount(count);
    }
    ledButtons_.assign(count, LedSpot{});
}

void CTorvaneUSBDevice::BindKeyButtons() {
    // Both tables are reset first, so no pointer from an earlier skin survives a rebind.
    keyButtons_.assign(keyButtonCount_, nullptr);
    ledButtons_.assign(LedCount(), LedSpot{});
    // Without a model folder the page has no picture: both tables are emptied and the engine holds
    // no LEDs.
    if (modelFolder_.empty()) {
        keyButtons_.clear();
        ledButtons_.clear();
        CriticalSection::Guard guard(ledListLock_);
        engine_.SetLedCount(0);
        return;
    }
    auto* panel = dynamic_cast<CContainerUI*>(FindPageControl(kSelectPanelName));
    // Without a "SelectPanel" the tables stay at their sizes with every entry null.
    if (panel == nullptr) return;
    for (int i = 0; i < panel->GetCount(); ++i) {
        CControlUI* child = panel->GetItemAt(i);
        if (child == nullptr || child->GetClass() != kKeyButtonClass) continue;
        const IndexedName name = Text::SplitIndexedName(child->GetName());
        // Names with a negative number are skipped. So are numbers past the table, checked below:
        // with 15 LEDs, "light_3" fills entry 3 but "light_15" is dropped.
        if (name.number < 0) continue;
        if (Text::EqualsIgnoreCase(name.prefix, kKeyButtonPrefix)) {
            if (name.number < static_cast<int>(keyButtons_.size())) keyButtons_[name.number] = child;
        } else if (Text::EqualsIgnoreCase(name.prefix, kLedButtonPrefix)) {
            if (name.number >= static_cast<int>(ledButtons_.size())) continue;
            auto* spot = static_cast<IDeviceLightSpot*>(child->GetInterface(IDeviceLightSpot::kInterfaceName));
            ledButtons_[name.number] = LedSpot{child, spot};
            // Each bound LED starts white at full intensity, in both the LED list and its spot,
            // before any effect paints it.
            SetLedColour(name.number, PackEntry(kWhite));
            if (spot != nullptr) spot->SetLight(SpotColour(kWhite), kWhite.intensity, true);
        }
    }
}

CControlUI* CTorvaneUSBDevice::KeyButton(int number) const {
    if (number < 0 || number >= static_cast<int>(keyButtons_.size())) return nullptr;
    return keyButtons_[number];
}

CControlUI* CTorvaneUSBDevice::LedButton(int number) const {
    if (number < 0 || number >= static_cast<int>(ledButtons_.size())) return nullptr;
    return ledButtons_[number].control;
}

// ---- Effect steps ----

template <typename Step>
void CTorvaneUSBDevice::RunEngineStep(Step step) {
    // The step and the settings it uses are taken while the lock is held, so a SetLightInfo from
    // the UI thread lands wholly before or wholly after a step.
    CriticalSection::Guard guard(ledListLock_);
    step(engine_, CurrentLightSettings());
}

void CTorvaneUSBDevice::StepBreathing() {
    RunEngineStep([](LightEffectEngine& engine, const LightSettings& s) { engine.StepBreathing(s); });
}

void CTorvaneUSBDevice::StepBreathingFixed() {
    RunEngineStep([](LightEffectEngine& engine, const LightSettings& s) { engine.StepBreathingFixed(s); });
}

void CTorvaneUSBDevice::StepStatic() {
    RunEngineStep([](LightEffectEngine& engine, const LightSettings& s) { engine.StepStatic(s); });
}

void CTorvaneUSBDevice::StepSpectrum() {
    RunEngineStep([](LightEffectEngine& engine, const LightSettings& s) { engine.StepSpectrum(s); });
}

void CTorvaneUSBDevice::StepBlink() {
    const uint64_t now = Clock::TickCount64();
    RunEngineStep([now](LightEffectEngine& engine, const LightSettings& s) { engine.StepBlink(s, now); });
}

void CTorvaneUSBDevice::StepBlinkFixed() {
    const uint64_t now = Clock::TickCount64();
    RunEngineStep([now](LightEffectEngine& engine, const LightSettings& s) { engine.StepBlinkFixed(s, now); });
}

void CTorvaneUSBDevice::StepOff() {
    RunEngineStep([](LightEffectEngine& engine, const LightSettings&) { engine.StepOff(); });
}

// ---- LED list and frames ----

bool CTorvaneUSBDevice::PushLedFrame() {
    // A hidden picture is never painted. An unchanged frame serial also paints nothing, and
    // pushedFrame_ starting at all ones makes the first serial seen count as new.
    if (!pictureShown_) return false;
    std::vector<LedColour> frame;
    {
        CriticalSection::Guard guard(ledListLock_);
        if (engine_.FrameSerial() == pushedFrame_) return false;
        pushedFrame_ = engine_.FrameSerial();
        // The frame is copied under the lock and painted outside it, so painting the spots does
        // not hold up the light thread.
        frame = engine_.Leds();
    }
    // The frame and the button table can differ in size; only the shorter length is painted.
    const size_t count = std::min(frame.size(), ledButtons_.size());
    for (size_t i = 0; i < count; ++i) {
        const LedSpot& button = ledButtons_[i];
        if (button.spot == nullptr || !button.control->IsVisible()) continue;
        button.spot->SetLight(SpotColour(frame[i]), frame[i].intensity, true);
    }
    PaintFrameExtras(frame);
    // Each spot invalidates itself when its light changes: the rest of the page stays as painted.
    return true;
}

void CTorvaneUSBDevice::SetLedColour(int index, uint32_t colour) {
    CriticalSection::Guard guard(ledListLock_);
    engine_.SetLed(index, UnpackEntry(colour));
}

uint32_t CTorvaneUSBDevice::GetLedColour(int index) {
    CriticalSection::Guard guard(ledListLock_);
    // A negative or too-large index gives 0, which reads the same as black at zero intensity.
    if (index < 0 || static_cast<size_t>(index) >= engine_.LedCount()) return 0;
    return PackEntry(engine_.Led(index));
}

size_t CTorvaneUSBDevice::LedCount() const {
    CriticalSection::Guard guard(ledListLock_);
    return engine_.LedCount();
}

std::vector<LedColour> CTorvaneUSBDevice::LedColours() const {
    CriticalSection::Guard guard(ledListLock_);
    return engine_.Leds();
}

// ---- Writes the derived pages supply ----

int32_t CTorvaneUSBDevice::ApplySettings(int, int) {
    // The base writes nothing and reports 0 (not queued); pages with a settings block override
    // this.
    return 0;
}

// ---- Key map and press marks ----

void CTorvaneUSBDevice::SetKeyMap(std::span<const uint8_t> map) {
    ledMap_.assign(map.begin(), map.end());
}

void CTorvaneUSBDevice::StepPressFade(int key, int mode) {
    CriticalSection::Guard guard(ledListLock_);
    engine_.StepPressFade(key, mode);
}

void CTorvaneUSBDevice::MarkPressedKeys() {
    CriticalSection::Guard guard(ledListLock_);
    engine_.MarkPressedKeys();
}

void CTorvaneUSBDevice::RotateMarks(bool left) {
    CriticalSection::Guard guard(ledListLock_);
    engine_.RotateMarks(left);
}

void CTorvaneUSBDevice::ClearPressMarks() {
    CriticalSection::Guard guard(ledListLock_);
    engine_.ClearPressMarks();
}

// ---- Function tabs ----

void CTorvaneUSBDevice::SelectTab(std::string_view name, int page) {
    CControlUI* control = FindPageControl(name);
    // A control without the "TabLayout" interface, or no control at all, leaves the tabs as they
    // are.
    auto* tabs = control != nullptr ? static_cast<CTabLayoutUI*>(control->GetInterface("TabLayout")) : nullptr;
    if (tabs != nullptr) tabs->SelectItem(page);
}

void CTorvaneUSBDevice::BindProfileSelector(const std::string& userFolder, const std::string& defaultProfilePath) {
    CControlUI* item = FindPageControl("DeviceProfileItem");
    profileSelector_ =
        item != nullptr ? static_cast<IProfileSelectorPanel*>(item->GetInterface(IProfileSelectorPanel::kInterfaceName))
                        : nullptr;
    // Without a selector, profileSelector_ stays null and ReloadProfileSelector later does
    // nothing.
    if (profileSelector_ == nullptr) return;
    profileSelector_->SetDeviceKind(DeviceKind());
    profileSelector_->SetFolders(userFolder, defaultProfilePath);
}

void CTorvaneUSBDevice::ReloadProfileSelector() {
    if (profileSelector_ == nullptr) return;
    profileSelector_->LoadProfileList();
    // After the reload, the page works on whatever profile the selector now has selected.
    SetCurrentProfile(profileSelector_->GetCurrentUUID());
}

void CTorvaneUSBDevice::SetFunctionTab(int tab) {
    functionTab_ = tab;
    const bool keyboardOrMouse = kind_ == kKindKeyboardCable || kind_ == kKindMouseCable;
    // Tabs 3 and 8 give function page 1, tab 5 page 2 and tab 9 page 4. Tab 4 gives page 3 only on
    // a keyboard or mouse by cable; everything else gives page 0.
    int functionPage = 0;
    if (tab == 3 || tab == 8) functionPage = 1;
    if (tab == 5) functionPage = 2;
    if (tab == 9) functionPage = 4;
    if (tab == 4 && keyboardOrMouse) functionPage = 3;
    SelectTab(kFunctionSwitch, functionPage);
    // The key-function switch changes only when the function switch is on its first page. For
    // example, tab 4 on a receiver mouse leaves the function page at 0 and sets key page 2, while
    // tab 4 on a cable mouse shows function page 3 and leaves the key switch alone.
    if (functionPage != 0) return;
    int keyPage = 0;
    if (tab == 2 || tab == 6) keyPage = 1;
    if (tab == 7 || tab == 4) keyPage = 2;
    SelectTab(kKeyFunctionSwitch, keyPage);
}

void CTorvaneUSBDevice::ShowSystemPageAndOptionTab(int tab) {
    constexpr int kSystemTab = 4;
    constexpr int kSystemPage = 3;
    if (tab == kSystemTab && (kind_ == kKindMouseReceiver || kind_ == kKindKeyboardReceiver)) {
        SelectTab(kFunctionSwitch, kSystemPage);
    }
    const std::string_view name = ProfileNames::OptionTab(tab);
    // A tab without an option name, or a control that is not a COptionUI, marks nothing; an option
    // already selected is not selected again.
    auto* option = name.empty() ? nullptr : dynamic_cast<COptionUI*>(FindPageControl(name));
    if (option != nullptr && !option->IsSelected()) option->Selected(true, false);
}

// ---- Light info ----

void CTorvaneUSBDevice::SetLightInfo(const LightInfoRecord& info) {
    {
        CriticalSection::Guard guard(ledListLock_);
        // A new mode starts without the marks and the ring of the one before.
        if (info.selectItem != lightInfo_.selectItem) engine_.ClearPressMarks();
        lightInfo_ = info;
    }
    // The wake comes after the lock is released, so the thread reads the new record on its next
    // pass.
    WakeLightThread();
}

LightInfoRecord CTorvaneUSBDevice::LightInfo() const {
    CriticalSection::Guard guard(ledListLock_);
    return lightInfo_;
}

LightSettings CTorvaneUSBDevice::CurrentLightSettings() const {
    CriticalSection::Guard guard(ledListLock_);
    LightSettings settings;
    // All fields come from one hold of the lock, so mode, speed and colour always belong to the
    // same record. effectOption becomes the direction.
    settings.mode = lightInfo_.selectItem;
    settings.brightness = lightInfo_.brightness;
    settings.speed = lightInfo_.speed;
    settings.direction = lightInfo_.effectOption;
    settings.multiColour = lightInfo_.multiColor;
    settings.red = lightInfo_.red;
    settings.green = lightInfo_.green;
    settings.blue = lightInfo_.blue;
    return settings;
}

void CTorvaneUSBDevice::SetAudioLightRecord(const AudioLightRecord& record) {
    audioLight_ = record;
    if (lightPanel_ != nullptr) lightPanel_->SetAudioLightInfo(record);
}

AudioLightRecord CTorvaneUSBDevice::GetAudioLightRecord(bool takeButtonColour) {
    // With a bound panel, the panel's current values replace the stored record; without one, the
    // last record set is returned.
    if (lightPanel_ != nullptr) audioLight_ = lightPanel_->GetAudioLightInfo(takeButtonColour);
    return audioLight_;
}

void CTorvaneUSBDevice::BindLightPanel() {
    CControlUI* item = FindPageControl("LightControlItem");
    lightPanel_ = item != nullptr ? static_cast<ILightPanel*>(item->GetInterface(ILightPanel::kInterfaceName)) : nullptr;
    if (lightPanel_ != nullptr) lightPanel_->SetDeviceKind(DeviceKind());
}

// ---- Main-window operations ----

void CTorvaneUSBDevice::BindIdentity(const SupportedDeviceRow& row) {
    identity_ = row;
    kind_ = row.kind;
    role_ = row.role;
}

void CTorvaneUSBDevice::SetHostLightControl(bool on) {
    // The flag is stored for every kind, but only a keyboard by cable hands the lighting over
    // right away. Switching it off sends nothing here.
    hostLightControl_ = on;
    if (on && kind_ == kKindKeyboardCable) channel_.HostLightControl();
}

void CTorvaneUSBDevice::PostToMainWindow(uint32_t msg, WParam wParam, LParam lParam) {
    // Until a main window is set, these messages are dropped.
    if (mainWindow_ != 0) PostMessage(mainWindow_, msg, wParam, lParam);
}

void CTorvaneUSBDevice::NotifySettingsReread(WParam activeProfile) {
    PostToMainWindow(UWM_SETTINGS_REREAD, activeProfile, 0);
}

void CTorvaneUSBDevice::NotifyStatusPolled(WParam firstParameter) {
    PostToMainWindow(UWM_STATUS_POLLED, firstParameter, 0);
}

void CTorvaneUSBDevice::NotifyStartUpdate(uint16_t productId, uint16_t firmwareVersion) {
    PostToMainWindow(UWM_START_UPDATE, productId, firmwareVersion);
}

void CTorvaneUSBDevice::NotifyLinkState(bool configurationRead) {
    PostToMainWindow(UWM_DEVICE_LINK_STATE, configurationRead ? 1 : 0, 0);
}

// ---- The common lighting ----

void CTorvaneUSBDevice::ShowCommonFrame(const LedColour& frame) {
    {
        CriticalSection::Guard guard(ledListLock_);
        // The picture takes the frame first, so it updates even when the device below is not sent
        // anything.
        for (size_t zone = 0; zone < engine_.LedCount(); ++zone) engine_.SetLed(static_cast<int>(zone), frame);
    }
    if (!channel_.IsConnected() || channel_.IsDongleMode() || !hostLightControl_) return;
    std::vector<uint8_t> bytes = CommonHostFrame();
    // A page with no LEDs gives an empty frame, which is never submitted.
    if (!bytes.empty()) CommonFrameStream().Submit(std::move(bytes));
}

std::vector<uint8_t> CTorvaneUSBDevice::CommonHostFrame() const {
    CriticalSection::Guard guard(ledListLock_);
    std::vector<uint8_t> frame;
    frame.reserve(3 * engine_.LedCount());
    for (const LedColour& led : engine_.Leds()) {
        for (const uint8_t channel : {led.red, led.green, led.blue}) {
            // Each channel is scaled by intensity / 256. For example, red 200 at intensity 128
            // gives 25600 >> 8 = 100, and at intensity 255 it gives 199, so full intensity never
            // quite reaches the channel's value.
            frame.push_back(static_cast<uint8_t>(channel * led.intensity >> 8));
        }
    }
    return frame;
}

}  // namespace p905
