#pragma once

#include <string>

#include "platform/engine/math/Color.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/ui/event/EventHandlers.h"

namespace platform {

class Graphic;

// The tints of a control's target graphic in each state.
struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1.0f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

// Base of the controls: interactable or not, hover, press and selection
// state, and a colour tint of the target graphic by state (the tint
// multiplies the graphic's own colour, so code that sets that colour and the
// transition do not undo each other). A press on an interactable control
// selects it (gives it the UI focus).
class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint };

    bool IsInteractable() const { return _interactable; }
    // Turning it off also gives up the UI focus.
    void SetInteractable(bool interactable);
    // Active, enabled and interactable.
    bool IsInteractableNow() const { return IsActiveAndEnabled() && _interactable; }

    Graphic* GetTargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);
    const ColorBlock& GetColors() const { return _colors; }
    void SetColors(const ColorBlock& colors);
    Transition GetTransition() const { return _transition; }
    void SetTransition(Transition transition);

    SelectionState GetSelectionState() const;
    bool IsPointerInside() const { return _pointerInside; }
    bool IsPointerDown() const { return _pointerDown; }
    bool HasSelection() const { return _hasSelection; }

    // Makes this control the current selection.
    void Select();

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    // "interactable", "transition": "None" | "ColorTint", "targetGraphic": a
    // path (default: the graphic on the same object), "colors": {"normal",
    // "highlighted", "pressed", "selected", "disabled": colours,
    // "colorMultiplier"}.
    void ApplyProperties(const JsonNode& properties) override;
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Shows the current state (the tint of the target graphic).
    void UpdateVisualState();

private:
    bool _interactable = true;
    Transition _transition = Transition::ColorTint;
    ColorBlock _colors;
    ObjectRef<Graphic> _targetGraphic;
    std::string _targetGraphicPath;
    bool _targetGraphicSet = false;
    bool _pointerInside = false;
    bool _pointerDown = false;
    bool _hasSelection = false;
};

}  // namespace platform
