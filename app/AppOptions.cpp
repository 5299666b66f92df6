/*
 * Turns the command line into an AppOptions. CLI11 writes most flags straight into the option
 * fields during the parse. Flags that need translating, such as --mode, --side and --silent, land
 * in locals first and are carried over once the parse has succeeded. Defaults are in place before
 * parsing, so a flag that is absent leaves its default alone. Rules about combinations of flags
 * are checked after the parse, and each refusal sets exitCode and returns no options.
 */
#include "app/AppOptions.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

using namespace platform;

namespace {

// The packaged resources: next to the program when installed, else the
// source tree's folder (the build directory is below it).
std::string DefaultResourcesPath(const char* argv0) {
    std::error_code error;
    // On Linux this link names the running program, whatever the working directory or argv[0].
    // When it can't be read, argv[0] is resolved against the current directory instead.
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    if (error) exe = std::filesystem::absolute(argv0, error);
    // Climbs from the program's folder and takes the first level that has resources/Lang. For
    // /src/build/app/thaichess it tries /src/build/app, then /src/build, then /src. Asking for
    // Lang as well passes over an unrelated folder that happens to be called resources.
    for (std::filesystem::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (std::filesystem::is_directory(dir / "resources" / "Lang", error))
            return (dir / "resources").string();
        // The root is its own parent, so for an absolute path the parent never becomes empty;
        // without this break the loop would not end at "/".
        if (dir == dir.parent_path()) break;
    }
#ifdef THAICHESS_RESOURCES_DIR
    return THAICHESS_RESOURCES_DIR;
#else
    return "resources";
#endif
}

}  // namespace

