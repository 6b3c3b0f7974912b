// The mouse page's macro editor: bound to the page's user folder and profile,
// and followed when it changes what the page shows elsewhere (the macro
// choices of the key assignment panel, the key list, the device's keys).
#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/IKeyAssignmentPanel.h"
#include "device/models/IMacroPanel.h"

namespace p905 {

void CTorvaneMouseDevice::BindMacroPanel() {
    CControlUI* item = FindPageControl("MacroControlItem");
    macroPanel_ = item != nullptr ? static_cast<IMacroPanel*>(item->GetInterface(IMacroPanel::kInterfaceName)) : nullptr;
    if (macroPanel_ == nullptr) return;
    macroPanel_->BindControls();
    macroPanel_->SetMacroFolder(Location().UserFolder());
    macroPanel_->SetProfile(&profile_);
    // The mouse tells the user why a 51st macro is refused.
    macroPanel_->SetLimitNoticeShown(true);
    macroPanel_->LoadMacroList();
}

bool CTorvaneMouseDevice::OfferToMacroPanel(TNotifyUI& msg) {
    if (macroPanel_ == nullptr) return false;
    const IMacroPanel::Outcome outcome = macroPanel_->HandleNotify(msg);
    if (outcome.mine) FollowMacroChange(outcome);
    return outcome.mine;
}

void CTorvaneMouseDevice::FollowMacroChange(const IMacroPanel::Outcome& outcome) {
    using Names = IMacroPanel::Outcome::Names;
    // The renumbered keys first: the reload below works on the page's list.
    if (outcome.keysChanged) {
        keys_ = profile_.GetKeyList();
        HideKeyPanel();  // the key it showed may have been renumbered
    }
    if (outcome.names != Names::kSame) {
        if (IKeyAssignmentPanel* keyPanel = KeyPanel(); keyPanel != nullptr) {
            if (outcome.names == Names::kAdded) keyPanel->AppendMacroItem(outcome.name);
            if (outcome.names == Names::kRenamed) keyPanel->RenameMacroItem(outcome.index, outcome.name);
            if (outcome.names == Names::kRemoved) keyPanel->RemoveMacroItem(outcome.index);
        }
        LoadConfigFiles();
        // Keys whose macro is gone fall back to their default.
        ReloadMacrosInKeys();
    }
    if (outcome.saveKeysAndMacros) SaveKeysAndMacros();
}

}  // namespace p905
