#include "engine/platform/Platform.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/input/Screen.h"
#include "engine/platform/PlatformInternal.h"
#include "engine/services/Haptics.h"

namespace engine {
namespace {

// A variable that is set but empty counts as unset, so DISPLAY="" does not report a display.
bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Must run after SDL's video starts and before the window is created, because SDL chooses the
// window's pixel format from these values.
void SetGlAttributes(const sdl::Api* sdl) {
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  sdl->GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  sdl->GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  sdl->GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  sdl->GL_SetAttribute(SDL_GL_STENCIL_SIZE,
                       0);  // nothing draws with a stencil; without one, depth writes are plain stores
  sdl->GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  sdl->GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  sdl->GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  sdl->GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
}

// A medium-impact pulse on a rumble device: half strength, briefly.
constexpr float kMediumImpactStrength = 0.5f;
constexpr Uint32 kMediumImpactMs = 25;

}  // namespace

Platform::Platform() : impl_(std::make_unique<Impl>()) {}
Platform::~Platform() { Close(); }

bool Platform::DisplayAvailable() { return EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY"); }

bool Platform::Open(const WindowSettings& s, std::string& error) {
  Close();
  Impl& p = *impl_;
  const sdl::Api* sdl = sdl::Load(error);
  if (!sdl) return false;
  p.sdl = sdl;
  // The SDL_VIDEODRIVER variable, when set, wins over the hint (so a user can pick a driver).
  if (s.offscreen) {
    sdl->SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  } else {
    sdl->ResetHint(SDL_HINT_VIDEODRIVER);
  }
  // Touches are fingers and the mouse is one more finger: no synthetic touches from the mouse.
  // Mouse events that SDL makes from touches are dropped in the pump (SDL_TOUCH_MOUSEID).
  sdl->SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (sdl->Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("could not start SDL's video: ") + sdl->GetError();
    return false;
  }
  SetGlAttributes(sdl);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  p.window =
      sdl->CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
  if (!p.window) {
    error = std::string("could not open a ") + std::to_string(s.width) + "x" + std::to_string(s.height) +
            " window: " + sdl->GetError();
    Close();
    return false;
  }
  p.context = sdl->GL_CreateContext(p.window);
  if (!p.context || sdl->GL_MakeCurrent(p.window, p.context) != 0) {
    error = std::string("could not make an OpenGL 3.3 core context: ") + sdl->GetError();
    Close();
    return false;
  }
  p.offscreen = std::string(sdl->GetCurrentVideoDriver()) == "offscreen";
  p.vsync = s.vsync && sdl->GL_SetSwapInterval(1) == 0;
  if (!s.vsync) sdl->GL_SetSwapInterval(0);
  SDL_DisplayMode mode;
  const int display = sdl->GetWindowDisplayIndex(p.window);
  p.refreshRate = display >= 0 && sdl->GetCurrentDisplayMode(display, &mode) == 0 ? mode.refresh_rate : 0;
  if (Application::sleepTimeout() == -1) sdl->DisableScreenSaver();
  p.UpdateScreenSize();
  p.OpenHaptics();
  return true;
}

void Platform::Close() {
  Impl& p = *impl_;
  // Without SDL loaded nothing of it was opened, and nothing is loaded only to be closed.
  const sdl::Api* sdl = sdl::Loaded();
  // The WasInit test covers a failed window creation: no window or context exists, yet video is
  // running and must be quit.
  if (!sdl || (!p.window && !p.context && !sdl->WasInit(SDL_INIT_VIDEO))) return;
  // The order is the reverse of Open: the haptic device, the context, its window, then SDL itself.
  p.CloseHaptics();
  if (p.context) sdl->GL_DeleteContext(p.context);
  if (p.window) sdl->DestroyWindow(p.window);
  sdl->Quit();
  *impl_ = Impl{};
}

bool Platform::isOpen() const { return impl_->window != nullptr; }
bool Platform::offscreen() const { return impl_->offscreen; }
std::string Platform::videoDriver() const {
  // Before Open the sdl pointer is null, so the isOpen test has to come first.
  const char* d = isOpen() ? impl_->sdl->GetCurrentVideoDriver() : nullptr;
  return d ? d : "";
}

void Platform::PumpEvents(Engine& engine) {
  const sdl::Api* sdl = sdl::Loaded();
  if (!sdl) return;
  SDL_Event e;
  while (sdl->PollEvent(&e)) impl_->HandleEvent(e, engine);
}

void Platform::WaitEvent(int ms) {
  if (const sdl::Api* sdl = sdl::Loaded()) sdl->WaitEventTimeout(nullptr, ms);
}
bool Platform::paused() const { return impl_->minimized || impl_->background; }
bool Platform::TakeContextRestored() { return false; }  // SDL's GL contexts are not taken away

void Platform::SwapBuffers() {
  if (impl_->window) impl_->sdl->GL_SwapWindow(impl_->window);
}

int Platform::drawableWidth() const { return Screen::width(); }
int Platform::drawableHeight() const { return Screen::height(); }
int Platform::refreshRate() const { return impl_->refreshRate; }
bool Platform::vsyncActive() const { return impl_->vsync; }
bool Platform::hasHapticDevice() const { return impl_->haptic != nullptr; }

double Platform::NowSeconds() {
  using Clock = std::chrono::steady_clock;
  // The clock's starting point is arbitrary, so only differences between two readings mean
  // anything.
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

void Platform::SleepSeconds(double seconds) {
  if (seconds > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Platform::Impl::UpdateScreenSize() {
  int w = 0, h = 0;
  sdl->GL_GetDrawableSize(window, &w, &h);
  // An empty drawable is ignored and Screen keeps its last size.
  if (w > 0 && h > 0) Screen::SetSize(w, h);
}

void Platform::Impl::OpenHaptics() {
  if (sdl->InitSubSystem(SDL_INIT_HAPTIC) != 0) return;
  for (int i = 0; i < sdl->NumHaptics() && !haptic; ++i) {
    SDL_Haptic* h = sdl->HapticOpen(i);
    if (!h) continue;
    if (sdl->HapticRumbleSupported(h) == SDL_TRUE && sdl->HapticRumbleInit(h) == 0) {
      haptic = h;
    } else {
      sdl->HapticClose(h);
    }
  }
  if (!haptic) return;
  const char* name = sdl->HapticName(sdl->HapticIndex(haptic));
  Debug::Log(std::string("Haptics: ") + (name ? name : "rumble device"));
  // The pulses go to the engine current now. The backend holds the device only while this
  // platform keeps it open: an engine that outlives the window rumbles nothing.
  hapticOpen = std::make_shared<SDL_Haptic*>(haptic);
  Haptics::SetBackend([api = sdl, device = std::weak_ptr<SDL_Haptic*>(hapticOpen)] {
    if (const std::shared_ptr<SDL_Haptic*> open = device.lock())
      api->HapticRumblePlay(*open, kMediumImpactStrength, kMediumImpactMs);
  });
}

void Platform::Impl::CloseHaptics() {
  if (!haptic) return;
  // The engine that took the backend may already be gone (it was made before the window).
  if (EngineContext::TryCurrent()) Haptics::SetBackend({});
  hapticOpen.reset();
  sdl->HapticClose(haptic);
  haptic = nullptr;
}

}  // namespace engine
