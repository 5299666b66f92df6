/*
 * Checks delayed actions and coroutine routines, which components start and the engine's scheduler
 * resumes from the frame loop. Each test creates one or more Waiter components, queues work on
 * them and advances time by hand with Step, so the results depend on the step lengths and not on
 * the wall clock. Work belongs to the component that started it and is dropped with it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"
#include "platform/engine/time/Routine.h"
#include "platform/engine/time/Scheduler.h"
#include "tests/platform/headless/EngineFixture.h"

using namespace platform;

namespace {

class Waiter : public Component {
public:
    std::vector<std::string> steps;
    bool ready = false;

    // Passes through the three kinds of wait in turn and notes each stage in steps, so a test can
    // tell from the last entry where the routine is suspended.
    Routine Sequence() {
        steps.push_back("begin");
        co_await WaitForSeconds{0.3f};
        steps.push_back("after 0.3 s");
        co_await NextFrame{};
        steps.push_back("next frame");
        co_await WaitUntil{[this] { return ready; }};
        steps.push_back("ready");
    }

    // Throws after a wait, so the exception arises when the scheduler resumes the routine and not
    // inside StartRoutine.
    Routine Failing() {
        co_await NextFrame{};
        throw std::runtime_error("routine broke");
    }
};

class SchedulerTest : public EngineFixture {
protected:
    Waiter& MakeWaiter() { return GetEngine().CreateObject("waiter").AddComponent<Waiter>(); }
};

TEST_F(SchedulerTest, AnInvokedActionRunsOnceItsDelayHasPassedInGameTime) {
    Waiter& waiter = MakeWaiter();
    int calls = 0;
    waiter.Invoke(0.3f, [&] { ++calls; });
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(calls, 0);
    // The first two steps add up to 0.2 s, short of 0.3 s; this one brings the total to 0.35 s and
    // the action runs.
    Step(0.15f);
    EXPECT_EQ(calls, 1);
    Step(1.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, AZeroDelayWaitsForTheNextFrame) {
    Waiter& waiter = MakeWaiter();
    int calls = 0;
    waiter.Invoke(0.0f, [&] {
        ++calls;
        // Queued while the scheduler is running actions, yet it must wait for the following frame;
        // otherwise a self-repeating zero delay would never let the frame end.
        waiter.Invoke(0.0f, [&] { ++calls; });
    });
    EXPECT_EQ(calls, 0);
    Step();
    EXPECT_EQ(calls, 1);
    Step();
    EXPECT_EQ(calls, 2);
}

TEST_F(SchedulerTest, ActionsOfDestroyedOrInactiveOwnersAreDropped) {
    Waiter& destroyed = MakeWaiter();
    Waiter& hidden = MakeWaiter();
    int calls = 0;
    destroyed.Invoke(0.1f, [&] { ++calls; });
    hidden.Invoke(0.1f, [&] { ++calls; });
    destroyed.GetGameObject().Destroy();
    hidden.GetGameObject().SetActive(false);
    Step(0.2f);
    // Switching the object back on does not revive the action: it was dropped when it fell due
    // with its owner inactive.
    hidden.GetGameObject().SetActive(true);
    Step(0.2f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(GetEngine().GetScheduler().GetPendingCount(), 0u);
}

TEST_F(SchedulerTest, ARoutineRunsToItsFirstWaitAtOnceThenResumesFromTheLoop) {
    Waiter& waiter = MakeWaiter();
    waiter.StartRoutine(waiter.Sequence());
    EXPECT_EQ(waiter.steps, std::vector<std::string>{"begin"});
    Step(0.2f);
    EXPECT_EQ(waiter.steps.size(), 1u);
    // Game time is now 0.4 s, past the 0.3 s wait. The routine moves only to its next wait, so
    // NextFrame needs a Step of its own.
    Step(0.2f);
    EXPECT_EQ(waiter.steps.back(), "after 0.3 s");
    Step();
    EXPECT_EQ(waiter.steps.back(), "next frame");
    Step();
    Step();
    EXPECT_EQ(waiter.steps.back(), "next frame");
    waiter.ready = true;
    Step();
    EXPECT_EQ(waiter.steps.back(), "ready");
    EXPECT_EQ(GetEngine().GetScheduler().GetPendingCount(), 0u);
}

TEST_F(SchedulerTest, StopAllRoutinesCancelsWhatIsPending) {
    Waiter& waiter = MakeWaiter();
    int calls = 0;
    waiter.StartRoutine(waiter.Sequence());
    waiter.Invoke(0.0f, [&] { ++calls; });
    waiter.StopAllRoutines();
    Step(1.0f);
    EXPECT_EQ(calls, 0);
    // Only "begin" is there, because that part ran inside StartRoutine before the stop.
    EXPECT_EQ(waiter.steps.size(), 1u);
}

TEST_F(SchedulerTest, FailuresAreReportedAndDoNotStopOtherWork) {
    Waiter& waiter = MakeWaiter();
    int calls = 0;
    waiter.StartRoutine(waiter.Failing());
    waiter.Invoke(0.0f, [] { throw std::runtime_error("action broke"); });
    waiter.Invoke(0.0f, [&] { ++calls; });
    Step();
    EXPECT_EQ(calls, 1);
    // Each failure gives its own error, in the order the work was started, and the third item
    // still runs.
    ASSERT_EQ(_errors.size(), 2u);
    EXPECT_NE(_errors[0].find("routine broke"), std::string::npos);
    EXPECT_NE(_errors[1].find("action broke"), std::string::npos);
}

TEST_F(SchedulerTest, GameTimeStepsAreCappedButRealTimeIsNot) {
    Step(5.0f);
    EXPECT_FLOAT_EQ(GetEngine().GetTime().GetDeltaTime(), GameTime::GetMaximumDeltaTime());
    EXPECT_NEAR(GetEngine().GetTime().GetRealtimeSinceStartup(), 5.0, 1e-9);
    EXPECT_EQ(GetEngine().GetTime().GetFrameCount(), 1);
}

}  // namespace
