/*
 * Checks the building blocks for concurrency and events: AutoResetEvent, the Task pool and
 * NetEvent. The pool tests hold tasks on a condition variable, so that progress depends on how
 * many threads run at the same time. The pool and its cap are shared by the whole process, so a
 * test that changes the cap puts it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "net/core/NetEvent.h"
#include "net/threading/AutoResetEvent.h"
#include "net/threading/Task.h"
#include "support/net/NetTestSupport.h"

using namespace TeskVorn::Networking;
using TeskVorn::Threading::AutoResetEvent;
using TeskVorn::Threading::Task;
using namespace std::chrono_literals;

namespace {

TEST(AutoResetEventTest, KeepsOneSetAndResetsOnWake) {
    AutoResetEvent event;
    EXPECT_FALSE(event.WaitOne(0ms));
    event.Set();
    // Sets don't add up: two in a row release a single wait, and the second wait times out.
    event.Set();
    EXPECT_TRUE(event.WaitOne(0ms));
    EXPECT_FALSE(event.WaitOne(0ms));
    AutoResetEvent initiallySet(true);
    EXPECT_TRUE(initiallySet.WaitOne(0ms));
}

TEST(AutoResetEventTest, ReleasesAWaiterOnAnotherThread) {
    AutoResetEvent event;
    std::atomic<bool> woke{false};
    std::thread waiter([&] {
        event.WaitOne();
        woke = true;
    });
    // The set may come before the waiter reaches WaitOne. The event keeps it, so the waiter wakes
    // in either order.
    event.Set();
    waiter.join();
    EXPECT_TRUE(woke);
}

// Tasks that wait for each other all run: the pool grows instead of letting
// waiting tasks starve the ones that would release them.
TEST(TaskTest, WaitingTasksDoNotStarveLaterOnes) {
    constexpr int kTasks = 24;
    std::mutex lock;
    std::condition_variable changed;
    int started = 0, finished = 0;
    for (int i = 0; i < kTasks; ++i) {
        Task::Queue([&] {
            std::unique_lock guard(lock);
            ++started;
            changed.notify_all();
            // Waiting gives up the mutex, which lets the next task count itself. No task finishes
            // until all 24 have started, so a pool stuck at fewer threads would run into the
            // timeout below.
            changed.wait(guard, [&] { return started == kTasks; });
            ++finished;
            changed.notify_all();
        });
    }
    std::unique_lock guard(lock);
    EXPECT_TRUE(changed.wait_for(guard, NetTest::kWait, [&] { return finished == kTasks; }));
}

// Above the cap the pool stops growing; the work waits and still runs.
TEST(TaskTest, ThePoolGrowsNoFurtherThanItsCap) {
    const int previousCap = Task::MaxThreads();
    // Two above the present count leaves room for growth even if earlier tests have already filled
    // the pool with threads.
    const int cap = Task::ThreadCount() + 2;
    Task::SetMaxThreads(cap);
    constexpr int kTasks = 8;
    std::mutex lock;
    std::condition_variable changed;
    bool released = false;
    int running = 0, finished = 0;
    for (int i = 0; i < kTasks; ++i) {
        Task::Queue([&] {
            std::unique_lock guard(lock);
            ++running;
            changed.notify_all();
            changed.wait(guard, [&] { return released; });
            ++finished;
            changed.notify_all();
        });
    }
    {
        std::unique_lock guard(lock);
        // Idle threads from earlier tests may take tasks too, so the number running is only known
        // to reach at least 2.
        EXPECT_TRUE(changed.wait_for(guard, NetTest::kWait, [&] { return running >= 2; }));
    }
    EXPECT_LE(Task::ThreadCount(), cap);
    {
        std::unique_lock guard(lock);
        // Tasks beyond the cap get a thread only once blocked ones return, so the release has to
        // come before waiting for all 8.
        released = true;
        changed.notify_all();
        EXPECT_TRUE(changed.wait_for(guard, NetTest::kWait, [&] { return finished == kTasks; }));
    }
    Task::SetMaxThreads(previousCap);
}

TEST(TaskTest, DelayedAndFailingActions) {
    auto done = std::make_shared<NetTest::EventLog>();
    const auto start = std::chrono::steady_clock::now();
    // An exception that escapes an action must not end the process or keep later tasks from
    // running.
    Task::Queue([] { throw std::runtime_error("task failed"); });
    // The second argument is a delay in milliseconds. The clock was read before queuing, so the
    // measured time can't be shorter than the delay.
    Task::Queue([done] { done->Add("late"); }, 30);
    ASSERT_TRUE(done->WaitFor("late"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);
}

TEST(NetEventTest, RaiseUsesTheListAsItWasWhenItBegan) {
    NetEvent<int> event;
    std::vector<std::string> calls;
    NetEvent<int>::Id second = 0;
    event.Add([&](int v) {
        calls.push_back("first:" + std::to_string(v));
        // The handler captures the id by reference, since it is assigned only after this handler
        // was added. Removing it during Raise(1) doesn't stop the call already due, so second:1
        // still appears.
        event.Remove(second);
        event.Add([&](int w) { calls.push_back("added:" + std::to_string(w)); });
    });
    second = event.Add([&](int v) { calls.push_back("second:" + std::to_string(v)); });
    EXPECT_TRUE(event.HasSubscribers());
    event.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "second:1"}));
    calls.clear();
    EXPECT_FALSE(event.Remove(second));
    // This raise adds another handler, which again has to wait for the next raise. That is why
    // added:2 appears once and not twice.
    event.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "added:2"}));
}

}  // namespace
