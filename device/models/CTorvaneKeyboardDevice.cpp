/*
 * Drives one keyboard model's settings page and its device traffic. Reads run on the settings
 * writer's worker and return a step for the UI thread. That step takes the configuration (key
 * block, key codes, LED index map) before the settings block and colour pages. Outgoing settings
 * blocks and colour pages go through two SettingsWriter queues, whose callbacks call
 * WriteSettingsBlock and WriteColourPage. settings_ holds the light and system records that the
 * controls show and the profile stores. customPages_ holds per-LED colours for each custom page,
 * converted to and from the device's byte layout through ledIndexMap_.
 */
#include "device/models/CTorvaneKeyboardDevice.h"

#include <algorithm>

#include "device/hid/DeviceKinds.h"
#include "device/models/IDeviceLightSpot.h"
#include "device/models/ILightPanel.h"
#include "device/models/LightModeList.h"
#include "platform/Clock.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "profiles/JsonDocument.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfileNames.h"
#include "ui/controls/COptionUI.h"
#include "ui/controls/CSliderUI.h"
#include "ui/core/CDialogBuilder.h"
#include "ui/core/CPaintManagerUI.h"
#include "ui/core/CResourceManager.h"
#include "ui/layout/CTabLayoutUI.h"

namespace p905 {
namespace {

// Names ending in '_' are prefixes with an index appended: polling_rate_option_2 is the third
// polling-rate option. OnIndexed compares the split prefix and number against them.
constexpr std::string_view kPollingRate = "polling_rate_option_";
constexpr std::string_view kRepeatDelay = "repeat_delay_check_";
constexpr std::string_view kWinLock = "winlockflag_option";
constexpr std::string_view kWFlag = "wflag_option";
constexpr std::string_view kKey6Flag = "6flag_option";
constexpr std::string_view kRepeatRate = "repeat_rate_slider";
constexpr std::string_view kRepeatDelayLabel = "repeat_delay_time_label1";
constexpr std::string_view kRepeatDelayText = "Repeat_Delay_Time";
constexpr std::string_view kRepeatInput = "repeat_input_richedit";
constexpr std::string_view kBrush = "kb_brush_option_";
constexpr std::string_view kSelectEnd = "click_select_end";
// The picture: pixels per quarter key and the board's margin in the panel.
constexpr int kSpotScale = 6;
constexpr int kSpotMargin = 12;
constexpr int kLedInset = 3;

// Null-tolerant, and leaves an option alone when it is already in the wanted state.
void SelectOption(COptionUI* option, bool selected) {
    if (option != nullptr && option->IsSelected() != selected) option->Selected(selected, false);
}

template <size_t N>
void ShowOptionGroup(const std::array<COptionUI*, N>& options, int value) {
    // Out-of-range values fall back to the first option: value 7 with four options selects option
    // 0.
    const size_t chosen = value >= 0 && value < static_cast<int>(N) ? static_cast<size_t>(value) : 0;
    for (size_t i = 0; i < N; ++i) SelectOption(options[i], i == chosen);
}

// Captions go into an attribute of the generated spot XML. Escaping keeps a caption such as "&" or
// "<" from breaking the parse.
std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

// Example with inset 3: a key at x=4, y=0, w=4, h=4 gives left 12+24+3=39, top 15, right
// 12+48-3=57, bottom 33, that is "39,15,57,33".
std::string SpotPos(const KeyboardLayout::Key& key, int inset) {
    const int left = kSpotMargin + key.x * kSpotScale + inset;
    const int top = kSpotMargin + key.y * kSpotScale + inset;
    const int right = kSpotMargin + (key.x + key.w) * kSpotScale - inset;
    const int bottom = kSpotMargin + (key.y + key.h) * kSpotScale - inset;
    return Text::Format("%d,%d,%d,%d", left, top, right, bottom);
}

std::vector<CustomColour> StoredColours(const std::vector<light::Rgb>& colours) {
    std::vector<CustomColour> stored;
    // Stored colours always carry alpha 255.
    for (const light::Rgb& c : colours) stored.push_back(CustomColour{c.red, c.green, c.blue, 255});
    return stored;
}

// The identity list: a mode's position is its code.
std::vector<uint8_t> IdentityModeCodes() {
    std::vector<uint8_t> codes;
    for (int m = 0; m < CTorvaneKeyboardDevice::kModeCount; ++m) codes.push_back(static_cast<uint8_t>(m));
    return codes;
}

}  // namespace

CTorvaneKeyboardDevice::CTorvaneKeyboardDevice()
    : modeCodes_(IdentityModeCodes()),
      lightListPath_(ProfileFolders::DefaultDataFolder() + kModeListFile),
      writer_(
          [this](const SettingsWriter::Block& block) {
              // The block's bytes are copied into the fixed array, truncated or zero-padded. The
              // slot comes back from the offset, because ApplySettings submits slot × kStride.
              KeyboardSettingsBlock::Bytes bytes{};
              std::copy_n(block.bytes.begin(), std::min(block.bytes.size(), bytes.size()), bytes.begin());
              return WriteSettingsBlock(bytes, static_cast<int>(block.offset / KeyboardSettingsBlock::kStride));
          },
          [this](int32_t result, uint64_t) {
              lastWriteResult_ = result;
              if (result != 1) DebugOutput::Write("keyboard write failed\n");
          }),
      pageWriter_(
          [this](const SettingsWriter::Block& block) {
              // The page writer's offset is the page number itself, as WriteCustomPage submits it.
              return WriteColourPage(block.bytes, static_cast<int>(block.offset));
          },
          [](int32_t result, uint64_t) {
              if (result != 1) DebugOutput::Write("keyboard colour page write failed\n");
          }),
      stream_(Channel()) {
    SetDeviceKind(kKindKeyboardCable);
    SetModelFolder(kModelFolder);
    SetKeyButtonCount(kPositions);
    SetLedCount(kLedCount);
    keyMap_.fill(KeyboardKeyMaps::kNone);
    ledIndexMap_.fill(KeyboardKeyMaps::kNone);
    // Every page is sized to kLedCount, so indexing a page by LED position stays in range.
    for (auto& page : customPages_) page.assign(kLedCount, light::Rgb{});
    profile_.SetDeviceIndex(0);
    profile_.SetDefaultProfilePath(ProfileFolders::DefaultProfilePath(kModelFolder));
    MapHandlers();
}

CTorvaneKeyboardDevice::~CTorvaneKeyboardDevice() {
    // Setting the stop event first wakes a WriteColourPage pausing after a failure, so the page
    // writer's Stop is not held up by the pause.
    pageWriterStop_.Set();
    writer_.Stop();
    pageWriter_.Stop();
    StopThreads();
    stream_.Stop();
}

void* CTorvaneKeyboardDevice::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "TorvaneKeyboardDevice")) return this;
    return CTorvaneUSBDevice::GetInterface(name);
}

