/*
 * Runs one room, from admitting its two seats and viewers to closing it. A room waits, loads a
 * match, plays it and ends it; a rematch goes back to loading, and a cancelled room closes after a
 * delay. Client messages enter through Receive and time passes through RunDue, whose result tells
 * the caller when to call again. The rules and clocks of a match live in _session, and an end
 * recorded there is turned into reports, points and messages by FinishMatch. Nothing here locks,
 * so calls into one room must not overlap.
 */
#include "server/host/room/HostRoom.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "framework/encoding/TeskByteList.h"
#include "framework/log/TeskLog.h"
#include "rules/ThaiChessAI.h"
#include "rules/ThaiChessFen.h"
#include "rules/ThaiChessUtil.h"
#include "rules/search/ComputerOpponent.h"
#include "server/common/Crypto.h"
#include "server/host/protocol/HostReplies.h"
#include "server/host/room/HostRatings.h"

namespace {

// The wake time of a room that has no timer running.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();
// The answer byte that accepts a draw or a rematch; any other value counts as a refusal.
constexpr uint8_t kYes = 1;

ThaiChessPlaySide GetFoePlaySide(ThaiChessPlaySide side) {
    return ThaiChessUtil::GetFoePlaySide(side);
}

}  // namespace

// A nonzero seed is mixed with the room id, so rooms differ from each other yet repeat their draws
// in another run; seed 0 asks the system for one. Members are initialised in the order of their
// declaration, so _setup has to be declared before _random, which reads the room id from it.
HostRoom::HostRoom(RoomSetup setup, const HostRoomSettings& settings, const ChessMatchClock& clock,
                   RoomOutput& output, HostReportSink& reports)
    : _setup(std::move(setup)),
      _settings(settings),
      _clock(clock),
      _output(output),
      _reports(reports),
      _chatFilter(settings.refusedWords),
      _random(settings.seed ? settings.seed ^ static_cast<uint64_t>(_setup.roomId) : std::random_device{}()) {
    _createdMs = Now();
    // The order of admission fixes _seatIds, whose first entry is treated as the room's owner.
    // Refusals are not reported from here, so viewers beyond the limit are left out silently.
    for (const RoomMember& seat : _setup.seats) AdmitMember(RoomChaType::Player, seat);
    for (const RoomMember& viewer : _setup.viewers) AdmitMember(RoomChaType::Viewer, viewer);
}

HostRoom::~HostRoom() = default;

// Members.

TeskSid HostRoom::AdmitMember(RoomChaType type, const RoomMember& setup) {
    // All refusals come before _members[setup.id] below, because that access creates an entry for
    // an unknown id.
    if (_isClosed) return TeskSid::MatchEnd;
    // OnKick erases the viewer's entry, so this set is what keeps a kicked id from being admitted
    // again.
    if (_kicked.count(setup.id)) return TeskSid::RoomProhibit;
    if (type == RoomChaType::Player) {
        // An id the room already holds passes even when the seats are full, which lets its setup
        // be refreshed.
        if (_seatIds.size() >= 2 && !FindById(setup.id)) return TeskSid::RoomFull;
    } else {
        size_t viewers = std::count_if(_members.begin(), _members.end(), [](const auto& entry) {
            return entry.second.type == RoomChaType::Viewer;
        });
        // The smaller limit wins: with 10 allowed by the room and 4 by the host, the fifth viewer
        // is refused.
        const int32_t limit = std::min(_setup.maxViewers, _settings.maxViewers);
        if (!FindById(setup.id) && static_cast<int64_t>(viewers) >= limit) return TeskSid::RoomFull;
    }
    Member& member = _members[setup.id];
    // Must be read before type is set below, since a fresh entry is recognised by its type None.
    const bool isNew = member.type == RoomChaType::None;
    member.setup = setup;
    member.type = type;
    member.admittedMs = Now();
    if (type == RoomChaType::Player && isNew) {
        // Only a new player takes a seat; admitting the same id again must not list it twice.
        _seatIds.push_back(setup.id);
        member.present = true;
        if (setup.isComputer) member.everConnected = true;
        if (_seatIds.size() == 2 && _phase == Phase::Waiting) {
            // The waiting owner and the viewers learn who joined.
            for (auto& [id, other] : _members) {
                if (id != setup.id && other.connection)
                    Send(other, HostReplies::Member(TCHMsgId::PLAYER_JOIN, Info(member)));
            }
            // A computer cannot call Connect, so when it joins an owner who is already connected
            // the match has to be created here. If the owner is not there yet, the owner's own
            // Connect does it.
            if (setup.isComputer) {
                bool ownerHere = FindById(_seatIds[0])->IsConnected();
                if (ownerHere) CreateMatch();
            }
        }
    }
    return TeskSid::None;
}

HostRoom::Member* HostRoom::FindByConnection(uint64_t connection) {
    // 0 stands for no connection. Without this test the search would return a member who is merely
    // disconnected.
    if (connection == 0) return nullptr;
    for (auto& [id, member] : _members) {
        if (member.connection == connection) return &member;
    }
    return nullptr;
}

// Null for an unknown id. The pointer goes stale once the entry is erased, as OnKick and
// MemberGone do with viewers.
HostRoom::Member* HostRoom::FindById(uint32_t id) {
    auto it = _members.find(id);
    return it == _members.end() ? nullptr : &it->second;
}

// Seats come in order of admission, one or two of them. Callers use the pointers without a null
// test, so an id in _seatIds must keep its entry in _members; the erasing code takes out entries
// of type Viewer only.
std::vector<HostRoom::Member*> HostRoom::Seats() {
    std::vector<Member*> seats;
    for (uint32_t id : _seatIds) seats.push_back(FindById(id));
    return seats;
}

// Null when neither seat holds the side, as for the winner of a draw once both sides are assigned.
HostRoom::Member* HostRoom::Seat(ThaiChessPlaySide side) {
    for (Member* seat : Seats()) {
        if (seat->side == side) return seat;
    }
    return nullptr;
}

// Null while the second seat is empty. For a viewer it would return the first seat, so it is meant
// for seats, and Receive checks isSeat before the handlers that rely on it.
HostRoom::Member* HostRoom::Opponent(const Member& member) {
    for (Member* seat : Seats()) {
        if (seat->setup.id != member.setup.id) return seat;
    }
    return nullptr;
}

ClientRoomChaInfo HostRoom::Info(const Member& member) const {
    ClientRoomChaInfo info;
    info._id = member.setup.id;
    info._name = member.setup.name;
    info._type = member.type;
    info._stats = member.setup.stats;
    return info;
}

// Seats are listed even when their player is disconnected or gone; viewers only while present.
std::vector<ClientRoomChaInfo> HostRoom::PresentInfos() const {
    std::vector<ClientRoomChaInfo> infos;
    for (uint32_t id : _seatIds) infos.push_back(Info(_members.at(id)));
    for (const auto& [id, member] : _members) {
        if (member.type == RoomChaType::Viewer && member.present) infos.push_back(Info(member));
    }
    return infos;
}

// Does nothing for a member without a connection, so callers can address computers and absent
// players without asking first.
void HostRoom::Send(const Member& member, const ByteArray& message) {
    if (member.connection) _output.Send(member.connection, message);
}

// The exception is compared by address, so it must point to the entry in _members and not to a
// copy. Null reaches everyone connected.
void HostRoom::SendAll(const ByteArray& message, const Member* except) {
    for (auto& [id, member] : _members) {
        if (&member != except) Send(member, message);
    }
}

// True once LOAD_MATCH of the current match has been sent, even before the client confirms it.
// Messages about play go only to these members, because the others have no game yet to apply them
// to and will get the current state with their own LOAD_MATCH.
bool HostRoom::InScene(const Member& member) const {
    return member.connection && member.loadedMatch == _matchNumber && !member.awaitingConnectMatch;
}

void HostRoom::SendInScene(const ByteArray& message) {
    for (auto& [id, member] : _members) {
        if (InScene(member)) Send(member, message);
    }
}

// Joining.

