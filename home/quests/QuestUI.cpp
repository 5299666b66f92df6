/*
 * Lists the daily quests and lets the player claim finished ones. UpdateUI turns the listed quests
 * into row ids, and the list calls BindRow to fill each row from the view that BuildRow works out.
 * A click on the get button sends a claim and blocks the screen until HandleChaQuestClaimRes reads
 * the answer. The claimed quest's id is kept in _pendingQuestId between the two, so that the right
 * row can be refreshed.
 */
#include "home/quests/QuestUI.h"

#include "client/ClientManager.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/log/TeskLog.h"
#include "home/scene/HomeMessages.h"
#include "home/scene/HomeScene.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "platform/ui/list/ListView.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/PopupManager.h"
#include "ui/resource/ImageManager.h"

using namespace platform;

QuestRowView QuestUI::BuildRow(const Quest& quest, const ChaQuest* progress,
                               const std::function<std::string(const std::string&)>& tr) {
    QuestRowView v;
    // The title's string id is built from the quest id, so quest 12 looks up "Q_12".
    v.title = tr(TeskText::Format("Q_{0}", quest._id));
    if (quest._obtain._ccy) {
        const Currency& ccy = *quest._obtain._ccy;
        // A row has room for one reward: coins come before gems, so a quest giving both shows the
        // coins only.
        if (ccy._coin > 0) {
            v.rewardImg = "sh_coin";
            v.rewardText = std::to_string(ccy._coin);
        } else if (ccy._gem > 0) {
            v.rewardImg = "sh_gem";
            v.rewardText = std::to_string(ccy._gem);
        }
    }
    if (!progress) return v;
    // A count is shown only for a quest with a single condition, such as "3/5"; with several, the
    // text stays empty. Progress without any condition entries counts as 0.
    if (quest._conds.size() == 1) {
        const int32_t reached = progress->_conds.empty() ? 0 : progress->_conds.front()._count;
        v.countText = TeskText::Format("{0}/{1}", reached, quest._conds.front()._count);
    }
    // The check mark and the get button exclude each other: the button needs an unclaimed quest,
    // the mark a claimed one. PerDo quests get neither, as the button is limited to the Complete
    // claim type.
    v.showCheck = progress->IsClaimed() && quest._claimType != ClaimType::PerDo;
    v.showGet =
        progress->IsChaQuestComplete() && quest._claimType == ClaimType::Complete && !progress->IsClaimed();
    return v;
}

std::vector<uint32_t> QuestUI::ListedQuests(const QuestDic& questDic) {
    std::vector<uint32_t> ids;
    // Empty catalogue entries are skipped here, so the type check never reads through a null
    // quest.
    for (const auto& [id, quest] : questDic)
        if (quest && quest->_type == QuestType::DailyReset) ids.push_back(id);
    return ids;
}

void QuestUI::Init(GameObject& root, HomeScene& scene, ClientManager& manager) {
    _root = &root;
    _scene = &scene;
    _cliMgr = &manager;
    Transform& tf = root.GetTransform();
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_REWARD");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt",
        [this] {
            if (GameObject* object = _root.Get()) _scene->ClosePanel(*object);
        },
        "");
    _list = Bind<ListView>(root, "Dialog/ContentPanel/List/Viewport/Content");
    if (ListView* list = _list.Get())
        list->SetBinder([this](GameObject& row, const std::string& id) { BindRow(row, id); });
    root.SetActive(false);
}

void QuestUI::ShowUI(bool isShow) {
    if (GameObject* root = _root.Get()) root->SetActive(isShow);
    // Only the first showing builds the list. Later showings keep the existing rows, so whoever
    // changes the quests or the progress has to call UpdateUI.
    if (isShow && _isFirstShow) {
        _isFirstShow = false;
        UpdateUI();
    }
}

void QuestUI::UpdateUI() {
    _rowIds.clear();
    for (uint32_t id : ListedQuests(_cliMgr->_questDic)) _rowIds.push_back(std::to_string(id));
    if (ListView* list = _list.Get()) {
        list->SetItems(_rowIds);
        list->RefreshAll();
    }
}