// The program's mode list names the device code of every mode position; a
// missing or unreadable list keeps the codes held, so every mode stays writable.
void CTorvaneKeyboardDevice::LoadConfigFiles() {
    const LightModeList modes = LightModeList::Load(lightListPath_, GetLightSetIndex());
    // An empty list keeps the identity codes from the constructor.
    if (modes.Empty()) return;
    modeCodes_ = modes.codes;
    lightModeNames_ = modes.names;
    ILightPanel* panel = LightPanel();
    if (panel == nullptr) return;
    panel->SetModeList(modes.names, modes.visible, kLightLevels, kLightLevels);
    // The stored mode is selected again after the panel's list is replaced.
    panel->SelectMode(settings_.light.selectItem);
}

// ---- Page set-up ----

bool CTorvaneKeyboardDevice::BuildSkin(CPaintManagerUI& manager, IDialogBuilderCallback* callback,
                                       std::vector<std::string>* skipped) {
    CDialogBuilder builder;
    const bool built = builder.Create(kSkinFile, callback, &manager, this) != nullptr;
    if (skipped != nullptr) *skipped = builder.GetSkippedElements();
    return built;
}

void CTorvaneKeyboardDevice::InitPage(IDialogBuilderCallback* callback) {
    // The spots come first so the later binding steps find the key and light controls.
    // LoadConfigFiles follows BindLightPanel because it returns early without a light panel.
    PlaceKeySpots(callback);
    BindKeyButtons();
    BindControls();
    BindLightPanel();
    LoadConfigFiles();  // the light set is known now
    BindKeyPanel();
    // A refused 51st macro goes untold on the keyboard.
    BindMacroPanel(false);
    InitProfileSelector();
    // Tab 2 is the key tab, where the key spots take clicks.
    SetFunctionTab(2);
    RefreshPanels();
}

// The keys answer clicks on the key tab only: on the others the whole
// picture belongs to the rubber band, so a drag may start on any key.
void CTorvaneKeyboardDevice::SetFunctionTab(int tab) {
    CTorvaneUSBDevice::SetFunctionTab(tab);
    ShowSystemPageAndOptionTab(tab);
    constexpr int kKeyTab = 2;
    for (int p = 0; p < kLedCount; ++p) {
        if (CControlUI* key = KeyButton(p); key != nullptr) key->SetMouseEnabled(tab == kKeyTab);
    }
}

// Every placed position gets an LED spot (the glow under the key) and over
// it the key spot with its caption, both from the layout table.
void CTorvaneKeyboardDevice::PlaceKeySpots(IDialogBuilderCallback* callback) {
    auto* panel = dynamic_cast<CContainerUI*>(FindPageControl("SelectPanel"));
    if (panel == nullptr) return;
    // Two controls per layout key. The LED spot light_N, inset 3 pixels and mouse-disabled, lies
    // under key_N, inset 1 pixel, so the glow shows as a border and clicks reach the key.
    std::string xml = "<Spots>";
    for (const KeyboardLayout::Key& key : KeyboardLayout::Keys()) {
        xml += Text::Format("<CDeviceKeyButtonUI name=\"light_%d\" float=\"true\" pos=\"%s\" style=\"kb_led\" mouse=\"false\"/>",
                            key.position, SpotPos(key, kLedInset).c_str());
        xml += Text::Format("<CDeviceKeyButtonUI name=\"key_%d\" float=\"true\" pos=\"%s\" style=\"kb_key\" text=\"%s\"/>",
                            key.position, SpotPos(key, 1).c_str(), XmlEscaped(key.caption).c_str());
    }
    xml += "</Spots>";
    CDialogBuilder builder;
    builder.Create(xml, callback, GetManager(), panel);
}

