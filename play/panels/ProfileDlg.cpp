/*
 * Creates the profile window from a template under the canvas and fills it with a player's name
 * and statistics. Init must succeed before the rest has an effect, since SetText and Show do
 * nothing without the window object. Opening and closing go through the panel stack helper, so the
 * back key and the close button both end in OnClose. InternalDestroy is the owner's call to remove
 * the window.
 */
#include "play/panels/ProfileDlg.h"

#include "framework/lang/TeskLang.h"
#include "framework/util/TeskNetNumber.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/Bind.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/resource/Template.h"
#include "platform/ui/graphic/Text.h"
#include "play/panels/PanelBind.h"
#include "play/panels/PlayPanelText.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

namespace {

constexpr const char* kContent = "Dialog/ContentPanel/";

}  // namespace

bool ProfileDlg::Init(GameObject& canvas, std::function<void()> closeCb) {
    _closeCb = std::move(closeCb);
    const auto tpl = TeskResource::GetAsset<Template>(kTemplatePath, true);
    if (!tpl) return false;
    Engine& engine = canvas.GetEngine();
    GameObject* gobj = engine.Instantiate(*tpl, &canvas);
    if (!gobj) return false;
    _gobj = gobj;
    PanelBind::Text(*gobj, "Dialog/TitlePanel/Title/Text", "SID_PROFILE");
    PanelBind::Button(
        *gobj, "Dialog/CloseBt", [this] { OnClose(); }, "");
    // Created hidden; it appears only through Show(true).
    gobj->SetActive(false);
    return true;
}

void ProfileDlg::SetText(const std::string& path, const std::string& text) {
    GameObject* gobj = _gobj.Get();
    // The text is looked up by path on every call, so no reference per line is kept.
    if (Text* shown = gobj ? Bind<Text>(*gobj, kContent + path) : nullptr) shown->SetText(text);
}

void ProfileDlg::UpdateUI(const std::string& name, const ChaStats& stats) {
    SetText("NameTxt", name);
    SetText("PointTxt", PlayPanelText::FormatStat(TeskLang::Translate("SID_POINT"),
                                                  TeskNetNumber::ToInt<int64_t>(stats._point)));
    // Games played are wins, losses and draws; leaves are not added. Widening the first term makes
    // the whole sum 64-bit. For example, 5 wins, 3 losses and 2 draws give 10.
    SetText("PlayTxt", PlayPanelText::FormatStat(TeskLang::Translate("SID_PLAY"),
                                                 int64_t{stats._win} + stats._lose + stats._draw));
    SetText("WinTxt", PlayPanelText::FormatStat(TeskLang::Translate("SID_WIN"), stats._win));
    SetText("LoseTxt", PlayPanelText::FormatStat(TeskLang::Translate("SID_LOSE"), stats._lose));
    SetText("DrawTxt", PlayPanelText::FormatStat(TeskLang::Translate("SID_DRAW"), stats._draw));
    SetText("LeaveTxt", PlayPanelText::FormatStat(TeskLang::Translate("SID_LEAVE"), stats._leave));
}

void ProfileDlg::OnClose() {
    // Hiding comes first, so the callback runs with the window already closed. Hide mutes the
    // stack's close notice meanwhile, which keeps OnClose from running a second time.
    Show(false);
    if (_closeCb) _closeCb();
}

void ProfileDlg::Show(bool isShow) {
    _stacked.Show(_gobj.Get(), isShow, [this] { OnClose(); });
}

void ProfileDlg::InternalDestroy() {
    if (_isDestroy) return;
    // The flag makes repeated calls harmless and is not cleared here. Once the reference is reset,
    // later SetText and Show calls find no window and do nothing.
    _isDestroy = true;
    if (GameObject* gobj = _gobj.Get()) gobj->Destroy();
    _gobj.Reset();
}
