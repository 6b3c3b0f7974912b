// Starting another program and letting it go: it runs (it writes into a FIFO
// the test reads), a program that cannot run is a failure, and PATH lookups
// take only executables in absolute folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/ProcessLauncher.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

std::string ReadFifo(int fd, int timeoutMs) {
    std::string text;
    pollfd wait{fd, POLLIN, 0};
    while (poll(&wait, 1, timeoutMs) > 0) {
        char chunk[64];
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got <= 0) break;
        text.append(chunk, static_cast<size_t>(got));
    }
    return text;
}

TEST(ProcessLauncherTest, TheProgramRunsOnItsOwn) {
    test::TempFolder folder;
    const std::string fifo = folder.Path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(ProcessLauncher::Launch({"/bin/sh", "-c", "printf started > \"$0\"", fifo}).ok());
    EXPECT_EQ(ReadFifo(fd, 10000), "started");
    close(fd);
}

TEST(ProcessLauncherTest, WhatCannotRunIsAFailure) {
    test::TempFolder folder;
    const std::string notExecutable = folder.Path() + "/plain";
    std::ofstream(notExecutable) << "#!/bin/sh\n";
    for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
             {}, {""}, {folder.Path() + "/missing"}, {notExecutable}, {folder.Path()}}) {
        EXPECT_FALSE(ProcessLauncher::Launch(argv).ok()) << (argv.empty() ? "(none)" : argv.front());
    }
}

TEST(ProcessLauncherTest, PathLookupTakesExecutablesInAbsoluteFolders) {
    test::TempFolder folder;
    const std::string bin = folder.Path() + "/bin";
    ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
    const std::string tool = bin + "/tool";
    std::ofstream(tool) << "#!/bin/sh\n";
    chmod(tool.c_str(), 0755);
    std::ofstream(bin + "/plain") << "text";
    ASSERT_EQ(mkdir((bin + "/folder").c_str(), 0700), 0);
    test::ScopedEnv path("PATH", "relative:" + bin);
    EXPECT_EQ(ProcessLauncher::FindOnPath("tool"), tool);
    EXPECT_EQ(ProcessLauncher::FindOnPath("plain"), "");   // not executable
    EXPECT_EQ(ProcessLauncher::FindOnPath("folder"), "");  // a folder
    EXPECT_EQ(ProcessLauncher::FindOnPath("bin/tool"), "");  // names only
    EXPECT_EQ(ProcessLauncher::FindOnPath("missing"), "");
}

}  // namespace
}  // namespace p905
