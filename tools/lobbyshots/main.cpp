// thaichess-lobby-shots --out DIR [--lang en|th]: the game client in a real
// window against reference servers started in this process (test hooks on,
// OS-assigned loopback ports), with a second player over the real protocol,
// and a picture of the play settings, the room list with the other player's
// waiting room, and that player's invitation.
#include <httplib.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>

#include "app/GameApp.h"
#include "client/ClientManager.h"
#include "client/master/ClientMasterMessages.h"
#include "framework/encoding/TeskByte.h"
#include "framework/encoding/TeskByteList.h"
#include "framework/json/TeskJson.h"
#include "home/lobby/LobbyMessages.h"
#include "home/lobby/LobbyService.h"
#include "home/lobby/LobbyUI.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/sdl/SdlUnavailableError.h"
#include "server/app/ServerRuntime.h"
#include "tools/lobbyshots/LobbyPeer.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

namespace {

// Drives the game frame by frame on the main thread. The client advances only while one of these
// methods steps it, so every wait in main goes through here.
class Walk {
public:
    Walk(GameApp& app, std::string out, std::string lang)
        : _app(app), _out(std::move(out)), _lang(std::move(lang)) {}

    // The limit is counted in frames, not by the clock: at 60 frames a second, 30 seconds would be
    // 1800 steps. The condition is tested after each step, and a timeout is reported with the name
    // of what was missing.
    bool WaitFor(const std::string& what, const std::function<bool()>& done, double seconds = 30.0) {
        const int frames = static_cast<int>(seconds * GameApp::kDefaultFrameRate);
        for (int i = 0; i < frames; ++i) {
            _app.StepPaced();
            if (done()) {
                // Ten more frames let the screen catch up with the state that has just changed,
                // before a picture is taken.
                for (int j = 0; j < 10; ++j) _app.StepPaced();
                return true;
            }
        }
        std::cerr << "thaichess-lobby-shots: timed out waiting for " << what << "\n";
        return false;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) _app.StepPaced();
    }
    // Writes for example lobby-shots/lobby-room-list-en.png, so runs in both languages can share a
    // folder. Saved paths go to standard output and errors to standard error, which keeps the list
    // of pictures usable by a script.
    bool Shot(const std::string& name) {
        std::filesystem::create_directories(_out);
        const std::string path = _out + "/" + name + "-" + _lang + ".png";
        std::string error;
        if (!_app.SaveScreenshot(path, error)) {
            std::cerr << "thaichess-lobby-shots: cannot save " << path << ": " << error << "\n";
            return false;
        }
        std::cout << path << "\n";
        return true;
    }

private:
    GameApp& _app;
    std::string _out;
    std::string _lang;
};

ByteArray Msg(TCMMsgId id, const std::function<void(TeskByteList&)>& fields = nullptr) {
    TeskByteList list;
    list.Write(static_cast<uint8_t>(id));
    if (fields) fields(list);
    return list.GetBytes();
}

// Takes the first line without its line break; a file that cannot be opened gives an empty string.
std::string ReadToken(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string token;
    std::getline(in, token);
    return token;
}

}  // namespace

