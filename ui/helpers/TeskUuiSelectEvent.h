#pragma once

#include "platform/engine/object/Component.h"
#include "platform/engine/object/EngineEvent.h"
#include "platform/ui/event/EventHandlers.h"

// Raises _onSelect(true) when its control gains the UI focus and
// _onSelect(false) when it loses it.
class TeskUuiSelectEvent : public platform::Component,
                           public platform::ISelectHandler,
                           public platform::IDeselectHandler {
public:
    platform::EngineEvent<bool> _onSelect;

    void OnSelect(platform::BaseEventData&) override { _onSelect.Invoke(true); }
    void OnDeselect(platform::BaseEventData&) override { _onSelect.Invoke(false); }
};
