/*
 * Takes a button through cooldown, ready and waiting for an ad. SetChaSkill starts from disabled,
 * and InternalUpdate polls CalcIsReady until the cooldown has run out and the skill is valid. A
 * click asks the player first; Yes either shows the ad at once or sets _loadAdTimeout, which
 * InternalUpdate then watches. The ad's callback sends the skill use and disables the button.
 * Attach must come first, since the skill, cooldown and click steps use _cliMgr without testing
 * it.
 */
#include "home/reward/RewardAdButton.h"

#include "client/ClientManager.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskText.h"
#include "framework/util/TeskDateTime.h"
#include "home/main/HomeText.h"
#include "home/scene/HomeMessages.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Image.h"
#include "platform/ui/graphic/Text.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

void RewardAdButton::Attach(GameObject& root, ClientManager& manager) {
    _cliMgr = &manager;
    _root = &root;
    _button = Bind<Button>(root, "");
    _image = Bind<Image>(root, "Icon");
    _timeTxt = Bind<Text>(root, "TimeTxt");
    _testTxt = Bind<Text>(root, "TestTxt");
    if (Button* button = _button.Get()) button->OnClick().Add([this] { OnClick(); });
    if (Text* test = _testTxt.Get()) {
        test->SetText("TEST");
        test->GetGameObject().SetActive(manager._adsMgr.IsTestAd());
    }
}

void RewardAdButton::SetEnable(bool isEnable) {
    _isEnabled = isEnable;
    if (Button* button = _button.Get()) button->SetInteractable(isEnable);
    if (Image* image = _image.Get()) {
        Color color = image->GetColor();
        color.a = isEnable ? 1.0f : 0.5f;
        image->SetColor(color);
    }
}

void RewardAdButton::SetChaSkill(const ChaSkill* chaSkill) {
    // Both flags are cleared first, so a new skill has to pass CalcIsReady before the button can
    // be pressed.
    _isReady = false;
    SetEnable(false);
    if (!chaSkill) {
        _chaSkill.reset();
        if (GameObject* root = _root.Get()) root->SetActive(false);
        // Without a skill there is nothing to wait for; marking it ready keeps InternalUpdate from
        // polling a hidden button.
        _isReady = true;
        return;
    }
    _chaSkill = *chaSkill;
    if (GameObject* root = _root.Get()) root->SetActive(true);
    if (_chaSkill->_unit.CheckValid(_cliMgr->Clock())) SetCdTime(_chaSkill->_endCdTick);
    CalcIsReady();
}

void RewardAdButton::SetCdTime(int64_t endCdTick) {
    if (endCdTick <= _cliMgr->Clock().UtcNowTick()) {
        StopCdTime();
        return;
    }
    _endCdTick = endCdTick;
    if (Text* text = _timeTxt.Get()) text->GetGameObject().SetActive(true);
    UpdateCdTime();
}

void RewardAdButton::StopCdTime() {
    // -1 stands for no cooldown; UpdateCdTime and CalcIsReady both test the sign.
    _endCdTick = -1;
    if (Text* text = _timeTxt.Get()) text->GetGameObject().SetActive(false);
}

void RewardAdButton::UpdateCdTime() {
    if (_endCdTick < 0) return;
    // Integer division drops the part second: 90.5 seconds left is passed on as 90, and the last
    // part second as 0.
    const int64_t left = (_endCdTick - _cliMgr->Clock().UtcNowTick()) / TeskDateTime::TicksPerSecond;
    if (Text* text = _timeTxt.Get()) text->SetText(HomeText::CooldownText(left));
    if (_endCdTick <= _cliMgr->Clock().UtcNowTick()) StopCdTime();
}

void RewardAdButton::CalcIsReady() {
    if (!_chaSkill) return;
    if (_endCdTick >= 0) {
        UpdateCdTime();
        // UpdateCdTime may just have ended the cooldown, so this second test lets the skill become
        // ready in the same pass.
        if (_endCdTick >= 0) return;
    }
    _isReady = _chaSkill->_unit.CheckValid(_cliMgr->Clock());
    if (_isReady) SetEnable(true);
}

bool RewardAdButton::InternalUpdate(int64_t appTime) {
    if (appTime < _lastTime) return false;
    // Holds the next due time: after a pass at 5000, calls before 6000 return false.
    _lastTime = appTime + UPDATE_INTERVAL;
    if (!_isReady) CalcIsReady();
    if (_loadAdTimeout >= 0) {
        if (_cliMgr->_adsMgr.IsAdReady(TeskAdType::Reward)) {
            _loadAdTimeout = -1;
            if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
            ShowRewardAd();
        } else if (_loadAdTimeout - appTime < UPDATE_INTERVAL) {
            // Gives up once less than one interval is left, because the next pass would come after
            // the deadline. With a deadline of 15000, a pass at 14000 still waits and one at 14001
            // stops.
            _loadAdTimeout = -1;
            if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
            ShowFail();
        }
    }
    return true;
}

void RewardAdButton::OnClick() {
    if (!_chaSkill || !_chaSkill->IsCanUse(_cliMgr->Clock())) return;
    AdsManager& ads = _cliMgr->_adsMgr;
    // Requested before the question is shown, so the ad can load while the player decides.
    ads.LoadAd(TeskAdType::Reward);
    int64_t coins = 0;
    if (_chaSkill->_skill && _chaSkill->_skill->GetObtain()._ccy)
        coins = _chaSkill->_skill->GetObtain()._ccy->_coin;
    const std::string desc = TeskText::Format("{0} {1} {2}", TeskLang::Translate("SID_VIDEO_AD_RECV"), coins,
                                              TeskLang::Translate("SID_COINS"));
    _cliMgr->_onPopup.Raise("SID_VIDEO_AD", desc);
    PopupManager* popups = PopupManager::Instance();
    if (!popups) return;
    popups->ShowYesNoPopup(TeskLang::Translate("SID_VIDEO_AD"), desc,
                           [this](TeskSelect select, const std::any&) {
                               if (select != TeskSelect::Yes) return;
                               if (_cliMgr->_adsMgr.IsAdReady(TeskAdType::Reward)) {
                                   ShowRewardAd();
                                   return;
                               }
                               // InternalUpdate compares this with the time it is given, so both
                               // must come from the same clock.
                               _loadAdTimeout = _cliMgr->GetAppTimeMs() + LOADAD_TIMEOUT;
                               if (PopupManager* p = PopupManager::Instance())
                                   p->ShowBlockScreen(TeskLang::Translate("SID_LOADING"), false);
                           });
}

void RewardAdButton::ShowRewardAd() {
    const bool isShown = _cliMgr->_adsMgr.Show(
        TeskAdType::Reward, [this](TeskAdType adType, TeskAdId adId) { OnViewAdFin(adType, adId); });
    if (!isShown) ShowFail();
}

void RewardAdButton::OnViewAdFin(TeskAdType adType, TeskAdId adId) {
    _cliMgr->SendMasterData(
        HomeMessages::IdRequest(TCMMsgId::USE_SKILL, static_cast<uint32_t>(SkillId::CoinVideo)));
    _cliMgr->SendViewAd(adType, adId);
    // _isReady stays true, so polling does not enable the button again; the next SetChaSkill
    // restarts the check.
    SetEnable(false);
}

void RewardAdButton::ShowFail() {
    const std::string text = TeskLang::Translate("SID_CANNOT_VIEW_AD");
    _cliMgr->_onPopup.Raise("SID_FAIL", text);
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowOkPopup(TeskLang::Translate("SID_FAIL"), text);
}
