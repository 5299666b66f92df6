/*
 * Pages through the room's viewer map and rebuilds the visible rows from it. Attach ties the
 * window to its object and must come before Init, which binds the paging controls and the list.
 * Opening, refreshing and paging all lead to UpdatePage, which clamps the page index, sets the
 * buttons and refills the list. The map is held by pointer and read anew each time, so no copy of
 * the viewers is kept here.
 */
#include "play/panels/PlayRoomUi.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/graphic/Text.h"
#include "play/panels/PanelBind.h"

using namespace platform;

PlayRoomUi::Page PlayRoomUi::CalcPage(size_t viewerCount, int32_t pageInd) {
    Page page;
    // With 45 viewers the last index is 2, and that page starts at 40 and holds 5. The cap of
    // INT32_MAX - 1 keeps the page count, one higher, within int32_t.
    const auto lastPage = static_cast<int32_t>(std::min<size_t>(viewerCount / ITEM_PER_PAGE, INT32_MAX - 1));
    page.pageCount = lastPage + 1;
    page.pageInd = std::clamp(pageInd, 0, lastPage);
    page.first = static_cast<size_t>(page.pageInd) * ITEM_PER_PAGE;
    // The test comes before the subtraction because both values are unsigned: on the empty last
    // page of 40 viewers, first is 40 and the count is 0.
    page.count = page.first < viewerCount ? std::min<size_t>(ITEM_PER_PAGE, viewerCount - page.first) : 0;
    page.isShowNext = page.pageInd < lastPage;
    page.isShowPrev = page.pageInd > 0;
    return page;
}

void PlayRoomUi::Attach(GameObject& gobj) {
    _gobj = &gobj;
    PanelBind::Text(gobj, "Dialog/TitlePanel/Title/Text", "SID_VIEWER");
    PanelBind::Button(
        gobj, "Dialog/CloseBt", [this] { OnClose(); }, "");
    gobj.SetActive(false);
}

void PlayRoomUi::Init(const ClientRoomChaInfoDic& rchaInfoDic, Actions actions) {
    _rchaInfoDic = &rchaInfoDic;
    _actions = std::move(actions);
    GameObject* gobj = _gobj.Get();
    if (!gobj) return;
    if (GameObject* pagePanel = BindObject(*gobj, "Dialog/ContentPanel/PagePanel")) {
        _pagePanelTf = pagePanel;
        _prevPageBt = PanelBind::Button(
            *pagePanel, "PrevBt", [this] { PrevPage(); }, "");
        _nextPageBt = PanelBind::Button(
            *pagePanel, "NextBt", [this] { NextPage(); }, "");
        for (auto [button, label] : {std::pair{_prevPageBt.Get(), "<"}, std::pair{_nextPageBt.Get(), ">"}}) {
            if (!button) continue;
            if (Text* text = BindOptional<Text>(button->GetGameObject(), "Text")) text->SetText(label);
        }
        _pageTxt = Bind<Text>(*pagePanel, "PageTxt");
    }
    if (GameObject* list = BindObject(*gobj, "Dialog/ContentPanel/RoomChaListView"))
        _rchaListView.Init(*this, *list);
}

void PlayRoomUi::Show(bool isShow) {
    // Show returns true only when the window was opened, so closing it does not rebuild the rows.
    if (_stacked.Show(_gobj.Get(), isShow, [this] { OnClose(); })) UpdatePage();
}

void PlayRoomUi::UpdateUi() {
    if (IsShown()) UpdatePage();
}

void PlayRoomUi::NextPage() {
    // The index may step out of range here; UpdatePage clamps it and stores the result.
    ++_pageInd;
    UpdatePage();
}

void PlayRoomUi::PrevPage() {
    --_pageInd;
    UpdatePage();
}

void PlayRoomUi::UpdatePage() {
    const size_t count = _rchaInfoDic ? _rchaInfoDic->size() : 0;
    const Page page = CalcPage(count, _pageInd);
    // Storing the clamped index also covers a shrinking room: on page 2 of 45 viewers, a drop to
    // 15 brings the window back to page 0.
    _pageInd = page.pageInd;
    _pageCount = page.pageCount;
    if (Button* next = _nextPageBt.Get()) next->GetGameObject().SetActive(page.isShowNext);
    if (Button* prev = _prevPageBt.Get()) prev->GetGameObject().SetActive(page.isShowPrev);
    // Indexes start at 0, but the page number shown starts at 1.
    if (Text* text = _pageTxt.Get()) text->SetText(std::to_string(_pageInd + 1));
    _rchaListView.Clear();
    if (!_rchaInfoDic || page.count == 0) return;
    auto it = _rchaInfoDic->begin();
    std::advance(it, static_cast<std::ptrdiff_t>(page.first));
    // Rows are added with the size update off, and the content size is then computed once after
    // the loop.
    for (size_t i = 0; i < page.count && it != _rchaInfoDic->end(); ++i, ++it)
        _rchaListView.Add(it->second, false);
    _rchaListView.UpdateContentSize();
}

void PlayRoomUi::Add(const ClientRoomChaInfo& rchaInfo, bool isUpdateContentSize) {
    if (rchaInfo._type != RoomChaType::Viewer) return;
    // Goes straight to the list view; the page index and the paging buttons stay as they are until
    // the next UpdatePage.
    _rchaListView.Add(rchaInfo, isUpdateContentSize);
}

void PlayRoomUi::Remove(const ClientRoomChaInfo& rchaInfo) {
    if (rchaInfo._type != RoomChaType::Viewer) return;
    _rchaListView.Remove(rchaInfo);
}

bool PlayRoomUi::IsShowKick() const {
    return _actions.isShowKick && _actions.isShowKick();
}

void PlayRoomUi::OnKick(const ClientRoomChaInfo& rchaInfo) {
    // Asked again at the moment of the kick, since the answer may have changed after the row was
    // drawn. An unset isShowKick counts as no.
    if (!IsShowKick()) return;
    if (_actions.onKick) _actions.onKick(rchaInfo);
}
