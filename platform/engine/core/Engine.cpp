/*
 * Owns the services, the two scenes and the flat list of components, and drives them frame by
 * frame. Step takes in events, loads scenes, starts and updates components, renders, and last
 * destroys what was queued. RefreshComponent moves a component through Awake, OnEnable and
 * OnDisable as its activity changes, and the destroy methods call OnDisable and OnDestroy before
 * the memory goes. Lifecycle callbacks run through Call, which turns an exception into an error
 * report. Since callbacks may add or remove components and objects, the loops go by index and the
 * lists use holes, swaps and ObjectRef checks.
 */
#include "platform/engine/core/Engine.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <typeinfo>

#include "framework/json/TeskJson.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/EngineRandom.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/CloneMap.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/CameraList.h"
#include "platform/engine/render/ModelRenderer.h"
#include "platform/engine/resource/ResourceLoader.h"
#include "platform/engine/resource/StyleSheet.h"
#include "platform/engine/resource/Template.h"
#include "platform/engine/resource/TemplateCache.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/engine/scene/Scene.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/scene/TemplateBuilder.h"
#include "platform/engine/time/GameTime.h"
#include "platform/engine/time/Scheduler.h"
#include "platform/engine/tween/TweenManager.h"

namespace platform {

namespace {

// Set by the constructor and cleared by the destructor, so at most one engine exists at a time.
Engine* gCurrentEngine = nullptr;

// Applied to a reference, typeid gives the component's real class, not Component. The demangled
// text is allocated with malloc and must be freed here; when demangling fails, the raw name is
// used.
std::string TypeName(const Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

}  // namespace

// The engine's services, in the order they are built (and destroyed in
// reverse, after the scenes).
struct Engine::Services {
    // Members are built in the order they are declared below, whatever this list says. The
    // scheduler takes the time and the template cache takes the resources, so those two must stay
    // declared first.
    Services(Engine& engine, PlatformBackend& backend)
        : time(backend.System()),
          input([&engine](std::string_view message) { engine.ReportError(message); }),
          screen(backend.Window()),
          application(backend.System()),
          quality(backend.Renderer()),
          audio(backend.Audio()),
          resources(backend, backend.System().GetResourcesPath(),
                    [&engine](std::string_view message) { engine.ReportError(message); }),
          tweens([&engine](std::string_view message) { engine.ReportError(message); }),
          scheduler(time, [&engine](std::string_view message) { engine.ReportError(message); }),
          sceneLoader(engine),
          templates(resources) {}

