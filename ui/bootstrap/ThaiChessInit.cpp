/*
 * Boots the presentation layer from one component: EnsureCreated adds it to a new object, and its
 * awake step installs the UI types and creates the singletons that are missing.
 */
#include "ui/bootstrap/ThaiChessInit.h"

#include "platform/engine/core/Engine.h"
#include "ui/audio/AudioManager.h"
#include "ui/bootstrap/PresentationSetup.h"
#include "ui/bootstrap/TeskAppInitBehaviour.h"
#include "ui/bootstrap/TeskMainThreadBehaviour.h"
#include "ui/bootstrap/TeskUShader.h"
#include "ui/pool/PoolManager.h"
#include "ui/popup/PopupManager.h"
#include "ui/resource/ImageManager.h"

using namespace platform;

void ThaiChessInit::EnsureCreated(Engine& engine) {
    if (!Instance()) engine.CreateObject("ThaiChessInit").AddComponent<ThaiChessInit>();
}

// The new component's reference is dropped here; later code reaches the singleton through its
// Instance().
template <typename T>
void ThaiChessInit::CreateSingleton(const std::string& objectName) {
    GetEngine().CreateObject(objectName).AddComponent<T>();
}

void ThaiChessInit::OnSingletonAwake() {
    // The popups are built from templates of UI controls.
    PresentationSetup::Install(GetEngine());
    // This line and the next test the carried object, not its behaviour, so a TeskAppInit or
    // TeskMainThread made elsewhere also keeps the carrier from being created.
    if (!TeskAppInit::Instance()) CreateSingleton<TeskAppInitBehaviour>("TeskAppInit");
    if (!TeskMainThread::Instance()) CreateSingleton<TeskMainThreadBehaviour>("TeskMainThread");
    if (!AudioManager::Instance()) CreateSingleton<AudioManager>("AudioManager");
    if (!ImageManager::Instance()) CreateSingleton<ImageManager>("ImageManager");
    if (!PopupManager::Instance()) CreateSingleton<PopupManager>("PopupManager");
    if (!PoolManager::Instance()) CreateSingleton<PoolManager>("PoolManager");
    TeskUShader::Init();
}
