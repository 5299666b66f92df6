/*
 * Keeps a list of enabled toggles and turns the rest off when one reports that it went on. Toggles
 * enter and leave through Register and Unregister, the queries filter the same list by state, and
 * loops over it work on the copy from Members.
 */
#include "platform/ui/control/ToggleGroup.h"

#include "platform/engine/object/CloneMap.h"

#include <algorithm>

#include "platform/engine/resource/TemplateProps.h"
#include "platform/ui/control/Toggle.h"

namespace platform {

// Returns a separate list without dead references, so a listener that registers or unregisters a
// toggle does not disturb a loop that calls it.
std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> members;
    for (const auto& ref : _toggles) {
        if (Toggle* toggle = ref.Get()) members.push_back(toggle);
    }
    return members;
}

bool ToggleGroup::AnyTogglesOn() const {
    return GetFirstActiveToggle() != nullptr;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> on;
    for (Toggle* toggle : Members()) {
        if (toggle->GetIsOn()) on.push_back(toggle);
    }
    return on;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    const std::vector<Toggle*> on = ActiveToggles();
    return on.empty() ? nullptr : on.front();
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allow = _allowSwitchOff;
    // Set refuses to turn off the last toggle on unless this is true; the group's own setting
    // returns after the loop.
    _allowSwitchOff = true;
    for (Toggle* toggle : Members()) toggle->Set(false, notify);
    _allowSwitchOff = allow;
}

void ToggleGroup::Register(Toggle& toggle) {
    std::erase_if(_toggles, [](const ObjectRef<Toggle>& ref) { return !ref; });
    if (std::none_of(_toggles.begin(), _toggles.end(),
                     [&](const ObjectRef<Toggle>& ref) { return ref == &toggle; })) {
        _toggles.emplace_back(&toggle);
    }
}

void ToggleGroup::Unregister(Toggle& toggle) {
    std::erase_if(_toggles, [&](const ObjectRef<Toggle>& ref) { return !ref || ref == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (Toggle* other : Members()) {
        if (other == &toggle || !other->GetIsOn()) continue;
        // Bypasses Set and its check for the last toggle on, so the graphic and the event are
        // handled here.
        other->_isOn = false;
        other->ShowGraphic();
        if (notify) other->_onValueChanged.Invoke(false);
    }
}

void ToggleGroup::ApplyProperties(const JsonNode& properties) {
    _allowSwitchOff = TemplateProps::GetBool(properties, "allowSwitchOff", _allowSwitchOff);
}

void ToggleGroup::OnCloned(const CloneMap& /*map*/) {
    // The copied toggles register themselves when they wake up.
    _toggles.clear();
}

}  // namespace platform