    GameTime time;
    Input input;
    Screen screen;
    Application application;
    QualitySettings quality;
    Physics physics;
    CameraList cameras;
    AudioSystem audio;
    ResourceLoader resources;
    TweenManager tweens;
    Scheduler scheduler;
    ComponentRegistry registry;
    EngineRandom random;
    SceneLoader sceneLoader;
    TemplateCache templates;
    // Empty until GetStyles loads the sheet or SetStyles supplies one.
    std::optional<StyleSheet> styles;
};

Engine::Engine(PlatformBackend& backend)
    : _backend(&backend), _services(std::make_unique<Services>(*this, backend)) {
    // A throw here does not run the destructor, so the engine that already exists stays the
    // current one.
    if (gCurrentEngine) throw std::logic_error("an Engine already exists");
    gCurrentEngine = this;
    _persistentScene = std::make_unique<Scene>(Scene::kPersistentSceneName, _nextSceneHandle++);
    _persistentScene->_loaded = true;
    // This unnamed scene gives CreateObject a place for objects without a parent before any scene
    // is loaded.
    _activeScene = std::make_unique<Scene>("", _nextSceneHandle++);
    _activeScene->_loaded = true;
    _services->registry.Register<Camera>("Camera");
    _services->registry.Register<BoxCollider>("BoxCollider");
    _services->registry.Register<ModelRenderer>("ModelRenderer");
    _services->registry.Register<AudioSource>("AudioSource");
    _services->registry.Register<AudioListener>("AudioListener");
}

Engine::~Engine() {
    _shuttingDown = true;
    // Subscribers run while both scenes and all services still exist.
    _onShutdown.Invoke();
    // The active scene goes first, so its destroy callbacks can still reach persistent objects.
    DestroyScene(*_activeScene);
    DestroyScene(*_persistentScene);
    _services->tweens.Clear();
    _services->scheduler.Clear();
    // Cleared last, because the destroy callbacks above may still call Current.
    gCurrentEngine = nullptr;
}

Engine& Engine::Current() {
    if (!gCurrentEngine) throw std::logic_error("no Engine exists");
    return *gCurrentEngine;
}

Engine* Engine::TryCurrent() {
    return gCurrentEngine;
}

GameTime& Engine::GetTime() {
    return _services->time;
}
const GameTime& Engine::GetTime() const {
    return _services->time;
}
Input& Engine::GetInput() {
    return _services->input;
}
const Input& Engine::GetInput() const {
    return _services->input;
}
Screen& Engine::GetScreen() {
    return _services->screen;
}
const Screen& Engine::GetScreen() const {
    return _services->screen;
}
Application& Engine::GetApplication() {
    return _services->application;
}
const Application& Engine::GetApplication() const {
    return _services->application;
}
QualitySettings& Engine::GetQuality() {
    return _services->quality;
}
const QualitySettings& Engine::GetQuality() const {
    return _services->quality;
}
Physics& Engine::GetPhysics() {
    return _services->physics;
}
const Physics& Engine::GetPhysics() const {
    return _services->physics;
}
CameraList& Engine::GetCameras() {
    return _services->cameras;
}
const CameraList& Engine::GetCameras() const {
    return _services->cameras;
}
Camera* Engine::GetMainCamera() const {
    return _services->cameras.GetMain();
}
AudioSystem& Engine::GetAudio() {
    return _services->audio;
}
const AudioSystem& Engine::GetAudio() const {
    return _services->audio;
}
const ResourceLoader& Engine::GetResources() const {
    return _services->resources;
}
TweenManager& Engine::GetTweens() {
    return _services->tweens;
}
Scheduler& Engine::GetScheduler() {
    return _services->scheduler;
}
SceneLoader& Engine::GetSceneLoader() {
    return _services->sceneLoader;
}
ComponentRegistry& Engine::GetComponentRegistry() {
    return _services->registry;
}
EngineRandom& Engine::GetRandom() {
    return _services->random;
}

void Engine::ReportError(std::string_view message) const {
    // An installed handler replaces the default output; nothing is printed or logged besides.
    if (_errorHandler) {
        _errorHandler(message);
        return;
    }
    // The explicit length is needed because a string_view need not end in a zero byte.
    std::fprintf(stderr, "[engine] %.*s\n", static_cast<int>(message.size()), message.data());
    TeskLog::Log(LogLevel::Error, message);
}

// Runs one lifecycle callback and keeps its exception from stopping the frame, so the remaining
// components still get their turn. The report reads like: Start of Mover on "Piece" failed:
// reason. The component is read again after the failure, so it must still exist then. The second
// handler covers thrown values that do not derive from std::exception.
template <typename F>
void Engine::Call(Component& component, const char* phase, F&& callback) {
    try {
        callback();
    } catch (const std::exception& failure) {
        ReportError(std::string(phase) + " of " + TypeName(component) + " on \"" +
                    component.GetGameObject().GetName() + "\" failed: " + failure.what());
    } catch (...) {
        ReportError(std::string(phase) + " of " + TypeName(component) + " on \"" +
                    component.GetGameObject().GetName() + "\" failed");
    }
}

// Creates an object under a parent, in the parent's scene, or as a root of the active scene. The
// owner's list takes the unique_ptr, and the returned reference stays valid until the object is
// destroyed.
GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    Scene& scene = parent ? parent->GetScene() : *_activeScene;
    std::unique_ptr<GameObject> owned(new GameObject(*this, scene, std::move(name)));
    GameObject& object = *owned;
    if (parent) {
        object._parent = parent;
        parent->_children.push_back(std::move(owned));
        // A child added to a dying parent is marked at once, so it does not count as a usable
        // object while the parent is being taken down.
        if (parent->IsDestroyed()) object.MarkDestroyed();
    } else {
        scene._roots.push_back(std::move(owned));
        // A destroy callback can create roots while its scene unloads; the loop in DestroyScene
        // picks them up too.
        if (scene._unloading) object.MarkDestroyed();
    }
    // While awakening is suspended RefreshComponent does nothing, so the object is noted for
    // ResumeAwake to refresh later.
    if (_awakeSuspended > 0) _awaitingAwake.push_back(&object);
    object.RefreshActive(true);
    return object;
}

GameObject* Engine::Instantiate(const JsonNode& node, GameObject* parent, std::string_view file) {
    // No component wakes until the whole tree is built, so an Awake can rely on siblings and
    // children that come later in the template.
    SuspendAwake();
    GameObject* root = nullptr;
    try {
        root = TemplateBuilder(*this).Build(node, parent, file);
    } catch (...) {
        // The suspension must be undone on failure too, or no component would ever wake again.
        // Objects built before the failure are refreshed here if they still exist.
        ResumeAwake();
        throw;
    }
    ResumeAwake();
    return root;
}

GameObject* Engine::Instantiate(const Template& tpl, GameObject* parent) {
    return Instantiate(tpl.GetRoot(), parent, tpl.GetName());
}

GameObject* Engine::InstantiatePath(std::string_view path, GameObject* parent) {
    // Holding the shared_ptr through the call keeps the template alive while objects are built
    // from it.
    const std::shared_ptr<const Template> tpl = GetTemplateCache().Get(path);
    if (!tpl) {
        ReportError("missing template " + std::string(path));
        return nullptr;
    }
    return Instantiate(*tpl, parent);
}

namespace {

// Joins the names from the root down, such as "Board/Row/Piece", for error messages.
std::string PathOf(const GameObject& object) {
    std::string path = object.GetName();
    for (const GameObject* parent = object.GetParent(); parent; parent = parent->GetParent())
        path = parent->GetName() + "/" + path;
    return path;
}

}  // namespace

// Copies a tree in two passes. The first creates every object and component and records each
// original with its copy; the second calls OnCloned with the complete map, so a component can look
// up the copy of something that was created after it. Destroyed children and components are left
// out.
GameObject* Engine::Clone(const GameObject& source, GameObject* parent) {
    SuspendAwake();
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> copies;
    GameObject* root = nullptr;
    try {
        // A std::function is used so that the lambda can call itself for the children.
        std::function<GameObject&(const GameObject&, GameObject*)> copyTree =
            [&](const GameObject& original, GameObject* under) -> GameObject& {
            GameObject& copy = CreateObject(original.GetName(), under);
            copy.SetTag(original.GetTag());
            Transform& tf = copy.GetTransform();
            tf.SetLocalPosition(original.GetTransform().GetLocalPosition());
            tf.SetLocalRotation(original.GetTransform().GetLocalRotation());
            tf.SetLocalScale(original.GetTransform().GetLocalScale());
            map.Add(original, copy);
            for (size_t i = 0; i < original.GetComponentCount(); ++i) {
                const Component& component = original.GetComponentAt(i);
                if (component.IsDestroyed()) continue;
                Component* cloned = _services->registry.Clone(component, copy);
                // A component that cannot be copied is reported and skipped; the rest of the tree
                // is still cloned.
                if (!cloned) {
                    ReportError("Clone: the component " + bind_detail::TypeName(typeid(component)) + " of " +
                                PathOf(original) + " cannot be copied");
                    continue;
                }
                map.Add(component, *cloned);
                copies.emplace_back(&component, cloned);
            }
            for (size_t i = 0; i < original.GetChildCount(); ++i) {
                const GameObject& child = original.GetChild(i);
                if (!child.IsDestroyed()) copyTree(child, &copy);
            }
            // This is the object's own flag, not its state in the hierarchy, which depends on the
            // new parent.
            copy.SetActive(original.IsActiveSelf());
            return copy;
        };
        root = &copyTree(source, parent);
        // Must come before ResumeAwake, so that Awake and OnEnable already see what OnCloned has
        // set up.
        for (const auto& [original, copy] : copies) copy->OnCloned(map);
    } catch (...) {
        ResumeAwake();
        throw;
    }
    ResumeAwake();
    return root;
}

TemplateCache& Engine::GetTemplateCache() {
    return _services->templates;
}

const StyleSheet& Engine::GetStyles() {
    // Loaded on first use. If the sheet is missing, an empty one is stored, so the load is not
    // tried again on each call.
    if (!_services->styles) {
        const auto sheet = GetResources().LoadTemplate(StyleSheet::kResourcePath);
        _services->styles.emplace(sheet ? sheet->GetRoot() : JsonNode::object());
    }
    return *_services->styles;
}

void Engine::SetStyles(StyleSheet styles) {
    _services->styles.emplace(std::move(styles));
}

// Suspensions nest, and only the outermost resume wakes anything: an Instantiate inside another
// takes the counter 1, 2, 1, 0, and the objects of both wake at 0.
void Engine::ResumeAwake() {
    if (--_awakeSuspended > 0) return;
    std::vector<ObjectRef<GameObject>> waiting;
    // Callbacks run below may create objects and start a new suspension; swapping the list out
    // keeps them from changing the one being walked.
    waiting.swap(_awaitingAwake);
    for (const auto& ref : waiting) {
        // An earlier callback may have destroyed this object, in which case the reference gives
        // nullptr.
        if (GameObject* object = ref.Get()) object->RefreshActive(true);
    }
}

namespace {

// Searches depth first, so everything under one child is tried before the next child. An inactive
// or destroyed child hides its whole subtree.
GameObject* FindActiveByName(const GameObject& object, std::string_view name) {
    for (size_t i = 0; i < object.GetChildCount(); ++i) {
        GameObject& child = object.GetChild(i);
        if (!child.IsActiveInHierarchy() || child.IsDestroyed()) continue;
        if (child.GetName() == name) return &child;
        if (GameObject* found = FindActiveByName(child, name)) return found;
    }
    return nullptr;
}

GameObject* FindInScene(const Scene& scene, std::string_view nameOrPath) {
    const bool isPath = nameOrPath.find('/') != std::string_view::npos;
    if (isPath) {
        // A leading slash is optional: "/Board/Piece" and "Board/Piece" find the same object.
        if (nameOrPath.front() == '/') nameOrPath.remove_prefix(1);
        GameObject* found = scene.Find(nameOrPath);
        // An inactive match counts as not found, as in the search by plain name.
        return found && found->IsActiveInHierarchy() ? found : nullptr;
    }
    for (size_t i = 0; i < scene.GetRootCount(); ++i) {
        GameObject& root = scene.GetRoot(i);
        if (!root.IsActiveInHierarchy() || root.IsDestroyed()) continue;
        if (root.GetName() == nameOrPath) return &root;
        if (GameObject* found = FindActiveByName(root, nameOrPath)) return found;
    }
    return nullptr;
}

}  // namespace

GameObject* Engine::FindObject(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    // When both scenes hold a match, the one in the active scene wins.
    if (GameObject* found = FindInScene(*_activeScene, nameOrPath)) return found;
    return FindInScene(*_persistentScene, nameOrPath);
}

// Moves the whole tree that contains the object, since only roots belong directly to a scene.
// Ownership passes from one root list to the other without the object changing its address, so
// pointers to it stay valid.
void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->GetParent()) root = root->GetParent();
    Scene& from = root->GetScene();
    if (&from == _persistentScene.get()) return;
    for (auto it = from._roots.begin(); it != from._roots.end(); ++it) {
        if (it->get() != root) continue;
        std::unique_ptr<GameObject> owned = std::move(*it);
        from._roots.erase(it);
        owned->SetScene(*_persistentScene);
        _persistentScene->_roots.push_back(std::move(owned));
        return;
    }
}