bool HostRoom::Connect(uint64_t connection, uint32_t playerId, const std::string& token) {
    // Accepts a first connection and a return alike. The refusal is settled first, then the old
    // connection is replaced, and the phase decides what the member hears next.
    Member* member = FindById(playerId);
    TeskSid refusal = TeskSid::None;
    if (_isClosed || _phase == Phase::Cancelled) {
        refusal = TeskSid::MatchEnd;
    } else if (_kicked.count(playerId)) {
        // Tested ahead of the member lookup, because a kicked viewer has no entry any more and
        // would otherwise be answered with JoinRoomFail.
        refusal = TeskSid::RoomProhibit;
    } else if (!member || member->setup.isComputer ||
               !ServerCrypto::ConstantTimeEquals(member->setup.gameToken, token)) {
        // An unknown id, a computer's seat and a wrong token get the same answer. The null case
        // ends here, so the branch below and the rest of the method can use member freely.
        refusal = TeskSid::JoinRoomFail;
    } else if (member->type == RoomChaType::Player && !member->present) {
        // A player who left for good cannot come back. Viewers are not tested, since a viewer is
        // not present until its first connection.
        refusal = TeskSid::MatchEnd;
    }
    if (refusal != TeskSid::None) {
        _output.Send(connection, HostReplies::ResultFail(TCHMsgId::CONNECT_ROOM, refusal));
        return false;
    }
    // A member has one connection at a time. Once the new one is stored, a ConnectionLost for the
    // old one finds no member and changes nothing. A repeated request on the same connection drops
    // nothing.
    if (member->connection && member->connection != connection) _output.Drop(member->connection);
    // Both facts describe the state before this connection and must be read before the fields are
    // overwritten.
    const bool isFirst = !member->everConnected;
    const bool wasInMatch = member->loadedMatch == _matchNumber && _phase != Phase::Waiting;
    member->connection = connection;
    member->everConnected = true;
    member->present = true;
    // Before play a return is simply being here again; during play the
    // player counts as away until it has loaded the game.
    if (_phase != Phase::Playing) member->away = false;
    Send(*member, HostReplies::ResultOk(TCHMsgId::CONNECT_ROOM));
    // Built after present was set, so the list contains the newcomer too.
    Send(*member, HostReplies::RoomChaCont(PresentInfos()));
    // The others hear of a member's first arrival only; a reconnection is not announced as a join.
    if (isFirst) SendAll(HostReplies::Member(TCHMsgId::SV_CHA_JOIN, Info(*member)), member);

    // The second player to connect starts the match, and CreateMatch then sends MATCH_READY to
    // everyone connected. Until then the member just waits with the room's member list.
    if (_phase == Phase::Waiting) {
        std::vector<Member*> seats = Seats();
        bool bothHere = seats.size() == 2 && std::all_of(seats.begin(), seats.end(),
                                                         [](Member* seat) { return seat->IsConnected(); });
        if (bothHere) CreateMatch();
        return true;
    }
    if (wasInMatch) {
        // A return: the match as it stands now.
        member->awaitingConnectMatch = false;
        // A returning member gets the match at once, without the MATCH_READY and CONNECT_MATCH
        // exchange.
        SendLoadMatch(*member);
        // This only tells the opponent that the player is back. The away mark and a held turn stay
        // until the client confirms the load in OnLoaded.
        if (member->IsSeat() && member->away && _phase == Phase::Playing) {
            if (Member* opponent = Opponent(*member))
                Send(*opponent, HostReplies::Bare(TCHMsgId::SV_LEAVE_JOIN));
        }
        return true;
    }
    // A member who has not loaded this match is asked to request it; OnConnectMatch answers with
    // LOAD_MATCH. Until then InScene is false and messages about play pass it by.
    member->awaitingConnectMatch = true;
    Send(*member, HostReplies::Bare(TCHMsgId::MATCH_READY));
    return true;
}

// The match.

void HostRoom::AssignSides() {
    std::vector<Member*> seats = Seats();
    Member& first = *seats[0];
    Member& second = *seats[1];
    // The first seat's wish goes before the second's. If both want Player1, the first gets it and
    // the second plays Player2. Only when neither has a wish does the random bit decide.
    ThaiChessPlaySide side = first.setup.wantedSide;
    if (side == ThaiChessPlaySide::None && second.setup.wantedSide != ThaiChessPlaySide::None) {
        side = GetFoePlaySide(second.setup.wantedSide);
    }
    if (side == ThaiChessPlaySide::None) {
        side = (_random() & 1) ? ThaiChessPlaySide::Player1 : ThaiChessPlaySide::Player2;
    }
    first.side = side;
    second.side = GetFoePlaySide(side);
}

// Sets up a fresh match for the first game and for each rematch, and puts the room into Loading.
// Play does not begin here: it waits until both seats have loaded.
void HostRoom::CreateMatch() {
    // A rematch skips this, because StartRematch has already swapped the sides.
    if (_matchNumber == 1 && _phase == Phase::Waiting) AssignSides();
    // Replaces the session of the previous match, whose listeners and position go with it.
    _session = std::make_unique<ChessMatchSession>(ChessMatchPolicy::Host(_settings.timeUpGraceMs), _clock);
    bool loaded = false;
    if (_setup.fen) {
        std::string error;
        // A start position that cannot be loaded does not stop the match: the error is logged and
        // a normal new game starts instead. The same position is loaded again for a rematch.
        loaded = _session->LoadFen(*_setup.fen, error);
        if (loaded) {
            // LoadFen is not given a think time, so it is set separately; NewGame takes it as an
            // argument.
            _session->GetCtrl().SetThinkTimeMs(_setup.thinkTimeMs);
        } else {
            TeskLog::Log(LogLevel::Error, "[HostRoom]\troom " + std::to_string(_setup.roomId) +
                                              " start position refused: " + error);
        }
    }
    if (!loaded) _session->NewGame(_setup.thinkTimeMs);
    _session->AddListener([this](const ChessMatchEvent& event) {
        // Passes on offers that the session closes by itself. Where a handler closes the offer, it
        // raises _drawClosedQuietly around the call and sends its own message, so that the seats
        // do not get a DRAW_CANCEL on top.
        if (event._type != ChessMatchEvent::Type::DrawOfferClosed || _drawClosedQuietly) return;
        for (Member* seat : Seats()) Send(*seat, HostReplies::Bare(TCHMsgId::DRAW_CANCEL));
    });
    _phase = Phase::Loading;
    _matchStartMs = Now();
    _startPlayMs = 0;
    _firstTurnStarted = false;
    _gapPending = false;
    _turnPaused = false;
    _turnStartMs = 0;
    // -1 means that no computer move is scheduled.
    _computerMoveMs = -1;
    _endHandled = false;
    _end = EndGameData{};
    _rematchRequester = 0;
    // A human's loadedMatch and ackedMatch need no reset: they hold an earlier match number, which
    // no longer equals _matchNumber, and so count as not loaded.
    for (auto& [id, member] : _members) {
        member.readyStartPlay = member.setup.isComputer;
        member.readyMove = false;
        member.endPending = false;
        member.loadHeldEnd = false;
        member.endClaim.reset();
        member.claimStored = false;
        member.pointChange = 0.0;
        member.coinChange = 0;
        if (member.setup.isComputer) {
            // A computer has no client to load anything, so it counts as loaded and confirmed at
            // once.
            member.loadedMatch = member.ackedMatch = _matchNumber;
            continue;
        }
        // Connected members are called to the new match now; a disconnected one is asked when it
        // connects again.
        if (member.connection) {
            member.awaitingConnectMatch = true;
            Send(member, HostReplies::Bare(_matchNumber == 1 ? TCHMsgId::MATCH_READY : TCHMsgId::SV_REMATCH));
        }
    }
}

// Builds the text of LOAD_MATCH: both players with their statistics and models, and the saved
// game. The game is taken at the time of the call, so the same function serves the start and a
// return in mid-match. It needs a session, which SendLoadMatch checks.
std::string HostRoom::LoadNode() const {
    JsonNode node = JsonNode::object();
    JsonNode config = JsonNode::object();
    config["thinkTimeMinute"] = _setup.thinkTimeMs / 60000;
    for (uint32_t id : _seatIds) {
        const Member& seat = _members.at(id);
        // A side other than Player1 lands under "p2", so the sides must have been assigned, or
        // both players would share one key.
        const char* key = seat.side == ThaiChessPlaySide::Player1 ? "p1" : "p2";
        JsonNode player = JsonNode::object();
        player["id"] = seat.setup.id;
        player["name"] = seat.setup.name;
        JsonNode stats = JsonNode::object();
        seat.setup.stats.WriteToJson(stats);
        player["stats"] = std::move(stats);
        JsonNode model = JsonNode::object();
        const JsonNode& defaults = _settings.defaultModels;
        // Each of the eight slots starts from the default model of the side and is replaced by an
        // item the player uses, if its type matches. A slot without either stays an empty text.
        for (int type = 1; type <= 8; ++type) {
            const std::string slot = std::to_string(type);
            std::string value;
            if (defaults.is_object() && defaults.contains(key) && (*defaults.find(key)).contains("model")) {
                const JsonNode& table = (*defaults.find(key))["model"];
                // Defaults may be texts or numbers in the settings; a number 12 is turned into
                // "12", so the client reads texts throughout.
                if (table.contains(slot))
                    value = table[slot].is_string() ? table[slot].get<std::string>() : table[slot].dump();
            }
            if (_settings.modelTypeOfItem) {
                for (uint32_t item : seat.setup.useItems) {
                    // With several items of one type the last in the list wins.
                    if (_settings.modelTypeOfItem(item) == type) value = std::to_string(item);
                }
            }
            model[slot] = value;
        }
        player["model"] = std::move(model);
        config[key] = std::move(player);
    }
    node["matchConfig"] = std::move(config);
    node["game"] = _session->GetCtrl().Save();
    return TeskJson::ToText(node);
}

