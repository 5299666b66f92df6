/*
 * Forwards log, pause, resume and quit requests to named methods of the Android activity. Init has
 * to run first, since Call drops requests while the activity handle is null.
 */
#include "ui/bootstrap/TeskAndroid.h"

#include "platform/engine/backend/PlatformBackend.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"

using namespace platform;

namespace {

Engine* AndroidEngine() {
    Engine* engine = Engine::TryCurrent();
    // One null result covers both a missing engine and another platform.
    return engine && engine->GetApplication().GetPlatform() == RuntimePlatform::Android ? engine : nullptr;
}

}  // namespace

void TeskAndroid::Init() {
    if (Engine* engine = AndroidEngine()) _activityJo = engine->GetBackend().System().GetAndroidActivity();
}

void TeskAndroid::Call(const std::string& method, const std::vector<std::string>& args) {
    Engine* engine = AndroidEngine();
    // The handle only gates the call; it is not passed to the backend.
    if (!engine || _activityJo.IsNull()) return;
    engine->GetBackend().System().CallAndroidActivity(method, args);
}

void TeskAndroid::Log(const std::string& logString) {
    Call("_teskLog", {logString});
}

void TeskAndroid::Pause() {
    Call("_teskPause", {});
}

void TeskAndroid::Resume() {
    Call("_teskResume", {});
}

void TeskAndroid::Quit() {
    Call("_teskQuit", {});
}
