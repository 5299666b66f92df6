#pragma once

#include <optional>
#include <string>

#include "platform/sdl/SdlOptions.h"
#include "play/scene/PlaySceneOptions.h"

// What the game client was asked to do on its command line.
struct AppOptions {
    // The scene to load first.
    std::string scene = "Login";
    // With a path: render until the scene has settled, save the window's
    // picture there as PNG and exit.
    std::string screenshotPath;
    // Give up waiting for the scene to settle after this many seconds.
    double settleTimeoutSeconds = 15.0;
    // With a path: once the scene has settled, run this script of UI
    // actions (ScriptRunner) and exit with 0, or 1 at the first failing line.
    std::string scriptPath;
    // Run without a window on the headless backend (with --script).
    bool headless = false;
    // Start the reference servers in this process when nothing answers at
    // the configured loopback addresses.
    bool isEmbeddedServers = true;
    // The device identifier the client logs in with instead of the
    // machine's ("" = the machine's): a guest account belongs to a device,
    // so two windows on one machine with their own ids (and data folders)
    // log in as two players.
    std::string deviceId;
    platform::SdlOptions sdl;
    // The developer entry of the play scene: --mode, --side, --minutes,
    // --ai-player and --exit-on-end.
    PlaySceneOptions play;
};

// Reads the command line. Returns the options, or none after printing help
// or an error; `exitCode` then holds the status to exit with.
std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode);