// Names the step the member still owes, to be sent with LOAD_MATCH. The order matters: loading
// comes before anything in play, and a finished match before any question of readiness. Viewers
// owe nothing once play has begun.
ThaiChessReady HostRoom::ReadyFor(const Member& member) const {
    if (_phase == Phase::Loading) return ThaiChessReady::Join;
    if (_session->IsOver()) return ThaiChessReady::End;
    if (!member.IsSeat()) return ThaiChessReady::None;
    if (!member.readyStartPlay) return ThaiChessReady::StartPlay;
    if (_gapPending && !member.readyMove) return ThaiChessReady::MoveChess;
    return ThaiChessReady::None;
}

// Sends the whole match as it stands and notes what this copy contains, so that a later end is
// neither lost nor sent twice.
void HostRoom::SendLoadMatch(Member& member) {
    if (!_session) return;
    const ThaiChessReady ready = ReadyFor(member);
    const bool isStartPlay = _phase != Phase::Loading;
    // The turn start in LOAD_MATCH is a time on the host's clock, so the client is given that
    // clock's reading first.
    Send(member, HostReplies::Time(TCHMsgId::SYNC_TIME, Now()));
    Send(member, HostReplies::LoadMatch(LoadNode(), isStartPlay, ready,
                                        _session->IsTurnStarted() ? _turnStartMs : 0));
    // Marks the load as sent. RunDue measures the load timeout from loadSentMs until OnLoaded sets
    // ackedMatch.
    member.loadedMatch = _matchNumber;
    member.loadSentMs = Now();
    // The client has already received the finished game in this copy, so a waiting SV_END_GAME is
    // cancelled here and FinishMatch does not queue another.
    member.loadHeldEnd = ready == ThaiChessReady::End;
    if (member.loadHeldEnd) member.endPending = false;
}

// The answer to CONNECT_MATCH, for seats and viewers alike.
void HostRoom::OnConnectMatch(Member& member) {
    if (!_session || _phase == Phase::Cancelled) return;
    member.awaitingConnectMatch = false;
    SendLoadMatch(member);
}

void HostRoom::OnLoaded(Member& member) {
    // The confirmation carries no match number. A member still holding an earlier match is
    // ignored, so its late answer cannot count for the rematch.
    if (!_session || member.loadedMatch != _matchNumber) return;
    member.ackedMatch = _matchNumber;
    // The match ended between the sending of LOAD_MATCH and its confirmation. FinishMatch held the
    // end back, and it is delivered now; a viewer gets zero points and coins.
    if (member.endPending) {
        member.endPending = false;
        Send(member, HostReplies::SvEndGame(_end, member.IsSeat() ? member.pointChange : 0.0,
                                            member.IsSeat() ? member.coinChange : 0));
    }
    if (_phase == Phase::Loading) {
        StartPlayIfLoaded();
    } else if (_phase == Phase::Playing && member.IsSeat() && member.away) {
        // From here on the returning player counts as back. Merely reconnecting was not enough,
        // because its clock should not run before it can see the board.
        member.away = false;
        member.waitLeaveSentMs = -1;
        // The turn was held for this player's absence. StartTurnNow may hold it again if the other
        // seat is away by now.
        if (_turnPaused) {
            _turnPaused = false;
            StartTurnNow();
        }
    }
}

// Moves from Loading to Playing once every human seat has confirmed the current match and is
// connected. Viewers do not delay the start. A seat that dropped out confirms again after its
// return, which brings the room back here.
void HostRoom::StartPlayIfLoaded() {
    std::vector<Member*> seats = Seats();
    if (seats.size() != 2) return;
    for (Member* seat : seats) {
        if (seat->IsHuman() && (seat->ackedMatch != _matchNumber || !seat->connection)) return;
    }
    _phase = Phase::Playing;
    // RunDue counts the wait for the first turn from this moment, in case a client does not report
    // StartPlay.
    _startPlayMs = Now();
    SendInScene(HostReplies::Bare(TCHMsgId::START_PLAY));
}

// Opens the next turn, whether both seats are ready, the readiness gap has run out or an absent
// player has returned. A finished match or one not in play makes it do nothing.
void HostRoom::StartTurnNow() {
    if (!_session || _session->IsOver() || _phase != Phase::Playing) return;
    // Cleared even if the turn is held below, so the gap timer does not fire again while the room
    // waits for the absent player.
    _gapPending = false;
    const ThaiChessPlaySide side = _session->GetTurnPlaySide();
    Member* mover = Seat(side);
    Member* waiting = Seat(GetFoePlaySide(side));
    // The side to move waits for an absent opponent with its clock held.
    if (mover && waiting && mover->IsConnected() && !mover->away && waiting->away) {
        // OnLoaded clears the mark and calls this method again when the opponent is back. The hold
        // protects a present mover only: if the side to move is itself away, its clock starts as
        // usual.
        _turnPaused = true;
        return;
    }
    _firstTurnStarted = true;
    for (Member* seat : Seats()) seat->readyMove = seat->setup.isComputer;
    // The clock starts before anyone hears of the turn; an end found by the
    // turn start follows its START_TURN.
    _session->StartTurn();
    // If starting the turn ended the match, the session has no running turn to read the time from,
    // and the current time is sent instead.
    _turnStartMs = _session->IsTurnStarted() ? _session->GetTurnStartMs() : Now();
    SendInScene(HostReplies::Time(TCHMsgId::START_TURN, _turnStartMs));
    if (_session->IsOver()) {
        FinishMatch();
        return;
    }
    if (mover && mover->setup.isComputer) ScheduleComputer();
}

void HostRoom::ScheduleComputer() {
    const int32_t low = _settings.computerMinThinkMs;
    // The distribution needs a lower bound that is not above the upper one, so a maximum below the
    // minimum is raised to it. Both ends are included: 500 and 1500 can give either value.
    const int32_t high = std::max(low, _settings.computerMaxThinkMs);
    std::uniform_int_distribution<int32_t> pause(low, high);
    // Counted from the turn start, which the members already know.
    _computerMoveMs = _turnStartMs + pause(_random);
}

void HostRoom::PlayComputer() {
    // Cleared before anything else, so one scheduled time leads to at most one move.
    _computerMoveMs = -1;
    if (!_session || _session->IsOver() || !_session->IsTurnStarted()) return;
    const ThaiChessPlaySide side = _session->GetTurnPlaySide();
    int32_t limit = 0, start = 0;
    const CountingType count = _session->GetAllowedCount(limit, start);
    // The computer starts a count whenever one is open to it, and does so before moving. The
    // members hear of it through the same messages as for a player's count.
    if (count != CountingType::None && _session->StartCount(side) == ChessMatchRefusal::None) {
        SendInScene(HostReplies::Bare(count == CountingType::Piece ? TCHMsgId::SV_PIECE_COUNT
                                                                   : TCHMsgId::SV_BOARD_COUNT));
    }
    const ChessMoveData* move = nullptr;
    if (_settings.computerLevel > 1) {
        // The search opponent is created on first use and then kept, also across rematches.
        if (!_computer)
            _computer = std::make_unique<search::ComputerOpponent>(_settings.computerLevel, _random());
        move = _computer->ChooseMove(_session->GetCtrl());
    } else {
        ThaiChessAI ai([this](int32_t low, int32_t high) {
            // The AI asks for a number from low up to but not including high, while the
            // distribution includes both ends, hence high - 1: for 0 and 3 it gives 0, 1 or 2. An
            // empty range gives low.
            if (high <= low) return low;
            return std::uniform_int_distribution<int32_t>(low, high - 1)(_random);
        });
        ai.Init(_session->GetCtrl());
        move = ai.GetAIMoveData();
    }
    if (!move) return;
    // The move goes through OnMove like a player's, so it meets the same checks and opens the same
    // readiness gap. isMoveReadable has to be set by hand, or OnMove would ignore the request.
    HostRequest request;
    request.id = TCHMsgId::CL_MOVE_CHESS;
    request.chessId = move->_chessData->_id;
    request.toX = move->_toX;
    request.toY = move->_toY;
    request.isMoveReadable = true;
    if (Member* computer = Seat(side)) OnMove(*computer, request);
}