void Engine::RegisterComponent(Component& component) {
    // The slot remembers the position in _components, so that unregistering needs no search.
    component._slot = _components.size();
    _components.push_back(&component);
    _pendingStart.push_back(&component);
}

void Engine::UnregisterComponent(Component& component) {
    // The check makes a second call harmless, and keeps a slot that now holds another component
    // untouched.
    if (component._slot < _components.size() && _components[component._slot] == &component) {
        // A hole is left instead of erasing, because a loop may be walking the list by index. With
        // A, B, C, removing B leaves A, null, C; compacting later gives A, C and sets C's slot to
        // 1.
        _components[component._slot] = nullptr;
        _componentsHaveHoles = true;
    }
}

void Engine::CompactComponents() {
    if (!_componentsHaveHoles) return;
    size_t out = 0;
    for (Component* component : _components) {
        if (!component) continue;
        component->_slot = out;
        _components[out++] = component;
    }
    _components.resize(out);
    _componentsHaveHoles = false;
}

// Brings a component in line with its own enabled flag and its object's activity. Awake runs once,
// the first time the object is active, even if the component is disabled; OnEnable and OnDisable
// then follow each change of _live. Calling it again without a change does nothing.
void Engine::RefreshComponent(Component& component) {
    if (component._destroyed || _awakeSuspended > 0) return;
    GameObject& object = *component._gameObject;
    if (!object.IsActiveInHierarchy()) {
        if (component._live) {
            // The flag changes before the callback here and below, so that a nested refresh from
            // inside the callback does not call it a second time.
            component._live = false;
            Call(component, "OnDisable", [&] { component.OnDisable(); });
        }
        return;
    }
    if (!component._awoken) {
        component._awoken = true;
        Call(component, "Awake", [&] { component.Awake(); });
    }
    // Worked out after Awake, which may itself have disabled or destroyed the component or
    // deactivated the object.
    const bool wanted = component._enabled && object.IsActiveInHierarchy() && !component._destroyed;
    if (wanted && !component._live) {
        component._live = true;
        Call(component, "OnEnable", [&] { component.OnEnable(); });
    } else if (!wanted && component._live) {
        component._live = false;
        Call(component, "OnDisable", [&] { component.OnDisable(); });
    }
}

