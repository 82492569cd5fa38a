#include "engine/audio/AudioOutputInternal.h"

#ifndef __EMSCRIPTEN__
#include "engine/sdl/SdlLibrary.h"
#endif

namespace engine::audio_output {

#ifndef __EMSCRIPTEN__

namespace {
SDL_AudioDeviceID g_device = 0;
bool g_ownsSubsystem = false;
}  // namespace

bool Open(int sampleRate, std::string& error) {
  if (g_device) return true;
  const sdl::Api* sdl = sdl::Load(error);
  if (!sdl) return false;
  if (!sdl->WasInit(SDL_INIT_AUDIO)) {
    if (sdl->InitSubSystem(SDL_INIT_AUDIO) != 0) {
      error = sdl->GetError();
      return false;
    }
    g_ownsSubsystem = true;
  }
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = nullptr;  // queued from the main thread: no audio callback thread of ours
  SDL_AudioSpec have{};
  g_device = sdl->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!g_device) {
    error = sdl->GetError();
    Close();
    return false;
  }
  sdl->PauseAudioDevice(g_device, 0);
  return true;
}

void Close() {
  // A device or subsystem of ours means SDL was loaded; with none, nothing is loaded to close it.
  const sdl::Api* sdl = sdl::Loaded();
  if (!sdl) return;
  if (g_device) sdl->CloseAudioDevice(g_device);
  g_device = 0;
  if (g_ownsSubsystem) sdl->QuitSubSystem(SDL_INIT_AUDIO);
  g_ownsSubsystem = false;
}

int Queued() { return g_device ? static_cast<int>(sdl::Loaded()->GetQueuedAudioSize(g_device) / sizeof(int16_t)) : 0; }

void Queue(const int16_t* samples, int count) {
  if (g_device && count > 0) sdl::Loaded()->QueueAudio(g_device, samples, static_cast<Uint32>(count) * sizeof(int16_t));
}

#else

// The browser build has no SDL: it plays in silence and, like a machine without a sound card,
// still counts every play.
bool Open(int, std::string& error) {
  error = "the browser build has no audio output";
  return false;
}
void Close() {}
int Queued() { return 0; }
void Queue(const int16_t*, int) {}

#endif

}  // namespace engine::audio_output