// Returns 0 once every picture is saved, 1 when a step fails or times out, and 3 when SDL is
// unavailable. The steps build on each other, so the first failure ends the run.
int main(int argc, char** argv) {
    SdlOptions sdl;
    sdl.width = 1280;
    sdl.height = 720;
    std::string out = "lobby-shots";
    std::string lang = "en";
    bool software = false;
    CLI::App cli{"Saves pictures of the lobby against in-process servers.", "thaichess-lobby-shots"};
    cli.add_option("--out", out, "Folder for the pictures (its data/ subfolder is made fresh)");
    cli.add_option("--lang", lang, "Language of the client")->check(CLI::IsMember({"en", "th"}));
    cli.add_option("--resources", sdl.resourcesPath, "Folder of the packaged resources");
    cli.add_flag("--software", software, "Use SDL's software renderer");
    CLI11_PARSE(cli, argc, argv);
    // Applied after parsing, so a folder given on the command line wins over the built-in one.
    if (sdl.resourcesPath.empty()) sdl.resourcesPath = THAICHESS_LOBBYSHOTS_RESOURCES_DIR;
    sdl.audio = false;
    if (software) sdl.renderer = SdlRendererKind::Software;

    const std::filesystem::path data = std::filesystem::path(out) / "data";
    // Accounts and settings of an earlier run would change what the pictures show, so both sides
    // start from empty folders. Pictures already in the output folder stay until they are
    // overwritten.
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data / "client");
    ServerConfig config;
    config.dataDir = data / "server";
    // Port 0 lets the system choose, so a run does not collide with servers already on this
    // machine. The real numbers come from Ports(), which is why the servers start before the
    // client's configuration is written.
    config.webPort = config.adminPort = config.idpPort = config.masterPort = config.hostPort = 0;
    config.testHooks = true;
    try {
        auto servers = StartServers(config);
        const BoundPorts ports = servers->Ports();
        JsonNode clientConfig = ClientManager::InitDefaultCliConfig();
        clientConfig["wserver"] = "http://127.0.0.1:" + std::to_string(ports.web);
        clientConfig["mserverIp"] = "127.0.0.1";
        clientConfig["mserverIpv6"] = "";
        clientConfig["isAutoLogin"] = 0;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the client is created.
        std::ofstream(data / "client" / "AppConfig.json") << TeskJson::ToText(clientConfig);
        sdl.persistentDataPath = (data / "client").string();

        GameApp app(sdl);
        app.StartClient(false);
        ClientManager& m = *ClientManager::Instance();
        // Set before the Home scene loads, so its texts come up in the requested language.
        m._settingsData._lang = lang;
        m.LoadLanguage();
        Walk walk(app, out, lang);
        bool connected = false, loggedIn = false, captcha = false;
        // The handlers are added before the scene is loaded, so an early connection is not missed.
        // They only set flags, which WaitFor polls between frames.
        m._onConnected.Add([&] { connected = true; });
        m._onCaptchaImg.Add([&](TCAccessType, const std::optional<std::string>&) { captcha = true; });
        m._onLoginRes.Add([&](TeskResult r, std::string) { loggedIn = r == TeskResult::Ok; });
        if (!app.LoadScene("Home") || !walk.WaitFor("the master connection", [&] { return connected; }))
            return 1;
        m.RequestAccessGuestLogin();
        if (!walk.WaitFor("the captcha", [&] { return captcha; })) return 1;
        // The data folder was emptied above, so this token comes from the servers just started.
        const std::string adminToken = ReadToken(config.dataDir / "admin.token");
        // The lambda is called on the spot and its result is the captcha code passed to the login.
        // It needs the access key of the current attempt, hence the wait for the captcha first.
        // Without an answer the code is empty.
        m.RequestGuestLogin([&] {
            httplib::Client admin("127.0.0.1", ports.admin);
            auto res = admin.Get(("/admin/captcha?gkey=" + m._loginData._gkey).c_str(),
                                 {{"Authorization", "Bearer " + adminToken}});
            return res ? TeskJson::GetString(TeskJson::Parse(res->body), "code") : std::string();
        }());
        if (!walk.WaitFor("the guest login", [&] { return loggedIn; })) return 1;
        m._playerData._id = m._loginData._userId;
        // The second player later sends its friend request to this name, so the two must stay the
        // same.
        m._playerData._name = "Somchai";
        m.SendMasterData(ClientMasterMessages::SetName("Somchai"));
        m.SendMasterData(ClientMasterMessages::Empty(TCMMsgId::CHA_DATA_REQ));
        // No event is awaited for these two requests; the frames give their answers time to
        // arrive.
        walk.Frames(30);

        // The lobby is attached to an object of the Home scene, so this works only after that
        // scene has loaded.
        GameObject* canvas = app.GetEngine().FindObject(PopupManager::kCanvasName);
        if (!canvas) {
            std::cerr << "thaichess-lobby-shots: the home scene has no canvas\n";
            return 1;
        }
        LobbyUI& lobby = LobbyUI::Attach(*canvas);
        LobbyModel& model = LobbyService::Instance()->Model();

        lobby.OpenPlaySettings(PlaySettingMode::CreateRoom, 0);
        walk.Frames(20);
        if (!walk.Shot("lobby-play-settings-create")) return 1;
        // Each dialog is closed after its picture, so that it does not show in the next one.
        lobby.Settings().OnClose();
        lobby.OnPlayWithAI();
        walk.Frames(20);
        if (!walk.Shot("lobby-play-settings-ai")) return 1;
        lobby.Settings().OnClose();

        LobbyPeer peer(ports.web, ports.master, ports.admin, adminToken);
        // Blocks this thread, so the game window draws no frames until the second player is logged
        // in.
        if (!peer.LogIn("Anong")) {
            std::cerr << "thaichess-lobby-shots: " << peer.Error() << "\n";
            return 1;
        }
        RequestRoomInfo request;
        request._findInfo._thinkTimeMinute = 5;
        request._findInfo._ratingType = RatingType::NoRate;
        peer.Send(LobbyMessages::CreateMatchReq(request));
        // Gives the master time to register the new room before the client asks for the list.
        walk.Frames(30);
        lobby.OpenRoomList(GameRoomTab::Public);
        // An empty list that has finished loading does not end the wait. The call to front() below
        // depends on there being at least one room.
        if (!walk.WaitFor("the room list",
                          [&] { return !model.IsListLoading() && !model.Rooms().ViewRooms().empty(); }))
            return 1;
        if (!walk.Shot("lobby-room-list")) return 1;
        lobby.OnJoin(model.Rooms().ViewRooms().front());
        walk.Frames(20);
        if (!walk.Shot("lobby-join-dialog")) return 1;
        lobby.JoinPopup().OnClose();

        // Friends, then the invitation.
        peer.Send(LobbyMessages::CreateMatchCancel());
        // Making friends takes both sides: the second player asks by name, and the client accepts
        // below with that player's id. The frames in between let the request arrive before it is
        // answered.
        peer.Send(Msg(TCMMsgId::CHA_RELA_ADD_NAME_REQ, [](TeskByteList& l) {
            l.Write(std::string("Somchai"));
            l.Write(int32_t{1});
        }));
        walk.Frames(60);
        m.SendMasterData(Msg(TCMMsgId::CHA_RELA_ADD_RESP, [&](TeskByteList& l) {
            l.Write(uint8_t{1});
            // Holds the id that LogIn stored from the guest login; it would be 0 before that.
            l.Write(peer.Id());
        }));
        walk.Frames(60);
        RequestRoomInfo invite;
        invite._findInfo._thinkTimeMinute = 10;
        invite._settings = RoomSettings{"Anong", true, true, ""};
        // The invitation is addressed by user id, unlike the friend request, which goes by name.
        peer.Send(LobbyMessages::InvitePlayReq(m._loginData._userId, invite));
        if (!walk.WaitFor("the invitation", [&] { return model.Invitation().has_value(); })) return 1;
        // Hides the room list so that it is not in the invitation's picture.
        lobby.RoomList().Show(false);
        walk.Frames(20);
        if (!walk.Shot("lobby-invitation")) return 1;
        // Stops the servers while both players still exist. On an early return the peer and the
        // app are destroyed first and the servers last, in reverse order of their creation.
        servers->Stop();
        return 0;
    } catch (const SdlUnavailableError& e) {
        std::cerr << "thaichess-lobby-shots: " << e.what() << "\n";
        // A code of its own lets a calling script tell a machine that cannot open a window from a
        // walk that failed.
        return 3;
    } catch (const std::exception& e) {
        std::cerr << "thaichess-lobby-shots: " << e.what() << "\n";
        return 1;
    }
}
