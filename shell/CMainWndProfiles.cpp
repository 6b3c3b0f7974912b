// The main window's profile commands: the buttons around the current page's
// profile selector, the delayed switch after a choice in its combo, and the
// reset of the current profile.
#include <string>
#include <string_view>

#include "device/models/CTorvaneUSBDevice.h"
#include "panels/CDeviceProfileUI.h"
#include "platform/DebugOutput.h"
#include "platform/FileDialogRequest.h"
#include "platform/Text.h"
#include "profiles/ProfileListModel.h"
#include "shell/CMainWnd.h"
#include "ui/core/CResourceManager.h"
#include "ui/window/CMsgWnd.h"

namespace p905 {

namespace {

// ParseFilterText turns this text into the dialog's filters; import and export both offer only
// .json files.
constexpr std::string_view kProfileFilter = "Profile Files(*.json)|*.json;||";

// Import (Open) and export (Save) share this request, differing only in mode.
FileDialogRequest ProfileFileRequest(FileDialogRequest::Mode mode) {
    FileDialogRequest request;
    request.mode = mode;
    request.defaultExtension = "json";
    request.initialName = "*.json";
    request.filters = FileDialogRequest::ParseFilterText(kProfileFilter);
    return request;
}

}  // namespace

// Null when no page is current or its selector is not a CDeviceProfileUI, so every caller checks
// it.
CDeviceProfileUI* CMainWnd::CurrentProfileSelector() const {
    CTorvaneUSBDevice* page = CurrentDevice();
    return page != nullptr ? dynamic_cast<CDeviceProfileUI*>(page->ProfileSelector()) : nullptr;
}

// True only when the box returns kConfirm; any other answer, such as Cancel, counts as refusal.
bool CMainWnd::Ask(std::string_view key) {
    return CMsgWnd::MessageBox(m_hWnd, "", key, m_windowDpi, true, CMsgWnd::kModeOkCancel) == CMsgWnd::kConfirm;
}

void CMainWnd::Tell(std::string_view key) {
    CMsgWnd::MessageBox(m_hWnd, "", key, m_windowDpi, true, CMsgWnd::kModeOk);
}

// Names are compared without case. A profile button name returns true even when nothing happened,
// because there is no selector or the user declined; any other name returns false.
bool CMainWnd::OnProfileCommand(std::string_view name) {
    auto is = [name](std::string_view command) { return Text::EqualsIgnoreCase(name, command); };
    CDeviceProfileUI* selector = CurrentProfileSelector();
    if (is("device_reset_btn")) {
        ResetCurrentProfile();
    } else if (is("profile_fun_spread_btn")) {
        if (selector != nullptr) selector->ShowProfileMenu(!selector->IsProfileMenuVisible());
    } else if (is("device_add_btn")) {
        // Short-circuiting means the question is asked only when a selector exists.
        if (selector != nullptr && Ask("message_text_28")) AddProfile(*selector);
    } else if (is("device_sub_btn")) {
        if (selector != nullptr && Ask("message_text_30")) {
            selector->DeleteProfile();
            // SwitchProfile re-selects whatever index the selector reports after the deletion and
            // applies that profile to the device.
            SwitchProfile();
        }
    } else if (is("device_copy_btn")) {
        if (selector != nullptr && Ask("message_text_27") && selector->CopyProfile()) Tell("message_text_32");
    } else if (is("device_import_btn")) {
        if (selector != nullptr) ImportProfile(*selector);
    } else if (is("device_export_btn")) {
        if (selector != nullptr) ExportProfile(*selector);
    } else if (is("device_profile_edit_save_btn")) {
        if (selector == nullptr) return true;
        // An empty notice means there is nothing to report.
        if (const std::string notice = selector->RequestRename(); !notice.empty()) Tell(notice);
    } else {
        return false;
    }
    return true;
}

// The new profile becomes the one shown and used: the list already stores
// it as the selection, so the page and the next start agree on it.
void CMainWnd::AddProfile(CDeviceProfileUI& selector) {
    // A true result only shows message_text_32 and leaves the selection untouched.
    if (selector.NewProfile()) {
        Tell("message_text_32");
        return;
    }
    // The new profile is taken to be last: with four profiles, index 3 is selected.
    selector.SelectProfile(selector.Model().GetProfileCount() - 1, false);
    SwitchProfile();
}

void CMainWnd::ImportProfile(CDeviceProfileUI& selector) {
    // Without a selected profile (negative index) no dialog opens.
    if (selector.GetSelectedIndex() < 0) return;
    const FileDialogAnswer answer = m_fileDialog.Show(m_hWnd, ProfileFileRequest(FileDialogRequest::Mode::Open), m_windowDpi);
    // A cancelled dialog or a path that IsImportable rejects ends silently.
    if (answer.outcome != FileDialogAnswer::Outcome::Chosen || !ProfileListModel::IsImportable(answer.path)) return;
    if (selector.ImportProfile(answer.path)) Tell("message_text_32");
}

void CMainWnd::ExportProfile(CDeviceProfileUI& selector) {
    if (selector.GetSelectedIndex() < 0) return;
    const FileDialogAnswer answer = m_fileDialog.Show(m_hWnd, ProfileFileRequest(FileDialogRequest::Mode::Save), m_windowDpi);
    if (answer.outcome != FileDialogAnswer::Outcome::Chosen || answer.path.empty()) return;
    if (const Result written = selector.ExportProfile(answer.path); !written.ok()) {
        // A failed export is only written to debug output; the user sees no message.
        DebugOutput::Write("profile export failed: " + written.message);
    }
}

// Re-selects the current index and pushes the whole profile to the device after the list has
// changed.
void CMainWnd::SwitchProfile() {
    CTorvaneUSBDevice* page = CurrentDevice();
    CDeviceProfileUI* selector = CurrentProfileSelector();
    if (page == nullptr || selector == nullptr) return;
    selector->SelectProfile(selector->GetSelectedIndex(), false);
    page->ApplyWholeProfile();
}

void CMainWnd::ResetCurrentProfile() {
    // The question comes before the page check, so it is asked even when there is no current page.
    if (!Ask("message_text_22")) return;
    CDeviceProfileUI* selector = CurrentProfileSelector();
    CTorvaneUSBDevice* page = CurrentDevice();
    if (page == nullptr || selector == nullptr) return;
    selector->ResetProfile();
    page->ApplyWholeProfile();
    // Audio light data is reloaded only after the reset profile has been applied.
    LoadAudioLightData();
}

}  // namespace p905
