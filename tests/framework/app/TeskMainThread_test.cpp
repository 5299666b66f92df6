/*
 * Checks the dispatcher that carries actions from other threads to the main thread through static
 * calls and one shared queue. The main thread is the one that constructed the active dispatcher.
 * RunMain runs an action at once only on that thread and only while the queue is empty; otherwise
 * it queues like QueueMain. Update takes the queued actions as one batch and runs them in order,
 * leaving what is queued meanwhile to the next call. The queue accepts work even without a
 * dispatcher, so the fixture empties it before and after a test.
 */
#include "framework/app/TeskMainThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Starts every test with no dispatcher and an empty queue.
class TeskMainThreadTest : public ::testing::Test {
protected:
    void SetUp() override { Drain(); }
    void TearDown() override {
        // The test's dispatcher has to go first: Drain builds its own, and a second one beside a
        // living first is inert, so its Update would run nothing. Leftover actions may still
        // append to _order, so they are drained while the fixture is alive.
        _dispatcher.reset();
        Drain();
    }

    static void Drain() {
        // Becomes the active dispatcher for this scope only, which makes the calling thread the
        // main thread until the function returns.
        TeskMainThread drain;
        // Leftovers of a failed test may queue more; a few rounds empty it.
        for (int i = 0; i < 4 && TeskMainThread::GetPendingCount() > 0; ++i) drain.Update();
    }

    // The calling thread becomes the main thread, so tests call this from the thread that later
    // calls Update.
    void CreateDispatcher() { _dispatcher = std::make_unique<TeskMainThread>(); }

    // Records the order in which actions ran.
    std::function<void()> Record(int id) {
        // The action keeps a pointer to the fixture and appends without a lock, which relies on
        // actions running on the main thread only.
        return [this, id] { _order.push_back(id); };
    }

    std::unique_ptr<TeskMainThread> _dispatcher;
    std::vector<int> _order;
};

TEST_F(TeskMainThreadTest, RunMainOnTheMainThreadWithAnEmptyQueueRunsAtOnce) {
    CreateDispatcher();
    TeskMainThread::RunMain(Record(1));
    EXPECT_EQ(_order, std::vector<int>{1});
    EXPECT_EQ(TeskMainThread::GetPendingCount(), 0u);
}

TEST_F(TeskMainThreadTest, RunMainOnTheMainThreadWaitsBehindQueuedWork) {
    CreateDispatcher();
    TeskMainThread::QueueMain(Record(1));
    // Running 2 right here would overtake 1, so with work already waiting RunMain queues even on
    // the main thread.
    TeskMainThread::RunMain(Record(2));
    EXPECT_TRUE(_order.empty());
    _dispatcher->Update();
    EXPECT_EQ(_order, (std::vector<int>{1, 2}));
}

TEST_F(TeskMainThreadTest, QueueMainNeverRunsInsideTheCall) {
    CreateDispatcher();
    TeskMainThread::QueueMain(Record(1));
    EXPECT_TRUE(_order.empty());
    _dispatcher->Update();
    EXPECT_EQ(_order, std::vector<int>{1});
}

