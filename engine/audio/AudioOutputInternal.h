#pragma once
// The sound card behind Audio: SDL's queued output on the desktop, Web Audio in a browser. Audio.cpp mixes; this only
// opens the device and takes the samples.
#include <cstdint>
#include <string>

namespace engine::audio_output {

/// Opens mono 16-bit output at `sampleRate`; false with `error` saying why.
bool Open(int sampleRate, std::string& error);
void Close();
/// Samples queued and not yet played.
int Queued();
void Queue(const int16_t* samples, int count);

}  // namespace engine::audio_output
