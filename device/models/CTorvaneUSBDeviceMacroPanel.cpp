// CTorvaneUSBDevice: the macro editor as the mouse and keyboard pages use it:
// bound to the page's user folder and profile, and followed when it changes
// what the page shows elsewhere (the macro choices of the key assignment
// panel, the key list, the device's keys).
#include "device/models/CTorvaneUSBDevice.h"
#include "device/models/IKeyAssignmentPanel.h"
#include "device/models/IMacroPanel.h"
#include "macros/CDeviceHook.h"
#include "macros/HookRecords.h"
#include "profiles/CBasicProfiledata.h"

namespace p905 {

void CTorvaneUSBDevice::BindMacroPanel(bool limitNoticeShown) {
    CControlUI* item = MacroPanelControl();
    macroPanel_ = item != nullptr ? static_cast<IMacroPanel*>(item->GetInterface(IMacroPanel::kInterfaceName)) : nullptr;
    if (macroPanel_ == nullptr) return;
    macroPanel_->BindControls();
    macroPanel_->SetMacroFolder(DataFolder());
    macroPanel_->SetProfile(PageProfile());
    macroPanel_->SetLimitNoticeShown(limitNoticeShown);
    macroPanel_->LoadMacroList();
}

CControlUI* CTorvaneUSBDevice::MacroPanelControl() { return FindPageControl("MacroControlItem"); }

CControlUI* CTorvaneUSBDevice::ProfileSelectorControl() { return FindPageControl("DeviceProfileItem"); }

bool CTorvaneUSBDevice::OfferToMacroPanel(TNotifyUI& msg) {
    if (macroPanel_ == nullptr) return false;
    const IMacroPanel::Outcome outcome = macroPanel_->HandleNotify(msg);
    if (outcome.mine) FollowMacroChange(outcome);
    return outcome.mine;
}

void CTorvaneUSBDevice::FollowMacroChange(const IMacroPanel::Outcome& outcome) {
    using Names = IMacroPanel::Outcome::Names;
    // The renumbered keys first: the reload below works on the page's list.
    if (CBasicProfiledata* profile = PageProfile(); outcome.keysChanged && profile != nullptr) {
        SetPageKeyList(profile->GetKeyList());
        HideKeyPanel();  // the key it showed may have been renumbered
    }
    if (outcome.names != Names::kSame) {
        if (keyPanel_ != nullptr) {
            if (outcome.names == Names::kAdded) keyPanel_->AppendMacroItem(outcome.name);
            if (outcome.names == Names::kRenamed) keyPanel_->RenameMacroItem(outcome.index, outcome.name);
            if (outcome.names == Names::kRemoved) keyPanel_->RemoveMacroItem(outcome.index);
        }
        LoadConfigFiles();
        // Keys whose macro is gone fall back to their default.
        ReloadMacrosInKeys();
    }
    if (outcome.saveKeysAndMacros) SaveKeysAndMacros();
}

void CTorvaneUSBDevice::TakeHookMessage(uint32_t msg, WParam wParam, LParam lParam) {
    if (msg != CDeviceHook::KeyboardMessage(CDeviceHook::kModeSingleKey)) return;
    // The key field takes a key when it is pressed.
    if (keyPanel_ == nullptr || lParam == 0 || (wParam != hook::kKeyDown && wParam != hook::kSysKeyDown)) return;
    const auto& record = *reinterpret_cast<const KeyboardHookRecord*>(lParam);
    if (keyPanel_->CaptureKey(static_cast<int32_t>(record.scanCode), (record.flags & hook::kExtendedFlag) != 0)) {
        keyPanel_->EnableEditButtons(true);  // the captured key waits for Apply
    }
}

}  // namespace p905
