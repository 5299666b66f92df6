/*
 * Moves the client manager from nothing loaded to everything loaded through a chain of states,
 * each sending its requests and then waiting for flags in the manager's load data. A reply enters
 * through HandleMessage, fills the manager's data, sets its flag and calls ProgressState, which
 * runs Step to see whether the state can advance. Items load alone first, because shop offers,
 * skills, quests and the player's own items are built against the item dictionary.
 */
#include "home/load/HomeLoader.h"

#include <stdexcept>

#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "data/items/TCDataFactory.h"
#include "framework/encoding/TeskByte.h"
#include "framework/log/TeskLog.h"

HomeLoader::HomeLoader(ClientManager& manager, CatalogueCache cache, Hooks hooks)
    : _cliMgr(manager), _cache(std::move(cache)), _hooks(std::move(hooks)) {}

void HomeLoader::ProgressState() {
    // Set before the running check so that a nested call leaves its mark and returns. Several
    // nested calls in one step merge into a single extra step, which is enough because Step reads
    // all the flags of its state afresh.
    _isProgressStateAgain = true;
    if (_isProgressState) return;
    while (_isProgressStateAgain) {
        // Cleared before the step runs; clearing it afterwards would lose a call made during the
        // step.
        _isProgressStateAgain = false;
        _isProgressState = true;
        try {
            Step();
        } catch (...) {
            // Without this reset a step that throws would leave the pump marked as running, and
            // every later call would return at once.
            _isProgressState = false;
            throw;
        }
        _isProgressState = false;
    }
}

// Returns a reference into the manager's load data, so callers can both test and set the flag.
// Quest leaves the switch and takes the last return.
bool& HomeLoader::FlagOf(CatalogueKind kind) {
    ClientLoadData& d = _cliMgr._loadData;
    switch (kind) {
        case CatalogueKind::Item:
            return d._isItemLoad;
        case CatalogueKind::ShopItem:
            return d._isShopItemLoad;
        case CatalogueKind::Skill:
            return d._isSkillLoad;
        case CatalogueKind::Quest:
            break;
    }
    return d._isQuestLoad;
}

bool HomeLoader::AllPlayerDataLoaded() const {
    const ClientLoadData& d = _cliMgr._loadData;
    return d._isPlayerDataLoad && d._isChaEffLoad && d._isChaItemLoad && d._isChaSkillLoad &&
           d._isChaQuestLoad && d._isChaRelaLoad;
}

void HomeLoader::Step() {
    const ClientLoadData& d = _cliMgr._loadData;
    switch (_homeLoadState) {
        case HomeLoadState::None:
            if (_hooks.onBegin) _hooks.onBegin();
            // The state advances before the catalogue is loaded, because a cache hit asks for
            // another step and that step must see the new state. With items cached, the pump goes
            // from None through LoadItem to LoadShopItemAnQuest without waiting for a reply.
            _homeLoadState = HomeLoadState::LoadItem;
            LoadCatalogue(CatalogueKind::Item);
            break;
        case HomeLoadState::LoadItem:
            if (!d._isItemLoad) break;
            _homeLoadState = HomeLoadState::LoadShopItemAnQuest;
            // These three need only the item dictionary, not each other, so their requests can be
            // out together and answered in any order.
            LoadCatalogue(CatalogueKind::ShopItem);
            LoadCatalogue(CatalogueKind::Skill);
            LoadCatalogue(CatalogueKind::Quest);
            break;
        case HomeLoadState::LoadShopItemAnQuest:
            // Each reply leads here; with shop items and skills in but quests still missing, the
            // state stays put until the quest reply.
            if (!d._isShopItemLoad || !d._isSkillLoad || !d._isQuestLoad) break;
            _homeLoadState = HomeLoadState::LoadPlayerData;
            // Player records wait for the catalogues because items, skills and quests among them
            // are resolved against the dictionaries those filled.
            RequestPlayerData(TCMMsgId::CHA_DATA_REQ, d._isPlayerDataLoad);
            RequestPlayerData(TCMMsgId::CHA_EFF_REQ, d._isChaEffLoad);
            RequestPlayerData(TCMMsgId::CHA_ITEM_REQ, d._isChaItemLoad);
            RequestPlayerData(TCMMsgId::CHA_SKILL_REQ, d._isChaSkillLoad);
            RequestPlayerData(TCMMsgId::CHA_QUEST_REQ, d._isChaQuestLoad);
            RequestPlayerData(TCMMsgId::CHA_RELA_REQ, d._isChaRelaLoad);
            break;
        case HomeLoadState::LoadPlayerData:
            if (!AllPlayerDataLoaded()) break;
            // Set before the hook, so IsFinished is already true inside it and a further
            // ProgressState cannot run it twice.
            _homeLoadState = HomeLoadState::LoadFinish;
            if (_hooks.onFinish) _hooks.onFinish();
            break;
        case HomeLoadState::LoadFinish:
            break;
    }
}

void HomeLoader::LoadCatalogue(CatalogueKind kind) {
    bool& flag = FlagOf(kind);
    if (!flag) {
        const std::string version = CatalogueCache::VersionOf(_cliMgr._metadataNode, kind);
        if (auto document = _cache.Read(kind, version)) {
            try {
                ApplyCatalogue(_cliMgr, kind, *document);
                // Reached only when the whole document was applied. If that throws, the flag stays
                // unset and the catalogue is requested from the master below.
                flag = true;
            } catch (const std::exception& e) {
                TeskLog::Log(LogLevel::Error, std::string("Load cache file error: ") + e.what());
            }
        }
    }
    if (flag) {
        ProgressState();
        return;
    }
    Send(InfoOf(kind).request);
}

void HomeLoader::RequestPlayerData(TCMMsgId request, bool isLoaded) {
    if (isLoaded) {
        ProgressState();
        return;
    }
    Send(request);
}

