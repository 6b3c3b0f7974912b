// The mouse page's buttons: the key assignment panel it shows them in, and the
// key block it writes to the mouse from its key list.
#include <algorithm>
#include <array>

#include "device/models/CTorvaneMouseDevice.h"
#include "device/models/IKeyAssignmentPanel.h"
#include "platform/DebugOutput.h"
#include "platform/Text.h"
#include "ui/controls/CProgressUI.h"

namespace p905 {
namespace {

// The function tab on which clicking a "key_" button selects that button.
constexpr int kKeyTab = 2;
// The same code as the first standard button's factory code in kDefaultButtonCodes.
constexpr std::array<uint8_t, 3> kLeftButton = {0x10, 0x01, 0x00};
// Texts of the whole-profile apply (language keys).
constexpr const char* kApplyRunning = "ms_apply_running_text";
constexpr const char* kApplyDone = "ms_apply_done_text";
constexpr const char* kApplyMacroLimit = "ms_apply_macro_limit_text";
constexpr const char* kApplyFailed = "ms_apply_failed_text";

bool IsLeftButton(const KeyAssignmentRecord& key) {
    // Compares the record's assignment bytes, from the first one, with the three-byte left-button
    // code.
    return std::equal(std::begin(key.assignment), std::end(key.assignment), kLeftButton.begin());
}

}  // namespace

void CTorvaneMouseDevice::OnClick(TNotifyUI& msg) {
    // The macro panel and then the key panel get the click first. A click either one claims goes
    // no further.
    if (msg.pSender == nullptr || OfferToMacroPanel(msg) || OfferToKeyPanel(msg)) return;
    const IndexedName name = Text::SplitIndexedName(msg.pSender->GetName());
    // A name such as "Key_3" (the prefix is matched ignoring case) selects button 3, but only on
    // the key tab.
    if (name.number < 0 || !Text::EqualsIgnoreCase(name.prefix, "key_") || GetFunctionTab() != kKeyTab) return;
    SetSelectedKey(name.number);
}

void CTorvaneMouseDevice::SetSelectedKey(int key) {
    if (key < 0 || static_cast<size_t>(key) >= keys_.size() || KeyPanel() == nullptr) return;
    // One button must stay the left button: its only holder is not opened.
    const auto leftButtons = std::count_if(keys_.begin(), keys_.end(), IsLeftButton);
    // When buttons 0 and 5 both hold the left button, either one opens. When only button 0 does,
    // it is refused, so the last left click cannot be reassigned.
    if (IsLeftButton(keys_[static_cast<size_t>(key)]) && leftButtons == 1) {
        DebugOutput::Write("the only left button stays the left button\n");
        return;
    }
    CTorvaneUSBDevice::SetSelectedKey(key);
    ShowKeyInPanel(key);
}

void CTorvaneMouseDevice::SetPageKeyList(const std::vector<KeyAssignmentRecord>& keys) {
    // Unlike TakeKeyList, this neither saves the profile nor refreshes the panels.
    keys_ = keys;
    profile_.SetKeyList(keys_);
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
    ShowKeyInPanel(SelectedKey());
}

void CTorvaneMouseDevice::BindApplyControls() {
    applyLayout_ = FindPageControl("mouse_apply_layout");
    applyText_ = FindPageControl("mouse_apply_text");
    applyProgress_ = dynamic_cast<CProgressUI*>(FindPageControl("mouse_apply_progress"));
}

void CTorvaneMouseDevice::ShowApplyProgress(int done, int steps) {
    if (applyLayout_ != nullptr) applyLayout_->SetVisible(true);
    // The running text is set only while steps remain. At done == steps it is left for
    // OnProfileApplied to replace.
    if (applyText_ != nullptr && done < steps) applyText_->SetText(kApplyRunning);
    if (applyProgress_ != nullptr) {
        applyProgress_->SetMaxValue(steps);
        applyProgress_->SetValue(done);
    }
}

void CTorvaneMouseDevice::OnProfileApplied(const ProfileApplyReport& report) {
    const char* text = kApplyDone;
    // The macro-limit text wins whenever macros > 0, even if settings or keys failed. Otherwise
    // done needs settings 1, keys 1 and macros 0, so settings 0 or a negative macros count gives
    // the failed text.
    if (report.macros > 0) text = kApplyMacroLimit;
    else if (report.settings != 1 || report.keys != 1 || report.macros != 0) text = kApplyFailed;
    if (applyLayout_ != nullptr) applyLayout_->SetVisible(true);
    if (applyText_ != nullptr) applyText_->SetText(text);
    // The bar is filled whatever the result.
    if (applyProgress_ != nullptr) applyProgress_->SetValue(kProfileApplySteps);
}

}  // namespace p905
