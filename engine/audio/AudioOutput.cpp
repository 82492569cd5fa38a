#include "engine/audio/AudioOutputInternal.h"

#include "engine/core/EngineContext.h"

#ifndef __EMSCRIPTEN__
#include "engine/sdl/SdlLibrary.h"
#else
#include <emscripten.h>
#endif

namespace engine::audio_output {

#ifndef __EMSCRIPTEN__

namespace {

// The engine's sound card: the device it opened, and its hold on SDL's audio subsystem (SDL counts
// the holds, so two engines with a device each keep it running until both let go). Closed when
// the engine goes.
struct OutputState {
  SDL_AudioDeviceID device = 0;
  bool holdsSubsystem = false;
  ~OutputState() { Release(); }
  void Release() {
    // A device or a hold means SDL was loaded; with neither, nothing is loaded to close them.
    const sdl::Api* sdl = sdl::Loaded();
    if (!sdl) return;
    if (device) sdl->CloseAudioDevice(device);
    device = 0;
    if (holdsSubsystem) sdl->QuitSubSystem(SDL_INIT_AUDIO);
    holdsSubsystem = false;
  }
};

OutputState& Output() { return EngineContext::Current().Get<OutputState>(); }

}  // namespace

bool Open(int sampleRate, std::string& error) {
  OutputState& out = Output();
  if (out.device) return true;
  const sdl::Api* sdl = sdl::Load(error);
  if (!sdl) return false;
  if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = sdl->GetError();
    return false;
  }
  out.holdsSubsystem = true;
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread: no audio callback thread of ours
  SDL_AudioSpec have{};
  out.device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!out.device) {
    error = sdl->GetError();
    out.Release();
    return false;
  }
  sdl->PauseAudioDevice(out.device, 0);
  return true;
}

void Close() {
  if (OutputState* out = EngineContext::Current().Find<OutputState>()) out->Release();
}

int Queued() {
  const SDL_AudioDeviceID device = Output().device;
  return device ? static_cast<int>(sdl::Loaded()->GetQueuedAudioSize(device) / sizeof(int16_t)) : 0;
}

void Queue(const int16_t* samples, int count) {
  const SDL_AudioDeviceID device = Output().device;
  if (device && count > 0) sdl::Loaded()->QueueAudio(device, samples, static_cast<Uint32>(count) * sizeof(int16_t));
}

#else

// The browser build: Web Audio, through the page's sound object (Module.pathfallSound, in
// pathfall-page.js). Each frame's mix goes out as one buffer, started where the last one ends.
// The page makes or resumes the audio context on the player's first touch (browsers keep sound
// off until then); until it runs, what is mixed is let go at the pace it would have played.
bool Open(int sampleRate, std::string& error) {
  const bool ok = EM_ASM_INT(
      {
        var s = Module.pathfallSound;
        return s && s.open($0) ? 1 : 0;
      },
      sampleRate);
  if (!ok) error = "the browser offers no Web Audio";
  return ok != 0;
}
void Close() {
  EM_ASM({
    if (Module.pathfallSound) Module.pathfallSound.close();
  });
}
int Queued() {
  return EM_ASM_INT({ return Module.pathfallSound ? Module.pathfallSound.queued() : 0; });
}
void Queue(const int16_t* samples, int count) {
  if (count <= 0) return;
  EM_ASM(
      {
        if (Module.pathfallSound) Module.pathfallSound.queue(HEAP16.subarray($0 >> 1, ($0 >> 1) + $1));
      },
      samples, count);
}

#endif

}  // namespace engine::audio_output
