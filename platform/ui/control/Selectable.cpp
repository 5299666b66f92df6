/*
 * Tracks hover, press, selection and interactability for a control and shows the result as a tint
 * on its target graphic. The event handlers and setters update their own flag or setting and then
 * call UpdateVisualState, which asks GetSelectionState for the one state that wins and applies its
 * colour. Selection belongs to the EventSystem: Select requests it, and _hasSelection follows
 * through OnSelect and OnDeselect. Awake finds the graphic and OnEnable gives it its first tint,
 * so properties should be applied before then.
 */
#include "platform/ui/control/Selectable.h"

#include "platform/engine/object/CloneMap.h"

#include "framework/json/TeskJson.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/engine/scene/TemplateAudit.h"
#include "platform/ui/UiProps.h"
#include "platform/ui/UiRefs.h"
#include "platform/ui/event/EventSystem.h"
#include "platform/ui/graphic/Graphic.h"
#include "platform/ui/rect/RectTransform.h"

namespace platform {

void Selectable::SetInteractable(bool interactable) {
    if (_interactable == interactable) return;
    // Changed before the selection is cleared, so a redraw set off by OnDeselect already sees the
    // disabled state.
    _interactable = interactable;
    if (!interactable) {
        if (EventSystem* events = EventSystem::Find(GetEngine());
            events && events->GetCurrentSelectedGameObject() == &GetGameObject()) {
            events->ClearSelection();
        }
    }
    UpdateVisualState();
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // The old graphic gets its neutral tint back, or it would keep the colour of the last state.
    if (Graphic* old = _targetGraphic.Get(); old && old != graphic) old->SetTint(Color::White());
    _targetGraphic = graphic;
    // Set even for a null graphic, so that Awake does not look one up in its place.
    _targetGraphicSet = true;
    UpdateVisualState();
}

void Selectable::SetColors(const ColorBlock& colors) {
    _colors = colors;
    UpdateVisualState();
}

void Selectable::SetTransition(Transition transition) {
    _transition = transition;
    UpdateVisualState();
}

// The order of the tests decides which state wins. A press counts while the pointer is inside, so
// sliding off a held control shows Selected or Normal, and sliding back shows Pressed again.
// Selected comes before Highlighted, so hovering over a selected control does not change its tint.
SelectionState Selectable::GetSelectionState() const {
    if (!_interactable) return SelectionState::Disabled;
    if (_pointerDown && _pointerInside) return SelectionState::Pressed;
    if (_hasSelection) return SelectionState::Selected;
    if (_pointerInside) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::UpdateVisualState() {
    Graphic* graphic = _targetGraphic.Get();
    if (!graphic) return;
    if (_transition != Transition::ColorTint) {
        // White multiplies to no change, so the graphic shows its own colour.
        graphic->SetTint(Color::White());
        return;
    }
    Color tint;
    switch (GetSelectionState()) {
        case SelectionState::Normal:
            tint = _colors.normalColor;
            break;
        case SelectionState::Highlighted:
            tint = _colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            tint = _colors.pressedColor;
            break;
        case SelectionState::Selected:
            tint = _colors.selectedColor;
            break;
        case SelectionState::Disabled:
            tint = _colors.disabledColor;
            break;
    }
    // The multiplier scales alpha as well: at 0.5 the default pressed colour goes from about 0.78
    // to 0.39 and its alpha from 1 to 0.5.
    const float m = _colors.colorMultiplier;
    graphic->SetTint(Color(tint.r * m, tint.g * m, tint.b * m, tint.a * m));
}

void Selectable::Select() {
    // Interactability is not tested here; OnPointerDown checks it before calling.
    if (!IsActiveAndEnabled()) return;
    EventSystem::Get(GetEngine()).SetSelectedGameObject(&GetGameObject());
}

void Selectable::OnPointerEnter(PointerEventData&) {
    _pointerInside = true;
    UpdateVisualState();
}

void Selectable::OnPointerExit(PointerEventData&) {
    _pointerInside = false;
    UpdateVisualState();
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (IsInteractableNow()) Select();
    // Recorded even when the control is not interactable, so one that is switched on during a
    // press shows Pressed.
    _pointerDown = true;
    UpdateVisualState();
}

void Selectable::OnPointerUp(PointerEventData&) {
    _pointerDown = false;
    UpdateVisualState();
}

void Selectable::OnSelect(BaseEventData&) {
    _hasSelection = true;
    UpdateVisualState();
}

void Selectable::OnDeselect(BaseEventData&) {
    _hasSelection = false;
    UpdateVisualState();
}

void Selectable::Awake() {
    EnsureRectTransform(GetGameObject());
    if (!_targetGraphicSet) {
        _targetGraphic = _targetGraphicPath.empty()
                             ? GetComponent<Graphic>()
                             : UiRefs::ResolveComponent<Graphic>(GetGameObject(), _targetGraphicPath);
    }
}

void Selectable::OnEnable() {
    UpdateVisualState();
}

void Selectable::OnDisable() {
    // The matching exit, up or deselect events may not reach a disabled control, so the flags are
    // reset here; otherwise it could come back looking pressed or hovered.
    _pointerInside = false;
    _pointerDown = false;
    _hasSelection = false;
    UpdateVisualState();
}

void Selectable::ApplyProperties(const JsonNode& properties) {
    _interactable = TemplateProps::GetBool(properties, "interactable", _interactable);
    _transition =
        GetEnumProp(properties, "transition",
                    {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}}, _transition);
    _targetGraphicPath = TemplateProps::GetString(properties, "targetGraphic", _targetGraphicPath);
    TemplateAudit::NoteRead(properties, "colors");
    // Each colour falls back to its current value, so an object that names just "pressed" leaves
    // the others alone. A "colors" value that is not an object is ignored.
    if (const JsonNode* colors = TeskJson::Find(properties, "colors"); colors && colors->is_object()) {
        _colors.normalColor = TemplateProps::GetColor(*colors, "normal", _colors.normalColor);
        _colors.highlightedColor = TemplateProps::GetColor(*colors, "highlighted", _colors.highlightedColor);
        _colors.pressedColor = TemplateProps::GetColor(*colors, "pressed", _colors.pressedColor);
        _colors.selectedColor = TemplateProps::GetColor(*colors, "selected", _colors.selectedColor);
        _colors.disabledColor = TemplateProps::GetColor(*colors, "disabled", _colors.disabledColor);
        _colors.colorMultiplier =
            TemplateProps::GetFloat(*colors, "colorMultiplier", _colors.colorMultiplier);
    }
}

void Selectable::OnCloned(const CloneMap& map) {
    // Keeps the clone from tinting the source's graphic when the graphic was cloned along with it.
    map.Remap(_targetGraphic);
}

}  // namespace platform
