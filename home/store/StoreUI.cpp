/*
 * Runs the store panel: its tabs, tiles, purchases and choices. RefreshUI filters the catalogue
 * into _tileIds and hands them to the list view, whose binder is BindTile; BindTile draws what
 * StoreTile::Build returns through ViewOf. A purchase goes out through BuyShopItem and its answer
 * comes back in HandleShopBuyItemRes, with _isBuyPending holding off refreshes in between. Init
 * must run before the panel is shown, since the other methods use the client manager and scene it
 * stores.
 */
#include "home/store/StoreUI.h"

#include "client/ClientManager.h"
#include "framework/encoding/TeskByte.h"
#include "framework/lang/TeskLang.h"
#include "framework/lang/TeskPref.h"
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

namespace {

struct TabInfo {
    const char* path;
    const char* sid;
    ShopType type;
};
// Init wires these tabs and RefreshUI colours them, so a tab added here gets both; the paths must
// match the scene's objects.
constexpr TabInfo kTabs[] = {
    {"Dialog/ContentPanel/Tabs/StoreTabBt", "SID_STORE", ShopType::General},
    {"Dialog/ContentPanel/Tabs/ChessSetTabBt", "SID_CHESS_SET", ShopType::ChessSet},
    {"Dialog/ContentPanel/Tabs/BoardTabBt", "SID_BOARD", ShopType::Board},
};

constexpr Color kTabOn{0.85f, 0.62f, 0.2f, 1.0f};
constexpr Color kTabOff{0.35f, 0.24f, 0.13f, 1.0f};

std::shared_ptr<Sprite> SpriteOf(const std::string& name) {
    ImageManager* images = ImageManager::Instance();
    return images && !name.empty() ? images->GetSprite(name) : nullptr;
}

void SetText(GameObject& row, const char* path, const std::string& text) {
    if (Text* t = Bind<Text>(row, path)) t->SetText(text);
}

void SetShown(GameObject& row, const char* path, bool isShown) {
    if (GameObject* object = BindObject(row, path)) object->SetActive(isShown);
}

}  // namespace

// The scene and manager are kept as plain pointers and used from button handlers, so both must
// outlive the panel's use.
void StoreUI::Init(GameObject& root, HomeScene& scene, ClientManager& manager) {
    _root = &root;
    _scene = &scene;
    _cliMgr = &manager;
    Transform& tf = root.GetTransform();
    TeskUui::InitText(tf, "Dialog/TitlePanel/Title/Text", "SID_STORE");
    TeskUui::InitButton(
        tf, "Dialog/CloseBt",
        [this] {
            if (GameObject* object = _root.Get()) _scene->ClosePanel(*object);
        },
        "");
    for (const TabInfo& tab : kTabs) {
        const ShopType type = tab.type;
        TeskUui::InitButton(
            tf, tab.path, [this, type] { SetTab(type); }, tab.sid);
    }
    _list = Bind<ListView>(root, "Dialog/ContentPanel/Grid/Viewport/Content");
    if (ListView* list = _list.Get())
        list->SetBinder([this](GameObject& row, const std::string& id) { BindTile(row, id); });
    root.SetActive(false);
}

// The first opening goes through SetTab, as no tab is set yet; later ones call RefreshUI directly,
// because SetTab ignores a tab that is already open.
void StoreUI::ShowUI(bool isShow) {
    if (GameObject* root = _root.Get()) root->SetActive(isShow);
    if (!isShow) {
        OnHidden();
        return;
    }
    if (_shopType == ShopType::None)
        SetTab(ShopType::General);
    else
        RefreshUI();
    _nextTimeTextUpdate = _cliMgr->GetAppTimeMs() + UPDATE_TIME_TEXT_INTERVAL_MS;
}

// The choices reach the disk at once: a phone may end the game before the
// next scene change writes the preferences.
void StoreUI::OnHidden() {
    // The choices must be in the preferences before Save writes them out.
    _cliMgr->_playerSel.SaveToPrefs();
    try {
        TeskPref::Save();
    } catch (const std::exception& e) {
        TeskLog::Log(LogLevel::Error, std::string("[StoreUI]	pref save failed: ") + e.what());
    }
}

void StoreUI::SetTab(ShopType shopType) {
    if (shopType == ShopType::None || shopType == _shopType) return;
    _shopType = shopType;
    RefreshUI();
}

