#pragma once

#include "platform/engine/object/Component.h"

// Stands in for the home scene until it exists: the player's name, so a
// finished login can be seen, and a way back to the login scene.
class HomePlaceholderScene : public platform::Component {
public:
    static HomePlaceholderScene* Instance() { return _instance; }
    bool IsShown() const { return _isShown; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static inline HomePlaceholderScene* _instance = nullptr;
    bool _isShown = false;
};