// Only records the request; the object stays in place until ProcessPendingDestroys.
void Engine::QueueDestroy(GameObject& object) {
    _pendingDestroyObjects.push_back(&object);
}

void Engine::QueueDestroy(Component& component) {
    _pendingDestroyComponents.push_back(&component);
}

// Notifies an object's own components first, then its children, while the whole tree still exists.
// Sizes are read again on each pass because a callback may add components or children.
void Engine::CallDestroyCallbacks(GameObject& object) {
    for (size_t i = 0; i < object._components.size(); ++i) {
        Component& component = *object._components[i];
        component._destroyed = true;
        if (component._live) {
            component._live = false;
            Call(component, "OnDisable", [&] { component.OnDisable(); });
        }
        // A component that never woke gets no OnDestroy.
        if (component._awoken) {
            component._awoken = false;  // OnDestroy only once
            Call(component, "OnDestroy", [&] { component.OnDestroy(); });
        }
    }
    for (size_t i = 0; i < object._children.size(); ++i) CallDestroyCallbacks(*object._children[i]);
}

void Engine::DestroyNow(GameObject& object) {
    object.MarkDestroyed();
    // A callback may already have destroyed this object, so the reference is checked before it is
    // touched again.
    ObjectRef<GameObject> ref(&object);
    CallDestroyCallbacks(object);
    if (GameObject* still = ref.Get()) {
        _services->tweens.KillAll(*still);
        // Taken out of its owner's list before it is freed, so the list does not hold the object
        // while its destructor runs.
        std::unique_ptr<GameObject> owned = still->DetachFromOwner();
        owned.reset();
    }
}