bool StoreUI::IsListed(const ShopItem& offer) const {
    if (offer._type != _shopType) return false;
    if (_cliMgr->_clientType == ClientType::Ios && offer._priceType == PriceType::Gem) {
        // The iOS rules for gem offers look at the first unit granted. With no unit, or a type
        // ordered before Date, the offer's own disable flag decides; with a date or duration, a
        // beta version leaves it out. The < test relies on the order of UnitType.
        const Unit* first = offer.GetFirstObtainUnit();
        if ((!first || first->_type < UnitType::Date) &&
            (offer._disableFlag & static_cast<int32_t>(ClientType::Ios)))
            return false;
        if (first && (first->_type == UnitType::Date || Unit::IsDuration(first->_type)) &&
            _cliMgr->IsBetaVersion())
            return false;
    }
    return !ViewOf(std::to_string(offer._id)).isHidden;
}

void StoreUI::RefreshUI() {
    if (_isBuyPending || _shopType == ShopType::None) return;
    if (GameObject* root = _root.Get()) {
        for (const TabInfo& tab : kTabs)
            if (Image* image = BindOptional<Image>(*root, tab.path))
                image->SetColor(tab.type == _shopType ? kTabOn : kTabOff);
    }
    _tileIds.clear();
    // The none tile comes first and lets the player go back to no choice; the general tab has no
    // choice to clear.
    if (_shopType == ShopType::ChessSet || _shopType == ShopType::Board) _tileIds.emplace_back(kNoneId);
    for (const auto& [id, offer] : _cliMgr->_shopItemDic)
        if (offer && IsListed(*offer)) _tileIds.push_back(std::to_string(id));
    if (ListView* list = _list.Get()) {
        // Every tile is bound again: holdings and choices change together.
        list->SetItems(_tileIds);
        list->RefreshAll();
    }
}

