/*
 * Builds and reads the rows of the macro editor's action list. Each row is a list element whose
 * children (key label, action label and delay edit, in that order) are made from a MacroEvent, and
 * whose user data holds the event's JSON text. Read parses that text back, but takes the delay
 * from the edit field, so what the user typed wins over the stored delay; SetDelay updates both.
 * Blank rows have no children and no user data, and the setters leave them alone. Styles are
 * looked up through the paint manager; a null manager gives unstyled controls.
 */
#include "panels/MacroActionRow.h"

#include <string>

#include <json/value.h>

#include "macros/MacroDocument.h"
#include "macros/MacroTables.h"
#include "profiles/JsonDocument.h"
#include "ui/controls/CEditUI.h"
#include "ui/controls/CLabelUI.h"
#include "ui/controls/CListContainerElementUI.h"
#include "ui/core/CPaintManagerUI.h"

namespace p905 {
namespace {

// A style name the skin does not define gives an empty list, and the control keeps its defaults.
void ApplyStyle(CControlUI& control, const CPaintManagerUI* styles, std::string_view style) {
    if (styles == nullptr) return;
    const std::string list = styles->GetStyle(style);
    if (!list.empty()) control.ApplyAttributeList(list);
}

bool IsKeyboard(int32_t type) {
    return type == static_cast<int32_t>(MacroEventType::Modifier) || type == static_cast<int32_t>(MacroEventType::Key);
}

bool IsMove(int32_t type) {
    return type == static_cast<int32_t>(MacroEventType::MoveX) || type == static_cast<int32_t>(MacroEventType::MoveY);
}

// Types 2 and 3 come only from files: mouse looks, no texts.
bool IsTextAction(int32_t type) { return type >= 2 && type <= 5; }

// The text id comes from the event's type, down flag and button. Modifier and Key events get the
// keyboard style; every other type gets the mouse style.
CLabelUI* KeyLabel(const MacroEvent& event, const CPaintManagerUI* styles) {
    auto* label = new CLabelUI();
    ApplyStyle(*label, styles, IsKeyboard(event.type) ? MacroActionRow::kKeyboardStyle : MacroActionRow::kMouseStyle);
    label->SetText(MacroTables::TextIdOf(event.type, event.down, event.button));
    label->SetMouseEnabled(false);  // a press on it selects the row
    return label;
}

// Types 2 to 5 get a literal (not resource) text, which is empty except for MoveX and MoveY, where
// it shows event.button as digits. All other types get only the down or up style and no text.
CLabelUI* ActionLabel(const MacroEvent& event, const CPaintManagerUI* styles) {
    auto* label = new CLabelUI();
    if (IsTextAction(event.type)) {
        ApplyStyle(*label, styles, MacroActionRow::kTextStyle);
        label->SetResourceText(false);
        label->SetText(IsMove(event.type) ? std::to_string(event.button) : std::string());
    } else {
        ApplyStyle(*label, styles, event.down ? MacroActionRow::kDownStyle : MacroActionRow::kUpStyle);
    }
    label->SetMouseEnabled(false);
    return label;
}

// Named kDelayName so that DelayField can find it again; it accepts digits only, at most six
// characters, bounded to 0..kMaxDelay.
CEditUI* DelayEdit(uint16_t delay, const CPaintManagerUI* styles) {
    auto* edit = new CEditUI();
    edit->SetName(MacroActionRow::kDelayName);
    ApplyStyle(*edit, styles, MacroActionRow::kTextStyle);
    edit->SetBkColor(MacroActionRow::kDelayBackground);
    edit->SetFixedHeight(MacroActionRow::kDelayHeight);
    edit->SetMaxChar(MacroActionRow::kDelayMaxChars);
    edit->SetNumberOnly(true);
    edit->SetMinValue(0);
    edit->SetMaxValue(MacroDocument::kMaxDelay);
    edit->SetText(std::to_string(delay));
    return edit;
}

CListContainerElementUI* EmptyRow() {
    auto* row = new CListContainerElementUI();
    row->SetName(MacroActionRow::kRowName);
    row->SetFixedHeight(MacroActionRow::kRowHeight);
    return row;
}

}  // namespace

CListContainerElementUI* MacroActionRow::Build(const MacroEvent& event, const CPaintManagerUI* styles) {
    CListContainerElementUI* row = EmptyRow();
    Show(row, event, styles);
    return row;
}

CListContainerElementUI* MacroActionRow::BuildBlank() { return EmptyRow(); }

// The row must not be null. A non-container row with empty user data also counts as blank.
bool MacroActionRow::IsBlank(const CControlUI* row) {
    const auto* container = dynamic_cast<const CContainerUI*>(row);
    return row->GetUserData().empty() && (container == nullptr || container->GetCount() == 0);
}

// Rows that are not containers are ignored. RemoveAll comes first so that showing a row again
// replaces its children instead of stacking a second set. The order of the Adds fixes the column
// order, and the user data is written last.
void MacroActionRow::Show(CControlUI* row, const MacroEvent& event, const CPaintManagerUI* styles) {
    auto* container = dynamic_cast<CContainerUI*>(row);
    if (container == nullptr) return;
    container->RemoveAll();
    container->SetChildPadding(kChildPadding);
    container->Add(KeyLabel(event, styles));
    container->Add(ActionLabel(event, styles));
    container->Add(DelayEdit(event.delay, styles));
    row->SetUserData(event.text);
}

MacroEvent MacroActionRow::Read(CControlUI* row) {
    // Blank and null rows give a default-constructed event.
    if (row == nullptr || row->GetUserData().empty()) return {};
    MacroEvent event = MacroDocument::EventFrom(JsonDocument::ParseText(row->GetUserData()));
    // The field overrides the JSON delay: with "Delay" 50 stored and "120" in the field, the
    // result has delay 120.
    if (const CEditUI* field = DelayField(row); field != nullptr) event.delay = MacroDocument::ParseDelay(field->GetText());
    return event;
}

void MacroActionRow::SetEventText(CControlUI* row, const std::string& text) {
    if (row != nullptr && !IsBlank(row)) row->SetUserData(text);
}

// The delay is stored as a string under "Delay". User data that is not a JSON object is left as it
// is, but the field is still updated.
void MacroActionRow::SetDelay(CControlUI* row, uint16_t delay) {
    if (row == nullptr || IsBlank(row)) return;
    Json::Value element = JsonDocument::ParseText(row->GetUserData());
    if (element.isObject()) {
        element["Delay"] = std::to_string(delay);
        row->SetUserData(MacroDocument::EventText(element));
    }
    if (CEditUI* field = DelayField(row); field != nullptr) field->SetText(std::to_string(delay));
}

// A linear search by name; it returns null when no child has that name, or when the named child is
// not an edit.
CEditUI* MacroActionRow::DelayField(CControlUI* row) {
    auto* container = dynamic_cast<CContainerUI*>(row);
    if (container == nullptr) return nullptr;
    for (int i = 0; i < container->GetCount(); ++i) {
        CControlUI* child = container->GetItemAt(i);
        if (child->GetName() == kDelayName) return dynamic_cast<CEditUI*>(child);
    }
    return nullptr;
}

}  // namespace p905
