#pragma once

#include <string>

#include "platform/engine/object/Component.h"

// Base of the lobby's panels: a panel is its object, shown and hidden as a
// whole.
class UIBase : public platform::Component {
public:
    // The object's name.
    virtual std::string GetName() const;
    // Activates or deactivates the panel; showing it clears the UI focus.
    virtual void ShowUI(bool isShow);
    // Hides the panel.
    virtual void OnClose();
};
