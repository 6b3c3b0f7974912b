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

constexpr int kKeyTab = 2;
constexpr std::array<uint8_t, 3> kLeftButton = {0x10, 0x01, 0x00};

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
    ShowMacroNames();
    HideKeyPanel();
}

void CTorvaneMouseDevice::ShowMacroNames() {
    if (keyPanel_ == nullptr) return;
    std::vector<std::string> names;
    for (const MacroIndexEntry& entry : MacroIndex::LoadMacroIndex(userFolder_)) names.push_back(entry.name);
    keyPanel_->SetMacroList(names);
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
    if (msg.pSender == nullptr || OfferToKeyPanel(msg)) return;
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
    const int32_t macros = WriteMacros(GetUsedMacros());
    if (macros > 0) {
        // A macro limit is passed: the keys that would run it are not written.
        TakeDownloadResult(Download::kMacros, macros);
        return;
    }
    profile_.SetKeyList(keys_);
    StoreProfile();
    WriteCurrentKeys(0);
    if (keyPanel_ != nullptr) keyPanel_->EnableEditButtons(false);
}

void CTorvaneMouseDevice::ReloadMacrosInKeys() {
    CTorvaneUSBDevice::ReloadMacrosInKeys();
    ShowMacroNames();
}

void CTorvaneMouseDevice::TakeKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    keys_ = keys;
    profile_.SetKeyList(keys_);
    StoreProfile();
    RefreshPanels();
    const int key = SelectedKey();
    if (keyPanel_ != nullptr && key >= 0 && static_cast<size_t>(key) < keys_.size()) {
        keyPanel_->ShowKey(keys_[static_cast<size_t>(key)]);
    }
}

}  // namespace p905
