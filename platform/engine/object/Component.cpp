/*
 * Forwards a component's requests to its object, the engine and the scheduler. These calls go
 * through _gameObject, so they need an attached component and cannot be used in a constructor.
 */
#include "platform/engine/object/Component.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/time/Scheduler.h"

namespace platform {

Transform& Component::GetTransform() const {
    return _gameObject->GetTransform();
}

Engine& Component::GetEngine() const {
    return _gameObject->GetEngine();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // The flag is set first because the refresh acts on the component's new state.
    GetEngine().RefreshComponent(*this);
}

void Component::Destroy() {
    if (_destroyed) return;
    // Set at once, so a second Destroy before the queue is handled does nothing.
    _destroyed = true;
    GetEngine().QueueDestroy(*this);
}

void Component::Invoke(float delaySeconds, std::function<void()> action) {
    GetEngine().GetScheduler().Invoke(*this, delaySeconds, std::move(action));
}

void Component::StartRoutine(Routine routine) {
    GetEngine().GetScheduler().Start(*this, std::move(routine));
}

void Component::StopAllRoutines() {
    GetEngine().GetScheduler().StopAll(*this);
}

void Component::ApplyProperties(const JsonNode&) {}

}  // namespace platform
