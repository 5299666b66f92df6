/*
 * Forwards requests to named functions on the iOS side, all through Call. No set-up call is
 * needed, because Call looks up the current engine and checks its platform each time.
 */
#include "ui/bootstrap/TeskIos.h"

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"

using namespace platform;

void TeskIos::Call(const std::string& function, const std::vector<std::string>& args) {
    Engine* engine = Engine::TryCurrent();
    if (!engine || engine->GetApplication().GetPlatform() != RuntimePlatform::IPhonePlayer) return;
    engine->GetBackend().System().CallIos(function, args);
}

void TeskIos::StartBgTask() {
    Call("_teskStartBgTask", {});
}

void TeskIos::EndBgTask() {
    Call("_teskEndBgTask", {});
}

void TeskIos::Quit() {
    Call("_teskQuit", {});
}

void TeskIos::Log(const std::string& logString) {
    Call("_teskLog", {logString});
}

void TeskIos::DebugLog(const std::string& logString, const std::string& stackTrace, int type) {
    // Arguments travel as strings, so the number goes as decimal text: 3 becomes "3". Their order
    // is part of the contract with the receiving function.
    Call("_teskDebugLog", {logString, stackTrace, std::to_string(type)});
}

void TeskIos::SendMessage(const std::string& obj, const std::string& method, const std::string& msg) {
    Call("_teskSendMessage", {obj, method, msg});
}
