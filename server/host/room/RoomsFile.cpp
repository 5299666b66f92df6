/*
 * Turns the JSON text of a rooms file into RoomSetup values, checking each field as it is read.
 * LoadRoomsFile reads the bytes and hands them to ParseRooms, which has one Reader build the rooms
 * with their seats and viewers in file order. A path such as "[0].seats[1].id" grows on the way
 * down, so an error can name the exact spot. The first fault throws RoomsFileError, and no partial
 * list comes back. Keys the code doesn't look up are ignored.
 */
#include "server/host/room/RoomsFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>

#include "framework/json/TeskJson.h"
#include "rules/ThaiChessCtrl.h"
#include "rules/ThaiChessFen.h"

namespace {

// Holds just the file name for its messages; the nodes are passed in, so one Reader serves the
// whole file.
class Reader {
public:
    explicit Reader(std::string fileName) : _file(std::move(fileName)) {}

    [[noreturn]] void Fail(const std::string& member, const std::string& why) const {
        throw RoomsFileError("rooms file " + _file + ": " + member + " " + why);
    }

    // A null counts as missing. The reference points into `node`, so it holds only as long as that
    // tree lives.
    const JsonNode& Need(const JsonNode& node, const char* key, const std::string& at) const {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) Fail(at + "." + key, "is missing");
        return *it;
    }

