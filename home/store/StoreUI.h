#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/items/ItemEnums.h"
#include "data/items/ShopItem.h"
#include "home/store/StoreTile.h"
#include "platform/engine/object/TrackedObject.h"

class ClientManager;
class HomeScene;
class TeskByte;
namespace platform {
class GameObject;
class ListView;
}  // namespace platform

// The store panel: the shop catalogue on three tabs (general store, chess
// sets, boards), one tile per offer with its picture, price and holding;
// buying for coins or gems, using a held command item and choosing the set
// and the board.
class StoreUI {
public:
    static constexpr int64_t UPDATE_TIME_TEXT_INTERVAL_MS = 30000;
    static constexpr const char* kNoneId = "0";

    void Init(platform::GameObject& root, HomeScene& scene, ClientManager& manager);
    void ShowUI(bool isShow);
    // Saves the choices (the panel was closed).
    void OnHidden();
    // Ignores None and the open tab.
    void SetTab(ShopType shopType);
    void RefreshUI();
    void BuyShopItem(const ShopItem& offer);
    void RequestBuyShopItem(uint32_t shopItemId);
    void HandleShopBuyItemRes(TeskByte& reader);
    // The tile's use or select button.
    void OnUse(uint32_t shopItemId);
    void SelectChessSet(const std::shared_ptr<const ShopItem>& offer);
    void SelectModelItem(ModelItemType modelType, const std::shared_ptr<const ShopItem>& offer);
    void InternalUpdate(int64_t appTimeMs);

    ShopType GetShopType() const { return _shopType; }
    bool IsBuyPending() const { return _isBuyPending; }
    // The ids of the open tab's tiles in order ("0" is the none tile).
    const std::vector<std::string>& GetTileIds() const { return _tileIds; }
    StoreTileView ViewOf(const std::string& id) const;
    platform::GameObject* GetGameObject() const { return _root.Get(); }

private:
    void BindTile(platform::GameObject& row, const std::string& id);
    std::shared_ptr<const ShopItem> OfferOf(const std::string& id) const;
    bool IsListed(const ShopItem& offer) const;
    void ShowFail(const std::string& sid);

    HomeScene* _scene = nullptr;
    ClientManager* _cliMgr = nullptr;
    platform::ObjectRef<platform::GameObject> _root;
    platform::ObjectRef<platform::ListView> _list;
    std::set<const platform::GameObject*> _wiredRows;
    std::vector<std::string> _tileIds;
    ShopType _shopType = ShopType::None;
    bool _isBuyPending = false;
    int64_t _nextTimeTextUpdate = -1;
};
