/*
 * Builds and drives the settings page of a mouse: controls are found by name, light mode names
 * come from a JSON list, and the device's configuration and settings block are read on a worker
 * and shown. Data flows one way in a loop: the profile or a device read fills settings_,
 * RefreshPanels shows settings_ in the controls, and each handler edits settings_ and calls
 * Commit, which stores the profile and queues a settings block on writer_. refreshing_ is raised
 * while the page sets its own controls, so the notifications this causes are ignored. The
 * information block's sensor id decides how a DPI stage's value is stored and how far the sliders
 * reach.
 */
#include "device/models/CTorvaneMouseDevice.h"

#include <algorithm>
#include <cstdlib>

#include "device/hid/DeviceKinds.h"
#include "device/models/ILightPanel.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfileNames.h"
#include "ui/controls/CComboUI.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {
namespace {

// BindControls adds a stage or option number to these prefixes, so stage 2's slider is named
// DPI_slider_2; OnIndexed splits a sender's name into the same prefix and number to route it.
constexpr std::string_view kSlider = "DPI_slider_";
constexpr std::string_view kEdit = "DPI_edit_";
constexpr std::string_view kEnable = "DPI_enable_check_";
constexpr std::string_view kSelect = "DPI_select_check_";
constexpr std::string_view kColour = "DPI_color_option_";
constexpr std::string_view kLayout = "DPI_layout_";
constexpr std::string_view kPollingRate = "polling_rate_option_";
constexpr std::string_view kLiftOff = "Silent_Altitude_option_";
constexpr std::string_view kAngle = "Linear_Calibration_option_";
constexpr std::string_view kRipple = "Ripple_option_";
constexpr std::string_view kDebounceCombo = "Anti_Shake_combo_timeSelect";
// The order of these combos must match the fields that SleepField returns for the same index.
constexpr std::array<std::string_view, 4> kSleepCombos = {"ble_sleep1_combo", "ble_sleep2_combo",
                                                          "device_sleep1_combo", "device_sleep2_combo"};
constexpr std::string_view kPointerSpeed = "pointer_speed_slider";
constexpr std::string_view kPointerPrecision = "pointer_precision_check";
constexpr std::string_view kScrollPage = "scrolls_page_check";
constexpr std::string_view kScrollSpeed = "scroll_speed_slider";
constexpr std::string_view kDoubleClick = "double_click_slider";

// The light modes of the mouse's settings block.
std::vector<uint8_t> MouseLightModes() {
    std::vector<uint8_t> modes;
    // The list holds every mode from 0 through kMaxLightMode inclusive; a maximum of 3 gives {0,
    // 1, 2, 3}.
    for (uint8_t m = 0; m <= MouseSettingsBlock::kMaxLightMode; ++m) modes.push_back(m);
    return modes;
}

// The sleep time a sleep combo (in kSleepCombos order) shows and sets.
uint16_t MouseSystemRecord::*SleepField(size_t i) {
    constexpr std::array<uint16_t MouseSystemRecord::*, 4> kFields = {
        &MouseSystemRecord::bleSleep1, &MouseSystemRecord::bleSleep2, &MouseSystemRecord::deviceSleep1,
        &MouseSystemRecord::deviceSleep2};
    // An index past the end is clamped to the last entry, so any i of 3 or more selects
    // deviceSleep2.
    return kFields[std::min(i, kFields.size() - 1)];
}

void SelectOption(COptionUI* option, bool selected) {
    // The option is touched only when its state differs from the one wanted, and a control that
    // was not found (null) is skipped.
    if (option != nullptr && option->IsSelected() != selected) option->Selected(selected, false);
}

// The option of a group to show: the stored value when it names one, else 0.
template <size_t N>
void ShowOptionGroup(const std::array<COptionUI*, N>& options, int value) {
    // A stored value outside 0..N-1 selects option 0: with N = 2, both a value of 3 and a value of
    // -1 show the first option.
    const size_t chosen = value >= 0 && value < static_cast<int>(N) ? static_cast<size_t>(value) : 0;
    for (size_t i = 0; i < N; ++i) SelectOption(options[i], i == chosen);
}

void SetSlider(CSliderUI* slider, int value) {
    if (slider != nullptr) slider->SetValue(value);
}

}  // namespace

// writer_ is given two callbacks. The first turns a queued block into a device write. The second
// reports the result to OnWritten.
CTorvaneMouseDevice::CTorvaneMouseDevice()
    : supportedLightModes_(MouseLightModes()),
      writer_([this](const SettingsWriter::Block& block) {
                  MouseSettingsBlock::Bytes bytes{};
                  // A shorter block leaves the rest of the fixed-size array zeroed; a longer one
                  // is cut to the array's size.
                  std::copy_n(block.bytes.begin(), std::min(block.bytes.size(), bytes.size()), bytes.begin());
                  // ApplySettings queues a block at offset slot * kStride, and this division turns
                  // the offset back into the slot: slot 2 becomes offset 2 * kStride, which gives
                  // 2 again.
                  return WriteSettingsBlock(bytes, static_cast<int>(block.offset / MouseSettingsBlock::kStride));
              },
              [this](int32_t result, uint64_t) { OnWritten(result); }) {
    SetDeviceKind(kKindMouseCable);
    SetModelFolder(kModelFolder);
    SetLedCount(kLedCount);
    SetLightSetIndex(kLightSetIndex);
    lightListPath_ = ProfileFolders::DefaultDataFolder() + kLightListFile;
    // No button is tied to a key until TakeConfiguration finds the default button codes in the key
    // block.
    buttonKeys_.fill(kNoKey);
    profile_.SetDeviceIndex(0);
    profile_.SetDefaultProfilePath(ProfileFolders::DefaultProfilePath(kModelFolder));
    MapHandlers();
}

