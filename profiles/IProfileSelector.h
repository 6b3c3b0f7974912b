// What the profile list needs of the control that shows it: the entries of the
// profile combo (one per profile, in list order, each showing the display
// name) with its selection, and the name edit. The device profile control
// implements it over its combo and edit; tests use a headless one.
#pragma once

#include <string>

namespace p905 {

class IProfileSelector {
public:
    virtual ~IProfileSelector() = default;

    virtual int GetEntryCount() const = 0;
    virtual std::string GetEntryText(int index) const = 0;
    // A new last entry whose text, tool tip and user data are the name.
    virtual void AddEntry(const std::string& name) = 0;
    virtual void SetEntryText(int index, const std::string& name) = 0;
    virtual void RemoveEntry(int index) = 0;
    virtual void RemoveAll() = 0;
    // -1 when nothing is selected.
    virtual int GetSelectedEntry() const = 0;
    // Selects the entry (taking focus); raises the combo's item-selection
    // notification only when notify is set.
    virtual void SelectEntry(int index, bool notify) = 0;
    virtual std::string GetNameEditText() const = 0;
    virtual void SetNameEditText(const std::string& text) = 0;
};

}  // namespace p905
