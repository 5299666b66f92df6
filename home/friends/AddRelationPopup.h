#pragma once

#include <functional>
#include <string>

#include "data/player/PlayerEnums.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class InputField;
}  // namespace platform

// The name entry of the friends panel: a friend request ("SID_ADD_FRIEND")
// or a block ("SID_BLOCK") by the other player's name.
class AddRelationPopup : public platform::Component {
public:
    // Called on confirm with the relation asked for and the entered name
    // (never empty).
    using OnAdd = std::function<void(Relation rel, const std::string& name)>;

    void Init(OnAdd onAdd);
    void Setup(Relation rel);
    void ShowUI(bool isShow);
    bool IsShown() const;
    Relation GetRelation() const { return _rel; }
    // Confirm: an entered name is handed on; the input empties and the popup
    // closes in any case.
    void OnAddClick();
    void OnClose();

private:
    Relation _rel = Relation::FriReqTo;
    OnAdd _onAdd;
    platform::ObjectRef<platform::InputField> _input;
};
