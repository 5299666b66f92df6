#pragma once

#include <cstdint>
#include <functional>

#include "data/player/ClientRoomChaInfo.h"
#include "platform/engine/object/TrackedObject.h"
#include "play/panels/PlayPanelStack.h"
#include "play/panels/RoomChaListView.h"
#include "ui/helpers/DlgBase.h"

namespace platform {
class Button;
class GameObject;
class Text;
}  // namespace platform

// The room's viewer list window: the viewers a page of 20 at a time, with a
// kick button on each row for a room player.
class PlayRoomUi : public DlgBase {
public:
    static constexpr int32_t ITEM_PER_PAGE = 20;

    struct Actions {
        // Whether the local client is a room player (who may kick).
        std::function<bool()> isShowKick;
        std::function<void(const ClientRoomChaInfo&)> onKick;
    };

    // Which viewers a page shows and which paging buttons it offers. The
    // last page index is count / 20, so a count that is a multiple of 20
    // ends with an empty page.
    struct Page {
        int32_t pageInd = 0;
        int32_t pageCount = 1;
        size_t first = 0;
        size_t count = 0;
        bool isShowPrev = false;
        bool isShowNext = false;
    };
    static Page CalcPage(size_t viewerCount, int32_t pageInd);

    void Attach(platform::GameObject& gobj);
    // `rchaInfoDic` is the join record's viewer map; it must outlive the window.
    void Init(const ClientRoomChaInfoDic& rchaInfoDic, Actions actions);
    void Show(bool isShow) override;
    // Refreshes the page (when shown).
    void UpdateUi();
    void Add(const ClientRoomChaInfo& rchaInfo, bool isUpdateContentSize);
    void Remove(const ClientRoomChaInfo& rchaInfo);
    bool IsShowKick() const;
    void OnKick(const ClientRoomChaInfo& rchaInfo);

    int32_t GetPageInd() const { return _pageInd; }
    int32_t GetPageCount() const { return _pageCount; }
    RoomChaListView& GetListView() { return _rchaListView; }
    void NextPage();
    void PrevPage();

private:
    void UpdatePage();

    const ClientRoomChaInfoDic* _rchaInfoDic = nullptr;
    Actions _actions;
    PlayPanelStack _stacked;
    RoomChaListView _rchaListView;
    int32_t _pageInd = 0;
    int32_t _pageCount = 1;
    platform::ObjectRef<platform::GameObject> _pagePanelTf;
    platform::ObjectRef<platform::Button> _prevPageBt;
    platform::ObjectRef<platform::Button> _nextPageBt;
    platform::ObjectRef<platform::Text> _pageTxt;
};
