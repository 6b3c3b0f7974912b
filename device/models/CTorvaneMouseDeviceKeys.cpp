// The mouse page's buttons: the key assignment panel it shows them in, and the
// key block it writes to the mouse from its key list.
#include <algorithm>
#include <array>

#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/IKeyAssignmentPanel.h"
#include "macros/MacroIndex.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"

namespace p905 {
namespace {

constexpr uint8_t kTypeMacro = 0x70;
constexpr uint8_t kTypeMacroRepeat = 0x71;
constexpr int kKeyTab = 2;
constexpr std::array<uint8_t, 3> kLeftButton = {0x10, 0x01, 0x00};

bool RunsMacro(const KeyAssignmentRecord& key) {
    return key.assignment[0] == kTypeMacro || key.assignment[0] == kTypeMacroRepeat;
}

bool IsLeftButton(const KeyAssignmentRecord& key) {
    return std::equal(std::begin(key.assignment), std::end(key.assignment), kLeftButton.begin());
}

}  // namespace

void CTorvaneMouseDevice::BindKeyPanel() {
    CControlUI* item = FindPageControl("KeySetControlItem");
    keyPanel_ = item != nullptr ? static_cast<IKeyAssignmentPanel*>(item->GetInterface(IKeyAssignmentPanel::kInterfaceName))
                                : nullptr;
    if (keyPanel_ == nullptr) return;
    keyPanel_->BindControls();
    keyPanel_->SetDeviceKind(DeviceKind());
    std::vector<std::string> names;
    for (const MacroIndexEntry& entry : MacroIndex::LoadMacroIndex(userFolder_)) names.push_back(entry.name);
    keyPanel_->SetMacroList(names);
    HideKeyPanel();
}

void CTorvaneMouseDevice::HideKeyPanel() {
    if (keyPanel_ != nullptr) keyPanel_->ShowPanel(false);
}

bool CTorvaneMouseDevice::OfferToKeyPanel(TNotifyUI& msg) {
    if (keyPanel_ == nullptr) return false;
    switch (keyPanel_->HandleNotify(msg)) {
        case IKeyAssignmentPanel::Request::kNotMine:
            return false;
        case IKeyAssignmentPanel::Request::kStoreKey: {
            const KeyAssignmentRecord key = keyPanel_->EditedKey();
            if (key.keyIndex < keys_.size()) {
                keys_[key.keyIndex] = key;
                profile_.SetKeyList(keys_);
            }
            return true;
        }
        case IKeyAssignmentPanel::Request::kSaveKeysAndMacros:
            SaveKeysAndMacros();
            return true;
        case IKeyAssignmentPanel::Request::kHandled:
            return true;
    }
    return true;
}

void CTorvaneMouseDevice::OnClick(TNotifyUI& msg) {
    if (msg.pSender == nullptr || OfferToMacroPanel(msg) || OfferToKeyPanel(msg)) return;
    const IndexedName name = Text::SplitIndexedName(msg.pSender->GetName());
    if (name.number < 0 || !Text::EqualsIgnoreCase(name.prefix, "key_") || GetFunctionTab() != kKeyTab) return;
    SetSelectedKey(name.number);
}

void CTorvaneMouseDevice::SetSelectedKey(int key) {
    if (key < 0 || static_cast<size_t>(key) >= keys_.size() || keyPanel_ == nullptr) return;
    // One button must stay the left button: its only holder is not opened.
    const auto leftButtons = std::count_if(keys_.begin(), keys_.end(), IsLeftButton);
    if (IsLeftButton(keys_[static_cast<size_t>(key)]) && leftButtons == 1) {
        DebugOutput::Write("the only left button stays the left button\n");
        return;
    }
    CTorvaneUSBDevice::SetSelectedKey(key);
    keyPanel_->ShowKey(keys_[static_cast<size_t>(key)]);
}

void CTorvaneMouseDevice::SaveKeysAndMacros() {
    profile_.SetKeyList(keys_);
    StoreProfile();
    WriteCurrentKeys(0);
    if (keyPanel_ != nullptr) keyPanel_->EnableEditButtons(false);
}

int32_t CTorvaneMouseDevice::WriteKeys(std::span<const KeyAssignmentRecord> keys, int bank) {
    if (!Channel().IsConnected() || bank != 0) return 0;
    const size_t keyCount = std::min<size_t>(InfoBlock().KeyCount(), kKeyBlockSize / 3);
    if (keyCount == 0) return 0;
    std::array<uint8_t, kKeyBlockSize>& block = KeyBlock();
    const size_t macroCount = MacroIndex::LoadMacroIndex(userFolder_).size();
    std::vector<uint8_t> slots;  // macro indices in order of first use
    for (size_t button = 0; button < keys.size() && button < buttonKeys_.size(); ++button) {
        const uint8_t deviceKey = buttonKeys_[button];
        if (deviceKey == kNoKey || deviceKey >= keyCount) continue;
        KeyAssignmentRecord key = keys[button];
        if (RunsMacro(key)) {
            const uint8_t macro = key.assignment[1];
            if (macro < macroCount) {
                auto slot = std::find(slots.begin(), slots.end(), macro);
                if (slot == slots.end()) slot = slots.insert(slots.end(), macro);
                key.assignment[1] = static_cast<uint8_t>(slot - slots.begin());
            } else {
                std::copy(std::begin(key.defaultAssignment), std::end(key.defaultAssignment), key.assignment);
            }
        }
        std::copy(std::begin(key.assignment), std::end(key.assignment), block.begin() + 3 * deviceKey);
    }
    keyWriter_.Submit(std::vector<uint8_t>(block.begin(), block.begin() + static_cast<ptrdiff_t>(3 * keyCount)),
                      static_cast<uint32_t>(bank));
    return 1;
}

int32_t CTorvaneMouseDevice::WriteKeyBlockNow(const std::vector<uint8_t>& block, int bank) {
    CDeviceChannel& channel = Channel();
    auto reachable = [&channel] {
        return channel.IsConnected() && (!channel.IsDongleMode() || channel.QueryLink());
    };
    if (!reachable()) return 0;
    channel.StartTransfer();
    DeviceInfoBlock info;
    if (channel.ReadDeviceInfo(info) != CDeviceChannel::kOk) return 0;
    // The key count may have changed since the block was built: never more than it holds.
    const size_t size = std::min<size_t>({3 * static_cast<size_t>(info.KeyCount()), block.size(), kKeyBlockSize});
    std::array<uint8_t, kKeyBlockSize> bytes{};
    std::copy_n(block.begin(), size, bytes.begin());
    if (size == 0 || !channel.SetBlockSize(static_cast<uint16_t>(size))) return 0;
    if (channel.WriteKeyBlock(bytes.data(), static_cast<uint32_t>(bank)) != CDeviceChannel::kOk) return 0;
    if (!reachable()) return 0;
    channel.EndTransfer();
    return 1;
}

}  // namespace p905
