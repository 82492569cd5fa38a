// Synthesised clips and the play counting that headless runs rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/sdl/SdlLibrary.h"

namespace engine {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { Audio::RegisterClip("hum", Synth::Tone({.from = 100, .to = 100, .seconds = 0.1f})); }

  Engine engine_;
};

TEST(Synth, ToneHasItsLengthStaysWithinItsVolumeAndEndsSilent) {
  for (Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw, Wave::Noise}) {
    const AudioClip clip = Synth::Tone({.from = 300, .to = 900, .seconds = 0.25f, .wave = wave, .volume = 0.4f});
    EXPECT_NEAR(clip.seconds(), 0.25f, 1.0f / Synth::kSampleRate) << static_cast<int>(wave);
    float peak = 0.0f;
    for (float v : clip.samples) peak = std::max(peak, std::fabs(v));
    EXPECT_LE(peak, 0.4f + 1e-5f) << static_cast<int>(wave);
    EXPECT_GT(peak, 0.2f) << "the tone is audible, wave " << static_cast<int>(wave);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f) << "the release ends at silence (no click)";
  }
}

TEST(Synth, MixGrowsToFitAndAddsSamples) {
  const AudioClip a = Synth::Tone({.seconds = 0.1f, .wave = Wave::Square, .volume = 0.5f, .attack = 0, .release = 0});
  const AudioClip mixed = Synth::Mix(a, a, 0.05f);
  EXPECT_NEAR(mixed.seconds(), 0.15f, 2.0f / Synth::kSampleRate);
  // Where the copies overlap, a sample is the sum of both.
  const size_t offset = static_cast<size_t>(0.05f * Synth::kSampleRate);
  EXPECT_FLOAT_EQ(mixed.samples[offset + 10], a.samples[offset + 10] + a.samples[10]);
  EXPECT_FLOAT_EQ(mixed.samples[5], a.samples[5]);
  const AudioClip quiet = Synth::Normalize(mixed, 0.3f);
  float peak = 0.0f;
  for (float v : quiet.samples) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.3f, 1e-5f);
}

TEST_F(AudioTest, PlaysAreCountedWithoutADeviceButNotWhileMuted) {
  ASSERT_FALSE(Audio::HasDevice());
  Audio::Play("hum");
  Audio::Play("hum", 0.5f, 2.0f);
  Audio::Play("missing");  // asked for: counted, though there is nothing to play
  EXPECT_EQ(Audio::PlayCount("hum"), 2);
  EXPECT_EQ(Audio::PlayCount("missing"), 1);
  Audio::SetMuted(true);
  Audio::Play("hum");
  Audio::SetLoop("hum", 1.0f);
  EXPECT_EQ(Audio::PlayCount("hum"), 2) << "muted: nothing would have played";
  Audio::SetMuted(false);
  Audio::Play("hum");
  EXPECT_EQ(Audio::TotalPlayCount(), 4);
  Audio::ResetCounts();
  EXPECT_EQ(Audio::TotalPlayCount(), 0);
}

TEST_F(AudioTest, ALoopCountsOnceWhileHeldAndAgainAfterItLapses) {
  for (int frame = 0; frame < 5; ++frame) {
    Audio::SetLoop("hum", 0.5f, 1.0f + 0.1f * frame);
    Audio::Pump();
  }
  EXPECT_EQ(Audio::PlayCount("hum"), 1);
  Audio::Pump();  // a frame without it: the loop ends
  Audio::SetLoop("hum", 0.5f);
  EXPECT_EQ(Audio::PlayCount("hum"), 2);
  Audio::Pump();
  Audio::SetLoop("hum", 0.0f);  // held at silence: not a start
  Audio::Pump();
  Audio::Pump();
  Audio::SetLoop("hum", 0.0f);
  EXPECT_EQ(Audio::PlayCount("hum"), 2);
}

// A machine without sound: one line in the log, and the game goes on counting.
TEST_F(AudioTest, NoDeviceMeansSilenceWithOneLogLine) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Debug::SetEchoToStdout(false);
  Debug::ClearHistory();
  EXPECT_FALSE(Audio::OpenDevice());
  EXPECT_FALSE(Audio::HasDevice());
  const auto& lines = Debug::History();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no audio device") != std::string::npos; }),
            1);
  Audio::Play("hum");
  Audio::Pump();
  EXPECT_EQ(Audio::PlayCount("hum"), 1);
  unsetenv("SDL_AUDIODRIVER");
}

// SDL's dummy driver takes the queue like a sound card would: the mixing path runs for real.
TEST_F(AudioTest, ADeviceMixesOneShotsAndLoopsUntilTheyEnd) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (!Audio::OpenDevice()) {
    unsetenv("SDL_AUDIODRIVER");
    GTEST_SKIP() << "this SDL has no dummy audio driver";
  }
  Audio::RegisterClip("blip", Synth::Tone({.seconds = 0.02f}));
  Audio::Play("blip", 0.8f, 1.5f);
  for (int frame = 0; frame < 30; ++frame) {
    Audio::SetLoop("hum", 0.5f, 0.8f + 0.05f * frame);
    Audio::Pump();
  }
  Audio::RegisterClip("hum", Synth::Tone({.seconds = 0.05f}));  // replacing a playing clip is safe
  Audio::Pump();
  EXPECT_EQ(Audio::PlayCount("blip"), 1);
  EXPECT_EQ(Audio::PlayCount("hum"), 1);
  Audio::CloseDevice();
  EXPECT_FALSE(Audio::HasDevice());

  // A device is its engine's: another engine has none until it opens its own, and the one it
  // opens (with its hold on SDL's audio) closes when that engine goes.
  const sdl::Api* sdl = sdl::Loaded();
  ASSERT_NE(sdl, nullptr);
  EXPECT_EQ(sdl->WasInit(SDL_INIT_AUDIO), 0u);
  {
    Engine other;
    EXPECT_FALSE(Audio::HasDevice());
    ASSERT_TRUE(Audio::OpenDevice());
    EXPECT_NE(sdl->WasInit(SDL_INIT_AUDIO), 0u);
    Engine::Current first(engine_);
    EXPECT_FALSE(Audio::HasDevice());
  }
  EXPECT_EQ(sdl->WasInit(SDL_INIT_AUDIO), 0u);
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
}  // namespace engine
