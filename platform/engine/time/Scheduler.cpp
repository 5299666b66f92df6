/*
 * Runs delayed actions and routines for components from one list of entries. Invoke stores an
 * action with a due time, while Start runs a routine to its first wait and stores it only if it
 * suspended. Step then walks the list, drops entries that are cancelled or whose owner is not
 * running, and runs those IsDue accepts. A routine that suspends again has its new wait recorded
 * and stays in the list. Exceptions derived from std::exception go to the error reporter, so one
 * failing entry does not stop the rest.
 */
#include "platform/engine/time/Scheduler.h"

#include <exception>
#include <string>

#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/GameTime.h"

namespace platform {

Scheduler::Scheduler(const GameTime& time, ErrorReporter reportError)
    : _time(&time), _reportError(std::move(reportError)) {}

// The due time is absolute game time: a delay of 2.5 at time 10.0 gives 12.5. The routine member
// stays untouched, which is how Step tells an action from a routine.
void Scheduler::Invoke(Component& owner, float delaySeconds, std::function<void()> action) {
    Entry entry;
    entry.owner = &owner;
    entry.ownerKey = &owner;
    entry.action = std::move(action);
    entry.waitKind = Routine::WaitKind::GameSeconds;
    entry.until = _time->GetTime() + delaySeconds;
    entry.scheduledFrame = _time->GetFrameCount();
    _entries.push_back(std::move(entry));
}

void Scheduler::Start(Component& owner, Routine routine) {
    if (!routine.IsValid()) return;
    Entry entry;
    entry.owner = &owner;
    entry.ownerKey = &owner;
    entry.routine = std::move(routine);
    // The first run happens before the entry is stored, so a routine that ends or fails without
    // waiting never enters the list.
    if (!ResumeRoutine(entry)) return;
    _entries.push_back(std::move(entry));
}

// Only marks the entries, because this may be called from an action or routine that Step is
// running; erasing here could invalidate Step's iterator. The next Step that reaches them removes
// them.
void Scheduler::StopAll(const Component& owner) {
    for (Entry& entry : _entries) {
        if (entry.ownerKey == &owner) entry.cancelled = true;
    }
}

size_t Scheduler::GetPendingCount() const {
    size_t count = 0;
    for (const Entry& entry : _entries) {
        // Cancelled entries stay in the list until Step reaches them, so the list size would count
        // too many.
        if (!entry.cancelled) ++count;
    }
    return count;
}

void Scheduler::RecordWait(Entry& entry) {
    const Routine::promise_type& promise = entry.routine.GetPromise();
    entry.waitKind = promise.waitKind;
    // Taken anew at each suspension, so even a wait of zero seconds lasts until a later frame.
    entry.scheduledFrame = _time->GetFrameCount();
    switch (promise.waitKind) {
        case Routine::WaitKind::GameSeconds:
            entry.until = _time->GetTime() + promise.waitSeconds;
            break;
        case Routine::WaitKind::RealSeconds:
            entry.until = _time->GetRealtimeSinceStartup() + promise.waitSeconds;
            break;
        default:
            // The other kinds are not timed; IsDue does not read `until` for them.
            entry.until = 0.0;
            break;
    }
}

bool Scheduler::ResumeRoutine(Entry& entry) {
    try {
        entry.routine.Resume();
    } catch (const std::exception& failure) {
        _reportError(std::string("routine failed: ") + failure.what());
        return false;
    } catch (...) {
        _reportError("routine failed");
        return false;
    }
    if (entry.routine.IsDone()) return false;
    RecordWait(entry);
    return true;
}

bool Scheduler::IsOwnerRunning(const Entry& entry) const {
    Component* owner = entry.owner.Get();
    return owner && !owner->IsDestroyed() && owner->GetGameObject().IsActiveInHierarchy();
}

bool Scheduler::IsDue(const Entry& entry) const {
    // An entry scheduled in frame 7 can run in frame 8 at the earliest, even with a delay of 0.
    if (_time->GetFrameCount() <= entry.scheduledFrame) return false;
    switch (entry.waitKind) {
        case Routine::WaitKind::GameSeconds:
            return _time->GetTime() >= entry.until;
        case Routine::WaitKind::RealSeconds:
            return _time->GetRealtimeSinceStartup() >= entry.until;
        case Routine::WaitKind::Condition: {
            const auto& condition = entry.routine.GetPromise().waitCondition;
            // A missing condition counts as met, so the routine resumes instead of waiting
            // forever.
            return !condition || condition();
        }
        case Routine::WaitKind::NextFrame:
        case Routine::WaitKind::None:
            return true;
    }
    return true;
}

void Scheduler::Step() {
    // Entries added while this step runs lie past `count` and wait.
    const size_t count = _entries.size();
    auto it = _entries.begin();
    for (size_t i = 0; i < count; ++i) {
        // The reference survives entries being added by the code run below, since std::list does
        // not move its elements.
        Entry& entry = *it;
        bool keep = true;
        // An inactive owner loses the entry for good; it is not paused until the owner becomes
        // active again.
        if (entry.cancelled || !IsOwnerRunning(entry)) {
            keep = false;
        } else {
            bool due = false;
            try {
                due = IsDue(entry);
            } catch (const std::exception& failure) {
                _reportError(std::string("routine condition failed: ") + failure.what());
                keep = false;
            }
            if (due) {
                if (entry.routine.IsValid()) {
                    keep = ResumeRoutine(entry);
                } else {
                    // Cleared before the call, so an action runs once even when it throws.
                    keep = false;
                    auto action = std::move(entry.action);
                    try {
                        action();
                    } catch (const std::exception& failure) {
                        _reportError(std::string("delayed action failed: ") + failure.what());
                    } catch (...) {
                        _reportError("delayed action failed");
                    }
                }
            }
        }
        // Erasing from a std::list returns the next element and leaves other iterators valid, so
        // the walk goes on in insertion order.
        it = keep ? std::next(it) : _entries.erase(it);
    }
}

}  // namespace platform
