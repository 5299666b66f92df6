#pragma once

#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

class GameObject;

// A close button: a click on the Button of its object deactivates
// TargetClose.
class ButtonClose : public Component {
public:
    ObjectRef<GameObject> TargetClose;

    void Click();

    // "targetClose": path of the object to close, relative to this one
    // (".." for the parent).
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void Awake() override;

private:
    std::string _targetPath;
};
