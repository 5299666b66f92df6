#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "app/GameApp.h"
#include "client/ClientManager.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "tools/loginshots/LoginWalk.h"

// thaichess-login-shots --data-dir DIR --out DIR [--lang th]: the game client
// with its embedded servers, from the given (fresh) data folder.
int main(int argc, char** argv) {
    SdlOptions sdl;
    sdl.width = 1280;
    sdl.height = 720;
    std::string out = "login-shots";
    std::string lang = "en";
    bool silent = false;
    CLI::App cli{"Walks the login to the home scene and saves a picture of each step.",
                 "thaichess-login-shots"};
    cli.add_option("--data-dir", sdl.persistentDataPath, "Data folder of the client (use a fresh one)")
        ->required();
    cli.add_option("--out", out, "Folder for the pictures");
    cli.add_option("--lang", lang, "Language of the client")->check(CLI::IsMember({"en", "th"}));
    cli.add_option("--resources", sdl.resourcesPath, "Folder of the packaged resources");
    cli.add_flag("--silent", silent, "Play no sound");
    CLI11_PARSE(cli, argc, argv);
    if (sdl.resourcesPath.empty()) sdl.resourcesPath = THAICHESS_LOGINSHOTS_RESOURCES_DIR;
    sdl.audio = !silent;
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
