// A profile selector without a window: the combo's entries, its selection and
// the name edit as plain values, with a count of selection notifications.
#pragma once

#include <string>
#include <vector>

#include "profiles/IProfileSelector.h"

namespace p905::test {

// Keeps the combo's entries, selection and name edit in public fields that tests set and inspect
// directly. Reads of an out-of-range index return an empty string, and writes or selections at
// such an index are ignored. SelectEntry with notify only increments a counter.
class HeadlessProfileSelector : public IProfileSelector {
public:
    int GetEntryCount() const override { return static_cast<int>(entries.size()); }
    std::string GetEntryText(int index) const override {
        return index >= 0 && index < GetEntryCount() ? entries[static_cast<size_t>(index)] : std::string();
    }
    void AddEntry(const std::string& name) override { entries.push_back(name); }
    void SetEntryText(int index, const std::string& name) override {
        if (index >= 0 && index < GetEntryCount()) entries[static_cast<size_t>(index)] = name;
    }
    void RemoveEntry(int index) override {
        if (index < 0 || index >= GetEntryCount()) return;
        entries.erase(entries.begin() + index);
        // A selection past the new end moves to the last entry, or to -1 once the list is empty. A
        // selection above the removed index keeps its number and so names the following entry.
        if (selected >= GetEntryCount()) selected = GetEntryCount() - 1;
    }
    void RemoveAll() override {
        entries.clear();
        selected = -1;
    }
    int GetSelectedEntry() const override { return selected; }
    void SelectEntry(int index, bool notify) override {
        if (index < 0 || index >= GetEntryCount()) return;
        selected = index;
        if (notify) ++notifications;
    }
    std::string GetNameEditText() const override { return nameEdit; }
    void SetNameEditText(const std::string& text) override { nameEdit = text; }

    std::vector<std::string> entries;
    // A value of -1 means no entry is selected, as after RemoveAll.
    int selected = -1;
    std::string nameEdit;
    // Counts only SelectEntry calls that had notify set and hit a valid index.
    int notifications = 0;
};

}  // namespace p905::test
