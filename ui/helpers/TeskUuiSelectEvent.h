#pragma once

#include "platform/engine/object/Component.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/ui/event/EventHandlers.h"

// Raises _onSelect(true) when its control gains the UI focus and
// _onSelect(false) when it loses it.
class TeskUuiSelectEvent : public Component, public ISelectHandler, public IDeselectHandler {
public:
    EngineEvent<bool> _onSelect;

    void OnSelect(BaseEventData&) override { _onSelect.Invoke(true); }
    void OnDeselect(BaseEventData&) override { _onSelect.Invoke(false); }
};