// Counts the moves alone; the history holds other kinds of action too. 0 before the first match
// exists.
int32_t HostRoom::Plies() const {
    if (!_session) return 0;
    int32_t plies = 0;
    for (const auto& action : _session->GetCtrl()._data._board._histActionDatas) {
        if (action->_type == ChessActionType::Move) ++plies;
    }
    return plies;
}

// Every request ends here: an end the session recorded is finished.
void HostRoom::AfterRequest() {
    // Repeated calls do no harm: the phase and _endHandled let one end through once. Receive calls
    // this both before and after handling a message, RunDue after the session's tick and after its
    // timed steps.
    if (_session && _session->IsOver() && !_endHandled && _phase == Phase::Playing) FinishMatch();
}

// Settles a finished match in a fixed order: result, points and coins, report, messages to
// members, then the room's own statistics and the clients' end claims. The session must already be
// over.
void HostRoom::FinishMatch() {
    if (_endHandled) return;
    // Set before any other work, so a nested or later call returns at once.
    _endHandled = true;
    _phase = Phase::Ended;
    _gapPending = false;
    _turnPaused = false;
    _computerMoveMs = -1;
    const ThaiChessCtrl& ctrl = _session->GetCtrl();
    _end._end = ctrl._data._end;
    _end._winPlaySide = ctrl._data._winPlaySide;
    Member* winner = Seat(_end._winPlaySide);
    // 0 when nobody won.
    _end._winChaId = winner ? winner->setup.id : 0;
    _lastEndMs = Now();

    // An end by error is reported as cancelled, with outcome 0 and no change for anyone.
    const bool isError = _end._end == ThaiChessEnd::Error;
    const bool hasComputer = std::any_of(_seatIds.begin(), _seatIds.end(),
                                         [this](uint32_t id) { return _members.at(id).setup.isComputer; });
    const bool isRated = !_setup.isNoRate && !hasComputer;
    const int32_t plies = Plies();
    RoomEndReport report;
    report.roomId = _setup.roomId;
    report.matchNumber = _matchNumber;
    report.end = _end;
    report.kind = isError ? RoomEndReport::Kind::Cancelled : RoomEndReport::Kind::Ended;
    report.isRated = isRated;
    report.plies = plies;
    // Counted from the creation of the match, loading included, and rounded down: 59999 ms are 59
    // seconds. A clock that stepped back gives 0.
    report.seconds = static_cast<int32_t>(std::max<int64_t>(0, Now() - _matchStartMs) / 1000);
    report.finalGame = TeskJson::ToText(ctrl.Save());

    std::vector<Member*> seats = Seats();
    // Both changes are computed from the points before the match. The statistics are updated in a
    // later loop, because otherwise the second seat would be measured against the first seat's new
    // points.
    for (Member* seat : seats) {
        Member* opponent = Opponent(*seat);
        seat->pointChange = 0.0;
        seat->coinChange = 0;
        uint8_t outcome = 0;
        double score = 0.5;
        // A seat is the leaver when the match ended by leaving and the win went elsewhere.
        const bool isLeaver = _end._end == ThaiChessEnd::Leave && _end._winPlaySide != seat->side;
        if (!isError) {
            if (_end._winPlaySide == seat->side) {
                // Outcome codes for the report: 1 won, 2 lost, 3 drawn, 4 left, and 0 for a match
                // that ended by error.
                outcome = 1, score = 1.0;
            } else if (_end._winPlaySide != ThaiChessPlaySide::None) {
                outcome = isLeaver ? 4 : 2, score = 0.0;
            } else {
                outcome = 3, score = 0.5;
            }
            // Matches against a computer bring neither points nor coins. An unrated match between
            // two players still brings coins.
            if (!hasComputer) {
                if (isRated && opponent) {
                    seat->pointChange =
                        HostRatings::PointChange(seat->setup.stats, opponent->setup.stats._point, score);
                }
                seat->coinChange =
                    HostRatings::CoinChange(score, isLeaver, plies, seat->setup.matchCoinsLeft);
            }
        }
        // The report lists human seats only, and the update of the statistics below relies on
        // that.
        if (seat->IsHuman()) {
            report.seats.push_back(
                {seat->setup.id, seat->side, outcome, seat->pointChange, seat->coinChange});
        }
    }
    // The report goes out before the members learn of the end.
    _reports.RoomEnd(report);

    for (auto& [id, member] : _members) {
        if (!member.connection) continue;
        // Members who confirmed the load get the end now. One whose load is still unconfirmed gets
        // it from OnLoaded, unless its copy already held the finished game. A member without a
        // connection finds the end in the LOAD_MATCH it gets on returning.
        if (InScene(member) && member.ackedMatch == _matchNumber) {
            Send(member, HostReplies::SvEndGame(_end, member.IsSeat() ? member.pointChange : 0.0,
                                                member.IsSeat() ? member.coinChange : 0));
        } else if (member.loadedMatch == _matchNumber && !member.loadHeldEnd) {
            member.endPending = true;
        }
    }
    // The room's own copy of the statistics moves on for the next match.
    if (!isError && !hasComputer) {
        for (size_t i = 0; i < report.seats.size(); ++i) {
            Member* seat = FindById(report.seats[i].id);
            ChaStats& stats = seat->setup.stats;
            switch (report.seats[i].outcome) {
                case 1:
                    ++stats._win;
                    break;
                case 2:
                    ++stats._lose;
                    break;
                case 3:
                    ++stats._draw;
                    break;
                case 4:
                    ++stats._leave;
                    break;
                default:
                    break;
            }
            if (isRated) {
                // The new points and the highest point feed the rating of a rematch, since the
                // setup is not read again between matches.
                stats._point += seat->pointChange;
                stats._highestPoint = std::max(stats._highestPoint, stats._point);
            }
            // Lowers what is left for today, so that rematches together stay within the allowance:
            // with 12 left, a first win pays 10 and a second one 2.
            seat->setup.matchCoinsLeft = std::max(0, seat->setup.matchCoinsLeft - seat->coinChange);
        }
    }
    for (auto& [id, member] : _members) {
        // Checks the claims that arrived before the host's own end; OnEndClaim checks the later
        // ones. claimStored is set for matching claims as well, so it means that the claim has
        // been compared, and each is compared once.
        if (!member.endClaim || member.claimStored) continue;
        const auto [end, winner] = *member.endClaim;
        if (end != static_cast<uint8_t>(_end._end) || winner != static_cast<uint8_t>(_end._winPlaySide)) {
            JsonNode detail = JsonNode::object();
            detail["claimEnd"] = end;
            detail["claimWinSide"] = winner;
            detail["hostEnd"] = static_cast<int32_t>(_end._end);
            detail["hostWinSide"] = static_cast<int32_t>(_end._winPlaySide);
            Store(member, "END_DISAGREEMENT", std::move(detail));
        }
        member.claimStored = true;
    }
    // A room nobody is in any more goes at once.
    const bool anyoneHere = std::any_of(_members.begin(), _members.end(),
                                        [](const auto& entry) { return entry.second.connection != 0; });
    // This may close the room inside FinishMatch, so callers must expect _isClosed afterwards.
    // Members' entries remain in _members.
    if (!anyoneHere) CloseRoom(RoomDestroyReason::ClosedOrEmpty);
}

