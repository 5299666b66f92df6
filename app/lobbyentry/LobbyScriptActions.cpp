/*
 * Adds the "lobby" script action, which maps one word to a method of the lobby's UI and calls it
 * on the current canvas. The word is looked up before the canvas, so an unknown one is refused
 * before the lobby is attached to anything.
 */
#include "app/lobbyentry/LobbyScriptActions.h"

#include <functional>
#include <map>

#include "home/lobby/LobbyUI.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/testing/ScriptRunner.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

void LobbyScriptActions::Register(Engine& engine, ScriptRunner& runner) {
    runner.AddAction("lobby", "lobby online|ai|local|quick|private|rooms|rooms-private",
                     [&engine](const std::vector<std::string>& args, std::string& error) {
                         if (args.size() != 1) return false;
                         // Built once, on the first run, and then shared by later ones. The
                         // entries receive the UI as an argument instead of capturing it, so the
                         // table holds nothing that belongs to a particular scene.
                         static const std::map<std::string, std::function<void(LobbyUI&)>> openers = {
                             {"online", [](LobbyUI& ui) { ui.OpenLobby(); }},
                             {"ai", [](LobbyUI& ui) { ui.OnPlayWithAI(); }},
                             {"local", [](LobbyUI& ui) { ui.OnPlayLocal(); }},
                             {"quick", [](LobbyUI& ui) { ui.OnQuickMatch(); }},
                             {"private", [](LobbyUI& ui) { ui.OnPrivateRoom(); }},
                             {"rooms", [](LobbyUI& ui) { ui.OpenRoomList(GameRoomTab::Public); }},
                             {"rooms-private", [](LobbyUI& ui) { ui.OpenRoomList(GameRoomTab::Private); }},
                         };
                         const auto opener = openers.find(args[0]);
                         if (opener == openers.end()) {
                             error = "no lobby panel \"" + args[0] + "\"";
                             return false;
                         }
                         // The canvas belongs to whichever scene is open now, so it is searched
                         // for on every run.
                         GameObject* canvas = engine.FindObject(PopupManager::kCanvasName);
                         if (!canvas) {
                             error = "the scene has no canvas for the lobby";
                             return false;
                         }
                         opener->second(LobbyUI::Attach(*canvas));
                         return true;
                     });
}
