/*
 * Runs the game in one of three ways after reading the options: a script, a screenshot, or the
 * normal loop until the player quits. A script wins when a screenshot path is given as well. The
 * exit status is 2 for an unknown scene, 3 when SDL is unavailable and 1 for other failures.
 */
#include <exception>
#include <iostream>
#include <memory>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "app/SceneCatalog.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "tools/embedded/ReferenceServers.h"

using namespace platform;

namespace {

std::string KnownScenes() {
    std::string names;
    // Joins the names with a separator before all but the first: "Login, Home, Play, Test".
    for (const std::string& name : SceneCatalog::GetSceneNames()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

}  // namespace

// libdbus, which SDL opens for its desktop services, keeps memory until the
// process ends; SDL 2.26 never shuts it down. The leak checker is told so.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

int main(int argc, char** argv) {
    int exitCode = 0;
    const auto options = ParseAppOptions(argc, argv, exitCode);
    if (!options) return exitCode;
    try {
        PlaySceneOptions play = options->play;
        // Nothing answering at the configured loopback addresses: the client
        // starts the reference servers itself.
        play.managerOptions.embeddedServers = std::make_shared<ReferenceServers>();
        play.managerOptions.deviceId = options->deviceId;
        // GameApp can't be copied, so the two kinds are built on the heap and share one owner.
        std::unique_ptr<GameApp> owned =
            options->headless ? std::make_unique<GameApp>(GameApp::HeadlessFrom(options->sdl), play)
                              : std::make_unique<GameApp>(options->sdl, play);
        GameApp& app = *owned;
        if (!app.LoadScene(options->scene)) {
            std::cerr << "thaichess: unknown scene \"" << options->scene << "\" (known: " << KnownScenes()
                      << ")\n";
            return 2;
        }
        // LoadScene only asked for the scene, and no frame has run yet. The client manager is thus
        // created with these options before a scene's controllers start.
        app.StartClient(options->isEmbeddedServers, options->deviceId);
        if (!options->scriptPath.empty()) {
            // Failing to settle is only a warning here; the status comes from the script.
            if (!app.RunUntilSettled(options->settleTimeoutSeconds)) {
                std::cerr << "thaichess: the scene did not settle within " << options->settleTimeoutSeconds
                          << " s; the script starts anyway\n";
            }
            return app.RunScript(options->scriptPath, std::cerr);
        }
        if (options->screenshotPath.empty()) {
            app.Run();
            return 0;
        }
        if (!app.RunUntilSettled(options->settleTimeoutSeconds)) {
            std::cerr << "thaichess: the scene did not settle within " << options->settleTimeoutSeconds
                      << " s; saving the picture as it is\n";
            // The picture is still saved, but the status tells the caller that it may show an
            // unfinished scene.
            exitCode = 1;
        }
        std::string error;
        if (!app.SaveScreenshot(options->screenshotPath, error)) {
            std::cerr << "thaichess: cannot save " << options->screenshotPath << ": " << error << "\n";
            return 1;
        }
        // Still 0 unless the wait above failed.
        return exitCode;
    } catch (const SdlUnavailableError& e) {
        std::cerr << "thaichess: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "thaichess: " << e.what() << "\n";
        return 1;
    }
}
