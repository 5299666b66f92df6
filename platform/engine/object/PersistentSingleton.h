#pragma once

#include "platform/engine/object/Component.h"
#include "platform/engine/object/GameObject.h"

namespace platform {

// The persistent singleton pattern: the first component of type T becomes
// the instance and its object survives scene loads; a later one, while the
// instance lives, destroys its own object at once and does nothing else.
// Subclasses do their set-up in OnSingletonAwake and their clean-up in
// OnSingletonDestroy; both run only for the instance.
template <typename T>
class PersistentSingleton : public Component {
public:
    static T* Instance() { return _instance; }
    bool IsInstance() const { return _instance == this; }

protected:
    virtual void OnSingletonAwake() {}
    virtual void OnSingletonDestroy() {}

    void Awake() final {
        if (_instance && _instance != this) {
            GetGameObject().Destroy();
            return;
        }
        _instance = static_cast<T*>(this);
        GetGameObject().DontDestroyOnLoad();
        OnSingletonAwake();
    }

    void OnDestroy() final {
        if (_instance != this) return;
        OnSingletonDestroy();
        _instance = nullptr;
    }

private:
    static inline T* _instance = nullptr;
};

}  // namespace platform
