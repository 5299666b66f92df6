/*
 * Builds popups, block screens and fades under the canvas of the active scene. Nearly everything
 * goes through SceneCanvas, which caches the canvas and prepares one hidden, shared block screen
 * when it adopts a new one. Popups are instantiated from templates loaded at start, while extra
 * block screens are created on request and tracked in a set. Unloading a scene drops the cached
 * references, and the next use looks for a canvas again.
 */
#include "ui/popup/PopupManager.h"

#include <algorithm>

#include "framework/log/TeskLog.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/scene/SceneLoader.h"
#include "ui/helpers/TeskUui.h"
#include "ui/popup/TeskScreenClrFade.h"
#include "ui/resource/TeskResource.h"

using namespace platform;

void PopupManager::OnSingletonAwake() {
    _garudaFont = TeskResource::GetAsset<Font>(kFontPath, false);
    if (!_garudaFont)
        TeskLog::Log(LogLevel::Warning, "PopupManager: no font Font/Garuda, the default font is used");
    // A template that fails to load is not reported here but in CreatePopup, when its popup is
    // asked for.
    _popupWaitPf = TeskResource::GetAsset<Template>(kPopupWaitPath, false);
    _popupOkPf = TeskResource::GetAsset<Template>(kPopupOkPath, false);
    _popupYesNoPf = TeskResource::GetAsset<Template>(kPopupYesNoPath, false);
    SceneLoader& loader = GetEngine().GetSceneLoader();
    _sceneLoadedId = loader.OnSceneLoaded().Add([this](Scene& scene) { OnSceneLoaded(scene); });
    _sceneUnloadedId = loader.OnSceneUnloaded().Add([this](Scene& scene) { OnSceneUnloaded(scene); });
    // Created by a scene that is already loaded: take its canvas now.
    SceneCanvas();
}

// The handlers capture this, so they must be removed before the manager goes; a later scene event
// would otherwise call into a destroyed object.
void PopupManager::OnSingletonDestroy() {
    SceneLoader& loader = GetEngine().GetSceneLoader();
    loader.OnSceneLoaded().Remove(_sceneLoadedId);
    loader.OnSceneUnloaded().Remove(_sceneUnloadedId);
}

// Returns the cached canvas while it is alive and otherwise searches by name. It may return
// nullptr, which callers have to handle.
GameObject* PopupManager::SceneCanvas() {
    if (GameObject* canvas = _canvas.Get(); canvas && !canvas->IsDestroyed()) return canvas;
    Engine& engine = GetEngine();
    GameObject* found = engine.FindObject(kCanvasName);
    // A canvas of the same name in another loaded scene is not accepted, as popups belong to the
    // active scene.
    if (!found || &found->GetScene() != &engine.GetActiveScene()) return nullptr;
    _canvas = found;
    // Relies on _canvas being set just above.
    InitBlockScreen();
    return found;
}

void PopupManager::OnSceneLoaded(Scene&) {
    SceneCanvas();
}

// Runs for whichever scene is unloaded. The references are only forgotten here, not destroyed.
void PopupManager::OnSceneUnloaded(Scene&) {
    _blockScr.Reset();
    _canvas.Reset();
    _blockScrSet.clear();
}

// Common path of all popup kinds; the path serves only for the messages. Callers get nullptr when
// the template, the canvas or the instance is missing.
TeskUuiPopup* PopupManager::CreatePopup(const std::shared_ptr<Template>& pf, const char* path,
                                        TeskUuiPopupParam param) {
    if (!pf) {
        GetEngine().ReportError(std::string("PopupManager: missing template ") + path);
        return nullptr;
    }
    GameObject* canvas = SceneCanvas();
    if (!canvas) {
        TeskLog::Log(LogLevel::Error, std::string("PopupManager: no scene canvas for ") + path);
        return nullptr;
    }
    GameObject* root = GetEngine().Instantiate(*pf, canvas);
    if (!root) return nullptr;
    // The popup component is added in code, then Init receives the parameters before the caller
    // sees the popup.
    TeskUuiPopup& popup = root->AddComponent<TeskUuiPopup>();
    popup.Init(root->GetTransform(), std::move(param));
    return &popup;
}

namespace {

TeskUuiPopupParam MakeParam(const std::string& title, const std::string& desc, TeskUuiPopupCallback cb,
                            std::any cbObj) {
    TeskUuiPopupParam param;
    param._title = title;
    param._desc = desc;
    param._cb = std::move(cb);
    param._cbObj = std::move(cbObj);
    return param;
}

}  // namespace

TeskUuiPopup* PopupManager::ShowOkPopup(const std::string& title, const std::string& desc,
                                        TeskUuiPopupCallback cb, std::any cbObj) {
    TeskUuiPopupParam param = MakeParam(title, desc, std::move(cb), std::move(cbObj));
    // Only this overload sets the label of the button; the one taking a TeskUuiPopupParam passes
    // the caller's values on unchanged.
    param._yesSid = "SID_OK";
    return ShowOkPopup(std::move(param));
}

