#pragma once

#include <cstdint>
#include <vector>

#include "client/session/ClientSessionEnums.h"
#include "data/player/ClientRoomInfo.h"

// The channel room list as the lobby shows it: the rooms last received, the
// ones of the current tab, and the pages of 20.
class RoomListState {
public:
    static constexpr int32_t ITEM_PER_PAGE = 20;

    void SetRooms(std::vector<ClientRoomInfo> rooms);
    void SetTab(GameRoomTab tab);
    void SetPage(int32_t pageInd);
    // Removes a room (a join found it gone or closed).
    void Remove(int64_t roomId);

    GameRoomTab Tab() const { return _tab; }
    const std::vector<ClientRoomInfo>& RawRooms() const { return _rawRoomInfos; }
    const std::vector<ClientRoomInfo>& ViewRooms() const { return _viewRoomInfos; }
    // The rooms of the current page, in order.
    std::vector<ClientRoomInfo> PageRooms() const;
    int32_t PageIndex() const { return _pageInd; }
    int32_t PageCount() const { return _pageCount; }
    bool HasPrevPage() const { return _pageInd > 0; }
    bool HasNextPage() const { return _pageInd + 1 < _pageCount; }

private:
    void Recompute();

    GameRoomTab _tab = GameRoomTab::Public;
    std::vector<ClientRoomInfo> _rawRoomInfos;
    std::vector<ClientRoomInfo> _viewRoomInfos;
    int32_t _pageInd = 0;
    int32_t _pageCount = 1;
};