void CTorvaneKeyboardDevice::BindControls() {
    auto find = [this](std::string_view name) { return FindPageControl(name); };
    auto named = [](std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); };
    for (int i = 0; i < kPollingRateOptions; ++i) {
        // dynamic_cast gives null for a missing control or one of another type. Every user of
        // these members checks for null.
        pollingOptions_[static_cast<size_t>(i)] = dynamic_cast<COptionUI*>(find(named(kPollingRate, i)));
    }
    for (int i = 0; i < kRepeatDelayOptions; ++i) {
        repeatDelayOptions_[static_cast<size_t>(i)] = dynamic_cast<COptionUI*>(find(named(kRepeatDelay, i)));
    }
    winLock_ = dynamic_cast<COptionUI*>(find(kWinLock));
    wFlag_ = dynamic_cast<COptionUI*>(find(kWFlag));
    key6Flag_ = dynamic_cast<COptionUI*>(find(kKey6Flag));
    repeatRate_ = dynamic_cast<CSliderUI*>(find(kRepeatRate));
    repeatDelayLabel_ = find(kRepeatDelayLabel);
    repeatInput_ = find(kRepeatInput);
}

void CTorvaneKeyboardDevice::MapHandlers() {
    auto indexed = [this](TNotifyUI& msg) { OnIndexed(msg); };
    // Value and selection changes share one handler, which tells them apart by msg.sType.
    MapNotify(DUI_MSGTYPE_VALUECHANGED, indexed);
    MapNotify(DUI_MSGTYPE_SELECTCHANGED, indexed);
    MapNotify(DUI_MSGTYPE_CLICK, [this](TNotifyUI& msg) { OnClick(msg); });
    // Messages only the panels understand: the macro panel gets the first offer, and the key panel
    // gets whatever it declines.
    auto panelsOnly = [this](TNotifyUI& msg) {
        if (!OfferToMacroPanel(msg)) OfferToKeyPanel(msg);
    };
    MapNotify(DUI_MSGTYPE_ITEMSELECT, panelsOnly);
    MapNotify(DUI_MSGTYPE_RETURN, panelsOnly);
    MapNotify(DUI_MSGTYPE_KILLFOCUS, panelsOnly);
    MapNotify(DUI_MSGTYPE_ITEMACTIVATE, [this](TNotifyUI& msg) { OfferToMacroPanel(msg); });
    MapNotify(kSelectEnd, [this](TNotifyUI&) { PaintSelectedKeys(); });
}

void CTorvaneKeyboardDevice::OnIndexed(TNotifyUI& msg) {
    // refreshing_ is set while RefreshPanels sets the controls itself, so those notifications do
    // not write back into settings_ or the device.
    if (refreshing_ || msg.pSender == nullptr || OfferToMacroPanel(msg) || OfferToKeyPanel(msg)) return;
    CControlUI* sender = msg.pSender;
    auto* option = dynamic_cast<COptionUI*>(sender);
    const bool selected = option != nullptr && option->IsSelected();
    KeyboardSystemRecord& system = settings_.system;
    const IndexedName name = Text::SplitIndexedName(sender->GetName());
    auto is = [&name](std::string_view prefix) { return Text::EqualsIgnoreCase(name.prefix, prefix); };
    if (msg.sType == DUI_MSGTYPE_VALUECHANGED) {
        if (sender != repeatRate_ || repeatRate_ == nullptr) return;
        // The key repeat is the host's setting: kept in the profile, never sent.
        system.repeat = static_cast<uint16_t>(std::max(repeatRate_->GetValue(), 0));
        StoreSettingsInProfile();
        StoreProfile();
        return;
    }
    // Only the option that becomes selected acts; the notification from the option losing its
    // selection is ignored.
    if (is(kPollingRate) && name.number >= 0 && name.number < kPollingRateOptions) {
        if (!selected) return;
        system.pollingRate = static_cast<uint16_t>(name.number);
        Commit();
    } else if (is(kRepeatDelay) && name.number >= 0 && name.number < kRepeatDelayOptions) {
        if (!selected) return;
        system.repeatDelay = static_cast<uint16_t>(name.number);
        ShowRepeatDelay();
        StoreSettingsInProfile();
        StoreProfile();
    } else if (sender == winLock_ || sender == wFlag_ || sender == key6Flag_) {
        const uint16_t flag = option->IsSelected() ? 1 : 0;
        if (sender == winLock_) system.winFlag = flag;
        else if (sender == wFlag_) system.wFlag = flag;
        else system.key6Flag = flag;
        Commit();
    } else if (is(kBrush) && selected) {
        const uint32_t colour = sender->GetBkColor();
        // The colour's bits 16-23, 8-15 and 0-7 become red, green and blue: 0xFF3080C0 gives 0x30,
        // 0x80, 0xC0.
        brush_ = light::Rgb{static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                            static_cast<uint8_t>(colour)};
    } else if (name.number < 0 && sender->GetName().ends_with("_Op_tab") && selected) {
        OnOptionTab(sender);
    }
}

