#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "framework/json/TeskJsonFwd.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {

class Engine;
class GameObject;
class Routine;
class CloneMap;
class Transform;

// Behaviour attached to a GameObject. The engine calls, on the main thread:
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes active and enabled
//   Start      once, before the first Update (the frame after creation)
//   Update, LateUpdate   every frame while active and enabled
//   OnDisable  when it stops being active and enabled
//   OnDestroy  once, when it is really destroyed (end of the frame), if awoken
// Constructors run before the component is attached: do set-up in Awake.
// A callback that throws is reported through the engine's error handler and
// the frame goes on.
class Component : public TrackedObject {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& GetGameObject() const { return *_gameObject; }
    Transform& GetTransform() const;
    Engine& GetEngine() const;

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Awake has run, the component is enabled and its object is active.
    bool IsActiveAndEnabled() const { return _live; }
    bool IsDestroyed() const { return _destroyed; }
    bool IsStarted() const { return _started; }

    // Destroys this component at the end of the frame.
    void Destroy();

    template <typename T>
    T* GetComponent() const;

    // Runs `action` once the game time has advanced by `delaySeconds`. It is
    // dropped when this component is destroyed or its object goes inactive.
    void Invoke(float delaySeconds, std::function<void()> action);
    // Runs `routine` now up to its first wait, then resumes it from the frame
    // loop. Stopped like Invoke.
    void StartRoutine(Routine routine);
    // Drops this component's pending Invoke actions and routines.
    void StopAllRoutines();

    // Reads this component's properties from a template (see TemplateBuilder).
    // Called after the component is attached, before Awake.
    virtual void ApplyProperties(const JsonNode& properties);
    // This component is a copy made by Engine::Clone; references into the
    // source tree are moved to the clone here (CloneMap::Remap). Called
    // once the whole tree is copied, before Awake.
    virtual void OnCloned(const CloneMap& /*map*/) {}

protected:
    // Copies the settings (Engine::Clone through the component registry);
    // the copy is not attached and has none of the original's life state.
    Component(const Component& other) : TrackedObject(other), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The application went to the background (true) or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The application is about to quit (after the last frame).
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;

    GameObject* _gameObject = nullptr;
    size_t _slot = 0;  // index in the engine's component list
    bool _enabled = true;
    bool _awoken = false;
    bool _live = false;
    bool _started = false;
    bool _destroyed = false;
};

}  // namespace platform
