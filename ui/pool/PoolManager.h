#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/object/PersistentSingleton.h"
#include "platform/engine/resource/AudioClip.h"
#include "platform/engine/resource/Template.h"
#include "ui/pool/TemplatePool.h"

// Pools of spawned objects by template, delayed returns, and pooled
// positional sound players.
class PoolManager : public platform::PersistentSingleton<PoolManager> {
public:
    struct DeSpawnInfo {
        double time;  // game time, seconds
        platform::ObjectRef<platform::GameObject> obj;
        std::shared_ptr<const platform::Template> tpl;
    };

    // An object from the template's pool (created on first use); nullptr
    // for no template.
    platform::GameObject* SpawnObject(const std::shared_ptr<const platform::Template>& tpl);
    TemplatePool& CreateObjectPool(const std::shared_ptr<const platform::Template>& tpl);
    // nullptr when the template has no pool.
    TemplatePool* GetObjectPool(const std::shared_ptr<const platform::Template>& tpl) const;
    // Returns `obj` to the template's pool now; ignored without a pool.
    void DeSpawnObject(const std::shared_ptr<const platform::Template>& tpl, platform::GameObject& obj);
    // Returns it once the game time reaches now + delayTime seconds.
    void DeSpawnObject(const std::shared_ptr<const platform::Template>& tpl, platform::GameObject& obj,
                       float delayTime);

    // A pooled sound player at `position` playing `clip` (pitch in [0.9, 1],
    // volume in [0.8, 1], minimum distance 8); a non-looping one goes back to
    // the pool after the clip's length. nullptr for no clip.
    platform::GameObject* PlayAudio(const std::shared_ptr<platform::AudioClip>& clip,
                                    const platform::Vector3& position, bool isLoop);
    void StopAudio(platform::GameObject& obj);

    const std::shared_ptr<const platform::Template>& GetAudioSrcTemplate() const { return _audioSrcPf; }
    size_t GetPendingDeSpawnCount() const { return _pendingDeSpawnInfos.size(); }

protected:
    void OnSingletonAwake() override;
    void Update() override;

private:
    std::shared_ptr<const platform::Template> _audioSrcPf;
    std::map<std::shared_ptr<const platform::Template>, std::unique_ptr<TemplatePool>> _objPools;
    std::vector<DeSpawnInfo> _pendingDeSpawnInfos;
};
