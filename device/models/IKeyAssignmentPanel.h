// The key assignment panel as a device page drives it: the panel control
// implements it and answers GetInterface(kInterfaceName) with a pointer to
// this interface, so that the page can show a key's record in it and take
// the edited record back without knowing the control's class.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/ProfileRecords.h"
#include "ui/core/UIDefines.h"

namespace p905 {

class IKeyAssignmentPanel {
public:
    static constexpr std::string_view kInterfaceName = "KeyAssignmentPanel";

    // What a notification of the panel's controls asks of the page.
    enum class Request {
        kNotMine,            // not a control of the panel
        kHandled,            // the panel did all there is to do
        kStoreKey,           // the edited key's record (EditedKey) goes into the page's key list
        kSaveKeysAndMacros,  // write keys and macros to the device and store the profile
    };

    virtual ~IKeyAssignmentPanel() = default;

    // Looks up the panel's controls; called once, after the skin is built.
    virtual void BindControls() = 0;
    // The owning page's device kind; a keyboard by cable (1) offers no DPI
    // actions and no gun keys.
    virtual void SetDeviceKind(int kind) = 0;
    // The page's macros, in macro-index order.
    virtual void SetMacroList(const std::vector<std::string>& names) = 0;
    // The macro editor's changes, one choice at a time, so the choice shown stays.
    virtual void AppendMacroItem(const std::string& name) = 0;
    virtual void RenameMacroItem(int index, const std::string& name) = 0;
    virtual void RemoveMacroItem(int index) = 0;
    // Shows a key's current assignment (with its default beside it).
    virtual void ShowKey(const KeyAssignmentRecord& record) = 0;
    // The shown key's record with the assignment as the panel last built it.
    virtual KeyAssignmentRecord EditedKey() const = 0;
    virtual void ShowPanel(bool visible) = 0;
    virtual void ResetChoices() = 0;
    virtual void EnableEditButtons(bool enabled) = 0;
    // A key pressed while the key field captures (the input hook's scan code
    // and extended flag); false when no key row has them.
    virtual bool CaptureKey(int32_t scanCode, bool extended) = 0;
    // Handles a notification of one of the panel's controls.
    virtual Request HandleNotify(const TNotifyUI& msg) = 0;
};

}  // namespace p905
