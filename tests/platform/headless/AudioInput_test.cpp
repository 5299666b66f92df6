/*
 * Drives the audio, input and platform services of a headless engine and checks what the backend
 * recorded or what the engine reports back. The audio tests act on components and then read the
 * device's call log, voice count or master volume. The input tests put pointer and key events into
 * the backend, run a frame with Step and look at the result. EngineFixture builds a new engine for
 * each test, so devices, objects and key states do not carry over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/QualitySettings.h"
#include "platform/engine/core/Screen.h"
#include "platform/engine/input/ClickInputActions.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/object/GameObject.h"
#include "platform/engine/object/Transform.h"
#include "tests/platform/headless/EngineFixture.h"

using namespace platform;

namespace {

using Call = HeadlessAudio::Call;
using CallKind = HeadlessAudio::CallKind;

class AudioTest : public EngineFixture {
protected:
    // The clip is built from a name and a length alone, with no file behind it. The fixed name is
    // what the Play test expects to find in the call log.
    std::shared_ptr<AudioClip> Clip(float seconds) {
        return std::make_shared<AudioClip>("Audio/Test", seconds);
    }
    // The engine owns the object and its source, so the reference ends with the object's
    // destruction or the engine's reset.
    AudioSource& MakeSource() { return GetEngine().CreateObject("source").AddComponent<AudioSource>(); }
    HeadlessAudio& Device() { return Backend().GetAudio(); }
};

TEST_F(AudioTest, ASourcePlaysItsClipForTheClipLength) {
    AudioSource& source = MakeSource();
    source.SetClip(Clip(1.0f));
    source.SetVolume(0.5f);
    source.SetPitch(2.0f);
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    const auto plays = Device().GetCalls(CallKind::Play);
    // An ASSERT, because the lines below index the first entry and must not run on an empty list.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Audio/Test");
    // Volume, pitch and loop in that order; loop was not set, so false is the default.
    EXPECT_EQ(plays[0].params, (VoiceParams{0.5f, 2.0f, false}));
    // 0.4 s is still short of the end; the next step brings the total to 0.6 s and passes it.
    Step(0.4f);
    EXPECT_TRUE(source.IsPlaying());
    Step(0.2f);  // twice the speed: half a second
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, LoopingPlaysUntilStopped) {
    AudioSource& source = MakeSource();
    source.SetClip(Clip(0.1f));
    source.SetLoop(true);
    source.Play();
    // Three times the clip's length, so a source that did not loop would have ended by now.
    Step(0.3f);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, NothingPlaysWithoutAClipOrOnAnInactiveObject) {
    AudioSource& source = MakeSource();
    // Three attempts that must come to nothing: no clip set, a null one-shot, and a valid clip on
    // an inactive object.
    source.Play();
    source.PlayOneShot(nullptr);
    source.SetClip(Clip(1.0f));
    source.GetGameObject().SetActive(false);
    source.Play();
    // Reading the device log instead of IsPlaying shows that the requests were dropped before they
    // reached the device.
    EXPECT_TRUE(Device().GetCalls(CallKind::Play).empty());
    EXPECT_TRUE(Device().GetCalls(CallKind::PlayOneShot).empty());
}

TEST_F(AudioTest, PlayOnAwakeStartsTheSourceWhenItIsEnabled) {
    GameObject& object = GetEngine().CreateObject("music");
    // A component added to an active object is enabled at once, before its clip and flag could be
    // set. Adding it to an inactive object leaves time to configure it first.
    object.SetActive(false);
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(Clip(1.0f));
    source.SetPlayOnAwake(true);
    // Activation alone starts the clip: there is no Play call and no frame in between.
    object.SetActive(true);
    EXPECT_TRUE(source.IsPlaying());
    object.SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, TheListenerVolumeIsTheDeviceMasterVolume) {
    auto& listener = GetEngine().CreateObject("ears").AddComponent<AudioListener>();
    // The value reaches both the device and the engine's audio system without a Step.
    listener.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(Device().GetMasterVolume(), 0.25f);
    EXPECT_FLOAT_EQ(GetEngine().GetAudio().GetMasterVolume(), 0.25f);
    // Values above 1 are clamped, so 3.0 reads back as 1.0.
    listener.SetVolume(3.0f);
    EXPECT_FLOAT_EQ(listener.GetVolume(), 1.0f);
}

TEST_F(AudioTest, LinearRollOffFadesWithTheDistanceToTheListener) {
    GetEngine().CreateObject("ears").AddComponent<AudioListener>();
    AudioSource& source = MakeSource();
    // At full blend the expected gains below are the rolloff alone.
    source.SetSpatialBlend(1.0f);
    source.SetRolloffMode(AudioRolloffMode::Linear);
    source.SetMinDistance(8.0f);
    source.SetMaxDistance(28.0f);
    struct Case {
        float distance;
        float gain;
    };
    // Between the two distances the gain is (28 - d) / (28 - 8), so 18 gives 10 / 20 = 0.5. Nearer
    // than 8 it stays at 1, beyond 28 at 0. The listener was never moved from the origin, so z is
    // the distance.
    for (const Case& c : {Case{0, 1}, Case{8, 1}, Case{18, 0.5f}, Case{28, 0}, Case{40, 0}}) {
        source.GetTransform().SetPosition({0, 0, c.distance});
        EXPECT_NEAR(source.ComputeGain(), c.gain, 1e-5) << "distance " << c.distance;
    }
}

TEST_F(AudioTest, DestroyingASourceReleasesItsVoice) {
    AudioSource& source = MakeSource();
    // The voice is taken when the component is added, before anything is played.
    EXPECT_EQ(Device().GetVoiceCount(), 1u);
    // Destroy only marks the object; the voice goes back when the frame ends, hence the Step
    // before the count.
    source.GetGameObject().Destroy();
    Step();
    EXPECT_EQ(Device().GetVoiceCount(), 0u);
}

// Adds nothing to the fixture; the type of its own gives the input tests a separate suite name.
class InputTest : public EngineFixture {};

TEST_F(InputTest, TheClickMapReportsReleasesWithThePointerPosition) {
    ClickInputActions actions(GetEngine().GetInput());
    std::vector<Vector2> taps;
    // Touch and mouse are separate actions with separate positions. Both handlers append to one
    // list, so the order of the releases shows too.
    actions.TouchPress().OnReleased().Add(
        [&](InputAction&) { taps.push_back(actions.TouchPosition().ReadVector2()); });
    actions.MouseLeftPress().OnReleased().Add(
        [&](InputAction&) { taps.push_back(actions.MousePosition().ReadVector2()); });
    EXPECT_EQ(actions.GetClick().GetName(), "Click");
    EXPECT_NE(actions.GetClick().FindAction("MousePosition"), nullptr);

    // The handlers are attached but the map is not enabled yet. This tap is dropped, not kept for
    // later: the list compared after Enable does not contain it.
    Backend().Tap({10, 20});
    Step();
    EXPECT_TRUE(taps.empty()) << "a disabled map raises nothing";

    actions.Enable();
    // Two taps within one frame, the first by touch, the second by mouse. Each handler must see
    // the position of its own device.
    Backend().Tap({100, 200});
    Backend().Tap({7, 8}, PointerDevice::Mouse);
    Step();
    EXPECT_EQ(taps, (std::vector<Vector2>{{100, 200}, {7, 8}}));

    // A press without a release: the action counts as pressed, but the list stays at two entries.
    Backend().PointerDown({1, 1});
    Step();
    EXPECT_TRUE(actions.TouchPress().IsPressed());
    EXPECT_EQ(taps.size(), 2u);
    // The move and the release fall into one frame at different points. The handler must read the
    // release point (55, 66), not the earlier (50, 60).
    Backend().PointerMove({50, 60});
    Backend().PointerUp({55, 66});
    Step();
    EXPECT_EQ(taps.back(), Vector2(55, 66));
}

TEST_F(InputTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
    const Input& input = GetEngine().GetInput();
    // Tab goes down and stays down, while PressKey sends down and up together. That is why Alpha7
    // reports both GetKeyDown and GetKeyUp after a single Step.
    Backend().KeyDown(KeyCode::Tab);
    Backend().PressKey(DigitKey(7));
    Backend().PressKey(LetterKey('q'));
    Step();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Tab));
    EXPECT_TRUE(input.GetKey(KeyCode::Tab));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Alpha7));
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Alpha7));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Q));
    // In the second frame the down edge has passed, but Tab is still held.
    Step();
    EXPECT_FALSE(input.GetKeyDown(KeyCode::Tab));
    EXPECT_TRUE(input.GetKey(KeyCode::Tab));
    Backend().KeyUp(KeyCode::Tab);
    Backend().PressKey(KeyCode::Escape);
    Step();
    EXPECT_TRUE(input.GetKeyUp(KeyCode::Tab));
    EXPECT_TRUE(input.GetKeyDown(KeyCode::Escape));
    // Arguments without a matching key give None instead of some neighbouring key code.
    EXPECT_EQ(DigitKey(10), KeyCode::None);
    EXPECT_EQ(LetterKey('1'), KeyCode::None);
}

TEST_F(InputTest, ServicesAndPlatformIdentityComeFromTheBackend) {
    EXPECT_EQ(GetEngine().GetApplication().GetPlatform(), RuntimePlatform::LinuxPlayer);
    // The platform changes after the engine was built, and Application must report the new one, so
    // the value cannot be cached at start.
    Backend().GetSystem().SetPlatform(RuntimePlatform::Android);
    EXPECT_TRUE(GetEngine().GetApplication().IsMobilePlatform());
    EXPECT_EQ(GetEngine().GetApplication().GetEffectiveFrameRate(), 30);
    EXPECT_TRUE(GetEngine().GetApplication().OpenUrl("https://example.org/"));
    // The backend records the address, which lets the test compare it.
    EXPECT_EQ(Backend().GetSystem().GetOpenedUrls(), std::vector<std::string>{"https://example.org/"});
    Backend().SetScreenSize(800, 600);
    int resized = 0;
    // Added after the size change but before the frame, the handler is still called, because the
    // engine raises the event during Step. The product stays 0 if the handler does not run.
    GetEngine().OnScreenResized().Add([&](int w, int h) { resized = w * h; });
    Step();
    EXPECT_EQ(resized, 800 * 600);
    EXPECT_EQ(GetEngine().GetScreen().GetWidth(), 800);
    // Levels above the highest are clamped, so 9 becomes 4.
    GetEngine().GetQuality().SetQualityLevel(9);
    EXPECT_EQ(GetEngine().GetQuality().GetQualityLevel(), 4);
    // The setting is passed on to the renderer without a Step.
    GetEngine().GetQuality().SetVSyncCount(0);
    EXPECT_EQ(Backend().GetRenderer().GetVSyncCount(), 0);
}

}  // namespace
