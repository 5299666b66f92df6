#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/common/TCMMsgId.h"
#include "framework/json/TeskJson.h"
#include "home/load/CatalogueCache.h"

class ClientManager;
class TeskByte;

// The home scene's load sequence without any UI: the four catalogues (from
// the cache files when their versions match, else from the master), then the
// player's records, in a fixed order. The flags it waits on are the client
// manager's, so a later visit passes every state in one pump. The home scene
// shows the block screen and finishes the scene; the session tool runs it
// headless.
class HomeLoader {
public:
    enum class HomeLoadState {
        None = 0,
        LoadItem = 1,
        LoadShopItemAnQuest = 2,
        LoadPlayerData = 3,
        LoadFinish = 4
    };

    struct Hooks {
        std::function<void()> onBegin;   // the first step: the block screen
        std::function<void()> onFinish;  // everything is loaded
    };

    HomeLoader(ClientManager& manager, CatalogueCache cache, Hooks hooks);

    // The re-entrant pump: a call from inside a running step only asks for
    // one more step, so no step ever runs inside another.
    void ProgressState();
    // Handles a catalogue or player-data reply; false for any other id.
    bool HandleMessage(TCMMsgId id, TeskByte& reader);

    HomeLoadState GetState() const { return _homeLoadState; }
    // The requests this load sent, in order (the session tool prints them).
    const std::vector<TCMMsgId>& GetRequests() const { return _requests; }
    bool IsFinished() const { return _homeLoadState == HomeLoadState::LoadFinish; }

    // Builds a catalogue from its document ({"arr": [...]}, the server's
    // reply and the cache file alike) into the manager's dictionaries.
    static void ApplyCatalogue(ClientManager& manager, CatalogueKind kind, const JsonNode& document);

private:
    void Step();
    void LoadCatalogue(CatalogueKind kind);
    void RequestPlayerData(TCMMsgId request, bool isLoaded);
    void Send(TCMMsgId request);
    void HandleCatalogueReply(CatalogueKind kind, TeskByte& reader);
    void HandleChaData(TeskByte& reader);
    void HandleChaList(TCMMsgId id, TeskByte& reader);
    bool& FlagOf(CatalogueKind kind);
    bool AllPlayerDataLoaded() const;

    ClientManager& _cliMgr;
    CatalogueCache _cache;
    Hooks _hooks;
    std::vector<TCMMsgId> _requests;
    HomeLoadState _homeLoadState = HomeLoadState::None;
    bool _isProgressState = false;
    bool _isProgressStateAgain = false;
};