// Ends a match without a result, or gives up a room before a match existed. A second call does
// nothing.
void HostRoom::CancelMatch() {
    if (_phase == Phase::Cancelled || _isClosed) return;
    const bool hadMatch = _session != nullptr;
    // Leaving Playing also keeps AfterRequest from finishing the same match later.
    _phase = Phase::Cancelled;
    _computerMoveMs = -1;
    RoomEndReport report;
    report.roomId = _setup.roomId;
    report.matchNumber = _matchNumber;
    report.kind = RoomEndReport::Kind::Cancelled;
    report.isRated = false;
    // Without a session there are no plies, no duration and no saved game to report.
    report.plies = Plies();
    report.seconds = hadMatch ? static_cast<int32_t>(std::max<int64_t>(0, Now() - _matchStartMs) / 1000) : 0;
    if (hadMatch) report.finalGame = TeskJson::ToText(_session->GetCtrl().Save());
    for (Member* seat : Seats()) {
        if (seat->IsHuman()) report.seats.push_back({seat->setup.id, seat->side, 0, 0.0, 0});
    }
    // The master hears of it before the members do.
    _reports.RoomEnd(report);
    SendAll(HostReplies::Bare(TCHMsgId::MATCH_CANCEL));
    // Leaves the members time to receive the cancellation; RunDue closes the room when the time
    // has come. With nobody connected it closes at once.
    _closeAtMs = Now() + _settings.cancelledRoomCloseMs;
    const bool anyoneHere = std::any_of(_members.begin(), _members.end(),
                                        [](const auto& entry) { return entry.second.connection != 0; });
    if (!anyoneHere) CloseRoom(RoomDestroyReason::ClosedOrEmpty);
}

void HostRoom::StartRematch() {
    _rematchRequester = 0;
    // Raised before CreateMatch, which depends on it: a number above 1 skips the choice of sides,
    // sends SV_REMATCH and makes earlier loads count as outdated.
    ++_matchNumber;
    // The players change sides for every rematch.
    for (Member* seat : Seats()) seat->side = GetFoePlaySide(seat->side);
    _sidesSwapped = !_sidesSwapped;
    CreateMatch();
}

void HostRoom::CloseRoom(RoomDestroyReason reason) {
    if (_isClosed) return;
    // Set first, so that any call the closing sets off finds the room closed, and a second reason
    // cannot report it again.
    _isClosed = true;
    for (auto& [id, member] : _members) {
        if (member.setup.isComputer) continue;
        // MemberGone and OnKick clear present or remove the entry when they report an exit, so
        // nobody is reported twice. A seat counts even if its player did not connect; a viewer
        // must have been connected.
        if (member.present && (member.everConnected || member.IsSeat())) {
            _reports.ChaExit(_setup.roomId, member.setup.id, member.type);
        }
        member.present = false;
        if (member.connection) {
            _output.Drop(member.connection);
            member.connection = 0;
        }
    }
    // The exits come first, then the end of the room. The notice to the output is last, when the
    // room has nothing more to send.
    _reports.RoomDestroy(_setup.roomId, reason);
    _output.RoomClosed(_setup.roomId);
}

void HostRoom::Shutdown() {
    CloseRoom(RoomDestroyReason::HostStopping);
}

// Messages.

void HostRoom::Receive(uint64_t connection, const HostRequest& request) {
    // The entry for every client message. The sender is known by its connection and not by an id
    // in the message, so a member can act only for itself. Messages from unknown connections are
    // dropped.
    if (_isClosed) return;
    Member* found = FindByConnection(connection);
    if (!found) return;
    Member& member = *found;
    // Time that ran out before the message arrived is settled first, so a move sent too late meets
    // a match that is already over.
    if (_session) _session->Tick();
    AfterRequest();
    // Viewers may ask for the time, load the match, chat, report and leave; the other messages
    // need a seat.
    const bool isSeat = member.IsSeat();
    switch (request.id) {
        case TCHMsgId::SYNC_TIME:
            Send(member, HostReplies::Time(TCHMsgId::SYNC_TIME, Now()));
            break;
        case TCHMsgId::CONNECT_MATCH:
            OnConnectMatch(member);
            break;
        case TCHMsgId::MSG_RES:
            // Other acknowledgements have no effect on the room.
            if (request.value == static_cast<uint8_t>(TCHMsgId::LOAD_MATCH)) OnLoaded(member);
            break;
        case TCHMsgId::PLAYER_READY:
            if (isSeat) OnPlayerReady(member, request.value);
            break;
        case TCHMsgId::CL_MOVE_CHESS:
            if (isSeat) OnMove(member, request);
            break;
        case TCHMsgId::CL_BOARD_COUNT:
        case TCHMsgId::CL_PIECE_COUNT:
            if (isSeat) OnCount(member, request);
            break;
        case TCHMsgId::ADV_PYER_DRAW_REQ:
            if (isSeat) OnAdvantagedDraw(member);
            break;
        case TCHMsgId::DRAW_REQ:
            if (isSeat) OnDrawRequest(member);
            break;
        case TCHMsgId::DRAW_RESP:
            if (isSeat) OnDrawAnswer(member, request.value);
            break;
        case TCHMsgId::DRAW_CANCEL:
            if (isSeat) OnDrawCancel(member);
            break;
        case TCHMsgId::CONCEDE:
            if (isSeat) OnConcede(member);
            break;
        case TCHMsgId::MATCH_CANCEL:
            if (isSeat) OnMatchCancel(member);
            break;
        case TCHMsgId::CL_END_GAME:
            if (isSeat) OnEndClaim(member, request);
            break;
        case TCHMsgId::REMATCH_REQ:
            if (isSeat) OnRematchRequest(member);
            break;
        case TCHMsgId::REMATCH_RESP:
            if (isSeat) OnRematchAnswer(member, request.value);
            break;
        case TCHMsgId::REMATCH_CANCEL:
            if (isSeat) OnRematchCancel(member);
            break;
        case TCHMsgId::CL_CHAT_MSG:
            OnChat(member, request.text);
            break;
        case TCHMsgId::CL_CHAT_TURN_ON:
            OnChatTurnOn(member, request.value != 0);
            break;
        case TCHMsgId::CL_CHAT_REQ:
            if (isSeat) OnChatRequest(member);
            break;
        case TCHMsgId::ROOM_CHA_KICK:
            if (isSeat) OnKick(member, request.playerId);
            break;
        case TCHMsgId::CL_CHA_LEAVE:
            OnLeave(member);
            break;
        case TCHMsgId::CL_NO_WAIT_LEAVE:
            if (isSeat) OnNoWaitLeave(member);
            break;
        case TCHMsgId::CL_RECONNECT:
            if (isSeat) OnGoingAway(member);
            break;
        case TCHMsgId::PLAY_ERROR:
            OnPlayError(member, request);
            break;
        case TCHMsgId::REPORT: {
            JsonNode detail = JsonNode::object();
            detail["reportType"] = request.value;
            detail["text"] = request.text;
            detail["json"] = request.json;
            Store(member, "REPORT", std::move(detail));
            break;
        }
        case TCHMsgId::CL_ENDERROR: {
            JsonNode detail = JsonNode::object();
            detail["json"] = request.text;
            Store(member, "CL_ENDERROR", std::move(detail));
            break;
        }
        default:
            break;
    }
    // Must not touch member: OnLeave erases the entry of a viewer, and the reference is dead by
    // then.
    AfterRequest();
}

// The room, match number and account are filled in by the host; the detail alone can come from the
// client.
void HostRoom::Store(const Member& member, const std::string& kind, JsonNode detail) {
    StoredReport report;
    report.kind = kind;
    report.roomId = _setup.roomId;
    report.matchNumber = _matchNumber;
    report.accountId = member.setup.id;
    report.detail = std::move(detail);
    _reports.Store(report);
}

void HostRoom::OnPlayerReady(Member& member, uint8_t value) {
    // A client that has not loaded the current match cannot declare itself ready, which keeps a
    // late message of an earlier match out.
    if (_phase != Phase::Playing || !InScene(member)) return;
    if (value == static_cast<uint8_t>(ThaiChessReady::StartPlay)) {
        member.readyStartPlay = true;
        // Applies to the first turn only. A player who returns later and reports StartPlay again
        // must not restart a turn that is running, held or waiting in the gap.
        if (!_firstTurnStarted && !_gapPending && !_turnPaused && !_session->IsTurnStarted()) {
            std::vector<Member*> seats = Seats();
            if (std::all_of(seats.begin(), seats.end(), [](Member* seat) { return seat->readyStartPlay; })) {
                StartTurnNow();
            }
        }
    } else if (value == static_cast<uint8_t>(ThaiChessReady::MoveChess) && _gapPending) {
        // The next turn starts when both seats have shown the move. If one of them does not
        // answer, RunDue starts it after readinessGapMs.
        member.readyMove = true;
        std::vector<Member*> seats = Seats();
        if (std::all_of(seats.begin(), seats.end(), [](Member* seat) { return seat->readyMove; }))
            StartTurnNow();
    }
}

