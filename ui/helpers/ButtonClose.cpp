/*
 * Connects the button on its own object to a handler that deactivates a target object.
 * ApplyProperties only stores the path; Awake resolves it, so properties must be applied before
 * then.
 */
#include "ui/helpers/ButtonClose.h"

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/UiRefs.h"
#include "platform/ui/control/Button.h"

using namespace platform;

void ButtonClose::Click() {
    if (GameObject* target = TargetClose.Get()) target->SetActive(false);
}

void ButtonClose::Awake() {
    // An empty path keeps a TargetClose set from code.
    if (!_targetPath.empty()) TargetClose = UiRefs::Resolve(GetGameObject(), _targetPath);
    if (Button* button = GetComponent<Button>()) {
        // The handler holds a tracked reference instead of this, so a click after the component is
        // gone does nothing.
        ObjectRef<ButtonClose> self(this);
        button->OnClick().Add([self] {
            if (ButtonClose* close = self.Get()) close->Click();
        });
    }
}

void ButtonClose::ApplyProperties(const JsonNode& properties) {
    _targetPath = TemplateProps::GetString(properties, "targetClose", _targetPath);
}
