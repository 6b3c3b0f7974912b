// The macro editor as a device page drives it: the panel control implements
// it and answers GetInterface(kInterfaceName) with a pointer to this
// interface. The page hands it its folder and profile, and takes back what a
// notification changed that concerns the page (the macro names that the key
// assignment panel offers, the key list, a write to the device).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/core/UIDefines.h"

namespace p905 {

class CBasicProfiledata;
class CFileDialog;

class IMacroPanel {
public:
    static constexpr std::string_view kInterfaceName = "MacroPanel";

    // What a notification or menu command changed, for the page to follow.
    struct Outcome {
        enum class Names { kSame, kAdded, kRenamed, kRemoved };
        bool mine = false;          // a control or command of the panel
        Names names = Names::kSame;
        int index = -1;             // the macro added, renamed or removed
        std::string name;           // its name when added or renamed
        bool keysChanged = false;   // the active profile's key list was renumbered (and stored)
        bool saveKeysAndMacros = false;  // write keys and macros to the device
    };

    virtual ~IMacroPanel() = default;

    // Looks up the panel's controls; called once, after the skin is built.
    virtual void BindControls() = 0;
    // The page's user folder, which holds "macro.config" and the action files.
    virtual void SetMacroFolder(const std::string& folder) = 0;
    // Fills the macro list from "macro.config"; nothing is selected.
    virtual void LoadMacroList() = 0;
    virtual std::vector<std::string> GetMacroNames() const = 0;
    // The page's active profile: deleting a macro renumbers its keys and
    // those of the page's other profiles. Null: no key list is touched.
    virtual void SetProfile(CBasicProfiledata* profile) = 0;
    // Whether a refused add or import (50 macros) is told to the user.
    virtual void SetLimitNoticeShown(bool shown) = 0;
    // The main window's file dialogs for import and export; null: none.
    virtual void SetFileDialog(CFileDialog* dialog) = 0;
    virtual Outcome HandleNotify(const TNotifyUI& msg) = 0;
    // An item of the action menu chosen (its name).
    virtual Outcome HandleMenuCommand(std::string_view item) = 0;
};

}  // namespace p905
