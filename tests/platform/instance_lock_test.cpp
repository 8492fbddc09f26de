/*
 * Checks that one named lock has a single holder at a time, that a later taker reaches the
 * holder's raise callback, and that a lock with nowhere to live reports itself unavailable. The
 * locks find their folder through environment variables, which the tests redirect and put back.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "support/test_game.h"

namespace korvex::platform {
namespace {

class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string because the pointer from getenv may not survive the setenv that
        // follows.
        old_ = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        setenv("XDG_RUNTIME_DIR", runtime_.root().c_str(), 1);
    }
    void TearDown() override { setenv("XDG_RUNTIME_DIR", old_.c_str(), 1); }
    korvex::testing::TempGame runtime_;
    std::string old_;
};

TEST_F(InstanceLockTest, ASecondHolderFindsTheFirstAndAsksItToComeForward) {
    // These outlive the block below, since the callback given to first refers to them.
    std::mutex mutex;
    std::condition_variable raised;
    int raises = 0;
    {
        InstanceLock first("TEST");
        ASSERT_EQ(first.state(), InstanceLock::State::held);
        EXPECT_TRUE(std::filesystem::exists(runtime_.root() / "korvex" / "TEST.lock"));
        {
            InstanceLock early("TEST");  // before the first has a window
            EXPECT_EQ(early.state(), InstanceLock::State::otherCopy);
        }
        first.onRaiseRequest([&] {
            std::lock_guard lock(mutex);
            ++raises;
            raised.notify_all();
        });
        InstanceLock second("TEST");
        EXPECT_EQ(second.state(), InstanceLock::State::otherCopy);
        // The predicate is tested before any waiting, so raises that came earlier are not missed;
        // after five seconds without both, the result is false.
        std::unique_lock lock(mutex);
        // The early knock waited in the queue; both are answered.
        EXPECT_TRUE(raised.wait_for(lock, std::chrono::seconds(5), [&] { return raises == 2; }));
    }
    InstanceLock again("TEST");  // released with the first holder
    EXPECT_EQ(again.state(), InstanceLock::State::held);
    EXPECT_EQ(InstanceLock("OTHER").state(), InstanceLock::State::held);  // names are separate
}

TEST_F(InstanceLockTest, WithoutAnyFolderTheGameRunsUnguarded) {
    setenv("XDG_RUNTIME_DIR", "/proc/no-such-folder", 1);
    std::string cache = std::getenv("XDG_CACHE_HOME") ? std::getenv("XDG_CACHE_HOME") : "";
    setenv("XDG_CACHE_HOME", "/proc/no-such-folder", 1);
    // An EXPECT and not an ASSERT, so that a failure still reaches the line restoring
    // XDG_CACHE_HOME, which TearDown does not touch.
    EXPECT_EQ(InstanceLock("TEST").state(), InstanceLock::State::unavailable);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
}

}  // namespace
}  // namespace korvex::platform
