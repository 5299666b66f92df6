#pragma once

#include "platform/engine/object/Component.h"
#include "platform/ui/event/EventHandlers.h"

// Base of the button decorations that light up while their control is
// hovered (_isHighlight) or selected (_isSelect). Being disabled clears
// both. Subclasses show the state in ShowState.
class TeskUuiHoverSelect : public Component,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public ISelectHandler,
                           public IDeselectHandler {
public:
    bool IsSelect() const { return _isSelect; }
    bool IsHighlight() const { return _isHighlight; }
    bool IsLit() const { return _isSelect || _isHighlight; }

    void OnPointerEnter(PointerEventData&) override { Set(_isHighlight, true); }
    void OnPointerExit(PointerEventData&) override { Set(_isHighlight, false); }
    void OnSelect(BaseEventData&) override { Set(_isSelect, true); }
    void OnDeselect(BaseEventData&) override { Set(_isSelect, false); }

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
