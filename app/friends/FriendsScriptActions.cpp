/*
 * Adds the "friends" script action, which turns its optional word into a tab and opens the friends
 * panel on the current canvas. The word is checked first, so a misspelt tab opens nothing.
 */
#include "app/friends/FriendsScriptActions.h"

#include <string>
#include <vector>

#include "home/friends/FriendsUI.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/object/GameObject.h"
#include "platform/testing/ScriptRunner.h"
#include "ui/popup/PopupManager.h"

using namespace platform;

void FriendsScriptActions::Register(Engine& engine, ScriptRunner& runner) {
    // The action keeps a reference to the engine, which must therefore outlive the runner's use of
    // it.
    runner.AddAction("friends", "friends [friends|request|block]",
                     [&engine](const std::vector<std::string>& args, std::string& error) {
                         // Stays None when the script names no tab, and is handed to Open like
                         // that.
                         FriendsTab tab = FriendsTab::None;
                         if (args.size() > 1) return false;
                         if (!args.empty()) {
                             if (args[0] == "friends") {
                                 tab = FriendsTab::Friends;
                             } else if (args[0] == "request") {
                                 tab = FriendsTab::Request;
                             } else if (args[0] == "block") {
                                 tab = FriendsTab::Block;
                             } else {
                                 error = args[0] + " is no friends tab (friends, request, block)";
                                 return false;
                             }
                         }
                         // Looked up on each run, since the open scene may have changed since the
                         // action was registered.
                         GameObject* canvas = engine.FindObject(PopupManager::kCanvasName);
                         if (!canvas || !FriendsUI::Open(*canvas, tab)) {
                             error = "no canvas or no client manager to open the friends panel on";
                             return false;
                         }
                         return true;
                     });
}
