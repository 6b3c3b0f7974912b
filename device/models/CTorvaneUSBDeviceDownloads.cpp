// The device page's key, macro and recoil downloads and the whole-profile
// apply, shared by every page with keys: the page gives its key list, key
// positions, user folder and worker (the hooks in the header); the blocks
// and images are made on the UI thread and sent on the worker, whose answers
// come back here by message.
#include <algorithm>

#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/KeyDownload.h"
#include "device/models/MacroDownload.h"
#include "device/models/SettingsWriter.h"
#include "macros/MacroIndex.h"

namespace p905 {
namespace {

// The most keys the key block can hold: its byte size divided by the bytes each key takes. If the
// block were 512 bytes at 4 bytes a key, this would be 128. Every key count below is clamped to
// it, so a device that reports more keys never asks for more than the block holds.
constexpr size_t kMaxKeys = CTorvaneUSBDevice::kKeyBlockSize / KeyDownload::kBytesPerKey;

}  // namespace

// With no user folder there is no macro list, so no macro counts as used. Otherwise the page's
// keys, up to the clamped count, are checked against the number of entries in the macro index.
std::vector<int> CTorvaneUSBDevice::GetUsedMacros() {
    const std::string folder = DataFolder();
    if (folder.empty()) return {};
    const size_t keyCount = std::min<size_t>(infoBlock_.KeyCount(), kMaxKeys);
    return KeyDownload::UsedMacros(keyCount, PageKeyList(), PageKeyPositions(),
                                   MacroIndex::LoadMacroIndex(folder).size());
}

// The block is built on top of the current keyBlock_ and only its bytes are kept. WriteKeys and
// ApplyWholeProfile read an empty result as "nothing to send".
std::vector<uint8_t> CTorvaneUSBDevice::PlanKeyBlock(std::span<const KeyAssignmentRecord> keys) {
    const size_t keyCount = std::min<size_t>(infoBlock_.KeyCount(), kMaxKeys);
    const std::string folder = DataFolder();
    // Without a folder there is no macro list: macro keys fall back to their defaults.
    const size_t macroCount = folder.empty() ? 0 : MacroIndex::LoadMacroIndex(folder).size();
    return KeyDownload::BuildKeyBlock(keyBlock_, keyCount, keys, PageKeyPositions(), macroCount).block;
}

// Returns 0 without sending when there is no worker, the channel is down, the bank is not 0 or the
// block is empty. Returns 1 once the send is queued; the device's own answer comes later through
// PostDownloadResult.
int32_t CTorvaneUSBDevice::WriteKeys(std::span<const KeyAssignmentRecord> keys, int bank) {
    SettingsWriter* worker = DownloadWorker();
    if (worker == nullptr || !channel_.IsConnected() || bank != 0) return 0;
    std::vector<uint8_t> block = PlanKeyBlock(keys);
    if (block.empty()) return 0;
    // The block and the rules are taken into the task by value, so the worker thread never reads
    // the page's key state.
    worker->Post([this, block = std::move(block), bank, rules = DownloadRules()] {
        PostDownloadResult(Download::kKeys, DeviceDownload::SendKeyBlock(channel_, block, bank, rules));
    });
    return 1;
}

int32_t CTorvaneUSBDevice::WriteCurrentKeys(int bank) {
    return WriteKeys(PageKeyList(), bank);
}

// Returns kMacrosWritten without sending anything when there is no worker or no folder. A non-zero
// result from preparing is passed back as it is; SaveKeysAndMacros reads a positive value as a
// passed macro limit.
int32_t CTorvaneUSBDevice::WriteMacros(std::span<const int> usedMacros) {
    SettingsWriter* worker = DownloadWorker();
    const std::string folder = DataFolder();
    if (worker == nullptr || folder.empty()) return DeviceDownload::kMacrosWritten;
    const DeviceDownload::Rules rules = DownloadRules();
    MacroDownload::Prepared prepared =
        MacroDownload::PrepareMacros(folder, usedMacros, infoBlock_.MacroCapacityBytes(), rules.macroEventLimit);
    if (prepared.result != 0 || prepared.image.empty()) return prepared.result;
    // The connection is checked only after preparing, so a limit that is passed is still reported
    // while the device is unplugged.
    if (!channel_.IsConnected()) return DeviceDownload::kMacrosUnreachable;
    worker->Post([this, image = std::move(prepared.image), rules] {
        PostDownloadResult(Download::kMacros, DeviceDownload::SendMacroImage(channel_, image, rules));
    });
    return DeviceDownload::kMacrosWritten;
}

void CTorvaneUSBDevice::WriteRecoilPatterns() {
    SettingsWriter* worker = DownloadWorker();
    const std::string folder = DataFolder();
    if (worker == nullptr || folder.empty() || !channel_.IsConnected()) return;
    // The image is built when the lambda is created, on the calling thread; the worker only sends
    // it.
    worker->Post([this, image = MacroDownload::BuildRecoilImage(folder), rules = DownloadRules()] {
        PostDownloadResult(Download::kRecoil, DeviceDownload::SendRecoilImage(channel_, image, rules));
    });
}

void CTorvaneUSBDevice::ReloadMacrosInKeys() {
    const std::string folder = DataFolder();
    if (folder.empty()) return;
    // A macro list that cannot be read says nothing about which macros are
    // gone: the keys keep their macros until it reads again.
    const MacroIndex::State state = MacroIndex::Probe(folder);
    // A missing list is handled like one that was read, so keys are reset against whatever
    // LoadMacroIndex returns for it.
    if (state != MacroIndex::State::kRead && state != MacroIndex::State::kMissing) return;
    std::vector<KeyAssignmentRecord> keys = PageKeyList();
    // The page takes the list back only when a key was actually reset.
    if (KeyDownload::ResetMissingMacros(keys, MacroIndex::LoadMacroIndex(folder).size())) TakeKeyList(keys);
}

// The profile is reloaded and the panels refreshed first, so every write below uses the freshly
// loaded profile.
void CTorvaneUSBDevice::ApplyWholeProfile() {
    ReloadProfileSelector();
    LoadProfile();
    RefreshPanels();
    SettingsWriter* worker = DownloadWorker();
    std::function<int32_t()> settingsWrite = PrepareSettingsWrite();
    if (worker == nullptr || !settingsWrite) {
        // A page without a worker of its own: the writes as they are.
        ProfileApplyReport report;
        // Runs synchronously in the order settings, macros, keys. The report still goes through
        // the queue and kApplyDoneMessage, so TakeProfileApplied handles both paths the same way.
        report.settings = ApplySettings(0, 0);
        report.macros = WriteMacros(GetUsedMacros());
        report.keys = WriteCurrentKeys(0);
        ++appliesStarted_;
        {
            std::lock_guard<std::mutex> guard(applyMutex_);
            appliedReports_.push_back(report);
        }
        PostMessage(ownWindow_, kApplyDoneMessage, 0, 0);
        return;
    }
    const DeviceDownload::Rules rules = DownloadRules();
    const std::string folder = DataFolder();
    // The macro image and the key block are built here on the UI thread; the worker only sends
    // them, in the order settings, macros, keys.
    const MacroDownload::Prepared macros =
        folder.empty() ? MacroDownload::Prepared{}
                       : MacroDownload::PrepareMacros(folder, GetUsedMacros(), infoBlock_.MacroCapacityBytes(),
                                                      rules.macroEventLimit);
    std::vector<uint8_t> keys = PlanKeyBlock(PageKeyList());
    ++appliesStarted_;
    // Progress starts at 0 of kProfileApplySteps. The worker then posts 1 after the settings, 2
    // after the macros and kProfileApplySteps at the end.
    ShowApplyProgress(0, kProfileApplySteps);
    worker->Post([this, settingsWrite = std::move(settingsWrite), macros, keys = std::move(keys), rules] {
        ProfileApplyReport report;
        report.settings = settingsWrite();
        PostMessage(ownWindow_, kApplyProgressMessage, 1, 0);
        // The prepare result stays as the report when preparing failed or produced no image. The
        // keys are sent in either case.
        report.macros = macros.result;
        if (macros.result == 0 && !macros.image.empty()) {
            report.macros = DeviceDownload::SendMacroImage(channel_, macros.image, rules);
        }
        PostMessage(ownWindow_, kApplyProgressMessage, 2, 0);
        report.keys = keys.empty() ? 0 : DeviceDownload::SendKeyBlock(channel_, keys, 0, rules);
        {
            // Reports are pushed here on the worker and drained on the UI thread by
            // TakeProfileApplied, hence the lock.
            std::lock_guard<std::mutex> guard(applyMutex_);
            appliedReports_.push_back(report);
        }
        PostMessage(ownWindow_, kApplyProgressMessage, kProfileApplySteps, 0);
        PostMessage(ownWindow_, kApplyDoneMessage, 0, 0);
    });
}

void CTorvaneUSBDevice::PostDownloadResult(Download kind, int32_t result) {
    // Carries the download kind and its result to the window thread in the message's two
    // parameters.
    PostMessage(ownWindow_, kDownloadDoneMessage, static_cast<WParam>(kind), static_cast<LParam>(result));
}

void CTorvaneUSBDevice::TakeDownloadResult(Download kind, int32_t result) {
    // Keeps the last result of each kind, indexed by the enum value, before the listener hears of
    // it.
    lastDownloads_[static_cast<size_t>(kind)] = result;
    if (downloadListener_) downloadListener_(kind, result);
}

void CTorvaneUSBDevice::TakeProfileApplied() {
    std::vector<ProfileApplyReport> reports;
    {
        std::lock_guard<std::mutex> guard(applyMutex_);
        // Swapping under the lock and calling back outside it lets the worker queue new reports
        // while the callbacks run. Each drained report counts one finished apply.
        reports.swap(appliedReports_);
    }
    for (const ProfileApplyReport& report : reports) {
        ++appliesDone_;
        lastApply_ = report;
        OnProfileApplied(report);
        if (applyListener_) applyListener_(report);
    }
}

}  // namespace p905