CTorvaneMouseDevice::~CTorvaneMouseDevice() {
    // The writer's callbacks capture this, so the writer is stopped while the object is still
    // complete, before the threads are stopped.
    writer_.Stop();
    StopThreads();
}

void* CTorvaneMouseDevice::GetInterface(std::string_view name) {
    // The name match ignores case; any other name goes to the base class lookup.
    if (Text::EqualsIgnoreCase(name, "TorvaneMouseDevice")) return this;
    return CTorvaneUSBDevice::GetInterface(name);
}

// ---- Page set-up ----

bool CTorvaneMouseDevice::BuildSkin(CPaintManagerUI& manager, IDialogBuilderCallback* callback,
                                    std::vector<std::string>* skipped) {
    CDialogBuilder builder;
    const bool built = builder.Create(kSkinFile, callback, &manager, this) != nullptr;
    // The skipped elements are reported even when the build fails.
    if (skipped != nullptr) *skipped = builder.GetSkippedElements();
    return built;
}

void CTorvaneMouseDevice::SetFunctionTab(int tab) {
    CTorvaneUSBDevice::SetFunctionTab(tab);
    ShowSystemPageAndOptionTab(tab);
}

// ApplyDpiRanges and RefreshPanels run after BindControls because they set ranges and values on
// the controls it finds. The page opens on function tab 2.
void CTorvaneMouseDevice::InitPage() {
    BindKeyButtons();
    BindControls();
    BindLightPanel();
    LoadConfigFiles();
    BindKeyPanel();
    // The mouse tells the user why a 51st macro is refused.
    BindMacroPanel(true);
    BindApplyControls();
    BindLogo();
    InitProfileSelector();
    ApplyDpiRanges();
    SetFunctionTab(2);
    RefreshPanels();
}

void CTorvaneMouseDevice::BindControls() {
    auto find = [this](std::string_view name) { return FindPageControl(name); };
    auto named = [](std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); };
    // A control that is missing or has the wrong type is stored as null, because dynamic_cast
    // returns null for it. Every user of these pointers checks for null.
    for (int i = 0; i < kStages; ++i) {
        StageControls& c = stageControls_[static_cast<size_t>(i)];
        c.slider = dynamic_cast<CSliderUI*>(find(named(kSlider, i)));
        c.edit = dynamic_cast<CEditUI*>(find(named(kEdit, i)));
        c.enable = dynamic_cast<COptionUI*>(find(named(kEnable, i)));
        c.select = dynamic_cast<COptionUI*>(find(named(kSelect, i)));
        c.colour = find(named(kColour, i));
        c.layout = find(named(kLayout, i));
    }
    for (int i = 0; i < kPollingRateOptions; ++i) {
        pollingOptions_[static_cast<size_t>(i)] = dynamic_cast<COptionUI*>(find(named(kPollingRate, i)));
    }
    // Lift-off, angle and ripple each have two options, matching the number < 2 checks in
    // OnOption.
    for (int i = 0; i < 2; ++i) {
        liftOffOptions_[static_cast<size_t>(i)] = dynamic_cast<COptionUI*>(find(named(kLiftOff, i)));
        angleOptions_[static_cast<size_t>(i)] = dynamic_cast<COptionUI*>(find(named(kAngle, i)));
        rippleOptions_[static_cast<size_t>(i)] = dynamic_cast<COptionUI*>(find(named(kRipple, i)));
    }
    debounceCombo_ = dynamic_cast<CComboUI*>(find(kDebounceCombo));
    for (size_t i = 0; i < kSleepCombos.size(); ++i) sleepCombos_[i] = dynamic_cast<CComboUI*>(find(kSleepCombos[i]));
    pointerSpeed_ = dynamic_cast<CSliderUI*>(find(kPointerSpeed));
    pointerPrecision_ = dynamic_cast<COptionUI*>(find(kPointerPrecision));
    scrollPage_ = dynamic_cast<COptionUI*>(find(kScrollPage));
    scrollSpeed_ = dynamic_cast<CSliderUI*>(find(kScrollSpeed));
    doubleClick_ = dynamic_cast<CSliderUI*>(find(kDoubleClick));
}