void HostRoom::OnMove(Member& member, const HostRequest& request) {
    if (_phase != Phase::Playing || !request.isMoveReadable) return;
    // Between turns and while the clock is held no turn is running, so a move is refused then even
    // from the side whose turn it is.
    if (_session->GetTurnPlaySide() != member.side || !_session->IsTurnStarted()) {
        TeskLog::Log(LogLevel::Warning,
                     "[HostRoom]\tmove out of turn from " + std::to_string(member.setup.id));
        return;
    }
    // The session judges the move; a refusal is logged and the client gets no answer.
    const ChessMatchRefusal refusal = _session->Move(member.side, request.chessId, request.toX, request.toY);
    if (refusal != ChessMatchRefusal::None) {
        TeskLog::Log(LogLevel::Warning, "[HostRoom]\tmove refused (" +
                                            std::string(ChessMatchRefusalName(refusal)) + ") from " +
                                            std::to_string(member.setup.id));
        return;
    }
    const int32_t remaining = _session->GetCtrl()._board.GetChessPlayerData(member.side)->_thinkTime;
    // The readiness gap is counted from before anyone hears of the move.
    _gapPending = true;
    _gapStartMs = Now();
    // Clears the answers of the previous gap. A computer has nothing to show and is ready at once.
    for (Member* seat : Seats()) seat->readyMove = seat->setup.isComputer;
    // The mover receives it too, as confirmation. If the move ended the match, AfterRequest sends
    // SV_END_GAME after it and clears the gap.
    SendInScene(HostReplies::SvMoveChess(request.chessId, request.toX, request.toY, remaining));
}

// The client must name the same count the host finds allowed: if that is limit 64 from start 3, a
// request with 64 and 1 is refused. This keeps both sides counting from the same number.
void HostRoom::OnCount(Member& member, const HostRequest& request) {
    if (_phase != Phase::Playing || _session->GetTurnPlaySide() != member.side) return;
    int32_t limit = 0, start = 0;
    const CountingType allowed = _session->GetAllowedCount(limit, start);
    const CountingType asked =
        request.id == TCHMsgId::CL_PIECE_COUNT ? CountingType::Piece : CountingType::Board;
    if (allowed != asked || limit != request.limit || start != request.startNumber) {
        TeskLog::Log(LogLevel::Warning, "[HostRoom]\tcount refused from " + std::to_string(member.setup.id));
        return;
    }
    if (_session->StartCount(member.side) != ChessMatchRefusal::None) return;
    SendInScene(HostReplies::Bare(asked == CountingType::Piece ? TCHMsgId::SV_PIECE_COUNT
                                                               : TCHMsgId::SV_BOARD_COUNT));
}

void HostRoom::OnAdvantagedDraw(Member& member) {
    if (_phase != Phase::Playing || _session->GetTurnPlaySide() != member.side || !_session->IsTurnStarted())
        return;
    // If this ends the match, AfterRequest at the end of Receive finishes it.
    _session->DeclareAdvantagedDraw(member.side);
}

void HostRoom::OnDrawRequest(Member& member) {
    // A request that crosses with the end gets MatchEnd, while one that comes too early or is
    // refused by the session gets Error.
    if (_phase == Phase::Ended || _phase == Phase::Cancelled || (_session && _session->IsOver())) {
        Send(member, HostReplies::ResultFail(TCHMsgId::DRAW_REQ, TeskSid::MatchEnd));
        return;
    }
    // The phase is tested first, because in Waiting there may be no session to ask.
    if (_phase != Phase::Playing || _session->OfferDraw(member.side) != ChessMatchRefusal::None) {
        Send(member, HostReplies::ResultFail(TCHMsgId::DRAW_REQ, TeskSid::Error));
        return;
    }
    TeskByteList data;
    // The client reads the expiry first and the time of the next possible offer second, so the
    // order is part of the message.
    data.Write(_session->GetDrawOfferExpiryMs());
    data.Write(_session->GetNextDrawOfferMs(member.side));
    Send(member, HostReplies::ResultOk(TCHMsgId::DRAW_REQ, data.GetBytes()));
    Member* opponent = Opponent(member);
    if (!opponent) return;
    // A computer declines each offer. The answer is sent here as DRAW_RESP, and the quiet flag
    // stops the listener from adding a DRAW_CANCEL.
    if (opponent->setup.isComputer) {
        _drawClosedQuietly = true;
        _session->AnswerDraw(opponent->side, false);
        _drawClosedQuietly = false;
        Send(member, HostReplies::Answer(TCHMsgId::DRAW_RESP, 2));
        return;
    }
    Send(*opponent, HostReplies::Time(TCHMsgId::DRAW_REQ, _session->GetDrawOfferExpiryMs()));
}

void HostRoom::OnDrawAnswer(Member& member, uint8_t answer) {
    if (_phase != Phase::Playing) return;
    Member* offerer = Seat(_session->GetDrawOfferSide());
    // No offer is open, for instance because it expired on the way, or the member answers its own.
    // DRAW_CANCEL tells it that there is nothing to answer.
    if (!offerer || offerer == &member) {
        Send(member, HostReplies::Bare(TCHMsgId::DRAW_CANCEL));
        return;
    }
    _drawClosedQuietly = true;
    // The flag must cover just this call, so that offers the session closes by itself are still
    // announced.
    const ChessMatchRefusal refusal = _session->AnswerDraw(member.side, answer == kYes);
    _drawClosedQuietly = false;
    if (refusal != ChessMatchRefusal::None) {
        Send(member, HostReplies::Bare(TCHMsgId::DRAW_CANCEL));
        return;
    }
    // An accepted draw needs no answer of its own, as the end of the match reaches both players
    // through AfterRequest.
    if (answer != kYes) Send(*offerer, HostReplies::Answer(TCHMsgId::DRAW_RESP, answer));
}

void HostRoom::OnDrawCancel(Member& member) {
    // Only the side that made the offer can withdraw it.
    if (_phase != Phase::Playing || _session->GetDrawOfferSide() != member.side) return;
    _drawClosedQuietly = true;
    const bool cancelled = _session->CancelDrawOffer(member.side) == ChessMatchRefusal::None;
    _drawClosedQuietly = false;
    if (cancelled) {
        if (Member* opponent = Opponent(member)) Send(*opponent, HostReplies::Bare(TCHMsgId::DRAW_CANCEL));
    }
}

void HostRoom::OnConcede(Member& member) {
    if (_phase != Phase::Playing) return;
    // The win goes to the other side; AfterRequest then settles the match.
    _session->DeclareEnd(ThaiChessEnd::Concede, GetFoePlaySide(member.side));
}

void HostRoom::OnMatchCancel(Member& member) {
    // Cancelling is open until the second ply: with one move made it still works, with two it does
    // not. The phase is tested before _session is used, since a waiting room may have none.
    const bool allowed = (_phase == Phase::Waiting || _phase == Phase::Loading ||
                          (_phase == Phase::Playing && !_session->IsOver())) &&
                         Plies() <= 1;
    if (!allowed) {
        Send(member, HostReplies::ResultFail(TCHMsgId::MATCH_CANCEL, TeskSid::MatchStarted));
        return;
    }
    // The answer goes out before CancelMatch sends MATCH_CANCEL to everyone, this member included.
    Send(member, HostReplies::ResultOk(TCHMsgId::MATCH_CANCEL));
    CancelMatch();
}

void HostRoom::OnEndClaim(Member& member, const HostRequest& request) {
    // The first claim of a match counts; CreateMatch clears it for the next one.
    if (!_session || member.endClaim) return;
    member.endClaim = std::make_pair(request.value, request.winSide);
    // The host's end is already known, so the claim is compared now. Otherwise it is kept until
    // FinishMatch does the same. The claim never changes the result; a difference is stored as a
    // report.
    if (_endHandled && !member.claimStored) {
        member.claimStored = true;
        if (request.value != static_cast<uint8_t>(_end._end) ||
            request.winSide != static_cast<uint8_t>(_end._winPlaySide)) {
            JsonNode detail = JsonNode::object();
            detail["claimEnd"] = request.value;
            detail["claimWinSide"] = request.winSide;
            detail["hostEnd"] = static_cast<int32_t>(_end._end);
            detail["hostWinSide"] = static_cast<int32_t>(_end._winPlaySide);
            Store(member, "END_DISAGREEMENT", std::move(detail));
        }
    }
}

void HostRoom::OnRematchRequest(Member& member) {
    if (_phase != Phase::Ended) return;
    Member* opponent = Opponent(member);
    // Both players must still be in the room and connected, since the new match starts at once
    // when they agree.
    if (!opponent || !opponent->IsConnected() || !member.connection || !opponent->present) return;
    // A computer agrees straight away, and two requests that cross count as agreement.
    if (opponent->setup.isComputer || _rematchRequester == opponent->setup.id) {
        StartRematch();
        return;
    }
    // A repeated request is not passed on again.
    if (_rematchRequester == member.setup.id) return;
    _rematchRequester = member.setup.id;
    Send(*opponent, HostReplies::Bare(TCHMsgId::REMATCH_REQ));
}

