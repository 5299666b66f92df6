#pragma once

#include <memory>

#include "framework/app/TeskMainThread.h"
#include "platform/engine/object/PersistentSingleton.h"

// Carries the TeskMainThread dispatcher in the scene: created on the main
// thread (which it records) and stepped every frame.
class TeskMainThreadBehaviour : public platform::PersistentSingleton<TeskMainThreadBehaviour> {
public:
    TeskMainThread* GetDispatcher() const { return _dispatcher.get(); }

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void Update() override;

private:
    std::unique_ptr<TeskMainThread> _dispatcher;
};
