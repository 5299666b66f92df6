/*
 * Finds the popup canvas and builds an AdOverlay on it. A false return means nothing was shown and
 * onClosed will not be called.
 */
#include "client/ads/overlay/AdOverlayPresenter.h"

#include "client/ads/overlay/AdOverlay.h"
#include "framework/log/TeskLog.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/scene/Scene.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

bool AdOverlayPresenter::Present(const AdPresentation& ad, ClosedCallback onClosed) {
    GameObject* canvas = _engine->FindObject(PopupManager::kCanvasName);
    // The lookup goes by name, so a canvas belonging to a scene other than the active one is
    // refused too.
    if (!canvas || &canvas->GetScene() != &_engine->GetActiveScene()) {
        TeskLog::Log(LogLevel::Error, "AdOverlay: no scene canvas to show the advertisement on");
        return false;
    }
    return AdOverlay::Create(*canvas, ad, std::move(onClosed)) != nullptr;
}
