/*
 * Ties the life of a TeskAppInit to a scene singleton.
 */
#include "ui/bootstrap/TeskAppInitBehaviour.h"

#include "platform/engine/core/Application.h"
#include "platform/engine/core/Engine.h"

using namespace platform;

void TeskAppInitBehaviour::OnSingletonAwake() {
    // When an instance already exists, _appInit stays null and the quit step is not run from here.
    if (TeskAppInit::Instance()) return;
    _appInit = std::make_unique<TeskAppInit>(GetEngine().GetApplication());
}

void TeskAppInitBehaviour::OnSingletonDestroy() {
    _appInit.reset();
}

void TeskAppInitBehaviour::OnApplicationQuit() {
    if (_appInit) _appInit->OnQuit();
}