void CTorvaneMouseDevice::MapHandlers() {
    // These five message types all go through OnIndexed, which sorts them by the sender's name and
    // the message type.
    auto indexed = [this](TNotifyUI& msg) { OnIndexed(msg); };
    MapNotify(DUI_MSGTYPE_VALUECHANGED, indexed);
    MapNotify(DUI_MSGTYPE_MOVEVALUECHANGED, indexed);
    MapNotify(DUI_MSGTYPE_SELECTCHANGED, indexed);
    MapNotify(DUI_MSGTYPE_RETURN, indexed);
    MapNotify(DUI_MSGTYPE_KILLFOCUS, indexed);
    MapNotify(DUI_MSGTYPE_ITEMSELECT, [this](TNotifyUI& msg) {
        // The macro panel and then the key panel get the first chance at a combo selection;
        // OnCombo sees it only when neither panel takes it.
        if (!OfferToMacroPanel(msg) && !OfferToKeyPanel(msg)) OnCombo(msg.pSender);
    });
    MapNotify(DUI_MSGTYPE_ITEMACTIVATE, [this](TNotifyUI& msg) { OfferToMacroPanel(msg); });
    MapNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI& msg) { OnClick(msg); });
}

void CTorvaneMouseDevice::OnIndexed(TNotifyUI& msg) {
    // Notifications raised while the page sets its own controls (refreshing_) are dropped, so
    // showing a value never writes it back to the device.
    if (refreshing_ || msg.pSender == nullptr || OfferToMacroPanel(msg) || OfferToKeyPanel(msg)) return;
    const std::string& type = msg.sType;
    const IndexedName name = Text::SplitIndexedName(msg.pSender->GetName());
    auto is = [&name](std::string_view prefix) { return Text::EqualsIgnoreCase(name.prefix, prefix); };
    // Only numbers 0..kStages-1 name a stage; other numbers can still match the option groups
    // further down.
    const bool stage = name.number >= 0 && name.number < kStages;
    // VALUECHANGED ends a drag and is the only one that commits; MOVEVALUECHANGED only updates the
    // edit's preview.
    if (stage && is(kSlider) && (type == DUI_MSGTYPE_VALUECHANGED || type == DUI_MSGTYPE_MOVEVALUECHANGED)) {
        OnStageSlider(name.number, type == DUI_MSGTYPE_VALUECHANGED);
    } else if (stage && is(kEdit) && (type == DUI_MSGTYPE_RETURN || type == DUI_MSGTYPE_KILLFOCUS)) {
        OnStageEdit(name.number);
    } else if (stage && is(kEnable) && type == DUI_MSGTYPE_SELECTCHANGED) {
        OnStageEnable(name.number);
    } else if (stage && is(kSelect) && type == DUI_MSGTYPE_SELECTCHANGED) {
        OnStageSelect(name.number);
    } else if (type == DUI_MSGTYPE_SELECTCHANGED && name.number >= 0 &&
               (is(kPollingRate) || is(kLiftOff) || is(kAngle) || is(kRipple))) {
        auto* option = dynamic_cast<COptionUI*>(msg.pSender);
        // An option turning off is ignored, so only the option being chosen writes a value.
        if (option != nullptr && option->IsSelected()) OnOption(name.prefix, name.number);
    } else if (type == DUI_MSGTYPE_SELECTCHANGED && name.number < 0 && msg.pSender->GetName().ends_with("_Op_tab")) {
        OnOptionTab(msg.pSender);
    } else {
        // Anything else is offered to the host settings, which ignore senders they do not own.
        OnHostSetting(msg.pSender, type);
    }
}

void CTorvaneMouseDevice::OnOptionTab(CControlUI* sender) {
    auto* option = dynamic_cast<COptionUI*>(sender);
    if (option == nullptr || !option->IsSelected()) return;
    // A name that matches none of the tab names leaves the current tab as it is.
    for (int n = 1; n <= ProfileNames::kOptionTabCount; ++n) {
        if (Text::EqualsIgnoreCase(sender->GetName(), ProfileNames::OptionTab(n))) SetFunctionTab(n);
    }
}

// ---- Profile ----

void CTorvaneMouseDevice::TakeProfileIntoPage() {
    // Only settings_ and the key list are filled here; the controls are not updated.
    keys_ = profile_.GetKeyList();
    HideKeyPanel();  // the key it shows belongs to the profile before
    LoadLightInfo();
    settings_.stages = profile_.GetDpiStages();
    // A profile with more stages than the settings block can hold is cut down to kStageCount.
    if (settings_.stages.size() > MouseSettingsBlock::kStageCount) settings_.stages.resize(MouseSettingsBlock::kStageCount);
    settings_.activeStage = profile_.GetActiveDpiStage();
    settings_.system = profile_.GetMouseSystem();
}

void CTorvaneMouseDevice::LoadLightInfo() {
    settings_.light = profile_.GetLightInfo();
    // The base class setter is called rather than this class's override, so the value just read
    // from the profile is not written back into it.
    CTorvaneUSBDevice::SetLightInfo(settings_.light);
}

void CTorvaneMouseDevice::SetLightInfo(const LightInfoRecord& info) {
    // The override keeps settings_, the profile and the base class holding the same light
    // information.
    settings_.light = info;
    profile_.SetLightInfo(info);
    CTorvaneUSBDevice::SetLightInfo(info);
}

