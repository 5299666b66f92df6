#pragma once

#include <string>

#include "platform/engine/object/PersistentSingleton.h"

// Creates the framework and presentation singletons, each on a new
// persistent object and only when it does not exist yet, in this order:
// TeskAppInit (its start-up step runs at once), TeskMainThread,
// AudioManager, ImageManager, PopupManager, PoolManager; then resolves the
// material property ids (TeskUShader::Init). The UI toolkit is installed
// first (PresentationSetup), since the popups need it.
class ThaiChessInit : public platform::PersistentSingleton<ThaiChessInit> {
public:
    // Creates ThaiChessInit (and so the whole bootstrap) when it is missing.
    static void EnsureCreated(platform::Engine& engine);

protected:
    void OnSingletonAwake() override;

private:
    template <typename T>
    void CreateSingleton(const std::string& objectName);
};
