#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/host/room/RoomSetup.h"

// A rooms file that cannot be used; what() is one line naming the file and
// the member at fault.
class RoomsFileError : public std::runtime_error {
public:
    explicit RoomsFileError(const std::string& what) : std::runtime_error(what) {}
};

// The standalone host's seeded rooms: a JSON array of
// {"roomId","name","channel","thinkTimeMinute" or "thinkTimeMs","isNoRate","fen"?,"maxViewers"?,
//  "seats":[{"id","name","token","side","stats"}],"viewers":[{"id","name","token"}]}.
// Member names are unique (case-insensitively) within a room, ids unique, and
// room ids unique in the file. Throws RoomsFileError.
std::vector<RoomSetup> LoadRoomsFile(const std::filesystem::path& path);
// The same from text; `fileName` names the source in errors.
std::vector<RoomSetup> ParseRooms(const std::string& text, const std::string& fileName);
