#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/quests/ChaQuest.h"
#include "data/quests/Quest.h"
#include "platform/engine/object/TrackedObject.h"

class ClientManager;
class HomeScene;
class TeskByte;
namespace platform {
class GameObject;
class ListView;
}  // namespace platform

// What one quest row shows.
struct QuestRowView {
    std::string title;
    std::string rewardImg;  // "sh_coin", "sh_gem" or ""
    std::string rewardText;
    std::string countText;
    bool showCheck = false;
    bool showGet = false;
    bool showGo = false;
};

// The daily quests with their progress; a complete quest's reward is
// claimed from its row.
class QuestUI {
public:
    void Init(platform::GameObject& root, HomeScene& scene, ClientManager& manager);
    void ShowUI(bool isShow);
    // Rebuilds the list (first showing, and whenever the quests change).
    void UpdateUI();
    void RequestChaQuestClaim(uint32_t questId);
    void HandleChaQuestClaimRes(TeskByte& reader);

    // A row's texts and buttons, from the quest and the player's progress
    // (null when the player has none).
    static QuestRowView BuildRow(const Quest& quest, const ChaQuest* progress,
                                 const std::function<std::string(const std::string&)>& translate);
    // Only DailyReset quests are listed, in catalogue order.
    static std::vector<uint32_t> ListedQuests(const QuestDic& questDic);

    const std::vector<std::string>& GetRowIds() const { return _rowIds; }
    platform::GameObject* GetGameObject() const { return _root.Get(); }

private:
    void BindRow(platform::GameObject& row, const std::string& id);

    HomeScene* _scene = nullptr;
    ClientManager* _cliMgr = nullptr;
    platform::ObjectRef<platform::GameObject> _root;
    platform::ObjectRef<platform::ListView> _list;
    std::set<const platform::GameObject*> _wiredRows;
    std::vector<std::string> _rowIds;
    bool _isFirstShow = true;
    uint32_t _pendingQuestId = 0;
};
