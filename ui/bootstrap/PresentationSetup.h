#pragma once

namespace platform {
class ComponentRegistry;
class Engine;
}  // namespace platform

// Sets an engine up for the game's presentation: the UI toolkit (its
// component types and event system) and the component types of this
// subsystem that scene layouts and templates name. The application calls it
// before it loads the first scene; the bootstrap calls it again, which does
// no harm.
class PresentationSetup {
public:
    static void Install(platform::Engine& engine);
    // "TeskUuiBtHighlight", "TeskUuiBtImage", "TeskUuiSelectEvent",
    // "ButtonClose", "PingPongColorText", "ScreenChangeNotifier",
    // "TeskAutoScaleBg", "WindowManager", "ThaiChessOption".
    static void RegisterComponents(platform::ComponentRegistry& registry);
};