TeskUuiPopup* PopupManager::ShowOkPopup(TeskUuiPopupParam param) {
    return CreatePopup(_popupOkPf, kPopupOkPath, std::move(param));
}

TeskUuiPopup* PopupManager::ShowYesNoPopup(const std::string& title, const std::string& desc,
                                           TeskUuiPopupCallback cb, std::any cbObj) {
    return ShowYesNoPopup(MakeParam(title, desc, std::move(cb), std::move(cbObj)));
}

TeskUuiPopup* PopupManager::ShowYesNoPopup(TeskUuiPopupParam param) {
    return CreatePopup(_popupYesNoPf, kPopupYesNoPath, std::move(param));
}

TeskUuiPopup* PopupManager::ShowWaitPopup(const std::string& title, const std::string& desc,
                                          TeskUuiPopupCallback cb, std::any cbObj) {
    TeskUuiPopupParam param = MakeParam(title, desc, std::move(cb), std::move(cbObj));
    // Set only here; callers that pass their own TeskUuiPopupParam decide about blinking
    // themselves.
    param._isDescBlink = true;
    return ShowWaitPopup(std::move(param));
}

TeskUuiPopup* PopupManager::ShowWaitPopup(TeskUuiPopupParam param) {
    return CreatePopup(_popupWaitPf, kPopupWaitPath, std::move(param));
}

// Takes the caller's reference itself and empties it, so a second call does nothing.
void PopupManager::DestroyPopup(ObjectRef<TeskUuiPopup>& popup) {
    if (TeskUuiPopup* shown = popup.Get()) shown->DestroyPopup();
    popup.Reset();
}

void PopupManager::InitBlockScreen() {
    GameObject* canvas = _canvas.Get();
    if (!canvas) return;
    TeskUuiBlockScreen& blockScr = TeskUuiBlockScreen::Create(*canvas, _garudaFont);
    blockScr.Show(false);
    _blockScr = &blockScr;
}

void PopupManager::ShowBlockScreen(const std::string& text, bool isHideBg) {
    // Called for its side effect: if no canvas was cached yet, this adopts one and creates the
    // block screen used below.
    SceneCanvas();
    TeskUuiBlockScreen* blockScr = _blockScr.Get();
    if (!blockScr) return;
    blockScr->Setup(text, isHideBg);
    blockScr->Show(true);
    TeskUui::ClearUiFocus(GetEngine());
}

void PopupManager::HideBlockScreen() {
    if (TeskUuiBlockScreen* blockScr = _blockScr.Get()) blockScr->Show(false);
}

// Each call makes a separate screen, independent of the shared one that ShowBlockScreen and
// HideBlockScreen switch. The caller ends it with DestroyBlockScreen.
TeskUuiBlockScreen* PopupManager::CreateBlockScreen(const std::string& text) {
    GameObject* canvas = SceneCanvas();
    if (!canvas) return nullptr;
    TeskUuiBlockScreen& blockScr = TeskUuiBlockScreen::Create(*canvas, _garudaFont);
    blockScr.Setup(text, false);
    blockScr.Show(true);
    // Entries whose screen has died are cleared on each creation, so they do not pile up.
    std::erase_if(_blockScrSet, [](const ObjectRef<TeskUuiBlockScreen>& ref) { return !ref; });
    _blockScrSet.emplace_back(&blockScr);
    return &blockScr;
}

void PopupManager::DestroyBlockScreen(ObjectRef<TeskUuiBlockScreen>& blockScr) {
    TeskUuiBlockScreen* target = blockScr.Get();
    // With an empty reference this only clears dead entries, and nothing is destroyed.
    std::erase_if(_blockScrSet,
                  [&](const ObjectRef<TeskUuiBlockScreen>& ref) { return !ref || ref.Get() == target; });
    if (target) target->Destroy();
    blockScr.Reset();
}

// Leaves out the shared block screen, which is not in the set, and screens whose object is already
// marked destroyed though the reference still resolves.
size_t PopupManager::GetExtraBlockScreenCount() const {
    return static_cast<size_t>(std::count_if(
        _blockScrSet.begin(), _blockScrSet.end(),
        [](const ObjectRef<TeskUuiBlockScreen>& ref) { return ref && !ref->GetGameObject().IsDestroyed(); }));
}

TeskScreenClrFade* PopupManager::ShowBlackFade(std::function<void()> finCb) {
    GameObject* canvas = SceneCanvas();
    if (!canvas) {
        // The callback runs even without a canvas, before this method returns, so a caller that
        // continues its work there is not left waiting.
        if (finCb) finCb();
        return nullptr;
    }
    return &TeskScreenClrFade::Create(*canvas, Color::Black(), kBlackFadeSeconds, std::move(finCb));
}
