#pragma once
// Sound effects made from a few lines of maths at start-up, so the game ships no audio files:
//
//   AudioClip blip = Synth::Tone({.from = 880, .to = 440, .seconds = 0.08f, .wave = Wave::Square});
//   Audio::RegisterClip("button", blip);
//
// A clip is mono float samples in −1..1 at Synth::kSampleRate.
#include <cstdint>
#include <vector>

namespace engine {

struct AudioClip {
  std::vector<float> samples;  ///< mono, −1..1, at Synth::kSampleRate
  float seconds() const;
};

enum class Wave : int { Sine, Square, Triangle, Saw, Noise };

struct ToneShape {
  float from = 440.0f;   ///< Hz at the start
  float to = 440.0f;     ///< Hz at the end (an exponential sweep)
  float seconds = 0.1f;  ///< length
  Wave wave = Wave::Sine;
  float volume = 0.5f;        ///< peak amplitude, 0..1
  float attack = 0.005f;      ///< seconds of the rise
  float release = 0.05f;      ///< seconds of the fall at the end
  float vibratoHz = 0.0f;     ///< frequency wobble rate; 0: none
  float vibratoDepth = 0.0f;  ///< wobble as a share of the frequency
  uint32_t seed = 1;          ///< noise generator seed (Wave::Noise)
};

namespace Synth {
constexpr int kSampleRate = 44100;
/// One tone (or noise band) with a linear attack and release.
AudioClip Tone(const ToneShape& shape);
/// `b` added into `a`, starting `offset` seconds in (the clip grows to fit).
AudioClip Mix(AudioClip a, const AudioClip& b, float offset = 0.0f);
/// Keeps the peak at or below `peak`.
AudioClip Normalize(AudioClip clip, float peak);
}  // namespace Synth

}  // namespace engine