std::optional<AppOptions> ParseAppOptions(int argc, char** argv, int& exitCode) {
    AppOptions options;
    // Has to come before the parse, or it would overwrite a path given with --resources.
    options.sdl.resourcesPath = DefaultResourcesPath(argc > 0 ? argv[0] : "thaichess");
    bool software = false;
    bool silent = false;
    std::string mode;
    // 0 means that --side was not given, since the range check admits only 1 and 2. It is cast to
    // the play side as it is further down.
    int side = 0;
    std::string aiPlayer;

    CLI::App app{"Thai chess (makruk).", "thaichess"};
    app.add_option("--scene", options.scene, "Scene to open first (Login, Home, Test)");
    app.add_option("--screenshot", options.screenshotPath,
                   "Render until the scene has settled, save the window as PNG at this path and exit");
    // The file check makes a missing script a parse error, reported before a window or an engine
    // exists.
    app.add_option(
           "--script", options.scriptPath,
           "Run this script of UI actions once the scene has settled, then exit (1 at a failing line)")
        ->check(CLI::ExistingFile);
    app.add_flag("--headless", options.headless, "Run without a window (with --script; no screenshots)");
    app.add_option("--settle-timeout", options.settleTimeoutSeconds,
                   "Seconds to wait for the scene to settle")
        ->check(CLI::PositiveNumber);
    app.add_option("--width", options.sdl.width, "Window width in pixels")->check(CLI::Range(320, 8192));
    app.add_option("--height", options.sdl.height, "Window height in pixels")->check(CLI::Range(240, 8192));
    app.add_option("--resources", options.sdl.resourcesPath, "Folder of the packaged resources")
        ->check(CLI::ExistingDirectory);
    app.add_option("--data-dir", options.sdl.persistentDataPath,
                   "Folder for settings, logs and caches (default: the XDG data folder)");
    app.add_flag("--software", software, "Use SDL's software renderer");
    app.add_flag("--hidden", options.sdl.hidden, "Do not show the window (with --screenshot)");
    app.add_flag("--silent", silent, "Play no sound");
    app.add_option("--mode", mode,
                   "Play scene: against the computer (ai) or two people on one device (local)")
        ->check(CLI::IsMember({"ai", "local"}));
    app.add_option("--side", side, "Play scene: the person's side, 1 or 2 (default 1)")
        ->check(CLI::Range(1, 2));
    app.add_option("--minutes", options.play.minutes, "Play scene: think time per side (default 10)")
        ->check(CLI::Range(1, 600));
    app.add_option("--ai-player", aiPlayer, "Play scene: the computer also plays these sides (1, 2 or both)")
        ->check(CLI::IsMember({"none", "1", "2", "both"}));
    app.add_flag("--exit-on-end", options.play.isExitOnEnd, "Play scene: quit once the game has ended");
    // The online developer entry.
    bool online = false;
    // The online flags fill this entry whether or not --online is given, but it is copied into the
    // options only with --online. A lone --room therefore has no effect.
    PlaySceneOnlineEntry entry;
    app.add_flag("--online", online,
                 "Play scene: join a room on a host (with --host-port, --room, --player-id, --token)");
    app.add_option("--host-addr", entry.hostAddr, "Online: the host's address (default 127.0.0.1)");
    app.add_option("--host-port", entry.hostPort, "Online: the host's port")->check(CLI::Range(1, 65535));
    app.add_option("--room", entry.roomId, "Online: the room id");
    app.add_option("--player-id", entry.playerId, "Online: this player's id");
    app.add_option("--name", entry.name, "Online: this player's name");
    app.add_option("--token", entry.token, "Online: this player's game token");
    app.add_flag("--viewer", entry.isViewer, "Online: join as a viewer");
    app.add_option("--device-id", options.deviceId,
                   "Log in with this device identifier instead of the machine's (a second window as "
                   "another player; give it its own --data-dir)")
        ->check([](const std::string& id) -> std::string {
            if (id.empty() || id.size() > 128) return "the device id has 1 to 128 characters";
            // Accepts the bytes 0x21 to 0x7e, that is "!" to "~". A space (0x20), control
            // characters and the bytes of non-ASCII UTF-8 text are refused.
            for (unsigned char c : id) {
                if (c < 0x21 || c > 0x7e) return "the device id is printable ASCII without spaces";
            }
            // For CLI11 an empty string means the value is valid; other text is the error to show.
            return "";
        });
    bool noServers = false;
    app.add_flag("--no-embedded-servers", noServers,
                 "Never start the reference servers in this process (only connect to running ones)");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Asking for help arrives here as an exception too. CLI11 prints the help or the error and
        // returns the matching status, which is 0 for help.
        exitCode = app.exit(e);
        return std::nullopt;
    }
    if (options.headless && options.scriptPath.empty()) {
        std::cerr << "thaichess: --headless needs --script\n";
        exitCode = 2;
        return std::nullopt;
    }
    if (online) {
        // Zero and the empty string count as not given, so an explicit --room 0 is refused just
        // like a missing one.
        if (entry.hostPort == 0 || entry.roomId == 0 || entry.playerId == 0 || entry.token.empty()) {
            std::cerr << "thaichess: --online needs --host-port, --room, --player-id and --token\n";
            exitCode = 2;
            return std::nullopt;
        }
        if (!mode.empty()) {
            std::cerr << "thaichess: --online and --mode exclude each other\n";
            exitCode = 2;
            return std::nullopt;
        }
        options.play.online = entry;
    }
    // The parse let through only "ai" and "local", so whatever is not "ai" here is "local".
    // Without --mode the field keeps its own default.
    if (!mode.empty()) options.play.mode = mode == "ai" ? ThaiChessPlayMode::AI : ThaiChessPlayMode::Local;
    options.play.side = static_cast<ThaiChessPlaySide>(side);
    // Both "none" and an absent flag fall through to None.
    options.play.aiPlayer = aiPlayer == "both" ? ThaiChessAIPlayer::Both
                            : aiPlayer == "1"  ? ThaiChessAIPlayer::Player1
                            : aiPlayer == "2"  ? ThaiChessAIPlayer::Player2
                                               : ThaiChessAIPlayer::None;
    if (software) options.sdl.renderer = SdlRendererKind::Software;
    options.sdl.audio = !silent;
    options.isEmbeddedServers = !noServers;
    return options;
}