// A file, member or element that is missing leaves the list as it was.
void CTorvaneMouseDevice::LoadConfigFiles() {
    const Json::Value document = JsonDocument::LoadJsonDocument(lightListPath_);
    const Json::Value& lists = document.isObject() ? document["DefaultLightName"] : Json::Value::nullSingleton();
    // A negative light set index is treated as 0; an index of 1 picks the second inner array of
    // DefaultLightName.
    const auto index = static_cast<Json::ArrayIndex>(std::max(GetLightSetIndex(), 0));
    if (!lists.isArray() || index >= lists.size() || !lists[index].isArray()) return;
    std::vector<std::string> names;
    std::vector<bool> visible;
    for (const Json::Value& mode : lists[index]) {
        // Entries that are not objects are skipped, so names and visible stay the same length. A
        // missing LightName gives an empty name, and a missing or non-bool visible counts as
        // visible.
        if (!mode.isObject()) continue;
        names.push_back(mode["LightName"].isString() ? mode["LightName"].asString() : std::string());
        visible.push_back(!mode["visible"].isBool() || mode["visible"].asBool());
    }
    lightModeNames_ = names;
    if (ILightPanel* panel = LightPanel(); panel != nullptr) panel->SetModeList(names, visible, kLightLevels, kLightLevels);
}

void CTorvaneMouseDevice::StoreSettingsInProfile() {
    profile_.SetLightInfo(settings_.light);
    profile_.SetDpiStages(settings_.stages);
    profile_.SetActiveDpiStage(settings_.activeStage);
    profile_.SetMouseSystem(settings_.system);
}

void CTorvaneMouseDevice::Commit() {
    // The profile is stored first, then the block is queued for slot 0 with active profile 0.
    StoreSettingsInProfile();
    StoreProfile();
    ApplySettings(0, 0);
}

// ---- Device reads ----

void CTorvaneMouseDevice::Connect() {
    // The device reads run through ReadOnWorker, and the step they return carries copies of both
    // reads into OnConnectRead. The settings are read only when the configuration read completed.
    ReadOnWorker(writer_, [this, row = Identity()]() -> UiStep {
        const ConfigurationRead configuration = ReadConfigurationFromDevice(row);
        const SettingsRead settings = configuration.complete ? ReadSettingsFromDevice() : SettingsRead{};
        return [this, configuration, settings] { OnConnectRead(configuration, settings); };
    });
}

// The steps in Connect's order: configuration, profile, settings, panels,
// light thread.
void CTorvaneMouseDevice::OnConnectRead(const ConfigurationRead& configuration, const SettingsRead& settings) {
    // The configuration goes in before the profile loads. Settings from the device are then taken
    // only if the configuration was complete, and they replace the profile's values and are stored
    // back into it.
    const bool configured = TakeConfiguration(configuration);
    LoadProfile();
    if (configured) TakeSettings(settings);
    RefreshPanels();
    StartLightThread();
}

void CTorvaneMouseDevice::ReloadSettings() {
    FetchSettings();
    RefreshPanels();
}

bool CTorvaneMouseDevice::ReadConfiguration() {
    return TakeConfiguration(ReadConfigurationFromDevice(Identity()));
}

int32_t CTorvaneMouseDevice::FetchSettings() {
    return TakeSettings(ReadSettingsFromDevice());
}

// Touches only the channel and posts its messages, so it may run on the worker.
CTorvaneMouseDevice::ConfigurationRead CTorvaneMouseDevice::ReadConfigurationFromDevice(const SupportedDeviceRow& row) {
    ConfigurationRead read;
    CDeviceChannel& channel = Channel();
    // Each step that fails returns a read whose complete flag is false; infoRead is set as soon as
    // the information block has been read.
    channel.SetSuspended(false);
    if (!channel.IsConnected()) return read;
    if (channel.IsDongleMode() && !channel.QueryLink()) return read;
    channel.StartTransfer();
    if (channel.ReadDeviceInfo(read.info) != CDeviceChannel::kOk) return read;
    read.infoRead = true;
    if (!read.info.IsInitialised()) {
        // A block that is not initialised is taken over only when its layout version is 0 and it
        // has a signature. Otherwise the link is reported down.
        if (read.info.LayoutVersion() != 0 || !read.info.HasSignature()) {
            NotifyLinkState(false);
            return read;
        }
        // Byte 7 gets the initialised layout and the block is written back before the read goes
        // on.
        read.info.bytes[7] = DeviceInfoBlock::kInitialisedLayout;
        channel.WriteDeviceInfo(read.info);
    }
    NotifyLinkState(true);
    if (row.vendorId == kFirmwareCheckedVendor && row.productId == kFirmwareCheckedProduct) {
        // Only one vendor and product pair reports its version for a firmware update check.
        NotifyStartUpdate(row.productId, channel.LiveInterface().VersionNumber());
    }
    // The key block holds three bytes per key, so 8 keys need a block size of 24.
    if (!channel.SetBlockSize(static_cast<uint16_t>(3 * read.info.KeyCount()))) return read;
    if (channel.ReadKeyBlock(read.keys.data()) != CDeviceChannel::kOk) return read;
    channel.EndTransfer();
    read.complete = true;
    return read;
}