void Engine::DestroyNow(Component& component) {
    component._destroyed = true;
    if (component._live) {
        component._live = false;
        Call(component, "OnDisable", [&] { component.OnDisable(); });
    }
    if (component._awoken) {
        component._awoken = false;
        Call(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
    // Work scheduled for the component must stop before the memory is released at the end of this
    // method.
    _services->scheduler.StopAll(component);
    GameObject& object = *component._gameObject;
    for (auto it = object._components.begin(); it != object._components.end(); ++it) {
        if (it->get() != &component) continue;
        std::unique_ptr<Component> owned = std::move(*it);
        object._components.erase(it);
        UnregisterComponent(*owned);
        return;
    }
}

void Engine::DestroyScene(Scene& scene) {
    // Set first, so that roots created by callbacks are marked as destroyed. The loop takes the
    // front root anew each time, because callbacks may add or remove roots while it runs.
    scene._unloading = true;
    while (!scene._roots.empty()) DestroyNow(*scene._roots.front());
}

void Engine::ProcessPendingDestroys() {
    // Callbacks may destroy more; keep going until nothing is left.
    for (size_t i = 0; i < _pendingDestroyComponents.size(); ++i) {
        if (Component* component = _pendingDestroyComponents[i].Get()) DestroyNow(*component);
    }
    _pendingDestroyComponents.clear();
    for (size_t i = 0; i < _pendingDestroyObjects.size(); ++i) {
        if (GameObject* object = _pendingDestroyObjects[i].Get()) DestroyNow(*object);
        // Destroying an object can queue more components, so these are dealt with before the next
        // object.
        for (size_t j = 0; j < _pendingDestroyComponents.size(); ++j) {
            if (Component* component = _pendingDestroyComponents[j].Get()) DestroyNow(*component);
        }
        _pendingDestroyComponents.clear();
    }
    _pendingDestroyObjects.clear();
    // Entries can move now, since Step calls this method only outside its loops over the
    // components.
    CompactComponents();
}

// Calls Start once on components that are live. Those that are not yet live go back into the list
// and are tried again next frame, and components registered during a Start also wait for the next
// frame, because they land in the new list.
void Engine::StartPendingComponents() {
    std::vector<ObjectRef<Component>> pending;
    pending.swap(_pendingStart);
    for (const auto& ref : pending) {
        Component* component = ref.Get();
        if (!component || component->_destroyed || component->_started) continue;
        if (!component->_live) {
            _pendingStart.push_back(ref);
            continue;
        }
        // Set before the call, so a Start that throws is not repeated.
        component->_started = true;
        Call(*component, "Start", [&] { component->Start(); });
    }
}

void Engine::HandleEvent(const PlatformEvent& event) {
    using Kind = PlatformEvent::Kind;
    switch (event.kind) {
        case Kind::Resize:
            _onScreenResized.Invoke(event.width, event.height);
            break;
        case Kind::Pause:
            // Repeated events are dropped: two Pause events in a row notify the components once.
            if (!_services->application._paused) NotifyPause(true);
            break;
        case Kind::Resume:
            if (_services->application._paused) NotifyPause(false);
            break;
        case Kind::QuitRequest:
            // Only sets a flag; the frame runs to its end before Step acts on it.
            _services->application.Quit();
            break;
        default:
            _services->input.Process(event);
            break;
    }
}

void Engine::NotifyPause(bool paused) {
    // Updated first, so callbacks that ask the application see the new state.
    _services->application._paused = paused;
    // Components added by a callback lie beyond this count and are not notified. Holes left by
    // removed ones are null and skipped.
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component && component->_live && !component->_destroyed) {
            Call(*component, "OnApplicationPause", [&] { component->OnApplicationPause(paused); });
        }
    }
}

