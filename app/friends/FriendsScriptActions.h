#pragma once

namespace platform {
class Engine;
class ScriptRunner;
}  // namespace platform

// The script action that opens the friends panel over the canvas of
// whatever scene is open, on a tab or the one it had:
//   friends [friends|request|block]
// (a developer entry; the lobby's friends button opens it for players).
class FriendsScriptActions {
public:
    static void Register(platform::Engine& engine, platform::ScriptRunner& runner);
};