// The information block is kept even when the read stopped after it (the
// device's reinitialisation writes it back).
bool CTorvaneMouseDevice::TakeConfiguration(const ConfigurationRead& read) {
    if (read.infoRead) InfoBlock() = read.info;
    if (!read.complete) return false;
    KeyBlock() = read.keys;
    const int keyCount = read.info.KeyCount();
    // Each standard button is mapped to the first key whose three bytes equal that button's
    // default code. If button 0's code is found at bytes 12..14, its key is 4. A button with no
    // match keeps kNoKey.
    buttonKeys_.fill(kNoKey);
    for (int button = 0; button < kStandardButtons; ++button) {
        const auto& code = kDefaultButtonCodes[static_cast<size_t>(button)];
        for (int k = 0; k < keyCount && k < kMaxKeys; ++k) {
            if (std::equal(code.begin(), code.end(), read.keys.begin() + 3 * k)) {
                buttonKeys_[static_cast<size_t>(button)] = static_cast<uint8_t>(k);
                break;
            }
        }
    }
    // The sensor id in the new information block sets the DPI ranges.
    ApplyDpiRanges();
    return true;
}

CTorvaneMouseDevice::SettingsRead CTorvaneMouseDevice::ReadSettingsFromDevice() {
    SettingsRead read;
    read.read = ReadActiveSettings(read.block, MouseSettingsBlock::kStride, read.index, Channel().IsDongleMode());
    return read;
}

int32_t CTorvaneMouseDevice::TakeSettings(const SettingsRead& read) {
    // previousLight_ is saved even when the read failed, and settings_ is then left as it was.
    previousLight_ = settings_.light;
    if (!read.read) return 0;
    activeProfileIndex_ = read.index;
    MouseSettingsBlock::Bytes block = read.block;
    // The kCleared byte is zeroed before the block is kept and applied.
    block[MouseSettingsBlock::kCleared] = 0;
    settingsBlock_ = block;
    // Apply decodes the block into settings_ using the supported light modes. The result goes to
    // the light base class and is then stored in the profile.
    MouseSettingsBlock::Apply(block, supportedLightModes_, settings_);
    CTorvaneUSBDevice::SetLightInfo(settings_.light);
    StoreSettingsInProfile();
    StoreProfile();
    return 1;
}

// ---- Device writes ----

int32_t CTorvaneMouseDevice::ApplySettings(int slot, int activeProfile) {
    // When the channel is not connected, or the slot is negative, nothing is queued and 0 is
    // returned.
    if (!Channel().IsConnected() || slot < 0) return 0;
    const MouseSettingsBlock::Bytes block = MouseSettingsBlock::Build(settings_, static_cast<uint8_t>(activeProfile));
    writer_.Submit(std::vector<uint8_t>(block.begin(), block.end()),
                   static_cast<uint32_t>(slot) * MouseSettingsBlock::kStride);
    return 1;
}

std::function<int32_t()> CTorvaneMouseDevice::PrepareSettingsWrite() {
    // The block is built now from the current settings, so the returned function writes that
    // snapshot to slot 0 whenever it is called.
    const MouseSettingsBlock::Bytes block = MouseSettingsBlock::Build(settings_, 0);
    return [this, block] { return WriteSettingsBlock(block, 0); };
}

int32_t CTorvaneMouseDevice::WriteSettingsBlock(const MouseSettingsBlock::Bytes& block, int slot) {
    CDeviceChannel& channel = Channel();
    // Through the receiver every step needs the mouse at the other end.
    auto reachable = [&channel] {
        return channel.IsConnected() && (!channel.IsDongleMode() || channel.QueryLink());
    };
    if (!reachable()) return 0;
    channel.StartTransfer();
    if (!reachable()) return 0;
    if (channel.WriteSettings(block.data(), MouseSettingsBlock::kSize,
                              static_cast<uint32_t>(slot) * MouseSettingsBlock::kStride) != CDeviceChannel::kOk) {
        return 0;
    }
    if (!reachable()) return 0;
    channel.EndTransfer();
    return 1;
}

void CTorvaneMouseDevice::OnWritten(int32_t result) {
    lastWriteResult_ = result;
    if (result != 1) DebugOutput::Write("mouse settings write failed\n");
}

int32_t CTorvaneMouseDevice::ReinitialiseDevice() {
    CDeviceChannel& channel = Channel();
    channel.SetSuspended(false);
    // Byte 7 is marked initialised, as in the configuration read path, and the whole block is
    // written. On kOk the connect timer is armed so the device is read again after
    // kConnectDelayMs.
    InfoBlock().bytes[7] = DeviceInfoBlock::kInitialisedLayout;
    const int32_t result = channel.WriteDeviceInfo(InfoBlock());
    if (result == CDeviceChannel::kOk) ArmEntryTimer(kConnectTimerId, kConnectDelayMs);
    return result;
}

// ---- Status ----

