#include "engine/audio/Audio.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/AudioOutputInternal.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"

namespace engine {
namespace {

struct Voice {
  const AudioClip* clip = nullptr;
  double position = 0.0;  // in samples of the clip
  float volume = 1.0f;
  float pitch = 1.0f;
  bool loop = false;
  std::string loopName;
  bool held = false;  // a loop: SetLoop was called since the last Pump
  float gain = 0.0f;  // a loop: the level it is at, eased towards volume (no clicks)
};

// Room for every voice a busy stage sounds at once, so playing one does not allocate mid-ride.
constexpr size_t kVoiceCapacity = 64;

// The current engine's clips, counts and voices.
struct AudioState {
  std::map<std::string, AudioClip> clips;
  std::map<std::string, int> counts;
  std::vector<Voice> voices;
  bool muted = false;
  bool device = false;  // the output is open
  std::vector<float> mix;
  std::vector<int16_t> out;
  AudioState() { voices.reserve(kVoiceCapacity); }
};

AudioState& State() { return EngineContext::Current().Get<AudioState>(); }

constexpr float kAheadSeconds = 0.08f;
// A loop's level moves at most this much per second towards its target.
constexpr float kLoopSlew = 8.0f;

// The pointer is good only until voices next grows or shrinks.
Voice* FindLoop(const std::string& name) {
  for (Voice& v : State().voices)
    if (v.loop && v.loopName == name) return &v;
  return nullptr;
}

// Interpolates linearly between neighbours: position 2.25 gives three quarters of sample 2 and one
// quarter of sample 3. The modulo joins a loop's last sample to its first; an empty clip would
// divide by zero.
float Sample(const AudioClip& clip, double pos) {
  const size_t n = clip.samples.size();
  const size_t i = static_cast<size_t>(pos);
  const float frac = static_cast<float>(pos - static_cast<double>(i));
  const float a = clip.samples[i % n], b = clip.samples[(i + 1) % n];
  return a + (b - a) * frac;
}

void MixInto(std::vector<float>& mix) {
  AudioState& s = State();
  const float slew = kLoopSlew / Synth::kSampleRate;  // per sample
  for (Voice& v : s.voices) {
    const size_t n = v.clip->samples.size();
    for (float& m : mix) {
      if (v.loop) {
        // Moves by at most 8/44100 per sample, so a rise from 0 to full volume takes 0.125 s.
        v.gain += std::clamp(v.volume - v.gain, -slew, slew);
        m += Sample(*v.clip, v.position) * v.gain;
        // Keeps the fraction across the seam: in a 100-sample clip, 99.5 at pitch 1 goes on to
        // 0.5.
        v.position = std::fmod(v.position + v.pitch, static_cast<double>(n));
      } else {
        // Stops at the last sample because interpolation needs a next one. The position stays
        // there, which is how Pump knows the voice has finished.
        if (v.position >= static_cast<double>(n - 1)) break;
        m += Sample(*v.clip, v.position) * v.volume;
        v.position += v.pitch;
      }
    }
  }
}

}  // namespace

void Audio::RegisterClip(const std::string& name, AudioClip clip) {
  AudioState& s = State();
  // Voices point at clips: a replaced clip must not leave one dangling.
  s.voices.erase(
      std::remove_if(s.voices.begin(), s.voices.end(), [&](const Voice& v) { return v.clip == &s.clips[name]; }),
      s.voices.end());
  s.counts.try_emplace(name, 0);  // counted from the first play without growing the table then
  if (clip.samples.empty()) clip.samples.push_back(0.0f);
  s.clips[name] = std::move(clip);
}

void Audio::Play(const std::string& name, float volume, float pitch) {
  AudioState& s = State();
  if (s.muted) return;
  ++s.counts[name];
  if (!s.device) return;
  auto it = s.clips.find(name);
  // Written as a negation so that a NaN pitch is refused too; a pitch of zero would never reach
  // the end.
  if (it == s.clips.end() || !(pitch > 0.0f)) return;
  Voice v;
  v.clip = &it->second;
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  v.pitch = pitch;
  s.voices.push_back(v);
}

void Audio::SetLoop(const std::string& name, float volume, float pitch) {
  AudioState& s = State();
  if (s.muted) return;
  // Non-finite input becomes silence, and below a normal pitch, so that NaN never enters a voice's
  // gain or position.
  volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  pitch = std::isfinite(pitch) ? std::clamp(pitch, 0.1f, 4.0f) : 1.0f;
  Voice* loop = FindLoop(name);
  if (!loop) {
    if (volume <= 0.0f) return;
    auto it = s.clips.find(name);
    ++s.counts[name];
    if (it == s.clips.end()) return;
    Voice v;
    v.clip = &it->second;
    v.loop = true;
    v.loopName = name;
    // The voice starts at gain 0 and is eased up by the mixer. It is added even without a device,
    // so a loop held over many frames counts once.
    s.voices.push_back(v);
    loop = &s.voices.back();
  }
  loop->volume = volume;
  loop->pitch = pitch;
  loop->held = true;
}

int Audio::PlayCount(const std::string& name) {
  auto it = State().counts.find(name);
  return it == State().counts.end() ? 0 : it->second;
}

int Audio::TotalPlayCount() {
  int total = 0;
  for (const auto& [name, n] : State().counts) total += n;
  return total;
}

void Audio::ResetCounts() {
  // Zeroed, not erased: the registered names keep their entries, so counting never allocates.
  for (auto& [name, count] : State().counts) count = 0;
}

void Audio::SetMuted(bool muted) {
  State().muted = muted;
  // Loops are dropped too, so one that sounds again after unmuting counts as a new play.
  if (muted) StopAll();
}

bool Audio::IsMuted() { return State().muted; }

bool Audio::OpenDevice() {
  AudioState& s = State();
  if (s.device) return true;
  std::string error;
  s.device = audio_output::Open(Synth::kSampleRate, error);
  if (!s.device) Debug::Log("Audio: no audio device (" + error + "); the game plays in silence");
  return s.device;
}

void Audio::CloseDevice() {
  AudioState& s = State();
  audio_output::Close();
  s.device = false;
  s.voices.clear();
}

bool Audio::HasDevice() { return State().device; }

// The held marks are read first and cleared afterwards, ready for the next frame's SetLoop calls.
// A new loop at gain 0 stays because it is held.
void Audio::Pump() {
  AudioState& s = State();
  if (!s.device) {
    // Nothing is heard: one-shots end at once and a loop ends the frame nobody holds it.
    s.voices.erase(std::remove_if(s.voices.begin(), s.voices.end(), [](const Voice& v) { return !v.loop || !v.held; }),
                   s.voices.end());
    for (Voice& v : s.voices) v.held = false;
    return;
  }
  // Loops nobody held this frame fade out; finished one-shots and faded loops leave.
  for (Voice& v : s.voices)
    if (v.loop && !v.held) v.volume = 0.0f;
  s.voices.erase(std::remove_if(s.voices.begin(), s.voices.end(),
                                [](const Voice& v) {
                                  return v.loop ? (!v.held && v.gain <= 0.0f)
                                                : v.position >= static_cast<double>(v.clip->samples.size() - 1);
                                }),
                 s.voices.end());
  for (Voice& v : s.voices) v.held = false;
  const int queued = audio_output::Queued();
  // The target is 3528 samples; with 2000 still queued, 1528 are mixed. A full queue mixes
  // nothing, and voices then keep their positions.
  const int wanted = static_cast<int>(kAheadSeconds * Synth::kSampleRate) - queued;
  if (wanted <= 0) return;
  s.mix.assign(static_cast<size_t>(wanted), 0.0f);
  MixInto(s.mix);
  s.out.resize(s.mix.size());
  for (size_t i = 0; i < s.mix.size(); ++i) {
    // soft clip: several effects at once saturate instead of wrapping
    const float v = std::tanh(s.mix[i]);
    // tanh stays within -1 to 1, so the result fits 16 bits: a sum of 2.0 gives about 30,800.
    s.out[i] = static_cast<int16_t>(v * 32000.0f);
  }
  audio_output::Queue(s.out.data(), static_cast<int>(s.out.size()));
}

// Samples already queued on the device still play out.
void Audio::StopAll() { State().voices.clear(); }

}  // namespace engine