void CTorvaneKeyboardDevice::OnOptionTab(CControlUI* sender) {
    // A tab option opens the tab n whose ProfileNames name equals the sender's name.
    for (int n = 1; n <= ProfileNames::kOptionTabCount; ++n) {
        if (Text::EqualsIgnoreCase(sender->GetName(), ProfileNames::OptionTab(n))) SetFunctionTab(n);
    }
}

void CTorvaneKeyboardDevice::OnClick(TNotifyUI& msg) {
    if (msg.pSender == nullptr || OfferToMacroPanel(msg) || OfferToKeyPanel(msg)) return;
    const IndexedName name = Text::SplitIndexedName(msg.pSender->GetName());
    // Key clicks select a key only on the key tab; SetFunctionTab also leaves the keys
    // mouse-disabled elsewhere.
    if (Text::EqualsIgnoreCase(name.prefix, "key_") && name.number >= 0 && GetFunctionTab() == 2) {
        SetSelectedKey(name.number);
    }
}

void CTorvaneKeyboardDevice::ShowRepeatDelay() {
    const int index = settings_.system.repeatDelay < kRepeatDelayOptions ? settings_.system.repeatDelay : 0;
    ShowOptionGroup(repeatDelayOptions_, index);
    if (repeatDelayLabel_ == nullptr) return;
    const std::string label = CResourceManager::GetInstance().GetText(kRepeatDelayText);
    // The label shows the step times one more than the index: index 2 reads kRepeatDelayStepMs × 3
    // followed by "ms".
    repeatDelayLabel_->SetText(label + std::to_string(kRepeatDelayStepMs * (index + 1)) + "ms");
}

void CTorvaneKeyboardDevice::RefreshPanels() {
    // exchange consumes each pending flag exactly once, even when a sync notification sets it
    // again meanwhile.
    if (syncProfilePending_.exchange(false)) {
        activeProfileIndex_ = static_cast<uint8_t>(ActiveProfile());
        settingsBlock_[KeyboardSettingsBlock::kActiveProfile] = activeProfileIndex_;
    }
    if (syncStagePending_.exchange(false)) {
        auto& byte = settingsBlock_[KeyboardSettingsBlock::kProfileAndStage];
        // Low nibble kept, stage in the high nibble: byte 0x25 with stage 3 becomes 0x35.
        byte = static_cast<uint8_t>((byte & 0x0F) | (ActiveDpiStage() & 0x0F) << 4);
    }
    refreshing_ = true;
    const KeyboardSystemRecord& system = settings_.system;
    // Report rates 0-3 name the four options; anything else shows the first.
    ShowOptionGroup(pollingOptions_, system.pollingRate);
    SelectOption(winLock_, system.winFlag != 0);
    SelectOption(wFlag_, system.wFlag != 0);
    SelectOption(key6Flag_, system.key6Flag != 0);
    if (repeatRate_ != nullptr) repeatRate_->SetValue(system.repeat);
    ShowRepeatDelay();
    if (repeatInput_ != nullptr) repeatInput_->SetText("");
    if (ILightPanel* panel = LightPanel(); panel != nullptr) {
        panel->ShowLightInfo(settings_.light);
        panel->SelectCustomMode(settings_.light.customGroup);
    }
    refreshing_ = false;
    Invalidate();
}

// ---- Profile ----

void CTorvaneKeyboardDevice::TakeProfileIntoPage() {
    keys_ = profile_.GetKeyList();
    // Runs right after the key list is replaced, before the panel can show a key from the new
    // list.
    HideKeyPanel();  // the key it shows belongs to the profile before
    settings_.system = profile_.GetKeyboardSystem();
    // Every custom page is reloaded before LoadLightInfo hands the selected one to the effects.
    for (int page = 0; page < kCustomPages; ++page) TakeCustomPageFromProfile(page);
    LoadLightInfo();
}

void CTorvaneKeyboardDevice::TakeCustomPageFromProfile(int page) {
    const std::vector<CustomColour> colours = profile_.GetCustomColours(page, kLedCount);
    std::vector<light::Rgb>& target = customPages_[static_cast<size_t>(page)];
    target.assign(kLedCount, light::Rgb{});
    for (size_t i = 0; i < colours.size() && i < target.size(); ++i) {
        target[i] = {colours[i].red, colours[i].green, colours[i].blue};
    }
}

void CTorvaneKeyboardDevice::LoadLightInfo() {
    settings_.light = profile_.GetLightInfo();
    settings_.light.customGroup = static_cast<uint8_t>(std::clamp<int>(settings_.light.customGroup, 0, kCustomPages - 1));
    {
        // Area list lock before LED list lock; the two guards release in reverse order when the
        // block ends.
        CriticalSection::Guard areaGuard(AreaListLock());
        CriticalSection::Guard guard(LedListLock());
        effects_.SetAreaList(profile_.GetLightList());
        effects_.SetCustomColours(customPages_[settings_.light.customGroup]);
    }
    TakeAudioRecord(profile_.GetAudioLightInfo());
    CTorvaneUSBDevice::SetLightInfo(settings_.light);
}

