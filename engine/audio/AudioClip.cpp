/*
 * Generates sound clips as sample arrays. Tone runs an oscillator through a frequency sweep and an
 * envelope, while Mix and Normalize take clips by value and return the changed copy, so calls can
 * be chained.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioClip::seconds() const { return static_cast<float>(samples.size()) / Synth::kSampleRate; }

namespace Synth {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Phase is expected in 0 to 1. The triangle climbs from -1 at 0 to 1 at 0.5 and falls back; noise
// ignores phase and advances rng instead.
float WaveAt(Wave wave, float phase, uint32_t& rng) {
  switch (wave) {
    case Wave::Sine:
      return std::sin(kTwoPi * phase);
    case Wave::Square:
      return phase < 0.5f ? 1.0f : -1.0f;
    case Wave::Triangle:
      return phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
    case Wave::Saw:
      return 2.0f * phase - 1.0f;
    case Wave::Noise:
      // xorshift32: cheap, and the same clip every launch
      rng ^= rng << 13;
      rng ^= rng >> 17;
      rng ^= rng << 5;
      return static_cast<float>(rng) / 2147483648.0f - 1.0f;
  }
  return 0.0f;
}

}  // namespace

AudioClip Tone(const ToneShape& s) {
  AudioClip clip;
  const int n = std::max(1, static_cast<int>(s.seconds * kSampleRate));
  clip.samples.resize(static_cast<size_t>(n));
  // Xorshift never leaves zero, so a zero seed is replaced.
  uint32_t rng = s.seed ? s.seed : 1;
  float phase = 0.0f;
  float held = 0.0f;  // noise is sampled and held at the tone's frequency, which colours it
  // Starting at 1 makes the first sample draw a noise value at once.
  float heldPhase = 1.0f;
  // The start frequency must not be zero. From 880 to 440 the ratio is 0.5, and halfway through
  // the tone sounds at about 622 Hz.
  const float ratio = s.to / s.from;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float u = static_cast<float>(i) / static_cast<float>(n);
    // f(u) = from · (to/from)^u: an even sweep to the ear
    float f = s.from * std::pow(ratio, u);
    if (s.vibratoHz > 0.0f) f *= 1.0f + s.vibratoDepth * std::sin(kTwoPi * s.vibratoHz * t);
    const float step = f / kSampleRate;
    float v;
    if (s.wave == Wave::Noise) {
      heldPhase += step;
      // At 441 Hz the step is 0.01, so each noise value lasts about 100 samples.
      if (heldPhase >= 1.0f) {
        heldPhase -= std::floor(heldPhase);
        held = WaveAt(Wave::Noise, 0.0f, rng);
      }
      v = held;
    } else {
      v = WaveAt(s.wave, phase, rng);
      // Adding up steps, rather than computing phase from time, keeps the wave continuous while
      // the frequency changes.
      phase += step;
      phase -= std::floor(phase);
    }
    float env = 1.0f;
    if (s.attack > 0.0f && t < s.attack) env = t / s.attack;
    const float left = s.seconds - t;
    // Taking the smaller value lets attack and release overlap in a short tone without a jump.
    if (s.release > 0.0f && left < s.release) env = std::min(env, std::max(0.0f, left / s.release));
    clip.samples[static_cast<size_t>(i)] = v * env * s.volume;
  }
  return clip;
}

// A negative offset counts as 0. Sums are not limited here and may pass 1.
AudioClip Mix(AudioClip a, const AudioClip& b, float offset) {
  const size_t start = static_cast<size_t>(std::max(0.0f, offset) * kSampleRate);
  if (a.samples.size() < start + b.samples.size()) a.samples.resize(start + b.samples.size(), 0.0f);
  for (size_t i = 0; i < b.samples.size(); ++i) a.samples[start + i] += b.samples[i];
  return a;
}

AudioClip Normalize(AudioClip clip, float peak) {
  float top = 0.0f;
  for (float v : clip.samples) top = std::max(top, std::fabs(v));
  // Only lowers the level: a top of 1.6 with a peak of 0.8 halves every sample, while a quieter
  // clip is unchanged.
  if (top > peak && top > 0.0f)
    for (float& v : clip.samples) v *= peak / top;
  return clip;
}

}  // namespace Synth
}  // namespace engine
