#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string_view>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/engine/time/Routine.h"

namespace platform {

class GameTime;

// Delayed actions and resumable routines, each owned by a component: they
// are dropped, without running, once the owner is destroyed or its object is
// inactive. Stepped once per frame after the components' Update; nothing
// scheduled during a frame runs before the next frame.
class Scheduler {
public:
    using ErrorReporter = std::function<void(std::string_view)>;

    Scheduler(const GameTime& time, ErrorReporter reportError);

    // Runs `action` once the game time has reached now + delaySeconds.
    void Invoke(Component& owner, float delaySeconds, std::function<void()> action);
    // Runs `routine` at once up to its first wait; later steps resume it.
    void Start(Component& owner, Routine routine);
    void StopAll(const Component& owner);
    size_t GetPendingCount() const;

    void Step();
    void Clear() { _entries.clear(); }

private:
    struct Entry {
        ObjectRef<Component> owner;
        const Component* ownerKey = nullptr;
        std::function<void()> action;
        Routine routine;
        Routine::WaitKind waitKind = Routine::WaitKind::GameSeconds;
        double until = 0.0;
        int64_t scheduledFrame = 0;
        bool cancelled = false;
    };

    // Records what a routine waits for after it suspended.
    void RecordWait(Entry& entry);
    bool IsOwnerRunning(const Entry& entry) const;
    bool IsDue(const Entry& entry) const;
    // Resumes a routine; false when it has ended or failed.
    bool ResumeRoutine(Entry& entry);

    const GameTime* _time;
    ErrorReporter _reportError;
    std::list<Entry> _entries;
};

}  // namespace platform
