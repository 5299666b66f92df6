/*
 * Watches the size of the canvas area, or of the screen, and raises an event when it changes.
 * Awake claims the single instance and records the starting size; Update compares against it each
 * frame. OnDestroy frees the instance for a later notifier.
 */
#include "ui/window/ScreenChangeNotifier.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/rect/RectTransform.h"

using namespace platform;

ScreenChangeNotifier* ScreenChangeNotifier::Create(Engine& engine, GameObject* canvas) {
    GameObject& object = engine.CreateObject(kObjectName, canvas);
    object.AddComponent<ScreenChangeNotifier>();
    // Not the new component: if an instance already exists, Awake destroys the new object and the
    // earlier notifier is returned.
    return _instance;
}

void ScreenChangeNotifier::Awake() {
    if (_instance && _instance != this) {
        GetGameObject().Destroy();
        return;
    }
    _instance = this;
    EnsureRectTransform(GetGameObject()).Stretch();
    _canvas = GetGameObject().GetParent();
    // Measured after stretching, as the starting value, so the first Update raises no event unless
    // the size has really changed.
    _size = CurrentSize();
    _isInit = true;
}

Vector2 ScreenChangeNotifier::CurrentSize() const {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (rect && rect->GetParentRect()) {
        const Rect area = rect->GetCanvasRect();
        return {area.width, area.height};
    }
    const Screen& screen = GetEngine().GetScreen();
    return {static_cast<float>(screen.GetWidth()), static_cast<float>(screen.GetHeight())};
}

void ScreenChangeNotifier::Update() {
    if (!_isInit || _instance != this) return;
    const Vector2 size = CurrentSize();
    if (size == _size) return;
    // Stored before the event, so each change is reported once.
    _size = size;
    _onWindowResize.Invoke();
}

void ScreenChangeNotifier::OnDestroy() {
    // A rejected duplicate must not clear the real instance.
    if (_instance == this) _instance = nullptr;
}