bool CTorvaneMouseDevice::CheckLink() {
    CDeviceChannel& channel = Channel();
    // Only a connected dongle with a live link counts; a cable connection returns false.
    return channel.IsConnected() && channel.IsDongleMode() && channel.QueryLink();
}

void CTorvaneMouseDevice::PollStatus() {
    CDeviceChannel& channel = Channel();
    // Polling does nothing while paused, disconnected or without a link. Two status bytes are
    // read, and byte 3 is set to 1 for dongle mode and 0 for cable.
    if (!channel.IsConnected() || statusPollPaused_ || !channel.QueryLink()) return;
    IBatteryDisplay::Status status{};
    if (channel.ReadStatus(status.data(), 2, 0) != CDeviceChannel::kOk) return;
    status[3] = channel.IsDongleMode() ? 1 : 0;
    PostStatus(status);
}

// ---- Sync notifications ----

void CTorvaneMouseDevice::HandleSyncNotification(uint16_t code, bool fromCable) {
    // The high byte of the code picks the kind of sync. The pending flags are consumed by the next
    // RefreshPanels.
    const auto high = static_cast<uint8_t>(code >> 8);
    if (high == kSyncProfile || high == kSyncProfileAndStage) syncProfilePending_ = true;
    if (high == kSyncProfileAndStage) syncStagePending_ = true;
    CTorvaneUSBDevice::HandleSyncNotification(code, fromCable);
}

// ---- Showing the page ----

void CTorvaneMouseDevice::ApplyDpiRanges() {
    const uint16_t sensor = InfoBlock().SensorId();
    // Sensor 0x8925 has a fixed index limit. Sensor 0x3104 allows the step count minus 10, floored
    // at 0, so 50 steps gives 40. Other sensors get -1, which leaves the slider ranges as they
    // are.
    if (sensor == DpiScale::kSensor8925) dpiIndexMax_ = DpiScale::kMaxIndex8925;
    else if (sensor == DpiScale::kSensor3104) dpiIndexMax_ = std::max(InfoBlock().DpiStepCount() - 10, 0);
    else dpiIndexMax_ = -1;
    for (StageControls& c : stageControls_) {
        if (c.slider != nullptr && dpiIndexMax_ >= 0) {
            c.slider->SetMinValue(0);
            c.slider->SetMaxValue(dpiIndexMax_);
        }
        if (c.edit != nullptr) {
            c.edit->SetMinValue(0);
            // Edits always accept 0..kEditMax, whatever the sensor.
            c.edit->SetMaxValue(kEditMax);
        }
    }
}

int CTorvaneMouseDevice::StageIndex(int stage) const {
    // A stage that does not exist shows index 0.
    if (stage < 0 || stage >= static_cast<int>(settings_.stages.size())) return 0;
    const DpiStage& s = settings_.stages[static_cast<size_t>(stage)];
    // The 0x8925 sensor keeps X and Y as one byte each; byte 2 is shown.
    int index = InfoBlock().SensorId() == DpiScale::kSensor8925 ? (s.dpiX & 0xFF) : s.dpiX;
    if (dpiIndexMax_ >= 0) index = std::min(index, dpiIndexMax_);
    const CSliderUI* slider = stageControls_[static_cast<size_t>(stage)].slider;
    // With no sensor limit, the index is kept within the slider's own range.
    if (dpiIndexMax_ < 0 && slider != nullptr) index = std::clamp(index, slider->GetMinValue(), slider->GetMaxValue());
    return index;
}

void CTorvaneMouseDevice::SetStageIndex(int stage, int index) {
    if (stage < 0 || stage >= kStages) return;
    // Setting a stage past the end grows the list to include it, adding default stages on the way.
    if (static_cast<size_t>(stage) >= settings_.stages.size()) settings_.stages.resize(static_cast<size_t>(stage) + 1);
    DpiStage& s = settings_.stages[static_cast<size_t>(stage)];
    if (InfoBlock().SensorId() == DpiScale::kSensor8925) {
        // On the 0x8925 sensor the index goes into both bytes, so 18 is stored as 0x1212, the form
        // that StageIndex reads back.
        const auto byte = static_cast<uint16_t>(std::clamp(index, 0, 0xFF));
        s.dpiX = static_cast<uint16_t>(byte | byte << 8);
    } else {
        s.dpiX = static_cast<uint16_t>(std::clamp(index, 0, 0xFFFF));
    }
}

void CTorvaneMouseDevice::ShowStageEdit(int stage, int index) {
    CEditUI* edit = stageControls_[static_cast<size_t>(stage)].edit;
    // The edit shows the resolution that the index stands for on the current scale, clamped to the
    // edit's range.
    if (edit != nullptr) edit->SetText(std::to_string(std::clamp(Scale().Resolution(index), 0, kEditMax)));
}

