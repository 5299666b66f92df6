/*
 * Runs the AudioManager component on a headless engine and checks volumes, mute and playback
 * without real sound. The fixture writes small wave files, adds the component to an object and
 * leaves Init to each test, so that settings can be changed first. The manager and the test share
 * one settings object: setters write to it, and later changes made by the test are seen by the
 * manager. Results are read from the two audio sources, from the engine's master volume and from
 * the calls the headless backend records.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/audio/AudioSystem.h"
#include "tests/platform/headless/EngineFixture.h"
#include "tests/platform/headless/MediaFixtures.h"
#include "ui/audio/AudioManager.h"

using namespace platform;

namespace {

using CallKind = HeadlessAudio::CallKind;

class AudioManagerTest : public EngineFixture {
protected:
    // The base set-up comes first because the resource path and the engine used here come from it.
    // The clips are written before any test can call Init, which loads the music clip.
    void SetUp() override {
        EngineFixture::SetUp();
        media_fixtures::WriteFile(ResourcePath("Audio/White_wowa.wav"), media_fixtures::Wav(2.0f));
        media_fixtures::WriteFile(ResourcePath("Audio/SFX_Button_Click.wav"), media_fixtures::Wav(0.1f));
        media_fixtures::WriteFile(ResourcePath("Audio/Click_Standard_02.wav"), media_fixtures::Wav(0.1f));
        _manager = &GetEngine().CreateObject("AudioManager").AddComponent<AudioManager>();
    }

    // Kept out of SetUp so that a test can fill _settings beforehand, or leave Init out
    // altogether.
    void Init() { _manager->Init(_settings); }
    float MasterVolume() { return GetEngine().GetAudio().GetMasterVolume(); }

    // Init ties the manager to this very object, so tests both read what the setters stored here
    // and change fields behind the manager's back.
    SettingsData _settings;
    // Borrowed: the component belongs to the engine's object, so the fixture does not delete it.
    AudioManager* _manager = nullptr;
};

TEST_F(AudioManagerTest, InitBuildsTheMusicAndEffectsSources) {
    _settings._bgmVol = 0.3f;
    _settings._sfxVol = 0.6f;
    Init();
    AudioSource* bgm = _manager->GetBgmAudioSource();
    AudioSource* sfx = _manager->GetSfxAudioSource();
    ASSERT_NE(bgm, nullptr);
    ASSERT_NE(sfx, nullptr);
    EXPECT_EQ(&bgm->GetGameObject(), _manager->GetGameObject().Find("Bgm"));
    EXPECT_EQ(&sfx->GetGameObject(), _manager->GetGameObject().Find("Sfx"));
    EXPECT_TRUE(bgm->GetLoop());
    EXPECT_FALSE(sfx->GetLoop());
    EXPECT_EQ(sfx->GetRolloffMode(), AudioRolloffMode::Linear);
    ASSERT_NE(bgm->GetClip(), nullptr);
    EXPECT_EQ(bgm->GetClip()->GetName(), AudioManager::kBgmClipPath);
    EXPECT_FLOAT_EQ(bgm->GetVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sfx->GetVolume(), 0.6f);
    // Init gives the source its clip but does not start it; that takes PlayBgm.
    EXPECT_FALSE(bgm->IsPlaying());
    EXPECT_NE(_manager->GetAudioListener(), nullptr);
}

// A volume set while a channel is off goes into the settings only, and switching the channel on
// applies it: 0.7 is stored while the source stays at 0, then the source takes 0.7. Effects follow
// the same rule with 0.2.
TEST_F(AudioManagerTest, MusicSwitchedOffStaysSilentUntilSwitchedOn) {
    _settings._isBgmOn = false;
    Init();
    AudioSource* bgm = _manager->GetBgmAudioSource();
    EXPECT_FLOAT_EQ(bgm->GetVolume(), 0.0f);
    _manager->SetBgmVol(0.7f);
    EXPECT_FLOAT_EQ(_settings._bgmVol, 0.7f);
    EXPECT_FLOAT_EQ(bgm->GetVolume(), 0.0f);
    _manager->SetIsBgmOn(true);
    EXPECT_TRUE(_settings._isBgmOn);
    EXPECT_FLOAT_EQ(bgm->GetVolume(), 0.7f);
    _manager->SetIsSfxOn(false);
    EXPECT_FLOAT_EQ(_manager->GetSfxAudioSource()->GetVolume(), 0.0f);
    _manager->SetSfxVol(0.2f);
    _manager->SetIsSfxOn(true);
    EXPECT_FLOAT_EQ(_manager->GetSfxAudioSource()->GetVolume(), 0.2f);
}

TEST_F(AudioManagerTest, MuteSavesTheMasterVolumeOnceAndUnmuteRestoresIt) {
    Init();
    GetEngine().GetAudio().SetMasterVolume(0.8f);
    _manager->SetMute(true);
    EXPECT_FLOAT_EQ(MasterVolume(), 0.0f);
    // A second mute must not save the volume again: it would save the current 0, and unmuting
    // would then restore 0 instead of 0.8.
    _manager->SetMute(true);
    EXPECT_TRUE(_manager->IsMute());
    _manager->SetMute(false);
    EXPECT_FLOAT_EQ(MasterVolume(), 0.8f);
    EXPECT_FALSE(_manager->IsMute());
    // Unmuting when not muted must leave the volume alone.
    _manager->SetMute(false);
    EXPECT_FLOAT_EQ(MasterVolume(), 0.8f);
    EXPECT_FLOAT_EQ(Backend().GetAudio().GetMasterVolume(), 0.8f);
}

// Music is asked before effects, and a channel counts only when it is on and above 0. With music
// off at 0.4 and effects on at 0.9 the answer is 0.9; with both off it is 0.
TEST_F(AudioManagerTest, TheSoundVolumeFollowsTheFirstAudibleChannel) {
    struct Case {
        bool bgmOn;
        float bgm;
        bool sfxOn;
        float sfx;
        float expected;
    };
    const Case cases[] = {
        {true, 0.4f, true, 0.9f, 0.4f},   {false, 0.4f, true, 0.9f, 0.9f}, {true, 0.0f, true, 0.9f, 0.9f},
        {false, 0.4f, false, 0.9f, 0.0f}, {true, 0.0f, true, 0.0f, 0.0f},
    };
    Init();
    for (const Case& c : cases) {
        // The fields are set directly, not through the setters, so the result must be worked out
        // from the settings at each call and not from a stored value.
        _settings._isBgmOn = c.bgmOn;
        _settings._bgmVol = c.bgm;
        _settings._isSfxOn = c.sfxOn;
        _settings._sfxVol = c.sfx;
        EXPECT_FLOAT_EQ(_manager->GetSoundVolume(), c.expected);
    }
}

TEST_F(AudioManagerTest, MusicStartsOnceAndEffectsPlayOnTheEffectsSource) {
    Init();
    _manager->PlayBgm();
    // Music that is already playing is not started again, so the backend sees one Play call for
    // the two requests.
    _manager->PlayBgm();
    EXPECT_TRUE(_manager->GetBgmAudioSource()->IsPlaying());
    EXPECT_EQ(Backend().GetAudio().GetCalls(CallKind::Play).size(), 1u);
    _manager->StopBgm();
    EXPECT_FALSE(_manager->GetBgmAudioSource()->IsPlaying());

    _manager->SfxMenuClick();
    _manager->PlaySfx("Audio/Click_Standard_02");
    // A clip that does not exist is dropped without a backend call, which is why three requests
    // leave two one-shots.
    _manager->PlaySfx("Audio/Missing");
    const auto shots = Backend().GetAudio().GetCalls(CallKind::PlayOneShot);
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_EQ(shots[0].clip, AudioManager::kMenuClickClipPath);
    EXPECT_EQ(shots[1].clip, "Audio/Click_Standard_02");
}

// Without Init there are no settings or sources to work on, so each of these calls must return
// quietly and the reported volume is 0.
TEST_F(AudioManagerTest, BeforeInitNothingHappens) {
    _manager->PlayBgm();
    _manager->SetBgmVol(0.1f);
    _manager->SfxMenuClick();
    EXPECT_FLOAT_EQ(_manager->GetSoundVolume(), 0.0f);
    EXPECT_TRUE(Backend().GetAudio().GetCalls(CallKind::Play).empty());
}

}  // namespace
