#pragma once

#include <string>
#include <utility>

#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Subscription.h"
#include "platform/engine/scene/SceneLoader.h"
#include "platform/engine/scene/SettleReporter.h"

namespace platform {

// Base of a scene's controller (the login, home and play scenes, the test
// scene): the scene-scoped singleton, settle reporting and one call that
// registers the scene.
//
//   class LoginScene : public SceneController<LoginScene> {
//   protected:
//       void OnSceneAwake() override { Subscribe(engine.OnScreenResized(), ...); }
//       void OnSceneStart() override { ...; MarkSettled(); }
//   };
//   LoginScene::RegisterScene(engine, "Login", "Scene/Login");
//
// The first controller of type T while none lives is the instance; a second
// one destroys its own object at once and does nothing else. The instance
// ends with its scene; its subscriptions (Subscribe) end with it.
template <typename T>
class SceneController : public Component, public SettleReporter {
public:
    static T* Instance() { return _instance; }
    bool IsInstance() const { return _instance == this; }

    // Registers the scene `name` built from `layoutPath` with a T on its
    // controller object.
    static void RegisterScene(Engine& engine, std::string name, std::string layoutPath) {
        engine.GetSceneLoader().RegisterScene(std::move(name), std::move(layoutPath),
                                              [](GameObject& controller) { controller.AddComponent<T>(); });
    }

    // Settled once MarkSettled was called; controllers with more to wait for
    // override it.
    bool IsSettled() const override { return _settled; }

protected:
    virtual void OnSceneAwake() {}
    virtual void OnSceneStart() {}
    virtual void OnSceneDestroy() {}

    // Keeps a subscription until the controller is destroyed.
    template <typename Event, typename Handler>
    void Subscribe(Event& event, Handler&& handler) {
        _subscriptions.Subscribe(event, std::forward<Handler>(handler));
    }
    void Keep(Subscription subscription) { _subscriptions.Add(std::move(subscription)); }
    void MarkSettled(bool settled = true) { _settled = settled; }

    void Awake() final {
        if (_instance && _instance != this) {
            GetGameObject().Destroy();
            return;
        }
        _instance = static_cast<T*>(this);
        OnSceneAwake();
    }

    void Start() final {
        if (_instance != this) return;
        OnSceneStart();
    }

    void OnDestroy() final {
        if (_instance != this) return;
        _subscriptions.Clear();
        OnSceneDestroy();
        _instance = nullptr;
    }

private:
    static inline T* _instance = nullptr;
    SubscriptionSet _subscriptions;
    bool _settled = false;
};

}  // namespace platform
