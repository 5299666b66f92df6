/*
 * Hands out objects from one TemplatePool per template and takes them back at once or after a
 * delay. Delayed returns wait in a list that Update checks against the game time. Sounds use the
 * same path: PlayAudio spawns a player from a template built in code and, unless it loops, queues
 * its return.
 */
#include "ui/pool/PoolManager.h"

#include <vector>

#include "framework/json/TeskJson.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/core/Engine.h"
#include "platform/engine/core/EngineRandom.h"
#include "platform/engine/time/GameTime.h"

using namespace platform;

void PoolManager::OnSingletonAwake() {
    _audioSrcPf = std::make_shared<Template>(
        "AudioSrc", TeskJson::Parse(R"({"name": "AudioSrc", "components": [{"type": "AudioSource"}]})"));
}

// For a template that already has a pool this puts an empty one in its place, so SpawnObject looks
// for an existing pool first.
TemplatePool& PoolManager::CreateObjectPool(const std::shared_ptr<const Template>& tpl) {
    auto& pool = _objPools[tpl];
    pool = std::make_unique<TemplatePool>(GetEngine(), tpl);
    return *pool;
}

TemplatePool* PoolManager::GetObjectPool(const std::shared_ptr<const Template>& tpl) const {
    const auto it = _objPools.find(tpl);
    return it == _objPools.end() ? nullptr : it->second.get();
}

GameObject* PoolManager::SpawnObject(const std::shared_ptr<const Template>& tpl) {
    if (!tpl) return nullptr;
    TemplatePool* pool = GetObjectPool(tpl);
    if (!pool) pool = &CreateObjectPool(tpl);
    GameObject* obj = pool->SpawnObject();
    // A delayed return still waiting belongs to the object's previous use.
    if (obj) {
        // For example, a sound of 3 seconds started at time 10 and stopped at 11 leaves an entry
        // for 13. If its player is spawned again at 12, that entry would cut the new use short.
        std::erase_if(_pendingDeSpawnInfos, [obj](const DeSpawnInfo& info) { return info.obj == obj; });
    }
    return obj;
}

void PoolManager::DeSpawnObject(const std::shared_ptr<const Template>& tpl, GameObject& obj) {
    if (TemplatePool* pool = GetObjectPool(tpl)) pool->DeSpawnObject(obj);
}

void PoolManager::DeSpawnObject(const std::shared_ptr<const Template>& tpl, GameObject& obj,
                                float delayTime) {
    _pendingDeSpawnInfos.push_back({GetEngine().GetTime().GetTime() + delayTime, &obj, tpl});
}

void PoolManager::Update() {
    const double now = GetEngine().GetTime().GetTime();
    // Walking backwards lets an entry be erased in place: only entries already visited shift.
    for (size_t i = _pendingDeSpawnInfos.size(); i-- > 0;) {
        if (now < _pendingDeSpawnInfos[i].time) continue;
        // Moved out before the erase, so the template and the reference outlive the list entry. An
        // object destroyed in the meantime yields null and is skipped.
        DeSpawnInfo info = std::move(_pendingDeSpawnInfos[i]);
        _pendingDeSpawnInfos.erase(_pendingDeSpawnInfos.begin() + static_cast<std::ptrdiff_t>(i));
        if (GameObject* obj = info.obj.Get()) DeSpawnObject(info.tpl, *obj);
    }
}

GameObject* PoolManager::PlayAudio(const std::shared_ptr<AudioClip>& clip, const Vector3& position,
                                   bool isLoop) {
    if (!clip) return nullptr;
    GameObject* obj = SpawnObject(_audioSrcPf);
    if (!obj) return nullptr;
    // The pool hands objects out inactive.
    obj->SetActive(true);
    AudioSource* source = obj->GetComponent<AudioSource>();
    if (!source) return obj;
    EngineRandom& random = GetEngine().GetRandom();
    source->SetClip(clip);
    obj->GetTransform().SetPosition(position);
    source->SetPitch(random.Range(0.9f, 1.0f));
    source->SetVolume(random.Range(0.8f, 1.0f));
    source->SetMinDistance(8.0f);
    source->SetLoop(isLoop);
    source->Play();
    if (!isLoop) DeSpawnObject(_audioSrcPf, *obj, clip->GetLength());
    return obj;
}

// A timed return may still be pending for this player. When it comes due, the pool ignores an
// object that is already waiting.
void PoolManager::StopAudio(GameObject& obj) {
    DeSpawnObject(_audioSrcPf, obj);
}
