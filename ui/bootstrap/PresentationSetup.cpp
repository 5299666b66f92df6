/*
 * Prepares an engine for the game's user interface: Install sets up the toolkit, then passes the
 * engine's component registry to RegisterComponents, which adds the game's own component types to
 * it.
 */
#include "ui/bootstrap/PresentationSetup.h"

#include "platform/engine/core/Engine.h"
#include "platform/engine/scene/ComponentRegistry.h"
#include "platform/ui/UiToolkit.h"
#include "ui/bootstrap/ThaiChessOption.h"
#include "ui/helpers/ButtonClose.h"
#include "ui/helpers/PingPongColorText.h"
#include "ui/helpers/TeskUuiBtHighlight.h"
#include "ui/helpers/TeskUuiBtImage.h"
#include "ui/helpers/TeskUuiSelectEvent.h"
#include "ui/window/ScreenChangeNotifier.h"
#include "ui/window/TeskAutoScaleBg.h"
#include "ui/window/WindowManager.h"

using namespace platform;

void PresentationSetup::Install(Engine& engine) {
    UiToolkit::Install(engine);
    RegisterComponents(engine.GetComponentRegistry());
}

void PresentationSetup::RegisterComponents(ComponentRegistry& registry) {
    // Layouts and templates refer to a component by this string, not by its C++ type. When a class
    // is renamed, the string has to stay as it is, or the data that names it has to change too.
    registry.Register<TeskUuiBtHighlight>("TeskUuiBtHighlight");
    registry.Register<TeskUuiBtImage>("TeskUuiBtImage");
    registry.Register<TeskUuiSelectEvent>("TeskUuiSelectEvent");
    registry.Register<ButtonClose>("ButtonClose");
    registry.Register<PingPongColorText>("PingPongColorText");
    registry.Register<ScreenChangeNotifier>("ScreenChangeNotifier");
    registry.Register<TeskAutoScaleBg>("TeskAutoScaleBg");
    registry.Register<WindowManager>("WindowManager");
    registry.Register<ThaiChessOption>("ThaiChessOption");
}