void CTorvaneKeyboardDevice::StoreSettingsInProfile() {
    profile_.SetLightInfo(settings_.light);
    profile_.SetKeyboardSystem(settings_.system);
    profile_.SetCustomGroupIndex(settings_.light.customGroup);
}

void CTorvaneKeyboardDevice::Commit() {
    StoreSettingsInProfile();
    StoreProfile();
    // Slot 0 with active profile 0; the write is queued, not done here.
    ApplySettings(0, 0);
}

void CTorvaneKeyboardDevice::SetLightInfo(const LightInfoRecord& info) {
    // Compared before settings_ is overwritten, so the effects restart only when the mode really
    // changes.
    const bool modeChanged = info.selectItem != settings_.light.selectItem;
    settings_.light = info;
    settings_.light.customGroup = static_cast<uint8_t>(std::min<int>(info.customGroup, kCustomPages - 1));
    profile_.SetLightInfo(settings_.light);
    profile_.SetCustomGroupIndex(settings_.light.customGroup);
    {
        CriticalSection::Guard guard(LedListLock());
        if (modeChanged) effects_.Reset(Engine());
        effects_.SetCustomColours(customPages_[settings_.light.customGroup]);
    }
    spectrumDue_ = true;  // the spectrum bars show the new light info at once
    CTorvaneUSBDevice::SetLightInfo(settings_.light);
}

void CTorvaneKeyboardDevice::SetCustomPage(int page) {
    // An out-of-range page is ignored. Otherwise the page is recorded both in settings_ and in the
    // cached device settings block.
    if (page < 0 || page >= kCustomPages) return;
    settings_.light.customGroup = static_cast<uint8_t>(page);
    settingsBlock_[KeyboardSettingsBlock::kCustomGroup] = static_cast<uint8_t>(page);
    SetLightInfo(settings_.light);
    StoreSettingsInProfile();
    StoreProfile();
}

const std::vector<light::Rgb>& CTorvaneKeyboardDevice::CustomPageColours(int page) const {
    // A page index out of range is clamped, so callers always get one of the pages.
    return customPages_[static_cast<size_t>(std::clamp(page, 0, kCustomPages - 1))];
}

void CTorvaneKeyboardDevice::ReloadCustomPage() {
    const int page = settings_.light.customGroup;
    TakeCustomPageFromProfile(page);
    {
        CriticalSection::Guard guard(LedListLock());
        effects_.SetCustomColours(customPages_[static_cast<size_t>(page)]);
    }
    LoadCustomPageIntoLeds();
    // WriteCustomPage only queues the page while the custom mode is selected.
    WriteCustomPage();
}

void CTorvaneKeyboardDevice::FillCustomPage(light::Rgb colour, int storedGroup) {
    std::vector<light::Rgb>& colours = customPages_[settings_.light.customGroup];
    // The current page is filled, but it is stored under storedGroup. An out-of-range storedGroup
    // still fills the LEDs and the device, just not the profile.
    colours.assign(kLedCount, colour);
    {
        CriticalSection::Guard guard(LedListLock());
        effects_.SetCustomColours(colours);
    }
    LoadCustomPageIntoLeds();
    WriteCustomPage();
    if (storedGroup < 0 || storedGroup >= kCustomPages) return;
    profile_.SetCustomColours(StoredColours(colours), storedGroup);
    StoreProfile();
}

// ---- Device reads ----

void CTorvaneKeyboardDevice::Connect() { StartReads(true); }

void CTorvaneKeyboardDevice::ReloadSettings() {
    if (profileChanged_.exchange(false)) LoadProfile();
    StartReads(false);
}

// The reads run on the worker behind any write already queued; their
// results are taken on the UI thread in the order they were asked for.
void CTorvaneKeyboardDevice::StartReads(bool configuration) {
    // Taken on the UI thread before the worker starts. The configuration read uses the key count
    // it reads itself, because InfoBlock still holds the old values then.
    const int keyCount = InfoBlock().KeyCount();
    ReadOnWorker(writer_, [this, configuration, keyCount]() -> UiStep {
        if (!configuration) {
            const SettingsRead settings = ReadSettingsFromDevice(true, keyCount);
            return [this, settings] {
                TakeSettings(settings);
                RefreshPanels();
            };
        }
        const ConfigurationRead read = ReadConfigurationFromDevice();
        const SettingsRead settings =
            read.complete ? ReadSettingsFromDevice(true, read.info.KeyCount()) : SettingsRead{};
        return [this, read, settings] {
            const bool configured = TakeConfiguration(read);
            // The profile loads between the configuration and the settings, so values read from
            // the device override the profile's.
            LoadProfile();
            if (configured) TakeSettings(settings);
            RefreshPanels();
            StartLightThread();
        };
    });
}

bool CTorvaneKeyboardDevice::ReadConfiguration() {
    return TakeConfiguration(ReadConfigurationFromDevice());
}

int32_t CTorvaneKeyboardDevice::FetchSettings() {
    return TakeSettings(ReadSettingsFromDevice(true, InfoBlock().KeyCount()));
}