TEST_F(TeskMainThreadTest, WorkQueuedBeforeTheDispatcherExistsRunsInOrderAtItsFirstStep) {
    std::thread worker([this] {
        for (int i = 1; i <= 3; ++i) TeskMainThread::RunMain(Record(i));
    });
    // Joining first puts 1 to 3 in the queue before the main thread adds 4, which fixes both the
    // count and the expected order.
    worker.join();
    // Before the dispatcher exists the main thread is unknown: queued too.
    EXPECT_FALSE(TeskMainThread::IsMainThread());
    TeskMainThread::RunMain(Record(4));
    EXPECT_TRUE(_order.empty());
    EXPECT_EQ(TeskMainThread::GetPendingCount(), 4u);

    CreateDispatcher();
    EXPECT_TRUE(_order.empty());
    _dispatcher->Update();
    EXPECT_EQ(_order, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TeskMainThreadTest, RunMainFromAnotherThreadQueuesEvenWhenTheQueueIsEmpty) {
    CreateDispatcher();
    bool ranOnWorker = false;
    // The flag would also stay false if the action never ran; the pending count going from 1 to 0
    // shows that Update did take it.
    std::thread worker(
        [&] { TeskMainThread::RunMain([&] { ranOnWorker = !TeskMainThread::IsMainThread(); }); });
    worker.join();
    EXPECT_EQ(TeskMainThread::GetPendingCount(), 1u);
    _dispatcher->Update();
    EXPECT_FALSE(ranOnWorker);
    EXPECT_EQ(TeskMainThread::GetPendingCount(), 0u);
}

TEST_F(TeskMainThreadTest, WorkQueuedWhileABatchRunsWaitsForTheNextStep) {
    CreateDispatcher();
    TeskMainThread::QueueMain([this] {
        _order.push_back(1);
        TeskMainThread::QueueMain(Record(10));
        // The worker is joined inside the action, so 11 lands behind 10. The join would hang if
        // Update held the lock needed for queueing while it runs actions.
        std::thread([this] { TeskMainThread::RunMain(Record(11)); }).join();
    });
    TeskMainThread::QueueMain(Record(2));
    _dispatcher->Update();
    EXPECT_EQ(_order, (std::vector<int>{1, 2}));
    _dispatcher->Update();
    EXPECT_EQ(_order, (std::vector<int>{1, 2, 10, 11}));
}

// Update removes the batch from the queue before running it. While the first action runs, 2 waits
// in the batch but the queue itself is empty, so RunMain runs 3 on the spot and the order becomes
// 1, 3, 2.
TEST_F(TeskMainThreadTest, RunMainInsideABatchRunsAheadOfTheRestWhenTheQueueIsEmpty) {
    CreateDispatcher();
    TeskMainThread::QueueMain([this] {
        _order.push_back(1);
        TeskMainThread::RunMain(Record(3));
    });
    TeskMainThread::QueueMain(Record(2));
    _dispatcher->Update();
    EXPECT_EQ(_order, (std::vector<int>{1, 3, 2}));
}

// Here 4 is already in the queue when RunMain is called, so 5 must line up behind it. The first
// Update finishes its batch with 1 and 2, the second runs 4 and 5.
TEST_F(TeskMainThreadTest, RunMainInsideABatchWaitsWhenAnotherThreadQueuedMeanwhile) {
    CreateDispatcher();
    TeskMainThread::QueueMain([this] {
        _order.push_back(1);
        std::thread([this] { TeskMainThread::QueueMain(Record(4)); }).join();
        TeskMainThread::RunMain(Record(5));
    });
    TeskMainThread::QueueMain(Record(2));
    _dispatcher->Update();
    EXPECT_EQ(_order, (std::vector<int>{1, 2}));
    _dispatcher->Update();
    EXPECT_EQ(_order, (std::vector<int>{1, 2, 4, 5}));
}

// One action throws a std::exception and one throws a plain int, so catching only std::exception
// would let the second escape from Update and lose the last action.
TEST_F(TeskMainThreadTest, AFailingActionDoesNotStopTheBatch) {
    CreateDispatcher();
    TeskMainThread::QueueMain(Record(1));
    TeskMainThread::QueueMain([] { throw std::runtime_error("broken action"); });
    TeskMainThread::QueueMain([] { throw 42; });
    TeskMainThread::QueueMain(Record(2));
    EXPECT_NO_THROW(_dispatcher->Update());
    EXPECT_EQ(_order, (std::vector<int>{1, 2}));
}

TEST_F(TeskMainThreadTest, ASecondDispatcherStaysInertAndTheFirstKeepsTheMainThread) {
    CreateDispatcher();
    TeskMainThread* first = TeskMainThread::Instance();
    std::thread other([&] {
        TeskMainThread second;
        EXPECT_FALSE(second.IsInstance());
        EXPECT_FALSE(TeskMainThread::IsMainThread());
        TeskMainThread::QueueMain(Record(1));
        // An inert dispatcher must not take work from the shared queue; otherwise action 1 would
        // run on this thread instead of the main thread.
        second.Update();
    });
    other.join();
    EXPECT_EQ(TeskMainThread::Instance(), first);
    EXPECT_TRUE(TeskMainThread::IsMainThread());
    EXPECT_TRUE(_order.empty());
    _dispatcher->Update();
    EXPECT_EQ(_order, std::vector<int>{1});
}

// The same thread stops counting as the main thread once the dispatcher is gone, so RunMain does
// not run the action inline. TearDown drains whatever is left.
TEST_F(TeskMainThreadTest, DestroyingTheDispatcherForgetsTheMainThread) {
    CreateDispatcher();
    EXPECT_TRUE(TeskMainThread::IsMainThread());
    _dispatcher.reset();
    EXPECT_EQ(TeskMainThread::Instance(), nullptr);
    EXPECT_FALSE(TeskMainThread::IsMainThread());
    TeskMainThread::RunMain(Record(1));
    EXPECT_TRUE(_order.empty());
}

TEST_F(TeskMainThreadTest, ManyThreadsHandOverEveryActionOnceAndInTheirOwnOrder) {
    CreateDispatcher();
    constexpr int kThreads = 6;
    constexpr int kPerThread = 400;
    // Each thread has its own list, sized up front, and the lists are appended to only by actions
    // on the main thread, so they need no lock.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> started{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([&, t] {
            ++started;
            for (int i = 0; i < kPerThread; ++i) {
                auto action = [&seen, t, i] {
                    EXPECT_TRUE(TeskMainThread::IsMainThread());
                    seen[t].push_back(i);
                };
                // Even numbers go through RunMain and odd ones through QueueMain, so the order
                // within a thread must hold across both calls.
                if (i % 2 == 0) {
                    TeskMainThread::RunMain(action);
                } else {
                    TeskMainThread::QueueMain(action);
                }
            }
        });
    }
    // The main thread keeps stepping while the workers queue.
    while (started.load() < kThreads) std::this_thread::yield();
    // The empty RunMain action may run inline or queue, depending on what the workers added since
    // Update, so both paths are mixed with the workers' calls.
    for (int round = 0; round < 1000; ++round) {
        _dispatcher->Update();
        TeskMainThread::RunMain([] {});
    }
    for (std::thread& worker : workers) worker.join();
    // After the joins all 6 * 400 = 2400 actions have been handed over, and none of them queues
    // another, so one more Update takes the rest.
    _dispatcher->Update();
    for (int t = 0; t < kThreads; ++t) {
        // Stops the test on a wrong count, since the loop below indexes up to kPerThread.
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kPerThread)) << "thread " << t;
        for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(seen[t][i], i);
    }
}

}  // namespace
