#pragma once

#include "data/player/ClientRoomChaInfo.h"
#include "platform/engine/object/Component.h"
#include "platform/engine/object/TrackedObject.h"

namespace platform {
class Button;
class Text;
}  // namespace platform

class PlayRoomUi;

// One row of the room's viewer list ("UI/RoomChaListItem"): the viewer's
// name and points, and a kick button for a room player.
class RoomChaListItem : public platform::Component {
public:
    // Binds the row's controls the first time; a row reused for another
    // viewer gets its kick button back.
    void Init(PlayRoomUi& playRoomUi, const ClientRoomChaInfo& rchaInfo);
    void UpdateUi();
    const ClientRoomChaInfo& GetInfo() const { return _rchaInfo; }

private:
    void OnKick();

    ClientRoomChaInfo _rchaInfo;
    PlayRoomUi* _playRoomUi = nullptr;
    platform::ObjectRef<platform::Text> _nameTxt;
    platform::ObjectRef<platform::Text> _pointTxt;
    platform::ObjectRef<platform::Button> _kickBt;
};