// Touches only the channel, so it may run on the worker.
CTorvaneKeyboardDevice::ConfigurationRead CTorvaneKeyboardDevice::ReadConfigurationFromDevice() {
    ConfigurationRead read;
    CDeviceChannel& channel = Channel();
    if (!channel.IsConnected()) return read;
    channel.StartTransfer();
    // Any failing step returns with complete still false, and TakeConfiguration then ignores the
    // whole read.
    if (channel.ReadDeviceInfo(read.info) != CDeviceChannel::kOk) return read;
    const int keyCount = read.info.KeyCount();
    // A key count past the positions would be a block the page cannot map.
    if (keyCount > kPositions || !channel.SetBlockSize(static_cast<uint16_t>(3 * keyCount))) return read;
    if (channel.ReadKeyBlock(read.keys.data()) != CDeviceChannel::kOk) return read;
    // One code per key, prefilled with kNone before the device fills it.
    read.keyCodes.assign(static_cast<size_t>(keyCount), KeyboardKeyMaps::kNone);
    if (channel.ReadKeyCodes(read.keyCodes.data()) != CDeviceChannel::kOk) return read;
    channel.EndTransfer();
    read.complete = true;
    return read;
}

bool CTorvaneKeyboardDevice::TakeConfiguration(const ConfigurationRead& read) {
    if (!read.complete) return false;
    InfoBlock() = read.info;
    KeyBlock() = read.keys;
    keyCodes_ = read.keyCodes;
    const int keyCount = read.info.KeyCount();
    {
        // The light thread builds host frames from the LED index map.
        CriticalSection::Guard guard(LedListLock());
        // Only the first 3 bytes per key of the key block feed the maps.
        KeyboardKeyMaps::Build(std::span(read.keys).first(static_cast<size_t>(3 * keyCount)), keyCodes_, keyCount,
                               keyMap_, ledIndexMap_);
        frameKeyCount_ = keyCount;
    }
    // Only the first kLedCount entries of the LED index map go to the base class.
    SetKeyMap(std::span(ledIndexMap_).first(kLedCount));
    // The picture shows the keys this keyboard has.
    for (int p = 0; p < kLedCount; ++p) {
        const bool present = keyMap_[static_cast<size_t>(p)] != KeyboardKeyMaps::kNone;
        // Keys whose position has no key code are hidden along with their LED spot.
        if (CControlUI* key = KeyButton(p); key != nullptr) key->SetVisible(present);
        if (CControlUI* led = LedButton(p); led != nullptr) led->SetVisible(present);
    }
    return true;
}

CTorvaneKeyboardDevice::SettingsRead CTorvaneKeyboardDevice::ReadSettingsFromDevice(bool withPages, int keyCount) {
    SettingsRead read;
    // Without a successful read, read stays false and the caller changes nothing.
    read.read = ReadActiveSettings(read.block, KeyboardSettingsBlock::kStride, read.index, false);
    if (!read.read) return read;
    CDeviceChannel& channel = Channel();
    const uint8_t customCode = KeyboardSettingsBlock::ModeCode(kCustomMode, modeCodes_);
    if (!withPages || read.block[KeyboardSettingsBlock::kLightMode] != customCode) return read;
    // 3 bytes per key, capped at the page size.
    const uint32_t length = static_cast<uint32_t>(std::clamp(3 * keyCount, 0, static_cast<int>(kColourPageSize)));
    for (int page = 0; page < kCustomPages; ++page) {
        std::vector<uint8_t> bytes(length, 0);
        if (channel.ReadKeyColours(bytes.data(), length, static_cast<uint32_t>(page), kColourPageSize) !=
            CDeviceChannel::kOk) {
            // Reading stops at the first failed page, so fewer than kCustomPages pages may come
            // back; TakeColourPages handles that.
            break;
        }
        read.pages.push_back(std::move(bytes));
    }
    return read;
}

int32_t CTorvaneKeyboardDevice::TakeSettings(const SettingsRead& read) {
    // Saved even when the read failed, so the next comparison uses the current light info.
    previousLight_ = settings_.light;
    if (!read.read) return 0;
    activeProfileIndex_ = read.index;
    KeyboardSettingsBlock::Bytes block = read.block;
    // The cleared byte is zeroed before the block is cached.
    block[KeyboardSettingsBlock::kCleared] = 0;
    settingsBlock_ = block;
    KeyboardSettings next = settings_;
    KeyboardSettingsBlock::Apply(block, modeCodes_, next);
    next.light.customGroup = static_cast<uint8_t>(std::min<int>(next.light.customGroup, kCustomPages - 1));
    const bool custom = next.light.selectItem == kCustomMode;
    settings_ = next;
    if (custom) TakeColourPages(read.pages);
    {
        CriticalSection::Guard guard(LedListLock());
        // A custom mode always restarts the effects, because its colours may have changed; other
        // modes restart only when the mode changed.
        if (custom || next.light.selectItem != previousLight_.selectItem) effects_.Reset(Engine());
        effects_.SetCustomColours(customPages_[settings_.light.customGroup]);
    }
    spectrumDue_ = true;
    CTorvaneUSBDevice::SetLightInfo(settings_.light);
    if (custom) {
        LoadCustomPageIntoLeds();
        WriteCustomPage();
    }
    StoreSettingsInProfile();
    StoreProfile();
    return 1;
}

