#pragma once

#include "platform/engine/object/TrackedObject.h"

class HomeScene;
namespace platform {
class GameObject;
}  // namespace platform

// Help: the report panel, the game's website and the rules page.
class HelpDlg {
public:
    void Init(platform::GameObject& root, HomeScene& scene);
    void OnReport();
    void OnHowToPlay();
    platform::GameObject* GetGameObject() const { return _root.Get(); }

private:
    HomeScene* _scene = nullptr;
    platform::ObjectRef<platform::GameObject> _root;
};
