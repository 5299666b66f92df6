#pragma once

// Which catalogues and player records the home scene has loaded.
struct ClientLoadData {
    bool _isItemLoad = false;
    bool _isShopItemLoad = false;
    bool _isSkillLoad = false;
    bool _isQuestLoad = false;
    bool _isPlayerDataLoad = false;
    bool _isChaEffLoad = false;
    bool _isChaItemLoad = false;
    bool _isChaSkillLoad = false;
    bool _isChaQuestLoad = false;
    bool _isChaRelaLoad = false;

    void Clear() { *this = ClientLoadData{}; }
    // The player records only; the catalogues stay loaded.
    void ClearCha() {
        _isPlayerDataLoad = _isChaEffLoad = _isChaItemLoad = _isChaSkillLoad = _isChaQuestLoad =
            _isChaRelaLoad = false;
    }
};
