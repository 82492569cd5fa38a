// The event pump: SDL events become Input's queued fingers, mouse and keys, the screen size,
// the pause notification and quit requests.
#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformInternal.h"
#include "engine/platform/PointerMapping.h"
#include "engine/render/GizmoSettings.h"

namespace engine {
namespace {

// Letters, digits and function keys are mapped by their distance from the first of the run, so
// KeyCode must keep A to Z, Alpha0 to Alpha9 and F1 to F12 consecutive and in order: SDLK_c is 2
// past SDLK_a and becomes A + 2. A key not handled here becomes None, which HandleEvent drops.
KeyCode ToKeyCode(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  switch (k) {
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_ESCAPE:
      return KeyCode::Escape;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    default:
      return KeyCode::None;
  }
}

// Input's order is left 0, right 1, middle 2, while SDL counts the middle button before the right.
// Other buttons give -1, and the caller then passes on only the pointer's position.
int MouseButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

// A linear search over the fingers now down. A pair already listed keeps its id even when `create`
// is set; an unknown one gets -1 unless `create` is set.
int Platform::Impl::FingerId(int64_t touch, int64_t finger, bool create) {
  const auto key = std::make_pair(touch, finger);
  for (const auto& [k, id] : fingers)
    if (k == key) return id;
  if (!create) return -1;
  const int id = nextFingerId;
  // After 1000000 the count returns to 1, not 0, because 0 belongs to the mouse.
  nextFingerId = nextFingerId >= 1000000 ? 1 : nextFingerId + 1;
  fingers.push_back({key, id});
  return id;
}

// Forgets the pair, so that its next touch down gets a new id. An unknown pair changes nothing.
void Platform::Impl::ReleaseFinger(int64_t touch, int64_t finger) {
  const auto key = std::make_pair(touch, finger);
  fingers.erase(std::remove_if(fingers.begin(), fingers.end(), [&](const auto& f) { return f.first == key; }),
                fingers.end());
}

// The engine hears only changes of the combined state: minimising and then going to the background
// is one pause, and the resume waits until both flags are clear.
void Platform::Impl::UpdatePause(Engine& engine) {
  const bool paused = minimized || background;
  if (paused == pausedNotified) return;
  pausedNotified = paused;
  // Held input is let go before the engine is told of the pause; a resume releases nothing.
  if (paused) Input::ReleaseEverything();
  engine.SetApplicationPaused(paused);
}

void Platform::Impl::HandleEvent(const SDL_Event& e, Engine& engine) {
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      Application::Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      background = true;
      UpdatePause(engine);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background = false;
      UpdatePause(engine);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // The size is read back from the window in drawable pixels, not taken from the event, so
        // handling both events for one resize does no harm.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          UpdateScreenSize();
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized = true;
          UpdatePause(engine);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimized = false;
          UpdatePause(engine);
          break;
        // Ups that happen while another window has the focus may not arrive here, so held input is
        // released, without pausing.
        case SDL_WINDOWEVENT_FOCUS_LOST:
          Input::ReleaseEverything();
          break;
        default:
          break;
      }
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const SDL_TouchFingerEvent& f = e.tfinger;
      // Only a touch down may create an id; motion and up must find the one made then.
      const int id = FingerId(f.touchId, f.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;  // a finger that went down before the window saw it
      // On a 540x960 drawable, a touch at (0.25, 0.25) lands at (135, 720).
      const Vector2 px = TouchToScreen(f.x, f.y, Screen::width(), Screen::height());
      if (e.type == SDL_FINGERDOWN) {
        Input::InjectFingerDown(id, px);
      } else if (e.type == SDL_FINGERMOTION) {
        Input::InjectFingerMove(id, px);
      } else {
        Input::InjectFingerUp(id, px);
        // Dropped only after the up is queued under its id; SDL may use the same finger number
        // again for a later touch.
        ReleaseFinger(f.touchId, f.fingerId);
      }
      break;
    }
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL also reports touches as a mouse; those already arrived as fingers.
      const bool motion = e.type == SDL_MOUSEMOTION;
      if ((motion ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) break;
      int ww = 0, wh = 0;
      // Mouse positions are in window coordinates, so the window's own size is needed besides the
      // drawable's: with a 540x960 window on 1080x1920 pixels, (0, 0) maps to (1, 1919).
      sdl->GetWindowSize(window, &ww, &wh);
      const int mx = motion ? e.motion.x : e.button.x, my = motion ? e.motion.y : e.button.y;
      // Moved before the button is queued, so that a press or release takes effect where it
      // happened.
      Input::InjectMouseMove(WindowToScreen(mx, my, ww, wh, Screen::width(), Screen::height()));
      if (!motion) {
        const int button = MouseButton(e.button.button);
        if (button >= 0) Input::InjectMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // A flipped wheel reports both axes with reversed sign; multiplying by -1 undoes that, so -1
      // becomes 1.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Input::InjectMouseScroll(Vector2(e.wheel.preciseX, e.wheel.preciseY) * flip);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat sends more key downs while a key is held; only the first counts as a press.
      if (e.key.repeat) break;
      const KeyCode key = ToKeyCode(e.key.keysym.sym);
      if (key == KeyCode::None) break;
      const bool down = e.type == SDL_KEYDOWN;
      if (key == KeyCode::F1 && down) GizmoSettings::Toggle();
      Input::InjectKey(key, down);
      break;
    }
    default:
      break;
  }
}

}  // namespace engine
