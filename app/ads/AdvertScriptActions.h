#pragma once

namespace platform {
class ScriptRunner;
}  // namespace platform

// Script actions that ask the client's advertisement manager for an advert
// the way the game does, so scripted runs can look at the advert overlay:
//   advert-load video|image|reward
//   advert-show video|image|reward
// ("wait-shown Canvas/AdOverlay" waits for it; its button closes it).
class AdvertScriptActions {
public:
    static void Register(platform::ScriptRunner& runner);
};