void HomeLoader::Send(TCMMsgId request) {
    _requests.push_back(request);
    _cliMgr.SendMasterData(ClientMasterMessages::Empty(request));
}

void HomeLoader::ApplyCatalogue(ClientManager& m, CatalogueKind kind, const JsonNode& document) {
    static const JsonNode kEmpty = JsonNode::array();
    auto arrIt = document.is_object() ? document.find("arr") : document.end();
    // A document that is not an object or lacks "arr" is applied as an empty list instead of
    // failing.
    const JsonNode& arr = document.is_object() && arrIt != document.end() ? *arrIt : kEmpty;
    switch (kind) {
        case CatalogueKind::Item:
            ItemBase::JsonToDic(arr, m._itemDic);
            break;
        case CatalogueKind::ShopItem:
            TCDataFactory::JsonToProdShopItemDic(arr, m._itemDic, m._shopItemDic, m.Clock());
            // Free items are rebuilt from the whole shop dictionary, so none stays from an earlier
            // catalogue. An offer with price type None giving items 5 and 9 adds both ids; a
            // priced offer adds nothing.
            m._freeItemDic.clear();
            for (const auto& [id, offer] : m._shopItemDic) {
                if (!offer || offer->_priceType != PriceType::None) continue;
                for (const ChaItem& item : offer->_obtain._chaItems)
                    if (item._item) m._freeItemDic[item.GetId()] = item._item;
            }
            break;
        case CatalogueKind::Skill:
            m._skillProvider.Load(arr, m._itemDic, m.Clock());
            break;
        case CatalogueKind::Quest:
            Quest::JsonToDic(arr, m._itemDic, m._questDic, m.Clock());
            break;
    }
}

bool HomeLoader::HandleMessage(TCMMsgId id, TeskByte& reader) {
    // Catalogue replies are matched through the table, so they need no case in the switch below.
    for (const CatalogueInfo& info : kCatalogues) {
        if (info.reply != id) continue;
        HandleCatalogueReply(info.kind, reader);
        return true;
    }
    switch (id) {
        case TCMMsgId::CHA_DATA_CONT:
            HandleChaData(reader);
            return true;
        case TCMMsgId::CHA_EFF_CONT:
        case TCMMsgId::CHA_ITEM_CONT:
        case TCMMsgId::CHA_SKILL_CONT:
        case TCMMsgId::CHA_QUEST_CONT:
        case TCMMsgId::CHA_RELA_CONT:
            HandleChaList(id, reader);
            return true;
        default:
            return false;
    }
}

void HomeLoader::HandleCatalogueReply(CatalogueKind kind, TeskByte& reader) {
    auto document = TeskJson::TryParse(reader.ReadUTF8String());
    if (!document || !document->is_object())
        throw std::runtime_error("a catalogue reply that is not a JSON object");
    // Applied before the flag is set and the file written, so a document that throws here is
    // neither marked as loaded nor cached. The result of the write is ignored: a failed one does
    // not hold up the load.
    ApplyCatalogue(_cliMgr, kind, *document);
    FlagOf(kind) = true;
    _cache.Write(kind, *document, CatalogueCache::VersionOf(_cliMgr._metadataNode, kind));
    ProgressState();
}

void HomeLoader::HandleChaData(TeskByte& reader) {
    ClientPlayerData& p = _cliMgr._playerData;
    // The fields must be read in exactly this order. They go into locals first, so a read that
    // throws part way leaves the player's data unchanged.
    std::string token = reader.ReadUTF8String();
    const uint32_t id = reader.ReadUInt();
    const auto type = static_cast<UserType>(reader.ReadByte());
    std::string name = reader.ReadUTF8String();
    auto ccy = Currency::CreateFromByteData(reader);
    auto stats = ChaStats::CreateFromByteData(reader);
    p._gameToken = std::move(token);
    p._id = id;
    p._type = type;
    p._name = std::move(name);
    p._ccy = ccy ? *ccy : Currency();
    p._stats = stats ? *stats : ChaStats();
    _cliMgr._loadData._isPlayerDataLoad = true;
    ProgressState();
}

void HomeLoader::HandleChaList(TCMMsgId id, TeskByte& reader) {
    auto node = TeskJson::TryParse(reader.ReadUTF8String());
    if (!node || !node->is_array()) throw std::runtime_error("a player list that is not a JSON array");
    ClientPlayerData& p = _cliMgr._playerData;
    ClientLoadData& d = _cliMgr._loadData;
    switch (id) {
        case TCMMsgId::CHA_EFF_CONT:
            ChaEffect::JsonToDic(*node, p._chaEffDic, _cliMgr.Clock());
            d._isChaEffLoad = true;
            break;
        case TCMMsgId::CHA_ITEM_CONT:
            ChaItem::JsonToDic(*node, _cliMgr._itemDic, p._chaItemDic, _cliMgr.Clock());
            d._isChaItemLoad = true;
            break;
        case TCMMsgId::CHA_SKILL_CONT:
            ChaSkill::JsonToDic(*node, _cliMgr._skillProvider, p._chaSkillDic, _cliMgr.Clock());
            d._isChaSkillLoad = true;
            break;
        case TCMMsgId::CHA_QUEST_CONT:
            ChaQuest::JsonToDic(*node, _cliMgr._questDic, p._chaQuestDic);
            d._isChaQuestLoad = true;
            break;
        // Stands for CHA_RELA_CONT, as HandleMessage passes on only five ids. Another id added
        // there needs its own case here, or its list would be read as relations.
        default:
            ClientChaRelation::JsonToDic(*node, p._chaRelaDic);
            d._isChaRelaLoad = true;
            break;
    }
    ProgressState();
}
