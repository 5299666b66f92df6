/*
 * Builds the computer's seat, setting only what differs from a member's defaults.
 */
#include "server/boundary/RoomMember.h"

RoomMember RoomMember::Computer() {
    RoomMember computer;
    computer.id = COMPUTER_ID;
    computer.name = "Computer";
    computer.stats._point = 1000.0;
    computer.isComputer = true;
    computer.matchCoinsLeft = 0;
    return computer;
}
