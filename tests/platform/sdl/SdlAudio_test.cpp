// Sound through SDL2_mixer on SDL's silent driver: no sound device needed.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "platform/engine/resource/AudioClip.h"
#include "platform/sdl/audio/SdlAudio.h"
#include "platform/sdl/audio/SdlResample.h"

using namespace platform;

namespace {

// Reads a whole resource file as raw bytes. A path that cannot be opened gives an empty vector
// instead of an error, so a missing sound surfaces later as the null clip that LoadClip returns
// for empty input.
std::vector<uint8_t> ReadResource(const std::string& path) {
    std::ifstream in(std::string(THAICHESS_RESOURCES_DIR) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SdlAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so no test below has to check that the
        // audio is open; TearDown still runs.
        if (!_audio->IsOpen()) GTEST_SKIP() << "SDL could not open even its silent audio driver";
    }
    void TearDown() override {
        // Nothing else here owns SDL: let go of what the audio start-up made.
        _audio.reset();
        // SDL is shut down only after the SdlAudio destructor has run, so that the destructor does
        // not work against a closed library.
        SDL_Quit();
    }

    // Members are initialised in declaration order, so _audio has to stay above the reference
    // bound to it. After the reset in TearDown that reference dangles and must not be used.
    std::unique_ptr<SdlAudio> _audio = std::make_unique<SdlAudio>(false);
    SdlAudio& audio = *_audio;
};

TEST_F(SdlAudioTest, PackagedSoundsDecodeWithTheirLengths) {
    const struct {
        const char* path;
        float seconds;
    } sounds[] = {
        {"Audio/White_wowa.ogg", 10.0f},        {"Audio/SFX_Button_Click.ogg", 0.07f},
        {"Audio/Click_Standard_02.ogg", 0.18f}, {"Audio/Clicks_13.ogg", 0.2f},
        {"Audio/SFX_Success_02.ogg", 1.46f},    {"Audio/SFX_Win.ogg", 1.94f},
        {"Audio/SFX_GameOver.ogg", 1.9f},
    };
    for (const auto& sound : sounds) {
        const auto clip = audio.LoadClip(sound.path, ReadResource(sound.path));
        ASSERT_NE(clip, nullptr) << sound.path;
        EXPECT_NEAR(clip->GetLength(), sound.seconds, 0.02f) << sound.path;
    }
    EXPECT_EQ(audio.LoadClip("noise", {1, 2, 3, 4, 5, 6, 7, 8}), nullptr);
    EXPECT_EQ(audio.LoadClip("empty", {}), nullptr);
}

TEST_F(SdlAudioTest, AVoicePlaysLoopsAndStops) {
    const auto music = audio.LoadClip("music", ReadResource("Audio/White_wowa.ogg"));
    const auto click = audio.LoadClip("click", ReadResource("Audio/SFX_Button_Click.ogg"));
    ASSERT_NE(music, nullptr);
    ASSERT_NE(click, nullptr);
    const int bgm = audio.CreateVoice();
    const int sfx = audio.CreateVoice();
    EXPECT_FALSE(audio.IsPlaying(bgm));

    audio.Play(bgm, *music, {0.5f, 1.0f, true});
    EXPECT_TRUE(audio.IsPlaying(bgm));
    // A one-shot plays beside the voice's clip and does not count as it.
    audio.PlayOneShot(sfx, *click, {1.0f, 1.0f, false});
    EXPECT_FALSE(audio.IsPlaying(sfx));
    EXPECT_TRUE(audio.IsPlaying(bgm));

    audio.Play(sfx, *click, {1.0f, 1.0f, false});
    EXPECT_TRUE(audio.IsPlaying(sfx));
    SDL_Delay(1000);  // the click (0.07 s) is over; the looping music is not
    EXPECT_FALSE(audio.IsPlaying(sfx));
    EXPECT_TRUE(audio.IsPlaying(bgm));

    audio.Stop(bgm);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    audio.DestroyVoice(bgm);
    audio.DestroyVoice(sfx);
    EXPECT_FALSE(audio.IsPlaying(bgm));
    audio.Play(bgm, *music, {});  // a destroyed voice plays nothing
    EXPECT_FALSE(audio.IsPlaying(bgm));
}

TEST_F(SdlAudioTest, AVoiceThatFinishedDoesNotClaimItsChannelsNextSound) {
    const auto click = audio.LoadClip("click", ReadResource("Audio/SFX_Button_Click.ogg"));
    const auto music = audio.LoadClip("music", ReadResource("Audio/White_wowa.ogg"));
    ASSERT_NE(click, nullptr);
    const int first = audio.CreateVoice();
    const int second = audio.CreateVoice();
    audio.Play(first, *click, {});
    // A second is far longer than the 0.07 s click, which played without looping under the default
    // settings, so its voice has finished by now.
    SDL_Delay(1000);
    // The first voice's channel is free again and may go to the second.
    audio.Play(second, *music, {1.0f, 1.0f, true});
    EXPECT_FALSE(audio.IsPlaying(first));
    EXPECT_TRUE(audio.IsPlaying(second));
    // Stopping a finished voice must not silence the channel it once used, or the second voice's
    // music would end here.
    audio.Stop(first);
    EXPECT_TRUE(audio.IsPlaying(second));
}

TEST_F(SdlAudioTest, ALowerPitchPlaysTheClipLonger) {
    const auto knock = audio.LoadClip("knock", ReadResource("Audio/Click_Standard_02.ogg"));
    ASSERT_NE(knock, nullptr);
    const int voice = audio.CreateVoice();
    // At half speed the 0.18 s knock lasts 0.36 s.
    audio.Play(voice, *knock, {1.0f, 0.5f, false});
    // After 250 ms the knock would be over at normal speed but not at half speed, so only a
    // working pitch passes. The second delay brings the total to 1.25 s, well past either length.
    SDL_Delay(250);
    EXPECT_TRUE(audio.IsPlaying(voice));
    SDL_Delay(1000);
    EXPECT_FALSE(audio.IsPlaying(voice));
}

TEST(ResampleFramesTest, PitchScalesTheLengthAndInterpolatesBetweenFrames) {
    // Two channels of 16-bit samples: left counts up by 100, right stays -7.
    std::vector<int16_t> frames;
    for (int i = 0; i < 10; ++i) {
        frames.push_back(static_cast<int16_t>(i * 100));
        frames.push_back(-7);
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(frames.data());
    const size_t size = frames.size() * sizeof(int16_t);

    // Pitch 0.5 turns the 10 frames (40 bytes) into 20 (80 bytes). Samples are interleaved, so
    // even indexes are left and odd ones right: out[2] is the left sample of the second output
    // frame, which lies at source position 0.5, between 0 and 100.
    const std::vector<uint8_t> slow = ResampleFrames(bytes, size, 0.5f, AUDIO_S16SYS, 2);
    ASSERT_EQ(slow.size(), 2 * size);
    std::vector<int16_t> out(slow.size() / 2);
    std::memcpy(out.data(), slow.data(), slow.size());
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[2], 50);  // halfway between the first two frames
    EXPECT_EQ(out[4], 100);
    EXPECT_EQ(out[3], -7);

    const std::vector<uint8_t> fast = ResampleFrames(bytes, size, 2.0f, AUDIO_S16SYS, 2);
    ASSERT_EQ(fast.size(), size / 2);
    // The copy replaces only the first 10 of the 40 samples in out; the rest still hold the slow
    // result, so only low indexes may be read here.
    std::memcpy(out.data(), fast.data(), fast.size());
    EXPECT_EQ(out[2], 200);  // every second frame

    EXPECT_TRUE(ResampleFrames(bytes, 4, 1.0f, AUDIO_S16SYS, 2).empty());  // one frame
    EXPECT_TRUE(ResampleFrames(bytes, size, 0.0f, AUDIO_S16SYS, 2).empty());
    EXPECT_TRUE(ResampleFrames(nullptr, size, 1.0f, AUDIO_S16SYS, 2).empty());
    // Ten frames at a pitch of 100 come to a tenth of a frame, less than one whole frame of
    // output.
    EXPECT_TRUE(ResampleFrames(bytes, size, 100.0f, AUDIO_S16SYS, 2).empty());
}

}  // namespace
