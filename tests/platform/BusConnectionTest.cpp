// One connection and its thread: set up there, commands run there in order,
// and without a bus everything still runs, with no connection.
#include "platform/BusConnection.h"

#include <gtest/gtest.h>
#include <systemd/sd-bus.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "support/PrivateBusDaemon.h"
#include "support/TempFolder.h"

namespace p905 {
namespace {

// Start takes an address (empty here), a set-up run on the connection's own thread that returns
// whether it succeeded, and a failure callback.
TEST(BusConnectionTest, SetsUpAndRunsCommandsOnItsOwnThreadInOrder) {
    test::PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.Running());
    std::thread::id setUpThread;
    std::vector<std::string> failures;
    BusConnection connection;
    ASSERT_TRUE(connection.Start(
        std::string(),
        [&](sd_bus* bus) {
            setUpThread = std::this_thread::get_id();
            return sd_bus_request_name(bus, "io.p905.DAL.Test.Connection", 0) >= 0;
        },
        [&](const std::string& why) { failures.push_back(why); }));
    ASSERT_TRUE(connection.WaitUntilSetUp());
    // The set-up ran on a thread other than the test's.
    EXPECT_NE(setUpThread, std::this_thread::get_id());

    std::vector<int> order;
    for (int i = 0; i < 3; ++i) {
        // Posted commands are queued for the set-up thread and record their index to show the
        // order they ran in.
        connection.Post([&, i](sd_bus* bus) {
            EXPECT_NE(bus, nullptr);
            EXPECT_EQ(std::this_thread::get_id(), setUpThread);
            order.push_back(i);
        });
    }
    // A call waits for its answer, after what was posted before it.
    const std::string owner = connection.Call<std::string>([](sd_bus* bus) {
        const char* unique = nullptr;
        return bus && sd_bus_get_unique_name(bus, &unique) >= 0 ? std::string(unique) : std::string();
    });
    // Because Call returns only after the earlier posts have run, order can be read here without
    // further waiting.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // rfind with position 0 checks that the unique name starts with a colon.
    EXPECT_EQ(owner.rfind(":", 0), 0u);

    bool lastHadTheBus = false;
    // Close runs its last command while the bus is still there, here releasing the name taken in
    // set-up.
    connection.Close([&](sd_bus* bus) {
        lastHadTheBus = bus != nullptr && sd_bus_release_name(bus, "io.p905.DAL.Test.Connection") >= 0;
    });
    EXPECT_TRUE(lastHadTheBus);
    EXPECT_TRUE(failures.empty());
    // Closed: commands run at once, with no connection.
    bool ranWithout = false;
    // After Close, Post runs the command at once on the calling thread with a null bus, so
    // ranWithout is set before the next line.
    connection.Post([&](sd_bus* bus) { ranWithout = bus == nullptr; });
    EXPECT_TRUE(ranWithout);
}

TEST(BusConnectionTest, WithoutABusCommandsStillRunWithNoConnection) {
    test::TempFolder folder;
    const std::string nowhere = "unix:path=" + folder.File("no-bus-here");
    // Both an explicit address to a missing socket and an empty address must fail, the latter
    // because the environment below points the session bus there too.
    for (const std::string& address : {nowhere, std::string()}) {
        SCOPED_TRACE(address);
        test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nowhere);
        // Atomic because the failure callback may run on the connection's thread.
        std::atomic<int> failures{0};
        bool setUpRan = false;
        BusConnection connection;
        ASSERT_TRUE(connection.Start(
            address,
            [&](sd_bus*) {
                setUpRan = true;
                return true;
            },
            [&](const std::string& why) {
                EXPECT_NE(why.find("no session bus"), std::string::npos) << why;
                ++failures;
            }));
        // Without a bus the set-up is never run and waiting reports failure, with exactly one
        // failure message.
        EXPECT_FALSE(connection.WaitUntilSetUp());
        EXPECT_FALSE(setUpRan);
        EXPECT_EQ(failures.load(), 1);
        // Calls still run and return, with a null bus.
        EXPECT_TRUE(connection.Call<bool>([](sd_bus* bus) { return bus == nullptr; }));
        bool lastRan = false;
        connection.Close([&](sd_bus* bus) { lastRan = bus == nullptr; });
        EXPECT_TRUE(lastRan);
    }
}

// A set-up that returns false is reported as refused, and later calls run with a null bus.
TEST(BusConnectionTest, RefusedSetUpLeavesNoConnection) {
    test::PrivateBusDaemon daemon;
    ASSERT_TRUE(daemon.Running());
    std::string failure;
    BusConnection connection;
    ASSERT_TRUE(connection.Start(
        std::string(), [](sd_bus*) { return false; }, [&](const std::string& why) { failure = why; }));
    EXPECT_FALSE(connection.WaitUntilSetUp());
    EXPECT_NE(failure.find("refused"), std::string::npos) << failure;
    EXPECT_TRUE(connection.Call<bool>([](sd_bus* bus) { return bus == nullptr; }));
}

}  // namespace
}  // namespace p905
