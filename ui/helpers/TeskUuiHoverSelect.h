#pragma once

#include "platform/engine/object/Component.h"
#include "platform/ui/event/EventHandlers.h"

// Base of the button decorations that light up while their control is
// hovered (_isHighlight) or selected (_isSelect). Being disabled clears
// both. Subclasses show the state in ShowState.
class TeskUuiHoverSelect : public platform::Component,
                           public platform::IPointerEnterHandler,
                           public platform::IPointerExitHandler,
                           public platform::ISelectHandler,
                           public platform::IDeselectHandler {
public:
    bool IsSelect() const { return _isSelect; }
    bool IsHighlight() const { return _isHighlight; }
    bool IsLit() const { return _isSelect || _isHighlight; }

    void OnPointerEnter(platform::PointerEventData&) override { Set(_isHighlight, true); }
    void OnPointerExit(platform::PointerEventData&) override { Set(_isHighlight, false); }
    void OnSelect(platform::BaseEventData&) override { Set(_isSelect, true); }
    void OnDeselect(platform::BaseEventData&) override { Set(_isSelect, false); }

protected:
    virtual void ShowState() = 0;

    void OnDisable() override {
        _isHighlight = false;
        _isSelect = false;
        ShowState();
    }

    bool _isSelect = false;
    bool _isHighlight = false;

private:
    void Set(bool& flag, bool value) {
        flag = value;
        ShowState();
    }
};
