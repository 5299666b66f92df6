// The room list's tabs and pages.
#include <gtest/gtest.h>

#include "home/lobby/RoomListState.h"

namespace {

std::vector<ClientRoomInfo> Rooms(int publicCount, int privateCount) {
    std::vector<ClientRoomInfo> rooms;
    for (int i = 0; i < publicCount + privateCount; ++i) {
        ClientRoomInfo room;
        room._roomId = i + 1;
        room._isPrivate = i >= publicCount;
        rooms.push_back(room);
    }
    return rooms;
}

TEST(RoomListState, PagesOfTwentyPerTab) {
    struct Case {
        int publicCount, privateCount;
        GameRoomTab tab;
        int32_t pages;
        size_t firstPageRows;
    };
    // The cases sit on the page edges: 20 rooms fill one page, 21 open a second, and 41 private
    // rooms take three. A tab with no rooms still counts as one page, with zero rows, as {21, 0}
    // shows on the private tab.
    const Case cases[] = {
        {0, 0, GameRoomTab::Public, 1, 0},    {20, 3, GameRoomTab::Public, 1, 20},
        {21, 0, GameRoomTab::Public, 2, 20},  {21, 0, GameRoomTab::Private, 1, 0},
        {5, 41, GameRoomTab::Private, 3, 20}, {40, 1, GameRoomTab::Public, 2, 20},
    };
    for (const Case& c : cases) {
        RoomListState list;
        list.SetTab(c.tab);
        list.SetRooms(Rooms(c.publicCount, c.privateCount));
        SCOPED_TRACE(std::to_string(c.publicCount) + "/" + std::to_string(c.privateCount));
        EXPECT_EQ(list.PageCount(), c.pages);
        EXPECT_EQ(list.PageRooms().size(), c.firstPageRows);
        EXPECT_FALSE(list.HasPrevPage());
        EXPECT_EQ(list.HasNextPage(), c.pages > 1);
        for (const ClientRoomInfo& room : list.ViewRooms())
            EXPECT_EQ(room._isPrivate, c.tab == GameRoomTab::Private);
    }
}

TEST(RoomListState, ThePageStaysWithinThePagesWhenTheListShrinks) {
    RoomListState list;
    list.SetRooms(Rooms(45, 2));
    list.SetPage(2);
    // Pages count from 0. 45 public rooms split into 20, 20 and 5, so index 2 is the last page and
    // starts at id 41, because Rooms numbers the public rooms from 1 and puts the private ones
    // after them.
    ASSERT_EQ(list.PageIndex(), 2);
    EXPECT_EQ(list.PageRooms().size(), 5u);
    EXPECT_EQ(list.PageRooms().front()._roomId, 41);
    EXPECT_TRUE(list.HasPrevPage());
    EXPECT_FALSE(list.HasNextPage());
    list.SetPage(7);
    EXPECT_EQ(list.PageIndex(), 2) << "never past the last page";
    list.Remove(41);
    list.Remove(42);
    list.Remove(43);
    list.Remove(44);
    list.Remove(45);
    EXPECT_EQ(list.PageCount(), 2);
    // Removing ids 41 to 45 empties the third page. The 40 public rooms left make two pages, so
    // the index drops from 2 to 1.
    EXPECT_EQ(list.PageIndex(), 1);
    list.SetTab(GameRoomTab::Private);
    EXPECT_EQ(list.PageIndex(), 0);
    EXPECT_EQ(list.ViewRooms().size(), 2u);
    // RawRooms ignores the tab: 40 public and 2 private rooms.
    EXPECT_EQ(list.RawRooms().size(), 42u);
}

}  // namespace
