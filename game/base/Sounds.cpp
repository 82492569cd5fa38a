/*
 * Builds the effects from synthesised tones and keeps the mute setting in step with the settings
 * store. Small helpers shape sweeps, loops and note runs; these are mixed into named clips,
 * cached, and handed to the engine's audio. Muting takes a separate path: a toggle writes the same
 * key that the start-up step reads back.
 */
#include "game/base/Sounds.h"

#include <utility>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"

namespace game {

using engine::AudioClip;
using engine::ToneShape;
using engine::Wave;
namespace Synth = engine::Synth;

namespace {

// Sweeps the pitch from `from` to `to`; equal values hold one note. The attack stays at
// ToneShape's own default.
AudioClip Tone(float from, float to, float seconds, Wave wave, float volume, float release = 0.05f) {
  ToneShape s;
  s.from = from;
  s.to = to;
  s.seconds = seconds;
  s.wave = wave;
  s.volume = volume;
  s.release = release;
  return Synth::Tone(s);
}

// A loop has no envelope, so its end meets its start; its length holds whole cycles of `hz`.
AudioClip Loop(float hz, int cycles, Wave wave, float volume, float vibratoHz = 0.0f, float depth = 0.0f) {
  ToneShape s;
  s.from = s.to = hz;
  // `hz` must be above zero: it divides here.
  s.seconds = static_cast<float>(cycles) / hz;
  s.wave = wave;
  s.volume = volume;
  s.attack = s.release = 0.0f;
  s.vibratoHz = vibratoHz;
  s.vibratoDepth = depth;
  return Synth::Tone(s);
}

// Notes one after another, `step` seconds apart.
AudioClip Arpeggio(std::initializer_list<float> notes, float step, Wave wave, float volume) {
  AudioClip out;
  float at = 0.0f;
  for (float hz : notes) {
    // Each note lasts two steps, so it is still fading when the next begins. With a step of 0.11
    // s, four notes start at 0, 0.11, 0.22 and 0.33 s, and the last ends at 0.55 s.
    out = Synth::Mix(std::move(out), Tone(hz, hz, step * 2.0f, wave, volume, step * 1.5f), at);
    at += step;
  }
  return out;
}

// Every effect, synthesised: the same clips each time (noise has its own fixed seed).
std::vector<std::pair<const char*, AudioClip>> MakeGameSounds() {
  std::vector<std::pair<const char*, AudioClip>> out;
  auto add = [&out](const char* name, AudioClip clip) { out.emplace_back(name, std::move(clip)); };
  add(sounds::kDraw, Tone(1100, 1400, 0.045f, Wave::Triangle, 0.18f, 0.03f));
  add(sounds::kInkOut, Synth::Mix(Tone(520, 180, 0.3f, Wave::Square, 0.22f), Tone(90, 70, 0.3f, Wave::Saw, 0.2f)));
  add(sounds::kPush,
      Synth::Mix(Tone(1800, 400, 0.28f, Wave::Noise, 0.3f, 0.2f), Tone(110, 55, 0.18f, Wave::Sine, 0.5f)));
  add(sounds::kRolling, Synth::Mix(Loop(40, 20, Wave::Noise, 0.35f), Loop(40, 20, Wave::Triangle, 0.15f)));
  add(sounds::kBoost,
      Synth::Mix(Tone(300, 1400, 0.4f, Wave::Saw, 0.25f, 0.15f), Tone(2400, 900, 0.3f, Wave::Noise, 0.12f, 0.2f)));
  add(sounds::kLimbCut, Synth::Mix(Tone(6000, 2500, 0.12f, Wave::Noise, 0.35f, 0.08f),
                                   Tone(2200, 1500, 0.15f, Wave::Square, 0.12f, 0.1f)));
  // 55 cycles at 110 Hz last 0.5 s, in which the 6 Hz vibrato completes 3 whole turns, so the
  // pitch meets at the seam too. Keep both counts whole when changing either rate.
  add(sounds::kLaserHum, Loop(110, 55, Wave::Saw, 0.18f, 6.0f, 0.01f));
  // Layers of a loop need equal lengths, or one falls silent before the repeat: 1600 / 4000 and 20
  // / 50 both give 0.4 s.
  add(sounds::kFuse, Synth::Mix(Loop(4000, 1600, Wave::Noise, 0.2f), Loop(50, 20, Wave::Saw, 0.04f)));
  add(sounds::kExplosion,
      Synth::Mix(Tone(400, 60, 0.9f, Wave::Noise, 0.7f, 0.6f), Tone(70, 30, 0.7f, Wave::Sine, 0.7f, 0.5f)));
  add(sounds::kCrash,
      Synth::Mix(Tone(900, 200, 0.35f, Wave::Noise, 0.5f, 0.25f), Tone(160, 60, 0.3f, Wave::Square, 0.2f, 0.2f)));
  AudioClip clatter = Tone(700, 250, 0.5f, Wave::Noise, 0.45f, 0.35f);
  // Four knocks over the noise, at 0.06, 0.15, 0.24 and 0.33 s, each starting 250 higher than the
  // one before. The last ends at 0.40 s, inside the 0.5 s noise.
  for (int i = 0; i < 4; ++i)
    clatter = Synth::Mix(std::move(clatter), Tone(900.0f + 250.0f * i, 600.0f + 200.0f * i, 0.07f, Wave::Square, 0.12f),
                         0.06f + 0.09f * i);
  add(sounds::kBreak, std::move(clatter));
  add(sounds::kWin, Arpeggio({523.25f, 659.25f, 783.99f, 1046.5f}, 0.11f, Wave::Triangle, 0.35f));
  add(sounds::kFail, Arpeggio({392.0f, 329.63f, 261.63f}, 0.16f, Wave::Square, 0.14f));
  add(sounds::kButton, Tone(880, 1180, 0.05f, Wave::Sine, 0.3f, 0.03f));
  return out;
}

}  // namespace

// Synthesis takes longer than the rest of a game's start: the clips are made once per process
// and registered again, as copies, at each start.
void RegisterGameSounds() {
  // The pairs hold bare name pointers, which stay valid because the names are string literals.
  static const std::vector<std::pair<const char*, AudioClip>> clips = MakeGameSounds();
  for (const auto& [name, clip] : clips) engine::Audio::RegisterClip(name, clip);
}

void ApplyStoredMute() { engine::Audio::SetMuted(engine::Prefs::GetInt(kMutedKey, 0) != 0); }

// Flips what the engine is doing now, not the stored value, so if the two differ the engine's
// state decides what gets stored.
void ToggleMute() {
  const bool muted = !engine::Audio::IsMuted();
  engine::Audio::SetMuted(muted);
  engine::Prefs::SetInt(kMutedKey, muted ? 1 : 0);
}

}  // namespace game
