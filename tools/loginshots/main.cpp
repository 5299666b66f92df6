#include <CLI/CLI.hpp>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#include "app/GameApp.h"
#include "client/ClientManager.h"
#include "client/embedded/EmbeddedServers.h"
#include "framework/json/TeskJson.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "tools/loginshots/LoginWalk.h"

using namespace platform;

namespace {

// A free loopback port, so that walks running side by side (and a game
// already running) each get their own embedded servers.
int FreeWebPort() {
    std::mt19937 random(std::random_device{}());
    for (int tries = 0; tries < 200; ++tries) {
        const int port = 20000 + static_cast<int>(random() % 40000);
        if (LoopbackAddress::IsPortFree("127.0.0.1", port)) return port;
    }
    return 0;
}

// A data folder without a configuration gets one that points the client at
// its own loopback web port.
bool WriteConfig(const std::string& dataDir, int webPort) {
    const std::filesystem::path path = std::filesystem::path(dataDir) / "AppConfig.json";
    if (std::filesystem::exists(path)) return true;
    if (webPort == 0) webPort = FreeWebPort();
    if (webPort == 0) return false;
    JsonNode config = ClientManager::InitDefaultCliConfig();
    config["wserver"] = "http://127.0.0.1:" + std::to_string(webPort);
    // A walk signs up with the test captcha and picks its Google account in
    // the chooser.
    config["embeddedTestCaptcha"] = LoginWalk::kTestCaptcha;
    config["signInOutcome"] = "choose";
    std::filesystem::create_directories(dataDir);
    std::ofstream out(path);
    out << TeskJson::ToText(config);
    return static_cast<bool>(out);
}

}  // namespace

// thaichess-login-shots --data-dir DIR --out DIR [--lang th]: the game client
// with its embedded servers, from the given (fresh) data folder.
int main(int argc, char** argv) {
    SdlOptions sdl;
    sdl.width = 1280;
    sdl.height = 720;
    std::string out = "login-shots";
    std::string lang = "en";
    bool silent = false;
    int webPort = 0;
    bool software = false;
    CLI::App cli{"Walks the login to the home scene and saves a picture of each step.",
                 "thaichess-login-shots"};
    cli.add_option("--data-dir", sdl.persistentDataPath, "Data folder of the client (use a fresh one)")
        ->required();
    cli.add_option("--out", out, "Folder for the pictures");
    cli.add_option("--lang", lang, "Language of the client")->check(CLI::IsMember({"en", "th"}));
    cli.add_option("--resources", sdl.resourcesPath, "Folder of the packaged resources");
    cli.add_flag("--silent", silent, "Play no sound");
    cli.add_flag("--software", software, "Use SDL's software renderer");
    cli.add_option("--web-port", webPort, "Loopback web port of the embedded servers (0: a free one)");
    CLI11_PARSE(cli, argc, argv);
    if (sdl.resourcesPath.empty()) sdl.resourcesPath = THAICHESS_LOGINSHOTS_RESOURCES_DIR;
    sdl.audio = !silent;
    if (software) sdl.renderer = SdlRendererKind::Software;
    if (!WriteConfig(sdl.persistentDataPath, webPort)) {
        std::cerr << "thaichess-login-shots: cannot write the configuration in " << sdl.persistentDataPath
                  << "\n";
        return 1;
    }
    try {
        GameApp app(sdl);
        app.StartClient(true);
        ClientManager& manager = *ClientManager::Instance();
        manager._settingsData._lang = lang;
        manager.LoadLanguage();
        if (!app.LoadScene("Login")) return 1;
        LoginWalk walk(app, out, lang);
        if (!walk.Run()) {
            std::cerr << "thaichess-login-shots: " << walk.GetError() << "\n";
            return 1;
        }
        std::cout << "pictures in " << out << "\n";
        return 0;
    } catch (const SdlUnavailableError& e) {
        std::cerr << "thaichess-login-shots: " << e.what() << "\n";
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "thaichess-login-shots: " << e.what() << "\n";
        return 1;
    }
}
