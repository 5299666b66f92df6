#pragma once

#include "platform/engine/object/EngineEvent.h"
#include "platform/ui/control/Selectable.h"

namespace platform {

// A control that runs its click handlers when clicked.
class Button : public Selectable, public IPointerClickHandler {
public:
    EngineEvent<>& OnClick() { return _onClick; }

    // Runs the click handlers, as a click does; nothing (false) while the
    // button is inactive, disabled or not interactable.
    bool Press();

    void OnPointerClick(PointerEventData& eventData) override;

private:
    EngineEvent<> _onClick;
};

}  // namespace platform
