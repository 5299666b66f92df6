/*
 * Keeps the filtered view and the page numbers in step with the received rooms. A change to the
 * rooms or the tab rebuilds the view through Recompute, while a page change only clamps the index.
 */
#include "home/lobby/RoomListState.h"

#include <algorithm>

void RoomListState::SetRooms(std::vector<ClientRoomInfo> rooms) {
    _rawRoomInfos = std::move(rooms);
    Recompute();
}

void RoomListState::SetTab(GameRoomTab tab) {
    _tab = tab;
    Recompute();
}

void RoomListState::SetPage(int32_t pageInd) {
    _pageInd = std::clamp(pageInd, 0, _pageCount - 1);
}

void RoomListState::Remove(int64_t roomId) {
    std::erase_if(_rawRoomInfos, [roomId](const ClientRoomInfo& room) { return room._roomId == roomId; });
    Recompute();
}

std::vector<ClientRoomInfo> RoomListState::PageRooms() const {
    const size_t begin = static_cast<size_t>(_pageInd) * ITEM_PER_PAGE;
    if (begin >= _viewRoomInfos.size()) return {};
    const size_t end = std::min(_viewRoomInfos.size(), begin + ITEM_PER_PAGE);
    return {_viewRoomInfos.begin() + static_cast<std::ptrdiff_t>(begin),
            _viewRoomInfos.begin() + static_cast<std::ptrdiff_t>(end)};
}

void RoomListState::Recompute() {
    const bool wantPrivate = _tab == GameRoomTab::Private;
    _viewRoomInfos.clear();
    for (const ClientRoomInfo& room : _rawRoomInfos)
        if (room._isPrivate == wantPrivate) _viewRoomInfos.push_back(room);
    const auto count = static_cast<int32_t>(_viewRoomInfos.size());
    // Rounds up, so 41 rooms give (41 + 19) / 20 = 3 pages. The minimum of 1 keeps the clamp
    // bounds ordered when the tab has no rooms.
    _pageCount = std::max(1, (count + ITEM_PER_PAGE - 1) / ITEM_PER_PAGE);
    _pageInd = std::clamp(_pageInd, 0, _pageCount - 1);
}
