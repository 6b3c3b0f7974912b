// A program killed in the middle of saving macros leaves an index that reads
// and action files that are whole: every write replaces its file atomically.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "macros/MacroDocument.h"
#include "macros/MacroGuid.h"
#include "macros/MacroIndex.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

constexpr int kWaitMs = 20000;

TEST(MacroKillTest, AKillDuringASaveLoopLeavesTheIndexParseable) {
    test::TempFolder folder;
    const std::string macros = folder.Path() + "/";
    // Each run goes on from what the one before left; the later ones delete as well as create.
    for (const int rounds : {1, 3, 17, 40, 55}) {
        SCOPED_TRACE("killed after round " + std::to_string(rounds));
        {
            test::ChildProcess saver({P905_MACRO_SAVE_PEER, macros});
            ASSERT_TRUE(saver.Started());
            int seen = 0;
            while (seen < rounds) {
                const std::optional<std::string> line = saver.ReadLine(kWaitMs);
                ASSERT_TRUE(line.has_value()) << "the saver stopped after " << seen;
                ++seen;
            }
            ASSERT_TRUE(saver.Terminate(kWaitMs));
        }
        ASSERT_EQ(MacroIndex::Probe(macros), MacroIndex::State::kRead);
        const std::vector<MacroIndexEntry> entries = MacroIndex::LoadMacroIndex(macros);
        ASSERT_FALSE(entries.empty());
        for (const MacroIndexEntry& entry : entries) {
            EXPECT_TRUE(MacroGuid::IsPlain(entry.guid)) << entry.guid;
            EXPECT_FALSE(entry.name.empty());
            const std::string path = macros + entry.guid + ".mac";
            // The last macro may have been killed before its first store; any file there is whole.
            if (!std::filesystem::exists(path)) continue;
            EXPECT_EQ(MacroDocument::LoadMacroDocument(path).size(), MacroDocument::kMaxEvents) << path;
        }
    }
}

}  // namespace
}  // namespace p905