void CTorvaneKeyboardDevice::TakeColourPages(const std::vector<std::vector<uint8_t>>& pages) {
    for (size_t page = 0; page < pages.size() && page < customPages_.size(); ++page) {
        const std::vector<uint8_t>& bytes = pages[page];
        std::vector<light::Rgb>& colours = customPages_[page];
        for (int p = 0; p < kLedCount; ++p) {
            const size_t d = ledIndexMap_[static_cast<size_t>(p)];
            if (d == KeyboardKeyMaps::kNone || 3 * d + 2 >= bytes.size()) continue;
            // Device index d holds its colour in bytes 3d to 3d+2: an LED at device index 5 reads
            // bytes 15, 16 and 17, mirroring BuildColourPageFrame.
            colours[static_cast<size_t>(p)] = {bytes[3 * d], bytes[3 * d + 1], bytes[3 * d + 2]};
        }
        profile_.SetCustomColours(StoredColours(colours), static_cast<int32_t>(page));
        StoreProfile();
    }
}

void CTorvaneKeyboardDevice::LoadCustomPageIntoLeds() {
    const std::vector<light::Rgb>& colours = customPages_[settings_.light.customGroup];
    // Every LED gets the brightness level of the stored brightness, not a per-key one.
    const uint8_t level = light::kBrightnessLevels[light::LevelIndex(settings_.light.brightness)];
    CriticalSection::Guard guard(LedListLock());
    for (int p = 0; p < kLedCount; ++p) {
        const light::Rgb& c = colours[static_cast<size_t>(p)];
        Engine().SetLed(p, LedColour{c.red, c.green, c.blue, level});
    }
}

// ---- Device writes ----

int32_t CTorvaneKeyboardDevice::ApplySettings(int slot, int activeProfile) {
    // A negative slot or a missing connection writes nothing and returns 0.
    if (!Channel().IsConnected() || slot < 0) return 0;
    const KeyboardSettingsBlock::Bytes block =
        KeyboardSettingsBlock::Build(settings_, modeCodes_, static_cast<uint8_t>(activeProfile));
    writer_.Submit(std::vector<uint8_t>(block.begin(), block.end()),
                   static_cast<uint32_t>(slot) * KeyboardSettingsBlock::kStride);
    return 1;
}

std::function<int32_t()> CTorvaneKeyboardDevice::PrepareSettingsWrite() {
    // The block is built now, so later changes to settings_ do not reach the returned write.
    const KeyboardSettingsBlock::Bytes block = KeyboardSettingsBlock::Build(settings_, modeCodes_, 0);
    return [this, block] { return WriteSettingsBlock(block, 0); };
}

// No receiver link test: through the receiver an unreachable keyboard fails
// each command on its own.
int32_t CTorvaneKeyboardDevice::WriteSettingsBlock(const KeyboardSettingsBlock::Bytes& block, int slot) {
    CDeviceChannel& channel = Channel();
    if (!channel.IsConnected()) return 0;
    channel.StartTransfer();
    const int32_t result = channel.WriteSettings(block.data(), KeyboardSettingsBlock::kSize,
                                                 static_cast<uint32_t>(slot) * KeyboardSettingsBlock::kStride);
    channel.EndTransfer();
    return result == CDeviceChannel::kOk ? 1 : 0;
}

// Byte 3c of the frame is LED c's red; an LED whose three bytes would not
// fit the 512-byte page is left out.
std::vector<uint8_t> CTorvaneKeyboardDevice::BuildColourPageFrame(int page) const {
    std::vector<uint8_t> frame(kColourPageSize, 0);
    const std::vector<light::Rgb>& colours = customPages_[static_cast<size_t>(page)];
    for (int p = 0; p < kLedCount; ++p) {
        const size_t c = ledIndexMap_[static_cast<size_t>(p)];
        if (c == KeyboardKeyMaps::kNone || 3 * c + 2 >= frame.size()) continue;
        const light::Rgb& colour = colours[static_cast<size_t>(p)];
        frame[3 * c] = colour.red;
        frame[3 * c + 1] = colour.green;
        frame[3 * c + 2] = colour.blue;
    }
    // The frame is cut to 3 bytes per device key: 104 keys give 312 bytes.
    const size_t length = std::min<size_t>(3 * static_cast<size_t>(InfoBlock().KeyCount()), kColourPageSize);
    frame.resize(length);
    return frame;
}

int32_t CTorvaneKeyboardDevice::WriteCustomPage() {
    // Pages are written only while the custom mode is selected.
    if (!Channel().IsConnected() || settings_.light.selectItem != kCustomMode) return 0;
    const int page = settings_.light.customGroup;
    pageWriter_.Submit(BuildColourPageFrame(page), static_cast<uint32_t>(page));
    return 1;
}

