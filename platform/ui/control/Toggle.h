#pragma once

#include <string>

#include "platform/engine/object/EngineEvent.h"
#include "platform/ui/control/Selectable.h"

namespace platform {

class ToggleGroup;

// An on/off control. A click flips it; its graphic (the check mark) is
// drawn only while it is on. In a group, turning one on turns the others
// off, and (unless the group allows it) the last one on cannot be turned off.
class Toggle : public Selectable, public IPointerClickHandler {
public:
    bool GetIsOn() const { return _isOn; }
    // Changes the state and raises OnValueChanged when it changed.
    void SetIsOn(bool isOn) { Set(isOn, true); }
    void SetIsOnWithoutNotify(bool isOn) { Set(isOn, false); }

    ToggleGroup* GetGroup() const { return _group.Get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* GetGraphic() const { return _graphic.Get(); }
    void SetGraphic(Graphic* graphic);

    EngineEvent<bool>& OnValueChanged() { return _onValueChanged; }

    void OnPointerClick(PointerEventData& eventData) override;

    // Selectable's properties and "isOn", "group": path of the object with
    // the ToggleGroup, "graphic": path of the check mark (default
    // "Background/Checkmark").
    void ApplyProperties(const JsonNode& properties) override;
    void OnCloned(const CloneMap& map) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
    void Set(bool isOn, bool notify);
    void ShowGraphic();

    bool _isOn = true;
    ObjectRef<ToggleGroup> _group;
    ObjectRef<Graphic> _graphic;
    std::string _groupPath;
    static constexpr const char* kDefaultGraphicPath = "Background/Checkmark";
    std::string _graphicPath = kDefaultGraphicPath;
    EngineEvent<bool> _onValueChanged;
};

}  // namespace platform
