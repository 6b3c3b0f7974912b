// Fuzz entry: any bytes as an action file and as "macro.config", read and
// written through every operation of the macro store. Besides not crashing,
// what is stored must read back within the limits, and no file may appear
// outside the macro folder.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "macros/MacroDocument.h"
#include "macros/MacroIndex.h"
#include "macros/MacroReferences.h"
#include "macros/MacroStore.h"
#include "support/ScratchFolder.h"

namespace {

const std::string& ScratchFolder() { return p905::test::ScratchFolder("p905-macro-fuzz"); }

void Require(bool condition) {
    if (!condition) std::abort();
}

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// Every event that was stored reads back with its delay, at most 60 of them.
void StoreAndReadBack(const std::string& source, const std::string& target) {
    using namespace p905;
    std::vector<MacroEvent> events = MacroDocument::LoadMacroDocument(source);
    Require(events.size() <= MacroDocument::kMaxLoadedEvents);
    if (!MacroDocument::StoreMacroDocument(target, "fuzz", "2024_01_01_00_00_00_000", events).result.ok()) return;
    Require(events.size() <= MacroDocument::kMaxEvents);
    const std::vector<MacroEvent> again = MacroDocument::LoadMacroDocument(target);
    Require(again.size() == events.size());
    for (size_t i = 0; i < again.size(); ++i) Require(again[i].delay == events[i].delay);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace p905;
    const std::string scratch = ScratchFolder();
    const std::string folder = scratch + "/page/";
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder);
    const std::string input = scratch + "/input.mac";
    Write(input, data, size);
    StoreAndReadBack(input, scratch + "/stored.mac");

    // The same bytes as the index and as an action file that a repair may find.
    Write(folder + MacroIndex::kFileName, data, size);
    Write(folder + "2024_01_01_00_00_00_000.mac", data, size);
    MacroStore store;
    store.SetFolder(folder);
    const MacroIndex::State state = store.Load();
    for (int index = 0; index < store.Count(); ++index) {
        const std::string path = store.ActionFilePath(index);
        Require(path.empty() || (path.rfind(folder, 0) == 0 && path.find('/', folder.size()) == std::string::npos));
        (void)store.LoadEvents(index);
    }
    if (state != MacroIndex::State::kUnreadable) {
        (void)store.CreateMacro();
        (void)store.RenameMacro(0, "renamed");
        (void)store.ImportMacro(input);
        std::vector<MacroEvent> events = store.LoadEvents(store.Count() - 1);
        (void)store.StoreEvents(store.Count() - 1, events);
        (void)store.ExportMacro(store.Count() - 1, scratch + "/export.mac");
        (void)store.DeleteMacro(0);
        Require(MacroIndex::Probe(folder) == MacroIndex::State::kRead);
    }
    // Nothing but files of the folder itself.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        Require(entry.path().parent_path() == std::filesystem::path(folder).parent_path());
    }

    // The bytes as key assignments: renumbering never reaches a record that runs no macro.
    std::vector<KeyAssignmentRecord> keys(size / 3);
    for (size_t i = 0; i < keys.size(); ++i) {
        for (size_t b = 0; b < 3; ++b) keys[i].assignment[b] = data[i * 3 + b];
    }
    const std::vector<KeyAssignmentRecord> before = keys;
    (void)MacroReferences::RenumberMacroReferences(keys, size > 0 ? data[0] : 0);
    for (size_t i = 0; i < keys.size(); ++i) {
        if (!MacroReferences::IsMacroAssignment(before[i].assignment)) {
            Require(std::equal(std::begin(keys[i].assignment), std::end(keys[i].assignment),
                               std::begin(before[i].assignment)));
        }
    }
    return 0;
}
