/*
 * Declares the group that toggles join so that turning one on turns the others off; Toggle reports
 * to it through the private methods, which friendship opens.
 */
#pragma once

#include <vector>

#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {

class Toggle;

// Keeps at most one of its toggles on.
class ToggleGroup : public Component {
public:
    bool GetAllowSwitchOff() const { return _allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { _allowSwitchOff = allow; }

    bool AnyTogglesOn() const;
    // In order of registration, which also decides the first one.
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool notify = true);

    // "allowSwitchOff": bool.
    void ApplyProperties(const JsonNode& properties) override;
    void OnCloned(const CloneMap& map) override;

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Turns every other toggle off.
    void NotifyToggleOn(Toggle& toggle, bool notify);
    std::vector<Toggle*> Members() const;

    bool _allowSwitchOff = false;
    // Entries can become null; Members skips them, and Register and Unregister remove them.
    std::vector<ObjectRef<Toggle>> _toggles;
};

}  // namespace platform
