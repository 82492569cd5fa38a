#pragma once
// Sound: named clips played as one-shots or held as loops, mixed on the main thread and queued
// to SDL's audio device once a frame (AudioSystem). Without a device (headless runs, a machine
// with no sound card) nothing is heard, but every play is still counted, so tests can ask what
// would have played:
//
//   Audio::RegisterClip("win", Synth::Tone({...}));
//   Audio::Play("win");                         // counted; heard when a device is open
//   Audio::SetLoop("rolling", 0.4f, 1.2f);      // call every frame the loop should sound
//   EXPECT_EQ(Audio::PlayCount("win"), 1);
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class Audio {
 public:
  /// Makes `name` playable; a second clip under the same name replaces the first.
  static void RegisterClip(const std::string& name, AudioClip clip);

  /// One play of the clip at `volume` (0..1) and `pitch` (playback rate, 1 = as made). Muted:
  /// nothing, not even counted. An unknown name is counted (the call was made) and plays nothing.
  static void Play(const std::string& name, float volume = 1.0f, float pitch = 1.0f);
  /// Keeps the looping clip `name` sounding at `volume` and `pitch` for this frame; a loop not
  /// held in a frame fades out. Going from silent to sounding counts as one play.
  static void SetLoop(const std::string& name, float volume, float pitch = 1.0f);

  /// Plays (and loop starts) of `name` since the last ResetCounts.
  static int PlayCount(const std::string& name);
  static int TotalPlayCount();
  static void ResetCounts();

  static void SetMuted(bool muted);
  static bool IsMuted();

  /// Opens the default output device. No device: false, one line in the log, and the game goes
  /// on in silence.
  static bool OpenDevice();
  static void CloseDevice();
  static bool HasDevice();

  /// Once a frame: ends the loops nobody held, then mixes enough to keep the device ~80 ms ahead.
  static void Pump();
  /// Stops every voice and loop (a new run); clips and counts stay.
  static void StopAll();
};

}  // namespace engine
