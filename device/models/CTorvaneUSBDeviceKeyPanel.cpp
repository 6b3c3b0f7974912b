// CTorvaneUSBDevice: the key assignment panel as the mouse and keyboard pages
// use it: binding, the macro names, the panel's requests, and saving the
// keys and macros through the shared downloads.
#include "device/models/CTorvaneUSBDevice.h"

#include "device/models/IKeyAssignmentPanel.h"
#include "macros/MacroIndex.h"

namespace p905 {

// If the control or its interface is missing, keyPanel_ stays null and every other panel method
// here does nothing. The panel starts hidden, with the macro names already loaded.
void CTorvaneUSBDevice::BindKeyPanel() {
    CControlUI* item = FindPageControl("KeySetControlItem");
    keyPanel_ = item != nullptr ? static_cast<IKeyAssignmentPanel*>(item->GetInterface(IKeyAssignmentPanel::kInterfaceName))
                                : nullptr;
    if (keyPanel_ == nullptr) return;
    keyPanel_->BindControls();
    keyPanel_->SetDeviceKind(DeviceKind());
    ShowMacroNames();
    HideKeyPanel();
}

void CTorvaneUSBDevice::ShowMacroNames() {
    if (keyPanel_ == nullptr) return;
    std::vector<std::string> names;
    // The names are passed in macro index order.
    for (const MacroIndexEntry& entry : MacroIndex::LoadMacroIndex(DataFolder())) names.push_back(entry.name);
    keyPanel_->SetMacroList(names);
}

void CTorvaneUSBDevice::HideKeyPanel() {
    if (keyPanel_ != nullptr) keyPanel_->ShowPanel(false);
}

void CTorvaneUSBDevice::ShowKeyInPanel(int key) {
    const std::vector<KeyAssignmentRecord> keys = PageKeyList();
    // The key index is checked against the page's current list, so a stale index shows nothing.
    if (keyPanel_ == nullptr || key < 0 || static_cast<size_t>(key) >= keys.size()) return;
    keyPanel_->ShowKey(keys[static_cast<size_t>(key)]);
}

bool CTorvaneUSBDevice::OfferToKeyPanel(TNotifyUI& msg) {
    if (keyPanel_ == nullptr) return false;
    // Only kNotMine or a missing panel return false and leave the notification to the page.
    switch (keyPanel_->HandleNotify(msg)) {
        case IKeyAssignmentPanel::Request::kNotMine:
            return false;
        case IKeyAssignmentPanel::Request::kStoreKey: {
            const KeyAssignmentRecord key = keyPanel_->EditedKey();
            std::vector<KeyAssignmentRecord> keys = PageKeyList();
            // An edited key whose keyIndex is outside the list is dropped, but the notification
            // still counts as handled.
            if (key.keyIndex < keys.size()) {
                keys[key.keyIndex] = key;
                SetPageKeyList(keys);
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

void CTorvaneUSBDevice::SaveKeysAndMacros() {
    // Macros go first; a positive result is reported as a macro download, and the keys, profile
    // and device are left unchanged.
    const int32_t macros = WriteMacros(GetUsedMacros());
    if (macros > 0) {
        // A macro limit is passed: the keys that would run it are not written.
        TakeDownloadResult(Download::kMacros, macros);
        return;
    }
    SetPageKeyList(PageKeyList());
    StoreProfile();
    // The write's result is ignored here; its answer arrives later as a download message.
    WriteCurrentKeys(0);
    if (keyPanel_ != nullptr) keyPanel_->EnableEditButtons(false);
}

}  // namespace p905