void CTorvaneMouseDevice::ShowStage(int stage) {
    const StageControls& c = stageControls_[static_cast<size_t>(stage)];
    // A stage beyond the list hides its layout, and none of its controls are set.
    const bool present = stage < static_cast<int>(settings_.stages.size());
    if (c.layout != nullptr) c.layout->SetVisible(present);
    if (!present) return;
    const DpiStage& s = settings_.stages[static_cast<size_t>(stage)];
    const int index = StageIndex(stage);
    SetSlider(c.slider, index);
    ShowStageEdit(stage, index);
    const bool active = stage == settings_.activeStage;
    // The active stage always shows as enabled, and its enable box is disabled so it cannot be
    // switched off.
    SelectOption(c.enable, s.enabled != 0 || active);
    if (c.enable != nullptr) c.enable->SetEnabled(!active);
    SelectOption(c.select, active);
    if (c.colour != nullptr) {
        // The stage colour is shown fully opaque.
        c.colour->SetBkColor(0xFF000000u | uint32_t{s.red} << 16 | uint32_t{s.green} << 8 | s.blue);
    }
}

void CTorvaneMouseDevice::RefreshPanels() {
    // exchange(false) consumes the flag so each sync is taken once. A stage the device reports
    // outside kStages is ignored, but the profile is still stored.
    if (syncStagePending_.exchange(false)) {
        // The device's own DPI button: its stage is the page's now.
        const int stage = ActiveDpiStage();
        if (stage < kStages) settings_.activeStage = stage;
        profile_.SetActiveDpiStage(settings_.activeStage);
        StoreProfile();
    }
    if (syncProfilePending_.exchange(false)) activeProfileIndex_ = static_cast<uint8_t>(ActiveProfile());
    // Raised around all the control updates below so that their notifications do nothing.
    refreshing_ = true;
    for (int i = 0; i < kStages; ++i) ShowStage(i);
    const MouseSystemRecord& system = settings_.system;
    // Report rates 0-4 name the five options; anything else shows the first.
    ShowOptionGroup(pollingOptions_, system.reportRateStage);
    ShowOptionGroup(liftOffOptions_, system.silentAltitude);
    ShowOptionGroup(angleOptions_, system.linearCalibration);
    ShowOptionGroup(rippleOptions_, system.ripple);
    // The debounce time is the combo's item index, and it is selected only when that item exists.
    if (debounceCombo_ != nullptr && system.keyDebounceTime < debounceCombo_->GetCount()) {
        debounceCombo_->SelectItem(system.keyDebounceTime, false, false);
    }
    for (size_t i = 0; i < sleepCombos_.size(); ++i) {
        CComboUI* combo = sleepCombos_[i];
        if (combo == nullptr) continue;
        // A sleep combo selects the item whose user data equals the stored number; when no item
        // matches, the selection is left as it was.
        const std::string wanted = std::to_string(system.*SleepField(i));
        for (int item = 0; item < combo->GetCount(); ++item) {
            if (combo->GetItemAt(item)->GetUserData() == wanted) combo->SelectItem(item, false, false);
        }
    }
    SetSlider(pointerSpeed_, system.mouseSpeed);
    SetSlider(scrollSpeed_, system.wheelScrollLines);
    SetSlider(doubleClick_, system.doubleClickTime);
    SelectOption(pointerPrecision_, system.pointerPrecision != 0);
    SelectOption(scrollPage_, system.scrollPage != 0);
    if (ILightPanel* panel = LightPanel(); panel != nullptr) panel->ShowLightInfo(settings_.light);
    refreshing_ = false;
    Invalidate();
}

// ---- Handlers ----

void CTorvaneMouseDevice::OnStageSlider(int stage, bool final) {
    CSliderUI* slider = stageControls_[static_cast<size_t>(stage)].slider;
    if (slider == nullptr) return;
    // While dragging, only the edit follows the slider; the stage is set and committed only on the
    // final value.
    ShowStageEdit(stage, slider->GetValue());
    if (!final) return;
    SetStageIndex(stage, slider->GetValue());
    Commit();
}

void CTorvaneMouseDevice::OnStageEdit(int stage) {
    const StageControls& c = stageControls_[static_cast<size_t>(stage)];
    if (c.edit == nullptr) return;
    const std::string text = c.edit->GetText();
    // Text that is not a number parses as 0. The value is clamped to the edit's range, turned into
    // an index, and limited like StageIndex limits it.
    const long typed = std::strtol(text.c_str(), nullptr, 10);
    const int resolution = static_cast<int>(std::clamp<long>(typed, 0, kEditMax));
    int index = Scale().Index(resolution);
    if (dpiIndexMax_ >= 0) index = std::min(index, dpiIndexMax_);
    else if (c.slider != nullptr) index = std::clamp(index, c.slider->GetMinValue(), c.slider->GetMaxValue());
    // The comparison is made before SetStageIndex, against the stage as currently stored.
    const bool changed = index != StageIndex(stage);
    // The edit is rewritten to the resolution of the chosen index even when nothing changed, so
    // typed values snap to the scale.
    refreshing_ = true;
    SetSlider(c.slider, index);
    ShowStageEdit(stage, index);
    refreshing_ = false;
    if (!changed) return;
    SetStageIndex(stage, index);
    Commit();
}