void QuestUI::BindRow(GameObject& row, const std::string& id) {
    // Rows are reused for different quests, so each gets its click handler once; adding it on
    // every bind would send several claims for one click. The handler reads the quest id from the
    // row's name at the click, so that name must hold the id of the quest currently shown.
    if (_wiredRows.insert(&row).second) {
        ObjectRef<GameObject> rowRef(&row);
        if (Button* get = Bind<Button>(row, "GetBt"))
            get->OnClick().Add([this, rowRef] {
                if (GameObject* r = rowRef.Get()) {
                    try {
                        // A name that isn't a number makes stoul throw; the click is then ignored.
                        RequestChaQuestClaim(static_cast<uint32_t>(std::stoul(r->GetName())));
                    } catch (const std::exception&) {
                    }
                }
            });
    }
    uint32_t questId = 0;
    try {
        questId = static_cast<uint32_t>(std::stoul(id));
    } catch (const std::exception&) {
        return;
    }
    auto questIt = _cliMgr->_questDic.find(questId);
    // A quest that has left the catalogue leaves the row's contents untouched.
    if (questIt == _cliMgr->_questDic.end() || !questIt->second) return;
    const auto& progressDic = _cliMgr->_playerData._chaQuestDic;
    auto progressIt = progressDic.find(questId);
    const QuestRowView v =
        BuildRow(*questIt->second, progressIt == progressDic.end() ? nullptr : &progressIt->second,
                 [](const std::string& sid) { return TeskLang::Translate(sid); });
    if (Text* t = Bind<Text>(row, "TitleTxt")) t->SetText(v.title);
    if (Text* t = Bind<Text>(row, "CountTxt")) t->SetText(v.countText);
    if (Text* t = Bind<Text>(row, "RewardTxt")) t->SetText(v.rewardText);
    if (GameObject* icon = BindObject(row, "RewardIcon")) {
        // The icon is switched off for a row without a reward, so a reused row doesn't keep
        // showing the previous quest's picture.
        icon->SetActive(!v.rewardImg.empty());
        if (Image* image = icon->GetComponent<Image>();
            image && ImageManager::Instance() && !v.rewardImg.empty())
            image->SetSprite(ImageManager::Instance()->GetSprite(v.rewardImg));
    }
    if (GameObject* check = BindObject(row, "CheckMark")) check->SetActive(v.showCheck);
    if (GameObject* get = BindObject(row, "GetBt")) get->SetActive(v.showGet);
    if (Text* t = Bind<Text>(row, "GetBt/Text")) t->SetText(TeskLang::Translate("SID_GET"));
    if (GameObject* go = BindObject(row, "GoBt")) go->SetActive(v.showGo);
}

void QuestUI::RequestChaQuestClaim(uint32_t questId) {
    // Stored before sending because the answer handler reads only a result byte, not the quest it
    // belongs to.
    _pendingQuestId = questId;
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowBlockScreen(TeskLang::Translate("SID_CLAIMING"), false);
    _cliMgr->SendMasterData(HomeMessages::IdRequest(TCMMsgId::CHA_QUEST_CLAIM_REQ, questId));
}

void QuestUI::HandleChaQuestClaimRes(TeskByte& reader) {
    // Comes before the result is looked at, so the screen is unblocked after a refusal as well.
    if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
    const uint8_t result = reader.ReadByte();
    const uint32_t pending = _pendingQuestId;
    _pendingQuestId = 0;
    // Results 0 and 1 both count as success. The refresh binds the row again from the player data,
    // so the claim shows only if the progress there has already been updated. A pending id of 0
    // means there is no row to refresh.
    if (result <= 1) {
        if (ListView* list = _list.Get(); list && pending) list->Refresh(std::to_string(pending));
        return;
    }
    const std::string text = TeskLang::Translate("SID_CLAIM_FAIL");
    _cliMgr->_onPopup.Raise("SID_FAIL", text);
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowOkPopup(TeskLang::Translate("SID_FAIL"), text);
}