void HostRoom::OnRematchAnswer(Member& member, uint8_t answer) {
    Member* requester = _rematchRequester ? FindById(_rematchRequester) : nullptr;
    // Without an open request from the other player there is nothing to answer.
    if (_phase != Phase::Ended || !requester || requester == &member) {
        Send(member, HostReplies::ResultFail(TCHMsgId::REMATCH_RESP, TeskSid::Error));
        return;
    }
    if (answer == kYes) {
        // Sent before StartRematch, so the answer arrives ahead of SV_REMATCH.
        Send(member, HostReplies::ResultOk(TCHMsgId::REMATCH_RESP));
        StartRematch();
        return;
    }
    _rematchRequester = 0;
    Send(*requester, HostReplies::Answer(TCHMsgId::REMATCH_RESP, answer));
}

void HostRoom::OnRematchCancel(Member& member) {
    // Only the one who asked can take the request back.
    if (_rematchRequester != member.setup.id) return;
    _rematchRequester = 0;
    if (Member* opponent = Opponent(member)) Send(*opponent, HostReplies::Bare(TCHMsgId::REMATCH_CANCEL));
}

void HostRoom::OnChat(Member& member, const std::string& text) {
    // The text is checked before the bucket, so a refused message costs no token. Either refusal
    // drops it without an answer.
    if (!_chatFilter.IsAllowed(text) || !member.chat.Take(Now())) return;
    // The sender gets its own message back as well.
    SendAll(HostReplies::SvChatMsg(member.setup.name, text));
}

void HostRoom::OnChatTurnOn(Member& member, bool isOn) {
    SendAll(HostReplies::SvChatTurnOn(member.setup.id, isOn), &member);
}

void HostRoom::OnChatRequest(Member& member) {
    // One request per member for the life of the room; a rematch does not reset it.
    if (member.chatRequested) return;
    member.chatRequested = true;
    if (Member* opponent = Opponent(member))
        Send(*opponent, HostReplies::Id(TCHMsgId::SV_CHAT_REQ, member.setup.id));
}

void HostRoom::OnKick(Member& member, uint32_t viewerId) {
    Member* viewer = FindById(viewerId);
    // Only viewers who are present can be removed, so the other player is out of reach.
    if (!viewer || viewer->type != RoomChaType::Viewer || !viewer->present) return;
    _reports.ChaKick(_setup.roomId, viewerId, member.setup.id);
    _reports.ChaExit(_setup.roomId, viewerId, RoomChaType::Viewer);
    // The notice must go out before the connection is dropped.
    Send(*viewer, HostReplies::Id(TCHMsgId::ROOM_CHA_KICK, viewerId));
    if (viewer->connection) _output.Drop(viewer->connection);
    viewer->connection = 0;
    viewer->present = false;
    _kicked.insert(viewerId);
    // The viewer's connection is already 0, so this reaches the others only.
    SendAll(HostReplies::Id(TCHMsgId::SV_CHA_LEAVE, viewerId));
    // Last, because viewer points into this entry.
    _members.erase(viewerId);
}

void HostRoom::OnPlayError(Member& member, const HostRequest& request) {
    JsonNode detail = JsonNode::object();
    detail["kind"] = request.value;
    detail["json"] = request.text;
    // The report is stored whoever sent it. From a seat it also ends things: in play it counts as
    // leaving and the opponent wins, before play the match is cancelled.
    Store(member, "PLAY_ERROR", std::move(detail));
    if (!member.IsSeat()) return;
    if (_phase == Phase::Playing && !_session->IsOver()) {
        EndByLeave(member);
    } else if (_phase == Phase::Waiting || _phase == Phase::Loading) {
        CancelMatch();
    }
}

void HostRoom::OnLeave(Member& member) {
    // Leaving in mid-match is a loss. It is settled before the member is removed, so the result is
    // sent while the leaver is still connected.
    if (member.IsSeat() && _phase == Phase::Playing && !_session->IsOver()) EndByLeave(member);
    // Applies to the first seat while the room waits for a match. Another seat that leaves in this
    // phase goes through MemberGone.
    if (member.IsSeat() && _phase == Phase::Waiting && _seatIds.front() == member.setup.id) {
        // The waiting owner gives up the room.
        for (auto& [id, other] : _members) {
            if (other.type == RoomChaType::Viewer) Send(other, HostReplies::Bare(TCHMsgId::MATCH_CANCEL));
        }
        if (member.connection) {
            _output.Drop(member.connection);
            // Cleared so that CloseRoom does not drop the connection a second time. The member
            // stays present, and CloseRoom reports the exit.
            member.connection = 0;
        }
        CloseRoom(RoomDestroyReason::OwnerLeft);
        return;
    }
    if (member.IsSeat() && _phase == Phase::Loading) {
        CancelMatch();
    }
    // If the steps above already closed the room, present is false and this does nothing.
    MemberGone(member, true);
}

void HostRoom::EndByLeave(Member& leaver) {
    if (!_session || _session->IsOver()) return;
    _session->DeclareEnd(ThaiChessEnd::Leave, GetFoePlaySide(leaver.side));
    // Finishes the match right away instead of relying on Receive, because RunDue and RemoveMember
    // come here too.
    AfterRequest();
}

// A member leaves for good: the others are told, the master too.
void HostRoom::MemberGone(Member& member, bool notify) {
    // Makes a second departure harmless, as after CloseRoom, which clears present itself.
    if (!member.present) return;
    const uint32_t id = member.setup.id;
    if (notify) SendAll(HostReplies::Id(TCHMsgId::SV_CHA_LEAVE, id), &member);
    if (member.connection) {
        _output.Drop(member.connection);
        member.connection = 0;
    }
    member.present = false;
    // An open rematch request cannot be answered any more. Whichever player stays behind is told,
    // both when the one who asked leaves and when the one who was asked does.
    if (member.IsSeat() && _rematchRequester) {
        if (_rematchRequester == id) {
            if (Member* opponent = Opponent(member))
                Send(*opponent, HostReplies::Bare(TCHMsgId::REMATCH_CANCEL));
        } else if (Member* requester = FindById(_rematchRequester)) {
            Send(*requester, HostReplies::Bare(TCHMsgId::REMATCH_CANCEL));
        }
        _rematchRequester = 0;
    }
    _reports.ChaExit(_setup.roomId, id, member.type);
    // Seats keep their entries, since the opponent, the reports and LoadNode still look them up.
    // For a viewer, member is invalid after this line.
    if (member.type == RoomChaType::Viewer) _members.erase(id);
    if (_isClosed) return;
    const bool anyoneHere = std::any_of(_members.begin(), _members.end(),
                                        [](const auto& entry) { return entry.second.connection != 0; });
    // A room still waiting, loading or playing stays open when empty, because its players may
    // return; its timers decide.
    if (!anyoneHere && (_phase == Phase::Ended || _phase == Phase::Cancelled)) {
        CloseRoom(RoomDestroyReason::ClosedOrEmpty);
    }
}

void HostRoom::OnNoWaitLeave(Member& member) {
    if (_phase != Phase::Playing || member.away) return;
    Member* opponent = Opponent(member);
    // A value below 0 means that this player has not been told to wait, so there is no waiting
    // time to measure.
    if (!opponent || !opponent->away || member.waitLeaveSentMs < 0) return;
    // With waitClaimMs at 30000 and the notice sent at 10000, a claim at 39999 is ignored and one
    // at 40000 wins.
    if (Now() - member.waitLeaveSentMs < _settings.waitClaimMs) return;
    EndByLeave(*opponent);
}

void HostRoom::OnGoingAway(Member& member) {
    // The client announces the loss before its connection drops. The ConnectionLost that follows
    // finds the player away already and does not restart the waiting time.
    if (_phase != Phase::Playing || member.away) return;
    MemberAway(member);
}