void CTorvaneMouseDevice::SetStageColour(int stage, uint32_t argb) {
    // Unlike SetStageIndex, a colour for a stage that does not exist is dropped; the list is not
    // grown.
    if (stage < 0 || stage >= static_cast<int>(settings_.stages.size()) || stage >= kStages) return;
    DpiStage& s = settings_.stages[static_cast<size_t>(stage)];
    // The alpha byte of argb is discarded.
    s.red = static_cast<uint8_t>(argb >> 16);
    s.green = static_cast<uint8_t>(argb >> 8);
    s.blue = static_cast<uint8_t>(argb);
    ShowStage(stage);
    Commit();
}

uint32_t CTorvaneMouseDevice::StageColour(int stage) const {
    // A missing stage reports kNoPaletteColour.
    if (stage < 0 || stage >= static_cast<int>(settings_.stages.size())) return ILightPanel::kNoPaletteColour;
    const DpiStage& s = settings_.stages[static_cast<size_t>(stage)];
    return ILightPanel::OpaqueColour(s.red, s.green, s.blue);
}

void CTorvaneMouseDevice::OnStageEnable(int stage) {
    const StageControls& c = stageControls_[static_cast<size_t>(stage)];
    if (c.enable == nullptr || stage >= static_cast<int>(settings_.stages.size())) return;
    settings_.stages[static_cast<size_t>(stage)].enabled = c.enable->IsSelected() ? 1 : 0;
    Commit();
}

void CTorvaneMouseDevice::OnStageSelect(int stage) {
    const StageControls& c = stageControls_[static_cast<size_t>(stage)];
    if (c.select == nullptr || stage >= static_cast<int>(settings_.stages.size())) return;
    // Clearing the active stage's box is undone by a refresh, which selects it again.
    if (!c.select->IsSelected()) {
        // The active stage cannot be cleared: choosing another stage moves it.
        if (stage == settings_.activeStage) RefreshPanels();
        return;
    }
    // The chosen stage becomes active and is enabled, matching the rule ShowStage enforces.
    settings_.activeStage = stage;
    settings_.stages[static_cast<size_t>(stage)].enabled = 1;
    RefreshPanels();
    Commit();
}

void CTorvaneMouseDevice::OnOption(std::string_view prefix, int number) {
    MouseSystemRecord& system = settings_.system;
    // An unknown prefix, or a number beyond its group, returns without committing.
    const auto value = static_cast<uint16_t>(number);
    if (Text::EqualsIgnoreCase(prefix, kPollingRate) && number < kPollingRateOptions) system.reportRateStage = value;
    else if (Text::EqualsIgnoreCase(prefix, kLiftOff) && number < 2) system.silentAltitude = value;
    else if (Text::EqualsIgnoreCase(prefix, kAngle) && number < 2) system.linearCalibration = value;
    else if (Text::EqualsIgnoreCase(prefix, kRipple) && number < 2) system.ripple = value;
    else return;
    Commit();
}

void CTorvaneMouseDevice::OnCombo(CControlUI* sender) {
    if (refreshing_ || sender == nullptr) return;
    auto* combo = dynamic_cast<CComboUI*>(sender);
    if (combo == nullptr || combo->GetCurSel() < 0) return;
    MouseSystemRecord& system = settings_.system;
    if (combo == debounceCombo_) {
        // The debounce value stored is the index of the selected item.
        system.keyDebounceTime = static_cast<uint16_t>(combo->GetCurSel());
        Commit();
        return;
    }
    for (size_t i = 0; i < sleepCombos_.size(); ++i) {
        if (combo != sleepCombos_[i]) continue;
        const std::string data = combo->GetItemAt(combo->GetCurSel())->GetUserData();
        // A sleep time comes from the item's user data, clamped to 0..255; user data that is not a
        // number gives 0.
        system.*SleepField(i) = static_cast<uint16_t>(std::clamp(std::atoi(data.c_str()), 0, 0xFF));
        Commit();
        return;
    }
}

// The host's own pointer settings: shown and stored, never sent to the device.
void CTorvaneMouseDevice::OnHostSetting(CControlUI* sender, std::string_view type) {
    MouseSystemRecord& system = settings_.system;
    if (type == DUI_MSGTYPE_VALUECHANGED) {
        auto* slider = dynamic_cast<CSliderUI*>(sender);
        if (slider == nullptr) return;
        // A negative slider value is stored as 0.
        const auto value = static_cast<uint16_t>(std::max(slider->GetValue(), 0));
        if (slider == pointerSpeed_) system.mouseSpeed = value;
        else if (slider == scrollSpeed_) system.wheelScrollLines = value;
        else if (slider == doubleClick_) system.doubleClickTime = value;
        else return;
        Commit();
    } else if (type == DUI_MSGTYPE_SELECTCHANGED) {
        auto* check = dynamic_cast<COptionUI*>(sender);
        if (check == nullptr) return;
        // Check boxes store 1 when selected and 0 otherwise; other senders return without
        // committing.
        if (check == pointerPrecision_) system.pointerPrecision = check->IsSelected() ? 1 : 0;
        else if (check == scrollPage_) system.scrollPage = check->IsSelected() ? 1 : 0;
        else return;
        Commit();
    }
}

}  // namespace p905