    int64_t Integer(const JsonNode& value, const std::string& at, int64_t min, int64_t max) const {
        if (!value.is_number_integer()) Fail(at, "must be an integer");
        // A JSON number above INT64_MAX would wrap when read as signed: 18446744073709551615 would
        // become -1. It is held at INT64_MAX instead, so a smaller `max` refuses it as too large.
        const int64_t number = value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)
                                   ? INT64_MAX
                                   : value.get<int64_t>();
        if (number < min || number > max) {
            Fail(at, "must be from " + std::to_string(min) + " to " + std::to_string(max));
        }
        return number;
    }

    // The limit counts bytes, not letters: 64 bytes hold 21 Thai letters at three UTF-8 bytes each
    // (63).
    std::string Text(const JsonNode& value, const std::string& at, size_t maxBytes) const {
        if (!value.is_string()) Fail(at, "must be a string");
        std::string text = value.get<std::string>();
        if (text.empty() || text.size() > maxBytes)
            Fail(at, "must hold 1 to " + std::to_string(maxBytes) + " bytes");
        return text;
    }

    // Takes true, false, 1 or 0; missing or null means false, and 2 fails the range check.
    bool Flag(const JsonNode& node, const char* key, const std::string& at) const {
        auto it = node.find(key);
        if (it == node.end() || it->is_null()) return false;
        if (it->is_boolean()) return it->get<bool>();
        return Integer(*it, at + "." + key, 0, 1) != 0;
    }

    // Without a "stats" object the member starts at 1000 points with the default counts; inside
    // one, each field is optional and overrides its own default alone.
    ChaStats Stats(const JsonNode& node, const std::string& at) const {
        ChaStats stats;
        stats._point = 1000.0;
        stats._highestPoint = 1000.0;
        auto it = node.find("stats");
        if (it == node.end() || it->is_null()) return stats;
        if (!it->is_object()) Fail(at + ".stats", "must be an object");
        // Pairs each key with the address of its field, so one loop checks and stores all four.
        for (const auto& [key, field] : {std::pair{"win", &stats._win},
                                         {"lose", &stats._lose},
                                         {"draw", &stats._draw},
                                         {"leave", &stats._leave}}) {
            if (auto f = it->find(key); f != it->end()) {
                *field = static_cast<int32_t>(Integer(*f, at + ".stats." + key, 0, INT32_MAX));
            }
        }
        for (const auto& [key, field] :
             {std::pair{"point", &stats._point}, {"highestPoint", &stats._highestPoint}}) {
            if (auto f = it->find(key); f != it->end()) {
                if (!f->is_number()) Fail(at + ".stats." + key, "must be a number");
                *field = f->get<double>();
            }
        }
        return stats;
    }

    RoomMember Member(const JsonNode& node, const std::string& at, bool isSeat) const {
        if (!node.is_object()) Fail(at, "must be an object");
        RoomMember member;
        // Ids stop one short of COMPUTER_ID, so no listed member can take the computer's id; 0 is
        // refused too.
        member.id =
            static_cast<uint32_t>(Integer(Need(node, "id", at), at + ".id", 1, RoomMember::COMPUTER_ID - 1));
        member.name = Text(Need(node, "name", at), at + ".name", 64);
        member.gameToken = Text(Need(node, "token", at), at + ".token", 256);
        // Side and stats are read for seats alone; on a viewer these keys are ignored.
        if (isSeat) {
            if (auto side = node.find("side"); side != node.end() && !side->is_null()) {
                member.wantedSide = static_cast<ThaiChessPlaySide>(Integer(*side, at + ".side", 0, 2));
            }
            member.stats = Stats(node, at);
        }
        return member;
    }

    RoomSetup Room(const JsonNode& node, const std::string& at) const {
        if (!node.is_object()) Fail(at, "must be an object");
        RoomSetup room;
        room.roomId = Integer(Need(node, "roomId", at), at + ".roomId", 1, INT64_MAX);
        room.name = Text(Need(node, "name", at), at + ".name", 128);
        if (auto channel = node.find("channel"); channel != node.end() && !channel->is_null()) {
            room.channel = static_cast<int32_t>(Integer(*channel, at + ".channel", 0, INT32_MAX));
        }
        auto minutes = node.find("thinkTimeMinute");
        auto ms = node.find("thinkTimeMs");
        // Milliseconds win when both are given, and the minutes are then not even checked. Both
        // forms end at 24 hours, 86400000 ms, which fits int32_t; 10 minutes become 600000.
        if (ms != node.end() && !ms->is_null()) {
            room.thinkTimeMs =
                static_cast<int32_t>(Integer(*ms, at + ".thinkTimeMs", 1000, 24 * 3600 * 1000));
        } else if (minutes != node.end() && !minutes->is_null()) {
            room.thinkTimeMs =
                static_cast<int32_t>(Integer(*minutes, at + ".thinkTimeMinute", 1, 24 * 60)) * 60000;
        } else {
            Fail(at + ".thinkTimeMinute", "is missing (or give thinkTimeMs)");
        }
        room.isNoRate = Flag(node, "isNoRate", at);
        if (auto fen = node.find("fen"); fen != node.end() && !fen->is_null()) {
            room.fen = Text(*fen, at + ".fen", 256);
            // The probe board exists to test the text: a bad position fails here, at load, and the
            // room keeps the FEN string rather than the board.
            ThaiChessCtrl probe;
            probe.Init();
            std::string error;
            if (!ThaiChessFen::Load(probe, *room.fen, error))
                Fail(at + ".fen", "is not a position: " + error);
        }
        if (auto viewers = node.find("maxViewers"); viewers != node.end() && !viewers->is_null()) {
            room.maxViewers = static_cast<int32_t>(Integer(*viewers, at + ".maxViewers", 0, 1000));
        }
        const JsonNode& seats = Need(node, "seats", at);
        if (!seats.is_array() || seats.empty() || seats.size() > 2)
            Fail(at + ".seats", "must list one or two seats");
        for (size_t i = 0; i < seats.size(); ++i) {
            room.seats.push_back(Member(seats[i], at + ".seats[" + std::to_string(i) + "]", true));
        }
        if (auto viewers = node.find("viewers"); viewers != node.end() && !viewers->is_null()) {
            if (!viewers->is_array()) Fail(at + ".viewers", "must be an array");
            for (size_t i = 0; i < viewers->size(); ++i) {
                room.viewers.push_back(
                    Member((*viewers)[i], at + ".viewers[" + std::to_string(i) + "]", false));
            }
        }
        // Shared by seats and viewers, so a viewer can't repeat a seat's id or name. Both sets
        // start empty for each room: the same player may be listed in two rooms.
        std::set<uint32_t> ids;
        std::set<std::string> names;
        auto check = [&](const RoomMember& member, const std::string& where) {
            std::string folded = member.name;
            std::transform(folded.begin(), folded.end(), folded.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            if (!ids.insert(member.id).second) Fail(where + ".id", "repeats " + std::to_string(member.id));
            // The folded name is compared, so "Malee" and "MALEE" clash, and "Computer" is refused
            // in any case even when it appears once.
            if (!names.insert(folded).second || folded == "computer")
                Fail(where + ".name", "repeats \"" + member.name + "\"");
        };
        for (size_t i = 0; i < room.seats.size(); ++i)
            check(room.seats[i], at + ".seats[" + std::to_string(i) + "]");
        for (size_t i = 0; i < room.viewers.size(); ++i)
            check(room.viewers[i], at + ".viewers[" + std::to_string(i) + "]");
        return room;
    }

private:
    std::string _file;
};

}  // namespace

std::vector<RoomSetup> ParseRooms(const std::string& text, const std::string& fileName) {
    Reader reader(fileName);
    std::optional<JsonNode> root = TeskJson::TryParse(text);
    if (!root) reader.Fail("(the whole file)", "is not JSON");
    if (!root->is_array()) reader.Fail("(the whole file)", "must be a JSON array of rooms");
    std::vector<RoomSetup> rooms;
    std::set<int64_t> roomIds;
    for (size_t i = 0; i < root->size(); ++i) {
        const std::string at = "[" + std::to_string(i) + "]";
        rooms.push_back(reader.Room((*root)[i], at));
        // Checked after the room is built, so a fault inside a room is reported before its
        // repeated id.
        if (!roomIds.insert(rooms.back().roomId).second)
            reader.Fail(at + ".roomId", "repeats another room's id");
    }
    return rooms;
}

std::vector<RoomSetup> LoadRoomsFile(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are on disk, with no line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RoomsFileError("rooms file " + path.string() + ": cannot be read");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseRooms(text, path.string());
}
