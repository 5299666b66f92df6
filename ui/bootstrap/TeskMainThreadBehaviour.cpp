/*
 * Owns the main-thread dispatcher and steps it.
 */
#include "ui/bootstrap/TeskMainThreadBehaviour.h"

using namespace platform;

void TeskMainThreadBehaviour::OnSingletonAwake() {
    // With a dispatcher already present, _dispatcher stays null and Update does nothing.
    if (TeskMainThread::Instance()) return;
    _dispatcher = std::make_unique<TeskMainThread>();
}

void TeskMainThreadBehaviour::OnSingletonDestroy() {
    _dispatcher.reset();
}

void TeskMainThreadBehaviour::Update() {
    if (_dispatcher) _dispatcher->Update();
}
