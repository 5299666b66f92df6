/*
 * Holds an on/off state, shows it by enabling a graphic and raises an event when it changes. Calls
 * and clicks go through Set, which checks with the group whether the toggle may go off and has it
 * turn the others off when this one goes on. The toggle joins its group while enabled and leaves
 * it in OnDisable, so a disabled toggle neither limits nor follows the others.
 */
#include "platform/ui/control/Toggle.h"

#include "platform/engine/object/CloneMap.h"

#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/UiRefs.h"
#include "platform/ui/control/ToggleGroup.h"
#include "platform/ui/graphic/Graphic.h"

namespace platform {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = _group.Get()) old->Unregister(*this);
    _group = group;
    // An explicit group wins over the path from the properties, which Awake would otherwise
    // resolve over it.
    _groupPath.clear();
    if (group && IsActiveAndEnabled()) {
        group->Register(*this);
        if (_isOn) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    _graphic = graphic;
    _graphicPath.clear();
    ShowGraphic();
}

void Toggle::Set(bool isOn, bool notify) {
    if (_isOn == isOn) return;
    ToggleGroup* group = _group.Get();
    const bool grouped = group && group->IsActiveAndEnabled() && IsActiveAndEnabled();
    if (grouped && !isOn && !group->GetAllowSwitchOff()) {
        // The last toggle on in a group that must keep one stays on.
        bool otherOn = false;
        for (Toggle* toggle : group->ActiveToggles()) otherOn = otherOn || toggle != this;
        if (!otherOn) return;
    }
    _isOn = isOn;
    // The flag is already set, and the others go off with their events before this toggle raises
    // its own.
    if (grouped && isOn) group->NotifyToggleOn(*this, notify);
    ShowGraphic();
    if (notify) _onValueChanged.Invoke(_isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* graphic = _graphic.Get()) graphic->SetEnabled(_isOn);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractableNow()) SetIsOn(!_isOn);
}

void Toggle::Awake() {
    Selectable::Awake();
    if (!_groupPath.empty()) _group = UiRefs::ResolveComponent<ToggleGroup>(GetGameObject(), _groupPath);
    if (_graphicPath == kDefaultGraphicPath) {
        _graphic = UiRefs::ResolveOptional<Graphic>(GetGameObject(), _graphicPath);
    } else if (!_graphicPath.empty()) {
        _graphic = UiRefs::ResolveComponent<Graphic>(GetGameObject(), _graphicPath);
    }
    ShowGraphic();
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    if (ToggleGroup* group = _group.Get()) {
        group->Register(*this);
        // If two toggles start on, the one enabled later stays on and turns the earlier one off.
        if (_isOn) group->NotifyToggleOn(*this, true);
    }
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (ToggleGroup* group = _group.Get()) group->Unregister(*this);
}

void Toggle::ApplyProperties(const JsonNode& properties) {
    Selectable::ApplyProperties(properties);
    // Written directly, without event or group check; Awake shows the state and OnEnable reports
    // it to the group.
    _isOn = TemplateProps::GetBool(properties, "isOn", _isOn);
    _groupPath = TemplateProps::GetString(properties, "group", _groupPath);
    _graphicPath = TemplateProps::GetString(properties, "graphic", _graphicPath);
}

void Toggle::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(_group);
    map.Remap(_graphic);
}

}  // namespace platform
