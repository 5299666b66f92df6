#pragma once

#include <string>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class GameObject;
}  // namespace platform

// A close button: a click on the Button of its object deactivates
// TargetClose.
class ButtonClose : public platform::Component {
public:
    platform::ObjectRef<platform::GameObject> TargetClose;

    void Click();

    // "targetClose": path of the object to close, relative to this one
    // (".." for the parent).
    void ApplyProperties(const JsonNode& properties) override;

protected:
    void Awake() override;

private:
    std::string _targetPath;
};
