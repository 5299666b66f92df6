#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/TeskJsonFwd.h"
#include "platform/engine/backend/PlatformEvent.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {

class Application;
class AudioSystem;
class Camera;
class CameraList;
class Component;
class ComponentRegistry;
class EngineRandom;
class GameObject;
class GameTime;
class Input;
class Physics;
class PlatformBackend;
class QualitySettings;
class ResourceLoader;
class Scene;
class SceneLoader;
class StyleSheet;
class Scheduler;
class Screen;
class Template;
class TemplateCache;
class TweenManager;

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
    // `file` names where the node comes from in the reports of problems.
    GameObject* Instantiate(const JsonNode& node, GameObject* parent = nullptr, std::string_view file = {});
    // The template at a resource path ("UI/PopupOk"), parsed once and kept in
    // the template cache; nullptr (reported) when there is none.
    GameObject* InstantiatePath(std::string_view path, GameObject* parent = nullptr);
    // A copy of `source` and everything below it under `parent`: names,
    // tags, active flags, transforms and every component (each registered
    // component type copies its settings; references into the tree move to
    // the copies). A component whose type cannot be copied is reported and
    // left out. The copy wakes up like an instantiated template.
    GameObject* Clone(const GameObject& source, GameObject* parent = nullptr);
    // An active object by name (anywhere) or by a path from a root
    // ("Canvas/Dialog"); active scene first, then the persistent objects.
    GameObject* FindObject(std::string_view nameOrPath) const;
    void DontDestroyOnLoad(GameObject& object);

    // Runs one frame.
    void Step();
    // Input made by the program itself (a script or a test driver): handled
    // at the next frame right after the backend's own events, the same way.
    void QueueEvent(PlatformEvent event) { _queuedEvents.push_back(std::move(event)); }
    // Runs frames until the application quits, pacing them by the vertical
    // sync and target frame rate settings.
    void Run();
    // True once the quit notifications have gone out; Step does nothing then.
    bool HasQuit() const { return _hasQuit; }

    // The services. Each lives as long as the engine; include the service's
    // own header to use it.
    PlatformBackend& GetBackend() const { return *_backend; }
    GameTime& GetTime();
    const GameTime& GetTime() const;
    Input& GetInput();
    const Input& GetInput() const;
    Screen& GetScreen();
    const Screen& GetScreen() const;
    Application& GetApplication();
    const Application& GetApplication() const;
    QualitySettings& GetQuality();
    const QualitySettings& GetQuality() const;
    Physics& GetPhysics();
    const Physics& GetPhysics() const;
    CameraList& GetCameras();
    const CameraList& GetCameras() const;
    // The first active camera tagged "MainCamera", or nullptr.
    Camera* GetMainCamera() const;
    AudioSystem& GetAudio();
    const AudioSystem& GetAudio() const;
    const ResourceLoader& GetResources() const;
    // Parsed templates by path, shared by every instantiation.
    TemplateCache& GetTemplateCache();
    // The named styles of "UI/Styles" (loaded on first use).
    const StyleSheet& GetStyles();
    void SetStyles(StyleSheet styles);
    TweenManager& GetTweens();
    Scheduler& GetScheduler();
    SceneLoader& GetSceneLoader();
    ComponentRegistry& GetComponentRegistry();
    EngineRandom& GetRandom();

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

    // Strict templates: an unknown key, a malformed value or a reference
    // that does not resolve in a template or scene file is reported (see
    // TemplateAudit). On by default in debug builds, off in release builds;
    // tests switch it on.
    bool IsStrictTemplates() const { return _strictTemplates; }
    void SetStrictTemplates(bool strict) { _strictTemplates = strict; }
#ifdef NDEBUG
    static constexpr bool kStrictTemplatesByDefault = false;
#else
    static constexpr bool kStrictTemplatesByDefault = true;
#endif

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
    void SuspendAwake() {
        ++_awakeSuspended;
    }
    void ResumeAwake();

    void HandleEvent(const PlatformEvent& event);
    void StartPendingComponents();
    void NotifyPause(bool paused);
    void NotifyQuit();

    template <typename F>
    void Call(Component& component, const char* phase, F&& callback);

    PlatformBackend* _backend;
    std::function<void(std::string_view)> _errorHandler;
    struct Services;
    std::unique_ptr<Services> _services;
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
    std::vector<PlatformEvent> _queuedEvents;
    bool _strictTemplates = kStrictTemplatesByDefault;
    bool _hasQuit = false;
    bool _shuttingDown = false;
};

}  // namespace platform
