#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/object/EngineEvent.h"
#include "platform/engine/object/PersistentSingleton.h"
#include "platform/engine/object/TrackedObject.h"
#include "platform/engine/resource/Font.h"
#include "platform/engine/resource/Template.h"
#include "ui/popup/TeskUuiBlockScreen.h"
#include "ui/popup/TeskUuiPopup.h"
#include "ui/popup/TeskUuiPopupParam.h"

namespace platform {
class Scene;
}  // namespace platform
class TeskScreenClrFade;

// The modal popups, block screens and the black fade of every scene. The
// popups and the fade go on top of the current scene's object "Canvas"; the
// scene's own block screen is built there, hidden, when the scene loads.
// Without a canvas in the scene nothing can be shown: the calls return
// nullptr (the fade runs its finish action at once so the caller's flow
// goes on).
class PopupManager : public platform::PersistentSingleton<PopupManager> {
public:
    static constexpr const char* kFontPath = "Font/Garuda";
    static constexpr const char* kPopupWaitPath = "UI/PopupWait";
    static constexpr const char* kPopupOkPath = "UI/PopupOk";
    static constexpr const char* kPopupYesNoPath = "UI/PopupYesNo";
    static constexpr const char* kCanvasName = "Canvas";
    static constexpr float kBlackFadeSeconds = 1.0f;

    // An OK popup; its yes label is "SID_OK".
    TeskUuiPopup* ShowOkPopup(const std::string& title, const std::string& desc, TeskUuiPopupCallback cb = {},
                              std::any cbObj = {});
    TeskUuiPopup* ShowOkPopup(TeskUuiPopupParam param);
    TeskUuiPopup* ShowYesNoPopup(const std::string& title, const std::string& desc,
                                 TeskUuiPopupCallback cb = {}, std::any cbObj = {});
    TeskUuiPopup* ShowYesNoPopup(TeskUuiPopupParam param);
    // A wait popup whose description blinks.
    TeskUuiPopup* ShowWaitPopup(const std::string& title, const std::string& desc,
                                TeskUuiPopupCallback cb = {}, std::any cbObj = {});
    TeskUuiPopup* ShowWaitPopup(TeskUuiPopupParam param);
    // Destroys the popup, if any, without an answer and clears the reference.
    static void DestroyPopup(platform::ObjectRef<TeskUuiPopup>& popup);

    // Sets up and shows the scene's block screen and clears the UI focus;
    // nothing when the scene has none.
    void ShowBlockScreen(const std::string& text, bool isHideBg);
    void HideBlockScreen();
    // An extra block screen, shown at once on the translucent backdrop.
    TeskUuiBlockScreen* CreateBlockScreen(const std::string& text);
    // Removes it from the extra block screens, destroys it, clears the reference.
    void DestroyBlockScreen(platform::ObjectRef<TeskUuiBlockScreen>& blockScr);
    // Creates the scene's hidden block screen (done on every scene load).
    void InitBlockScreen();
    // Opaque black over the scene canvas, fading out over one second.
    TeskScreenClrFade* ShowBlackFade(std::function<void()> finCb);

    TeskUuiBlockScreen* GetBlockScreen() const { return _blockScr.Get(); }
    platform::GameObject* GetCanvas() const { return _canvas.Get(); }
    size_t GetExtraBlockScreenCount() const;
    const std::shared_ptr<platform::Font>& GetFont() const { return _garudaFont; }

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;

private:
    TeskUuiPopup* CreatePopup(const std::shared_ptr<platform::Template>& pf, const char* path,
                              TeskUuiPopupParam param);
    // The current scene's canvas, looked up (and its block screen made) when
    // it is not known yet.
    platform::GameObject* SceneCanvas();
    void OnSceneLoaded(platform::Scene& scene);
    void OnSceneUnloaded(platform::Scene& scene);

    std::shared_ptr<platform::Font> _garudaFont;
    std::shared_ptr<platform::Template> _popupWaitPf;
    std::shared_ptr<platform::Template> _popupOkPf;
    std::shared_ptr<platform::Template> _popupYesNoPf;
    platform::ObjectRef<TeskUuiBlockScreen> _blockScr;
    platform::ObjectRef<platform::GameObject> _canvas;
    std::vector<platform::ObjectRef<TeskUuiBlockScreen>> _blockScrSet;
    platform::EngineEvent<platform::Scene&>::Id _sceneLoadedId = 0;
    platform::EngineEvent<platform::Scene&>::Id _sceneUnloadedId = 0;
};
