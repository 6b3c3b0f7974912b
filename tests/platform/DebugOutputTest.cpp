/*
 * Runs a peer program with and without P905_DEBUG and checks what reaches its output. It also
 * checks that nested captures each collect the lines written while they exist.
 */
#include "platform/DebugOutput.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

constexpr int kWaitMs = 10000;

// What a program started with or without P905_DEBUG shows on stderr.
std::vector<std::string> PeerOutput()
{
    test::ChildProcess peer({P905_DEBUG_OUTPUT_PEER, "device thread stopped"});
    std::vector<std::string> lines;
    // A nullopt means the wait ran out, which ends the loop.
    while (std::optional<std::string> line = peer.ReadLine(kWaitMs)) {
        lines.push_back(*line);
        // Stopping at "end" avoids waiting for lines that will never come.
        if (*line == "end") break;
    }
    EXPECT_EQ(peer.WaitExit(kWaitMs), 0);
    return lines;
}

TEST(DebugOutputTest, SilentByDefaultAndOnStderrWithP905Debug)
{
    {
        std::optional<std::string> saved;
        // The environment is shared by the whole test process, so any earlier value is restored
        // after the peer has run.
        if (const char* value = std::getenv("P905_DEBUG")) saved = value;
        ::unsetenv("P905_DEBUG");
        EXPECT_EQ(PeerOutput(), std::vector<std::string>{"end"});
        if (saved) ::setenv("P905_DEBUG", saved->c_str(), 1);
    }
    test::ScopedEnv debug("P905_DEBUG", "1");
    // The wide text comes out as UTF-8.
    EXPECT_EQ(PeerOutput(), (std::vector<std::string>{"device thread stopped", "线程退出", "end"}));
}

TEST(DebugOutputTest, NestedCapturesEachSeeTheLinesOfTheirLifetime)
{
    DebugOutput::Capture outer;
    DebugOutput::Write("first");
    {
        DebugOutput::Capture inner;
        DebugOutput::Write(u"第二");
        // The outer capture also receives this line, as its check below shows.
        EXPECT_EQ(inner.Lines(), std::vector<std::string>{"第二"});
    }
    DebugOutput::Write("third");
    EXPECT_EQ(outer.Lines(), (std::vector<std::string>{"first", "第二", "third"}));
}

}  // namespace
}  // namespace p905
