#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/EngineRandom.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/CameraList.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/time/GameTime.h"
#include "platform/engine/time/Scheduler.h"
#include "platform/engine/tween/TweenManager.h"

class Template;

// The running game: it owns the scene graph, the frame loop and the engine
// services, and reaches the device only through its backend.
//
// One Engine exists at a time. Components reach it through GetEngine();
// code without an object at hand (static helpers such as the resource cache
// or the camera formulas) uses Engine::Current(), which is set for the
// engine's lifetime. Nothing else about the engine is global.
//
// A frame (Step): begin the frame time; apply the backend's events (input,
// resize, pause and resume, quit request); carry out a pending scene load;
// Start new components; Update; delayed actions and routines; tweens;
// LateUpdate; positional audio; render; destroy what was destroyed during the
// frame; on a quit request, tell every component and stop.
class Engine {
public:
    explicit Engine(PlatformBackend& backend);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; throws std::logic_error when there is none.
    static Engine& Current();
    static Engine* TryCurrent();

    // A new object under `parent`, or a root of the active scene.
    GameObject& CreateObject(std::string name = "GameObject", GameObject* parent = nullptr);
    // Builds the template's tree under `parent` and wakes it up.
    GameObject* Instantiate(const Template& tpl, GameObject* parent = nullptr);
    GameObject* Instantiate(const JsonNode& node, GameObject* parent = nullptr);
    // An active object by name (anywhere) or by a path from a root
    // ("Canvas/Dialog"); active scene first, then the persistent objects.
    GameObject* FindObject(std::string_view nameOrPath) const;
    void DontDestroyOnLoad(GameObject& object);

    // Runs one frame.
    void Step();
    // Runs frames until the application quits, pacing them by the vertical
    // sync and target frame rate settings.
    void Run();
    // True once the quit notifications have gone out; Step does nothing then.
    bool HasQuit() const { return _hasQuit; }

    PlatformBackend& GetBackend() const { return *_backend; }
    GameTime& GetTime() { return _time; }
    const GameTime& GetTime() const { return _time; }
    Input& GetInput() { return _input; }
    const Input& GetInput() const { return _input; }
    Screen& GetScreen() { return _screen; }
    const Screen& GetScreen() const { return _screen; }
    Application& GetApplication() { return _application; }
    const Application& GetApplication() const { return _application; }
    QualitySettings& GetQuality() { return _quality; }
    const QualitySettings& GetQuality() const { return _quality; }
    Physics& GetPhysics() { return _physics; }
    const Physics& GetPhysics() const { return _physics; }
    CameraList& GetCameras() { return _cameras; }
    const CameraList& GetCameras() const { return _cameras; }
    // The first active camera tagged "MainCamera", or nullptr.
    Camera* GetMainCamera() const { return _cameras.GetMain(); }
    AudioSystem& GetAudio() { return _audio; }
    const AudioSystem& GetAudio() const { return _audio; }
    const ResourceLoader& GetResources() const { return _resources; }
    TweenManager& GetTweens() { return _tweens; }
    Scheduler& GetScheduler() { return _scheduler; }
    SceneLoader& GetSceneLoader() { return _sceneLoader; }
    ComponentRegistry& GetComponentRegistry() { return _registry; }
    EngineRandom& GetRandom() { return _random; }

    Scene& GetActiveScene() const { return *_activeScene; }
    Scene& GetPersistentScene() const { return *_persistentScene; }

    // Raised when the screen size changes, after the new size is visible.
    EngineEvent<int, int>& OnScreenResized() { return _onScreenResized; }
    // Raised when the engine is being destroyed, before any object goes.
    EngineEvent<>& OnShutdown() { return _onShutdown; }

    // Reports a failure that the frame survives (a throwing callback, a bad
    // template). By default it goes to standard error and the log.
    void ReportError(std::string_view message) const;
    void SetErrorHandler(std::function<void(std::string_view)> handler) {
        _errorHandler = std::move(handler);
    }

private:
    friend class Component;
    friend class GameObject;
    friend class SceneLoader;

    void RegisterComponent(Component& component);
    void UnregisterComponent(Component& component);
    // Brings a component's Awake/OnEnable/OnDisable state in line with its
    // object and enabled flag.
    void RefreshComponent(Component& component);
    void QueueDestroy(GameObject& object);
    void QueueDestroy(Component& component);
    // Destroys now: OnDisable and OnDestroy calls, then deletion.
    void DestroyNow(GameObject& object);
    void DestroyNow(Component& component);
    void DestroyScene(Scene& scene);
    void CallDestroyCallbacks(GameObject& object);
    void ProcessPendingDestroys();
    void CompactComponents();

    // While building a tree, Awake and OnEnable wait until the tree is whole.
    void SuspendAwake() { ++_awakeSuspended; }
    void ResumeAwake();

    void HandleEvent(const PlatformEvent& event);
    void StartPendingComponents();
    void NotifyPause(bool paused);
    void NotifyQuit();

    template <typename F>
    void Call(Component& component, const char* phase, F&& callback);

    PlatformBackend* _backend;
    std::function<void(std::string_view)> _errorHandler;
    GameTime _time;
    Input _input;
    Screen _screen;
    Application _application;
    QualitySettings _quality;
    Physics _physics;
    CameraList _cameras;
    AudioSystem _audio;
    ResourceLoader _resources;
    TweenManager _tweens;
    Scheduler _scheduler;
    ComponentRegistry _registry;
    EngineRandom _random;
    SceneLoader _sceneLoader;
    EngineEvent<int, int> _onScreenResized;
    EngineEvent<> _onShutdown;

    int _nextSceneHandle = 1;
    std::unique_ptr<Scene> _persistentScene;
    std::unique_ptr<Scene> _activeScene;

    std::vector<Component*> _components;
    bool _componentsHaveHoles = false;
    std::vector<ObjectRef<Component>> _pendingStart;
    std::vector<ObjectRef<GameObject>> _pendingDestroyObjects;
    std::vector<ObjectRef<Component>> _pendingDestroyComponents;
    int _awakeSuspended = 0;
    std::vector<ObjectRef<GameObject>> _awaitingAwake;
    std::vector<PlatformEvent> _events;
    bool _hasQuit = false;
    bool _shuttingDown = false;
};
