// A program that changes the macros of a folder without end: create (or,
// at the limit, delete the first), rename and store 60 events, printing
// "saved <n>" after each round. The kill test ends it at random points of a
// write.
#include <cstdio>
#include <string>
#include <vector>

#include "macros/MacroDocument.h"
#include "macros/MacroStore.h"

int main(int argc, char** argv) {
    using namespace p905;
    if (argc != 2) return 2;
    MacroStore store;
    store.SetFolder(argv[1]);
    store.Load();
    for (int round = 1;; ++round) {
        if (store.Count() >= MacroStore::kMaxMacros) (void)store.DeleteMacro(0);
        const MacroOutcome made = store.CreateMacro();
        if (!made.ok()) return 1;
        (void)store.RenameMacro(made.index, "round " + std::to_string(round));
        std::vector<MacroEvent> events;
        for (int i = 0; i < static_cast<int>(MacroDocument::kMaxEvents); ++i) {
            events.push_back(MacroDocument::MakeEvent(MacroEventType::Key, i % 2 == 0, 0x04 + i % 26,
                                                      static_cast<uint16_t>(round)));
        }
        if (!store.StoreEvents(made.index, events).ok()) return 1;
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}
