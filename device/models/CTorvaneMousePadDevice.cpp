/*
 * Reads the mouse pad's information block and settings block, keeps a copy of the settings block
 * (copy_) that the light info is merged into, and writes that copy back through a SettingsWriter
 * whose worker calls WriteSettingsBlock. Connect and ReloadSettings do their reads on the writer's
 * worker, so the reads queue behind any pending write, and then hand a step back to run on the UI
 * thread. No write is built until one settings read has succeeded (settingsRead_). A light thread
 * paces the pad's effects with LightStepPeriodMs and runs them with RunLightStep over the 15-LED
 * strip.
 */
#include "device/models/CTorvaneMousePadDevice.h"

#include <algorithm>

#include "device/hid/DeviceKinds.h"
#include "device/models/ILightPanel.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "profiles/ProfileFolders.h"
#include "ui/core/CDialogBuilder.h"

namespace p905 {
namespace {

// The period a mode without its own effect gets while its single default paint is still due, so
// that paint runs almost at once.
constexpr uint32_t kDefaultStepDueMs = 1;

}  // namespace

CTorvaneMousePadDevice::CTorvaneMousePadDevice()
    : lightListPath_(ProfileFolders::DefaultDataFolder() + kLightListFile),
      writer_([this](const SettingsWriter::Block& block) {
                  PadSettingsBlock::Bytes bytes{};
                  // Copies at most kSize bytes into a zeroed block, so a shorter block leaves the
                  // tail zero and a longer one is cut off.
                  std::copy_n(block.bytes.begin(), std::min(block.bytes.size(), bytes.size()), bytes.begin());
                  // Turns the byte offset back into a slot, the reverse of ApplySettings: slot 3
                  // is queued at offset 3 * kWriteStride and arrives here as slot 3.
                  return WriteSettingsBlock(bytes, static_cast<int>(block.offset / PadSettingsBlock::kWriteStride));
              },
              [](int32_t, uint64_t) {}) {
    SetDeviceKind(kKindMousePad);
    SetModelFolder(kModelFolder);
    SetLedCount(kLedCount);
    SetLightSetIndex(kLightSetIndex);
    ClearPressMarks();
    profile_.SetDeviceIndex(0);
    profile_.SetDefaultProfilePath(ProfileFolders::DefaultProfilePath(kModelFolder));
}

CTorvaneMousePadDevice::~CTorvaneMousePadDevice() {
    // The writer is stopped first because its callback calls back into this page through the
    // captured this.
    writer_.Stop();
    StopThreads();
}

void* CTorvaneMousePadDevice::GetInterface(std::string_view name) {
    if (Text::EqualsIgnoreCase(name, "TorvaneMousePadDevice")) return this;
    return CTorvaneUSBDevice::GetInterface(name);
}

// ---- Page set-up ----

bool CTorvaneMousePadDevice::BuildSkin(CPaintManagerUI& manager, IDialogBuilderCallback* callback,
                                       std::vector<std::string>* skipped) {
    CDialogBuilder builder;
    const bool built = builder.Create(kSkinFile, callback, &manager, this) != nullptr;
    // The skipped elements are reported even when the build fails.
    if (skipped != nullptr) *skipped = builder.GetSkippedElements();
    return built;
}

void CTorvaneMousePadDevice::InitPage() {
    BindKeyButtons();
    // The light panel is bound before LoadConfigFiles, which fills its mode combo only when the
    // panel is found.
    BindLightPanel();
    InitProfileSelector();
    LoadConfigFiles();
    SetFunctionTab(2);
    RefreshPanels();
}

// A list file that cannot be read keeps the modes read before (and the
// lighting panel the combo it shows).
void CTorvaneMousePadDevice::LoadConfigFiles() {
    LightModeList modes = LightModeList::Load(lightListPath_, GetLightSetIndex());
    if (modes.Empty()) return;
    lightModes_ = std::move(modes);
    if (ILightPanel* panel = LightPanel(); panel != nullptr) {
        panel->SetModeList(lightModes_.names, lightModes_.visible, kLightLevels, kLightLevels);
    }
}

// ---- Profile ----

void CTorvaneMousePadDevice::LoadLightInfo() {
    // Takes the profile's lighting into the page without saving the profile, which SetLightInfo
    // does. Setting defaultStepDue_ makes a mode without its own effect repaint once.
    light_ = profile_.GetLightInfo();
    PadSettingsBlock::TakeLight(light_, copy_);
    defaultStepDue_ = true;
    CTorvaneUSBDevice::SetLightInfo(light_);
}

void CTorvaneMousePadDevice::SetLightInfo(const LightInfoRecord& info) {
    light_ = info;
    PadSettingsBlock::TakeLight(light_, copy_);
    profile_.SetLightInfo(light_);
    StoreProfile();
    defaultStepDue_ = true;
    CTorvaneUSBDevice::SetLightInfo(light_);
}

void CTorvaneMousePadDevice::RefreshPanels() {
    LoadConfigFiles();
    if (ILightPanel* panel = LightPanel(); panel != nullptr) panel->ShowLightInfo(light_);
    Invalidate();
}

// ---- Device reads ----

std::optional<DeviceInfoBlock> CTorvaneMousePadDevice::ReadInfoFromDevice() {
    CDeviceChannel& channel = Channel();
    // The channel is un-suspended before the connection check. Start and End always bracket the
    // read, even when it fails.
    channel.SetSuspended(false);
    if (!channel.IsConnected()) return std::nullopt;
    channel.StartTransfer();
    DeviceInfoBlock info;
    const bool read = channel.ReadDeviceInfo(info) == CDeviceChannel::kOk;
    channel.EndTransfer();
    if (!read) return std::nullopt;
    return info;
}

bool CTorvaneMousePadDevice::ReadConfiguration() {
    const std::optional<DeviceInfoBlock> info = ReadInfoFromDevice();
    // A failed read keeps the information block read before.
    if (info) InfoBlock() = *info;
    return info.has_value();
}

// The pad is reached by cable only: no link test before the reads.
CTorvaneMousePadDevice::SettingsRead CTorvaneMousePadDevice::ReadSettingsFromDevice() {
    SettingsRead read;
    read.read = ReadActiveSettings(read.block, PadSettingsBlock::kReadStride, read.index, false);
    return read;
}

void CTorvaneMousePadDevice::TakeSettings(const SettingsRead& read) {
    // previousCopy_ is taken even when the read fails, so after a failed read it equals the
    // current copy.
    previousCopy_ = copy_;
    if (!read.read) return;
    // The mode codes come from the mode list LoadConfigFiles last read.
    copy_ = PadSettingsBlock::FromDevice(read.block, lightModes_.codes);
    // Byte 0 goes back as the active profile index last read.
    copy_[PadSettingsBlock::kActiveProfile] = read.index;
    // Only a successful read sets this, and nothing here clears it. It gates ApplySettings and
    // PrepareSettingsWrite.
    settingsRead_ = true;
}

// Always returns 1. A failed read leaves copy_ as it was and still reports ActiveProfileIndex().
int32_t CTorvaneMousePadDevice::FetchSettings(uint8_t* activeProfile) {
    TakeSettings(ReadSettingsFromDevice());
    if (activeProfile != nullptr) *activeProfile = ActiveProfileIndex();
    return 1;
}

void CTorvaneMousePadDevice::Connect() {
    ReadOnWorker(writer_, [this]() -> UiStep {
        const std::optional<DeviceInfoBlock> info = ReadInfoFromDevice();
        const SettingsRead settings = ReadSettingsFromDevice();
        // The reads are captured by value, so the UI step works on its own copies.
        return [this, info, settings] { OnConnectRead(info, settings); };
    });
}

// The block read at connect supplies the bytes the page writes back as read
// (active profile, direction, device-defined); the profile then supplies the
// lighting, as it does on every load.
void CTorvaneMousePadDevice::OnConnectRead(const std::optional<DeviceInfoBlock>& info, const SettingsRead& settings) {
    if (info) InfoBlock() = *info;
    TakeSettings(settings);
    LoadProfile();
    RefreshPanels();
    // The light thread starts last, after the profile's lighting and the panels are in place.
    StartLightThread();
}

// Once the block is in the page the main window gets message 0xD00 with
// the active profile index.
void CTorvaneMousePadDevice::ReloadSettings() {
    ReadOnWorker(writer_, [this]() -> UiStep {
        const SettingsRead read = ReadSettingsFromDevice();
        return [this, read] {
            TakeSettings(read);
            // This runs even when the read failed, with the index as it was before.
            NotifySettingsReread(ActiveProfileIndex());
        };
    });
}

// ---- Device writes ----

int32_t CTorvaneMousePadDevice::ApplySettings(int slot, int) {
    // Returns 0 without queueing when the channel is not connected, the slot is negative or no
    // settings read has succeeded yet. Otherwise 1 means the block was queued, not that it was
    // written.
    if (!Channel().IsConnected() || slot < 0 || !settingsRead_) return 0;
    const PadSettingsBlock::Bytes bytes = PadSettingsBlock::ForDevice(copy_, lightModes_.codes);
    writer_.Submit(std::vector<uint8_t>(bytes.begin(), bytes.end()),
                   static_cast<uint32_t>(slot) * PadSettingsBlock::kWriteStride);
    return 1;
}

std::function<int32_t()> CTorvaneMousePadDevice::PrepareSettingsWrite() {
    // Before any successful read the write does nothing and yields 0. Otherwise the bytes are
    // built now and captured by value, so later edits to copy_ do not change this write, which
    // always goes to slot 0.
    if (!settingsRead_) return [] { return 0; };
    const PadSettingsBlock::Bytes bytes = PadSettingsBlock::ForDevice(copy_, lightModes_.codes);
    return [this, bytes] { return WriteSettingsBlock(bytes, 0); };
}

int32_t CTorvaneMousePadDevice::WriteSettingsBlock(const PadSettingsBlock::Bytes& bytes, int slot) {
    CDeviceChannel& channel = Channel();
    if (!channel.IsConnected()) return 1;
    channel.StartTransfer();
    // kSize bytes go to offset slot * kWriteStride. A failure is only logged.
    if (channel.WriteSettings(bytes.data(), PadSettingsBlock::kSize,
                              static_cast<uint32_t>(slot) * PadSettingsBlock::kWriteStride) != CDeviceChannel::kOk) {
        DebugOutput::Write("mouse pad settings write failed\n");
    }
    channel.EndTransfer();
    return 1;
}

// ---- Status ----

void CTorvaneMousePadDevice::PollStatus() {
    CDeviceChannel& channel = Channel();
    if (!channel.IsConnected()) return;
    IBatteryDisplay::Status status{};
    // When the status read fails, no status is posted.
    if (channel.ReadStatus(status.data(), IBatteryDisplay::kStatusSize, 0) != CDeviceChannel::kOk) return;
    status[3] = 0;  // by cable
    PostStatus(status);
}

// ---- Sync notifications ----

uint16_t CTorvaneMousePadDevice::SyncCode(const CHidDevice& device, std::span<const uint8_t> report) const {
    // An empty report gives code 0. Otherwise its first byte is looked up as a button usage of the
    // device.
    return report.empty() ? 0 : FirstButtonUsage(device, report[0]);
}

void CTorvaneMousePadDevice::HandleSyncNotification(uint16_t code, bool fromCable) {
    if (code == kSyncReloadSettings) {
        // The reload is put off by the entry timer instead of being done here. Every other code
        // goes to the base.
        ArmEntryTimer(kReloadTimerId, kPadReloadDelayMs);
        return;
    }
    CTorvaneUSBDevice::HandleSyncNotification(code, fromCable);
}

// ---- Light thread ----

uint32_t CTorvaneMousePadDevice::LightStepPeriodMs(const LightSettings& settings) const {
    // The eight modes with their own effect are paced by their speed. Any other mode gets
    // kDefaultStepDueMs while its one paint is due, and 0 after that.
    switch (settings.mode) {
        case kWave: case kSpectrum: case kBreathing: case kStatic: case kBlink:
        case kRippleVariant: case kRipple: case kOff:
            return light::StepPeriodMs(settings.speed);
        default:
            return defaultStepDue_ ? kDefaultStepDueMs : 0;
    }
}

void CTorvaneMousePadDevice::RunLightStep(const LightSettings& settings) {
    switch (settings.mode) {
        case kWave: StepPadWave(); break;
        case kSpectrum: StepSpectrum(); break;
        case kBreathing: StepBreathing(); break;
        case kStatic: StepStatic(); break;
        case kBlink: StepBlink(); break;
        case kRippleVariant: StepPadRipple(true); break;
        case kRipple: StepPadRipple(false); break;
        case kOff: StepOff(); break;
        default: StepDefault(); break;
    }
}

// Modes the pad has no picture for show the user colour, painted once.
void CTorvaneMousePadDevice::StepDefault() {
    // Clearing the flag first makes the next period 0, until LoadLightInfo or SetLightInfo sets it
    // again.
    defaultStepDue_ = false;
    StepStatic();
}

namespace {

// LED numbers in strip order, and the variant's pairs from both ends inwards.
constexpr std::array<uint8_t, CTorvaneMousePadDevice::kLedCount> kStripLeds = {0, 1, 2,  3,  4,  5,  6, 7,
                                                                               8, 9, 10, 11, 12, 13, 14};
// Pairs taken from both ends inwards: (0,14), (1,13), ... (6,8), then 7 alone.
constexpr std::array<uint8_t, CTorvaneMousePadDevice::kLedCount> kInwardLeds = {0, 14, 1, 13, 2, 12, 3, 11,
                                                                                4, 10, 5, 9,  6, 8,  7};

}  // namespace

std::array<LightEffectEngine::LedColumn, CTorvaneMousePadDevice::kLedCount> CTorvaneMousePadDevice::WaveColumns() {
    std::array<LightEffectEngine::LedColumn, kLedCount> columns;
    // Each LED is a one-LED column, in strip order: 15 columns.
    for (size_t i = 0; i < kLedCount; ++i) columns[i] = std::span<const uint8_t>(kStripLeds).subspan(i, 1);
    return columns;
}

std::array<LightEffectEngine::LedColumn, CTorvaneMousePadDevice::kRippleGroups> CTorvaneMousePadDevice::RippleGroups() {
    const std::span<const uint8_t> leds(kStripLeds);
    // Seven groups of 2, 2, 2, 3, 2, 2, 2 LEDs, which cover all 15. The middle group is LEDs 6, 7
    // and 8.
    return {leds.subspan(0, 2), leds.subspan(2, 2),  leds.subspan(4, 2), leds.subspan(6, 3),
            leds.subspan(9, 2), leds.subspan(11, 2), leds.subspan(13, 2)};
}

std::array<LightEffectEngine::LedColumn, CTorvaneMousePadDevice::kVariantColumns>
CTorvaneMousePadDevice::VariantColumns() {
    const std::span<const uint8_t> leds(kInwardLeds);
    std::array<LightEffectEngine::LedColumn, kVariantColumns> columns;
    // The first kVariantColumns - 1 columns take consecutive pairs of kInwardLeds. The last column
    // is its final entry, LED 7.
    for (size_t i = 0; i + 1 < kVariantColumns; ++i) columns[i] = leds.subspan(2 * i, 2);
    columns[kVariantColumns - 1] = leds.subspan(kLedCount - 1, 1);
    return columns;
}

void CTorvaneMousePadDevice::StepPadWave() {
    // The columns are built once, on the first wave step, and point into the constant strip table.
    static const auto columns = WaveColumns();
    CriticalSection::Guard guard(LedListLock());
    Engine().StepWave(CurrentLightSettings(), columns);
}

void CTorvaneMousePadDevice::StepPadRipple(bool variant) {
    static const auto groups = RippleGroups();
    static const auto inward = VariantColumns();
    // The marks move on every second call, on calls 0, 2, 4 and so on. The counter is shared by
    // the plain ripple and the variant.
    const bool moveMarks = rippleSteps_++ % 2 == 0;
    CriticalSection::Guard guard(LedListLock());
    if (variant) Engine().StepRipple(CurrentLightSettings(), inward, moveMarks);
    else Engine().StepRipple(CurrentLightSettings(), groups, moveMarks);
}

}  // namespace p905
