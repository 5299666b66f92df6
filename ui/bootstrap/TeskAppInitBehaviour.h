#pragma once

#include <memory>

#include "framework/app/TeskAppInit.h"
#include "platform/engine/object/PersistentSingleton.h"

// Carries TeskAppInit in the scene: creates it (its start-up step runs then)
// from the engine's application identity and runs its quit step when the
// application quits.
class TeskAppInitBehaviour : public platform::PersistentSingleton<TeskAppInitBehaviour> {
public:
    TeskAppInit* GetAppInit() const { return _appInit.get(); }

protected:
    void OnSingletonAwake() override;
    void OnSingletonDestroy() override;
    void OnApplicationQuit() override;

private:
    std::unique_ptr<TeskAppInit> _appInit;
};
