#pragma once

namespace platform {
class Engine;
class ScriptRunner;
}  // namespace platform

// The developer entry of the lobby for scripts (thaichess --script):
// "lobby online|ai|local|quick|private|rooms|rooms-private" attaches the
// lobby's panels to the current scene's canvas and opens that one.
namespace LobbyScriptActions {
void Register(platform::Engine& engine, platform::ScriptRunner& runner);
}