void Engine::NotifyQuit() {
    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component && component->_live && !component->_destroyed) {
            Call(*component, "OnApplicationQuit", [&] { component->OnApplicationQuit(); });
        }
    }
}

// Runs one frame. The order carries meaning: input is ready before Update, movement is finished
// before sound and drawing, and destruction comes last, so objects queued during the frame stay in
// memory until it has been drawn.
void Engine::Step() {
    if (_hasQuit) return;
    _services->time.BeginFrame();
    _services->input.BeginFrame();
    _events.clear();
    _backend->PollEvents(_events);
    // Queued events follow the backend's own. Any queued while this batch is handled wait for the
    // next frame.
    _events.insert(_events.end(), std::make_move_iterator(_queuedEvents.begin()),
                   std::make_move_iterator(_queuedEvents.end()));
    _queuedEvents.clear();
    for (const PlatformEvent& event : _events) HandleEvent(event);

    // Done before the starts, so components of a scene loaded here can start and update in the
    // same frame.
    _services->sceneLoader.ProcessPending();
    StartPendingComponents();

    const size_t count = _components.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = _components[i];
        if (component && component->_live && component->_started && !component->_destroyed) {
            Call(*component, "Update", [&] { component->Update(); });
        }
    }
    // Scheduled work and tweens run between the two update passes, so LateUpdate sees the
    // positions they produced.
    _services->scheduler.Step();
    _services->tweens.Step(_services->time.GetDeltaTime());
    // Counted again, because Update, scheduled work or tweens may have registered components.
    const size_t lateCount = _components.size();
    for (size_t i = 0; i < lateCount; ++i) {
        Component* component = _components[i];
        if (component && component->_live && component->_started && !component->_destroyed) {
            Call(*component, "LateUpdate", [&] { component->LateUpdate(); });
        }
    }
    _services->audio.Step();
    _backend->Renderer().RenderFrame(*this);
    ProcessPendingDestroys();

    if (_services->application.IsQuitRequested()) {
        NotifyQuit();
        // Carries out what the quit callbacks queued. The scenes themselves stay until the engine
        // is destroyed.
        ProcessPendingDestroys();
        _hasQuit = true;
    }
}

void Engine::Run() {
    ISystemBackend& system = _backend->System();
    double nextFrame = system.GetRealtime();
    while (!_hasQuit) {
        Step();
        // Read every frame, so a changed target or vertical sync setting takes effect at once.
        const int frameRate = _services->application.GetEffectiveFrameRate();
        if (_services->quality.GetVSyncCount() == 0 && frameRate > 0) {
            // The deadline advances by a fixed step instead of from the current time, so small
            // delays do not add up. At 50 frames per second it moves by 0.02 s, and a frame that
            // took 0.015 s sleeps for the remaining 0.005 s.
            nextFrame += 1.0 / frameRate;
            const double now = system.GetRealtime();
            // After a long stall, start pacing afresh instead of racing to catch up.
            if (nextFrame < now - 0.25) nextFrame = now;
            system.SleepUntil(nextFrame);
        } else {
            // Keeps the deadline current while there is no pacing, so that switching it on later
            // starts from now.
            nextFrame = system.GetRealtime();
        }
    }
}

}  // namespace platform