// A seated player's connection is gone (or is about to go): it may return.
void HostRoom::MemberAway(Member& member) {
    member.away = true;
    // The automatic leave in RunDue is counted from here.
    member.lostMs = Now();
    if (_phase != Phase::Playing || _session->IsOver()) return;
    Member* opponent = Opponent(member);
    // An offer from either side is withdrawn, since one of the two can no longer answer or cancel
    // it.
    if (_session->GetDrawOfferSide() != ThaiChessPlaySide::None) {
        _drawClosedQuietly = true;
        _session->CancelDrawOffer(_session->GetDrawOfferSide());
        _drawClosedQuietly = false;
        if (opponent) Send(*opponent, HostReplies::Bare(TCHMsgId::DRAW_CANCEL));
    }
    if (opponent && opponent->IsHuman() && opponent->connection) {
        Send(*opponent, HostReplies::Bare(TCHMsgId::SV_WAIT_LEAVE));
        // Starts the time after which the opponent may claim the win in OnNoWaitLeave.
        opponent->waitLeaveSentMs = Now();
    }
    // The connected side to move is held while its opponent is away.
    if (opponent && _session->IsTurnStarted() && _session->GetTurnPlaySide() == opponent->side &&
        !opponent->away) {
        // The pause is for the opponent's turn alone. If the absent player is to move, its clock
        // runs on.
        _session->PauseTurn();
        _turnPaused = true;
        // A computer's planned move is dropped with the pause; StartTurnNow schedules a new one
        // when play resumes.
        _computerMoveMs = -1;
    }
}

void HostRoom::ConnectionLost(uint64_t connection) {
    Member* found = FindByConnection(connection);
    // A connection that was replaced or dropped by the room itself belongs to no member any more
    // and is ignored.
    if (!found || _isClosed) return;
    Member& member = *found;
    // Cleared first, so the steps below neither write to it nor drop it again.
    member.connection = 0;
    // A viewer has no seat to keep and is gone at once.
    if (member.type == RoomChaType::Viewer) {
        MemberGone(member, true);
        return;
    }
    switch (_phase) {
        case Phase::Waiting:
        case Phase::Loading:
            // Before play the seat is kept for returnWaitBeforePlayMs, counted from lostMs.
            member.away = true;
            member.lostMs = Now();
            break;
        case Phase::Playing:
            if (!member.away) MemberAway(member);
            break;
        case Phase::Ended:
        case Phase::Cancelled:
            // After the match nobody waits for a return, so a lost connection counts as leaving.
            MemberGone(member, true);
            break;
    }
}

void HostRoom::RemoveMember(uint32_t id) {
    Member* member = FindById(id);
    if (!member) return;
    // Takes the same path as a client's own CL_CHA_LEAVE, including the loss of a running match.
    OnLeave(*member);
}

// Timers.

int64_t HostRoom::NextWakeMs() const {
    // Gives the earliest time at which RunDue has something to do. Each deadline tested there must
    // appear here under the same conditions; one that is missing would be noticed late, and one
    // that is extra would wake the room for nothing.
    if (_isClosed) return kNever;
    int64_t next = kNever;
    auto at = [&next](int64_t when) { next = std::min(next, when); };
    // Negative values mean that the timer is not set.
    if (_closeAtMs >= 0) at(_closeAtMs);
    if (_lastEndMs >= 0 && _phase == Phase::Ended) at(_lastEndMs + _settings.roomCloseAfterEndMs);
    for (const auto& [id, member] : _members) {
        if (!member.IsSeat() || member.setup.isComputer) continue;
        if (_phase == Phase::Waiting || _phase == Phase::Loading) {
            if (!member.everConnected)
                at(member.admittedMs + _settings.returnWaitBeforePlayMs);
            else if (!member.connection)
                at(member.lostMs + _settings.returnWaitBeforePlayMs);
            // A seat that is connected but has not confirmed its load has a deadline of its own,
            // beside the one for returning.
            if (_phase == Phase::Loading && member.connection && member.loadedMatch == _matchNumber &&
                member.ackedMatch != _matchNumber) {
                at(member.loadSentMs + _settings.loadTimeoutMs);
            }
        }
        if (_phase == Phase::Playing && member.away) at(member.lostMs + _settings.autoLeaveMs);
    }
    if (_phase == Phase::Playing && _session && !_session->IsOver()) {
        if (!_firstTurnStarted && !_turnPaused && !_session->IsTurnStarted())
            at(_startPlayMs + _settings.firstTurnWaitMs);
        if (_gapPending) at(_gapStartMs + _settings.readinessGapMs);
        if (_session->IsTurnStarted()) {
            const ThaiChessPlaySide side = _session->GetTurnPlaySide();
            const int32_t thinkMs = _session->GetCtrl()._board.GetChessPlayerData(side)->_thinkTime;
            // The latest end of the running turn: started at 100000 with 60000 ms left and a grace
            // of 2000 ms, it is due at 162000.
            at(_turnStartMs + thinkMs + _settings.timeUpGraceMs);
        }
        if (_session->GetDrawOfferSide() != ThaiChessPlaySide::None) at(_session->GetDrawOfferExpiryMs());
        if (_computerMoveMs >= 0) at(_computerMoveMs);
    }
    return next;
}

// Carries out whatever is due and returns the next wake time. Calling it early is harmless, as
// each step tests its own deadline.
int64_t HostRoom::RunDue() {
    if (_isClosed) return kNever;
    // Read once, so all deadlines below are measured against the same moment.
    const int64_t now = Now();
    if (_closeAtMs >= 0 && now >= _closeAtMs) {
        CloseRoom(RoomDestroyReason::ClosedOrEmpty);
        return kNever;
    }
    if (_phase == Phase::Ended && _lastEndMs >= 0 && now >= _lastEndMs + _settings.roomCloseAfterEndMs) {
        CloseRoom(RoomDestroyReason::Expired);
        return kNever;
    }
    if (_phase == Phase::Waiting || _phase == Phase::Loading) {
        for (Member* seat : Seats()) {
            if (seat->setup.isComputer) continue;
            // Three ways to miss the start: the player did not connect at all, went away and
            // stayed away, or is connected but did not confirm the load in time.
            const bool neverCame =
                !seat->everConnected && now >= seat->admittedMs + _settings.returnWaitBeforePlayMs;
            const bool gone = seat->everConnected && !seat->connection &&
                              now >= seat->lostMs + _settings.returnWaitBeforePlayMs;
            const bool loadLate = _phase == Phase::Loading && seat->connection &&
                                  seat->loadedMatch == _matchNumber && seat->ackedMatch != _matchNumber &&
                                  now >= seat->loadSentMs + _settings.loadTimeoutMs;
            if (!(neverCame || gone || loadLate)) continue;
            // With one seat taken there is no opponent to inform and the room simply closes. With
            // two the match is cancelled, and the room stays a little longer.
            if (_phase == Phase::Waiting && _seatIds.size() == 1) {
                CloseRoom(RoomDestroyReason::OwnerLeft);
            } else {
                CancelMatch();
            }
            // The phase has changed, so the remaining seats must not be tested against the old
            // one.
            return NextWakeMs();
        }
    }
    if (_phase == Phase::Playing && _session && !_session->IsOver()) {
        _session->Tick();
        AfterRequest();
        // The tick may have ended the match, and the steps below are for a running one.
        if (_phase != Phase::Playing) return NextWakeMs();
        std::vector<Member*> seats = Seats();
        const bool allAway = seats.size() == 2 && std::all_of(seats.begin(), seats.end(), [&](Member* seat) {
                                 return seat->away && now >= seat->lostMs + _settings.autoLeaveMs;
                             });
        // If both players have been away too long, the match is cancelled without a winner. This
        // has to come before the loop below, which looks for a single absent player.
        if (allAway) {
            CancelMatch();
            return NextWakeMs();
        }
        for (Member* seat : seats) {
            if (seat->away && now >= seat->lostMs + _settings.autoLeaveMs) {
                Member* opponent = Opponent(*seat);
                // An absent opponent is not given the win. The room waits until one of them
                // returns or the second deadline passes as well and the match is cancelled.
                if (opponent && opponent->away) continue;
                EndByLeave(*seat);
                return NextWakeMs();
            }
        }
        // Starts the next turn even though a client did not report that it has shown the move.
        if (_gapPending && now >= _gapStartMs + _settings.readinessGapMs) StartTurnNow();
        // The same fallback for the first turn, tested after the gap so that a turn just started
        // is not started again.
        if (!_firstTurnStarted && !_turnPaused && !_gapPending && !_session->IsTurnStarted() &&
            now >= _startPlayMs + _settings.firstTurnWaitMs) {
            StartTurnNow();
        }
        if (_computerMoveMs >= 0 && now >= _computerMoveMs) PlayComputer();
        // The computer's move or a turn start may have ended the match, and no message follows
        // that would finish it.
        AfterRequest();
    }
    return NextWakeMs();
}