// An id that is no number, or too large for stoul, gives null just like the none tile, so callers
// must be ready for null.
std::shared_ptr<const ShopItem> StoreUI::OfferOf(const std::string& id) const {
    if (id == kNoneId) return nullptr;
    try {
        return ShopItem::Find(_cliMgr->_shopItemDic, static_cast<uint32_t>(std::stoul(id)));
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The view is built for the open tab at the moment of the call, so an id from another tab would be
// judged against the wrong choices.
StoreTileView StoreUI::ViewOf(const std::string& id) const {
    StoreTileContext context{_cliMgr->_playerData, _cliMgr->_playerSel, _cliMgr->Clock().UtcNowTick(),
                             [](const std::string& sid) { return TeskLang::Translate(sid); },
                             [](const std::string& name) { return SpriteOf(name) != nullptr; }};
    return StoreTile::Build(_shopType, OfferOf(id), context);
}

void StoreUI::BindTile(GameObject& row, const std::string& id) {
    // A row can be bound many times, but its click handlers are added on the first binding; adding
    // them each time would make one click run several handlers.
    if (_wiredRows.insert(&row).second) {
        ObjectRef<GameObject> rowRef(&row);
        if (Button* buy = Bind<Button>(row, "BuyBt"))
            buy->OnClick().Add([this, rowRef] {
                // The id is read from the row's name at the click, since a reused row may show
                // another offer by then. The none tile finds no offer and buys nothing.
                if (GameObject* r = rowRef.Get())
                    if (auto offer = OfferOf(r->GetName())) BuyShopItem(*offer);
            });
        if (Button* use = Bind<Button>(row, "UseBt"))
            use->OnClick().Add([this, rowRef] {
                if (GameObject* r = rowRef.Get()) {
                    try {
                        // The none tile passes 0, which OnUse takes as clearing the choice.
                        OnUse(static_cast<uint32_t>(std::stoul(r->GetName())));
                    } catch (const std::exception&) {
                    }
                }
            });
    }
    const StoreTileView v = ViewOf(id);
    SetText(row, "TitleTxt", v.title);
    SetText(row, "RemainTxt", v.remainText);
    SetShown(row, "RemainTxt", !v.remainText.empty());
    if (Image* picture = Bind<Image>(row, "Picture")) picture->SetSprite(SpriteOf(v.img));
    SetShown(row, "BuyBt", v.showBuy);
    if (v.showBuy) {
        SetText(row, "BuyBt/Text", TeskLang::Translate("SID_BUY"));
        SetText(row, "BuyBt/PriceTxt", v.priceText);
        if (Image* icon = Bind<Image>(row, "BuyBt/PriceIcon")) icon->SetSprite(SpriteOf(v.priceImg));
    }
    SetShown(row, "UseBt", v.showUse);
    SetText(row, "UseBt/Text", TeskLang::Translate(v.useSid));
    SetShown(row, "CheckMark", v.showCheck);
}

void StoreUI::ShowFail(const std::string& sid) {
    const std::string text = TeskLang::Translate(sid);
    TeskLog::Log(LogLevel::Test, "[Popup]\tSID_FAIL\t" + text);
    _cliMgr->_onPopup.Raise("SID_FAIL", text);
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowOkPopup(TeskLang::Translate("SID_FAIL"), text);
}

// Compares the price with the balance held here before asking: 100 gems cover a price of 100,
// while 99 bring the failure popup. Offers priced in neither coins nor gems are ignored.
void StoreUI::BuyShopItem(const ShopItem& offer) {
    const Currency& ccy = _cliMgr->_playerData._ccy;
    if (offer._priceType == PriceType::Gem) {
        if (offer._price > ccy._gem) return ShowFail("SID_GEM_NOT_ENOUGH");
    } else if (offer._priceType == PriceType::Coin) {
        if (offer._price > ccy._coin) return ShowFail("SID_COIN_NOT_ENOUGH");
    } else {
        return;
    }
    RequestBuyShopItem(offer._id);
}

void StoreUI::RequestBuyShopItem(uint32_t shopItemId) {
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowBlockScreen(TeskLang::Translate("SID_BUYING"), false);
    TeskLog::Log(LogLevel::Test, "RequestBuyShopItem:" + std::to_string(shopItemId));
    // Set before the request goes out, so no refresh rebuilds the tiles until the answer arrives.
    _isBuyPending = true;
    _cliMgr->SendMasterData(HomeMessages::IdRequest(TCMMsgId::BUY_SHOP_ITEM_REQ, shopItemId));
}

void StoreUI::HandleShopBuyItemRes(TeskByte& reader) {
    // Cleared first, because RefreshUI does nothing while it is set.
    _isBuyPending = false;
    if (PopupManager* popups = PopupManager::Instance()) popups->HideBlockScreen();
    const uint8_t result = reader.ReadByte();
    // Results 0 and 1 both refresh the tiles; anything higher shows the failure popup.
    if (result <= 1) {
        RefreshUI();
        return;
    }
    ShowFail("SID_CANNOT_BUY_ITEM");
}

void StoreUI::OnUse(uint32_t shopItemId) {
    auto offer = shopItemId == 0 ? nullptr : ShopItem::Find(_cliMgr->_shopItemDic, shopItemId);
    // An unknown id must stop here: a null offer further down would clear the player's choice.
    if (shopItemId != 0 && !offer) return;
    switch (_shopType) {
        case ShopType::ChessSet:
            SelectChessSet(offer);
            break;
        case ShopType::General:
            // Just the first item of the offer is used, even if it grants more.
            if (offer && !offer->_obtain._chaItems.empty()) _scene->UseItem(offer->_obtain._chaItems.front());
            break;
        default:
            SelectModelItem(StoreTile::ShopTypeToModelType(_shopType), offer);
            break;
    }
    RefreshUI();
}

void StoreUI::SelectChessSet(const std::shared_ptr<const ShopItem>& offer) {
    _cliMgr->_playerSel._selChessSet = offer;
}

void StoreUI::SelectModelItem(ModelItemType modelType, const std::shared_ptr<const ShopItem>& offer) {
    auto& dic = _cliMgr->_playerSel._selModelItemDic;
    if (!offer) {
        dic.erase(modelType);
        return;
    }
    dic[modelType] = offer;
}

void StoreUI::InternalUpdate(int64_t now) {
    // The deadline stays negative until the first opening, so nothing runs before then. At 100000
    // the next pass is set for 130000, even if the panel turns out to be hidden.
    if (_nextTimeTextUpdate < 0 || now < _nextTimeTextUpdate) return;
    _nextTimeTextUpdate = now + UPDATE_TIME_TEXT_INTERVAL_MS;
    GameObject* root = _root.Get();
    if (!root || !root->IsActiveSelf()) return;
    ListView* list = _list.Get();
    if (!list) return;
    // The days left on a dated holding change with the clock alone, so just those tiles are drawn
    // again.
    for (const std::string& id : _tileIds)
        if (ViewOf(id).unit._type == UnitType::Date) list->Refresh(id);
}