int32_t CTorvaneKeyboardDevice::WriteColourPage(const std::vector<uint8_t>& frame, int page) {
    CDeviceChannel& channel = Channel();
    if (!channel.IsConnected()) return 0;
    const int32_t result = channel.WriteKeyColours(frame.data(), static_cast<uint32_t>(frame.size()),
                                                   static_cast<uint32_t>(page), kColourPageSize);
    if (result == CDeviceChannel::kOk) return 1;
    // A failed page costs a pause before the next write.
    pageWriterStop_.Wait(kFailurePauseMs);
    return 0;
}

void CTorvaneKeyboardDevice::PaintSelectedKeys() {
    std::vector<uint8_t> positions;
    for (int p = 0; p < kLedCount; ++p) {
        CControlUI* key = KeyButton(p);
        if (key == nullptr) continue;
        // Only keys carrying the rubber band's selected mark are painted.
        auto* spot = static_cast<IDeviceLightSpot*>(key->GetInterface(IDeviceLightSpot::kInterfaceName));
        if (spot != nullptr && spot->IsSelectedMark()) positions.push_back(static_cast<uint8_t>(p));
    }
    if (!positions.empty()) PaintKeys(positions);
}

// Painting keys shows the custom page: the mode becomes the custom mode,
// the page's colours go to the profile and to the device.
void CTorvaneKeyboardDevice::PaintKeys(std::span<const uint8_t> positions) {
    const int page = settings_.light.customGroup;
    std::vector<light::Rgb>& colours = customPages_[static_cast<size_t>(page)];
    for (uint8_t p : positions) {
        if (p < colours.size()) colours[p] = brush_;
    }
    profile_.SetCustomColours(StoredColours(colours), page);
    const bool wasCustom = settings_.light.selectItem == kCustomMode;
    LightInfoRecord light = settings_.light;
    light.selectItem = kCustomMode;
    SetLightInfo(light);
    LoadCustomPageIntoLeds();
    StoreSettingsInProfile();
    StoreProfile();
    // The settings block goes out only when painting switched the mode to custom; the colours
    // themselves go by the page write.
    if (!wasCustom) ApplySettings(0, 0);
    WriteCustomPage();
}

bool CTorvaneKeyboardDevice::CheckLink() {
    CDeviceChannel& channel = Channel();
    // True only in dongle mode with a live link.
    return channel.IsConnected() && channel.IsDongleMode() && channel.QueryLink();
}

// ---- Keys and macros ----

void CTorvaneKeyboardDevice::SetSelectedKey(int key) {
    // Out-of-range keys, and a page without a key panel, are ignored.
    if (key < 0 || static_cast<size_t>(key) >= keys_.size() || KeyPanel() == nullptr) return;
    CTorvaneUSBDevice::SetSelectedKey(key);
    ShowKeyInPanel(key);
}

void CTorvaneKeyboardDevice::ReloadMacrosInKeys() {
    CTorvaneUSBDevice::ReloadMacrosInKeys();
    ShowMacroNames();
}

std::vector<uint8_t> CTorvaneKeyboardDevice::PageKeyPositions() const {
    // The first kKeyPositions entries of the key map, in position order.
    return {keyMap_.begin(), keyMap_.begin() + kKeyPositions};
}

DeviceDownload::Rules CTorvaneKeyboardDevice::DownloadRules() const {
    DeviceDownload::Rules rules;
    rules.receiverLinkTest = false;
    rules.keysNeedDeviceInfo = false;
    rules.macroEventLimit = 0;
    return rules;
}

void CTorvaneKeyboardDevice::SetPageKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    keys_ = keys;
    profile_.SetKeyList(keys_);
}

void CTorvaneKeyboardDevice::TakeKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    SetPageKeyList(keys);
    StoreProfile();
    RefreshPanels();
    ShowKeyInPanel(SelectedKey());
}

// ---- Sync notifications ----

void CTorvaneKeyboardDevice::HandleSyncNotification(uint16_t code, bool fromCable) {
    if (code == kSyncProfileChanged) {
        profileChanged_ = true;
        ArmEntryTimer(kReloadTimerId, kReloadDelayMs);
        CTorvaneUSBDevice::HandleSyncNotification(code, fromCable);  // refreshes the panels
        return;
    }
    if (code == 0) {
        // Code 0 from the cable while the custom mode runs schedules the same delayed reload.
        if (fromCable && CurrentLightSettings().mode == kCustomMode) ArmEntryTimer(kReloadTimerId, kReloadDelayMs);
        return;
    }
    if (code == kSyncKeyPressed) {
        if (!fromCable) return;
        const std::vector<uint8_t>& keys = KeyboardLayout::StandardKeys();
        CriticalSection::Guard guard(LedListLock());
        // The tick count picks one of the standard keys for the key-press effect.
        effects_.KeyPressed(Engine(), keys[static_cast<size_t>(Clock::TickCount64() % keys.size())]);
        return;
    }
    // Other codes are told apart by their high byte: 0x0203 gives 0x02. The pending flags are
    // applied at the next RefreshPanels.
    const auto high = static_cast<uint8_t>(code >> 8);
    if (high == kSyncProfile || high == kSyncProfileAndStage) syncProfilePending_ = true;
    if (high == kSyncProfileAndStage) syncStagePending_ = true;
    CTorvaneUSBDevice::HandleSyncNotification(code, fromCable);
}

}  // namespace p905
