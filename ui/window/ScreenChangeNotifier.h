#pragma once

#include "platform/engine/math/Vector2.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
}  // namespace platform

// A full-screen UI rectangle (anchors 0,0 to 1,1, no offsets) under the
// scene's canvas that raises _onWindowResize whenever its dimensions change
// after it is set up (when it wakes up; they are checked every frame). The first notifier becomes the
// instance; later ones destroy their object at once. Without a rectangle
// above it, it follows the screen size itself.
class ScreenChangeNotifier : public platform::Component {
public:
    static constexpr const char* kObjectName = "ScreenChangeNotifier";

    platform::EngineEvent<> _onWindowResize;

    static ScreenChangeNotifier* Instance() { return _instance; }
    // A new object "ScreenChangeNotifier" with a notifier, under `canvas`
    // (a root of the active scene when nullptr); the instance it leads to.
    static ScreenChangeNotifier* Create(platform::Engine& engine, platform::GameObject* canvas);

    bool IsInit() const { return _isInit; }
    platform::GameObject* GetCanvas() const { return _canvas.Get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Vector2 CurrentSize() const;

    static inline ScreenChangeNotifier* _instance = nullptr;
    bool _isInit = false;
    platform::ObjectRef<platform::GameObject> _canvas;
    platform::Vector2 _size;
};
