// The browser's platform layer, on emscripten's html5 API: a WebGL2 context on the page's canvas
// (sized to the canvas's CSS box times the device pixel ratio, again on every resize or turn of
// the phone), touches as fingers, the mouse as one more finger, keys, and pause while the page
// is hidden, its WebGL context is lost or the page covers the game. The browser's frame callback drives the frames (see
// GameAppWeb.cpp), so nothing here blocks: events arrive between frames and are applied at the
// next pump.
#ifdef __EMSCRIPTEN__  // the browser build only
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/platform/Platform.h"
#include "engine/platform/web/WebInput.h"
#include "engine/render/GizmoSettings.h"
#include "engine/services/Haptics.h"

namespace engine {
namespace {

constexpr const char* kCanvas = "#canvas";
// A medium-impact pulse where the browser can vibrate, ms.
constexpr int kMediumImpactMs = 25;

int MouseButton(unsigned short domButton) {
  switch (domButton) {
    case 0:
      return 0;  // left
    case 1:
      return 2;  // middle
    case 2:
      return 1;  // right
    default:
      return -1;
  }
}

}  // namespace

struct Platform::Impl {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
  double cssWidth = 0.0, cssHeight = 0.0;  // the canvas's box, CSS pixels
  bool hidden = false;                     // the page is hidden (another tab, the phone locked)
  bool contextLost = false;                // the browser took the WebGL context away
  bool contextRestored = false;            // it came back and the renderer has not rebuilt yet
  bool pausedNotified = false;
  // The page covers the game (its "turn your phone" card, on a phone held sideways).
  bool heldByPage = false;
  // Set at the first pump. Browsers stop the frame callback while the page is hidden, so the
  // pause is told from the visibility event itself rather than at a pump that would not come.
  Engine* engine = nullptr;
  int frames = 0;
  web::TouchFingers fingers;

  /// True when the screen's size changed.
  bool UpdateScreenSize();
  bool Paused() const { return hidden || contextLost || heldByPage; }
  void UpdatePause() {
    if (!engine || Paused() == pausedNotified) return;
    pausedNotified = Paused();
    if (pausedNotified) LetGo();
    engine->SetApplicationPaused(pausedNotified);
  }
  // Everything held is let go: the page lost focus or was hidden, so the ups will never arrive.
  void LetGo() {
    Input::ReleaseEverything();
    fingers.Clear();
  }
  Vector2 ToScreen(long x, long y) const {
    return web::CssToScreen(static_cast<double>(x), static_cast<double>(y), cssWidth, cssHeight, Screen::width(),
                            Screen::height());
  }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
  static EM_BOOL OnContextLost(int type, const void* reserved, void* self);
  static EM_BOOL OnContextRestored(int type, const void* reserved, void* self);
};

EM_BOOL Platform::Impl::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  Impl& p = *static_cast<Impl*>(self);
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    const int id = p.fingers.Find(t.identifier, type == EMSCRIPTEN_EVENT_TOUCHSTART);
    if (id < 0) continue;  // a finger that went down before the page saw it
    const Vector2 px = p.ToScreen(t.targetX, t.targetY);
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        Input::InjectFingerDown(id, px);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        Input::InjectFingerMove(id, px);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        Input::InjectFingerUp(id, px);
        p.fingers.Release(t.identifier);
        break;
      default:  // touchcancel: the browser took the touch (a gesture, an alert)
        Input::InjectFingerCancel(id);
        p.fingers.Release(t.identifier);
        break;
    }
  }
  // Handled: no scrolling or zooming of the page, and no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL Platform::Impl::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  Impl& p = *static_cast<Impl*>(self);
  Input::InjectMouseMove(p.ToScreen(e->targetX, e->targetY));
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN || type == EMSCRIPTEN_EVENT_MOUSEUP) {
    const int button = MouseButton(e->button);
    if (button >= 0) Input::InjectMouseButton(button, type == EMSCRIPTEN_EVENT_MOUSEDOWN);
  }
  return EM_TRUE;
}

// The wheel in notches, as SDL counts them on a desktop: a notch is 100 pixels or 3 lines of the
// page's scrolling, y turned to point away from the player. Handled, so the page does not scroll.
EM_BOOL Platform::Impl::OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
  Impl& p = *static_cast<Impl*>(self);
  Input::InjectMouseMove(p.ToScreen(e->mouse.targetX, e->mouse.targetY));
  const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
  Input::InjectMouseScroll(
      Vector2(static_cast<float>(e->deltaX / perNotch), static_cast<float>(-e->deltaY / perNotch)));
  return EM_TRUE;
}

EM_BOOL Platform::Impl::OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
  const KeyCode key = web::KeyFromDomCode(e->code);
  // Keys the game does not know stay with the browser (reload, developer tools, Escape).
  if (key == KeyCode::None) return EM_FALSE;
  if (e->repeat) return EM_TRUE;
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (key == KeyCode::F1 && down) GizmoSettings::Toggle();
  Input::InjectKey(key, down);
  return EM_TRUE;  // Space would scroll the page otherwise
}

EM_BOOL Platform::Impl::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  Impl& p = *static_cast<Impl*>(self);
  p.hidden = e->hidden != 0;
  p.UpdatePause();
  return EM_FALSE;
}

EM_BOOL Platform::Impl::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<Impl*>(self)->LetGo();
  return EM_FALSE;
}

EM_BOOL Platform::Impl::OnContextLost(int, const void*, void* self) {
  Impl& p = *static_cast<Impl*>(self);
  Debug::LogWarning("WebGL: the context was lost; the game waits for it to come back");
  p.contextLost = true;
  p.contextRestored = false;
  p.UpdatePause();
  EM_ASM({
    if (Module.onContextLost) Module.onContextLost();
  });
  return EM_TRUE;  // the default would be never to give the context back
}

EM_BOOL Platform::Impl::OnContextRestored(int, const void*, void* self) {
  Impl& p = *static_cast<Impl*>(self);
  Debug::Log("WebGL: the context is back; the picture is made again");
  // The extensions the GL layer turned on went with the old context.
  EM_ASM(
      {
        var c = GL.contexts[$0];
        if (c) {
          c.initExtensionsDone = false;
          GL.initExtensions(c);
        }
      },
      p.context);
  emscripten_webgl_make_context_current(p.context);
  p.contextLost = false;
  p.contextRestored = true;
  p.UpdatePause();
  EM_ASM({
    if (Module.onContextRestored) Module.onContextRestored();
  });
  return EM_TRUE;
}

bool Platform::Impl::UpdateScreenSize() {
  if (emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return false;
  const double ratio = emscripten_get_device_pixel_ratio();
  const int w = web::DrawablePixels(cssWidth, ratio), h = web::DrawablePixels(cssHeight, ratio);
  int cw = 0, ch = 0;
  emscripten_get_canvas_element_size(kCanvas, &cw, &ch);
  if (cw != w || ch != h) emscripten_set_canvas_element_size(kCanvas, w, h);
  if (w != Screen::width() || h != Screen::height()) {
    Screen::SetSize(w, h);
    Debug::Log("Canvas: " + std::to_string(w) + "x" + std::to_string(h) + " pixels (" +
               std::to_string(static_cast<int>(cssWidth)) + "x" + std::to_string(static_cast<int>(cssHeight)) +
               " CSS pixels at device pixel ratio " + std::to_string(ratio) + ")");
    return true;
  }
  return false;
}

Platform::Platform() : impl_(std::make_unique<Impl>()) {}
Platform::~Platform() { Close(); }

bool Platform::DisplayAvailable() { return true; }

bool Platform::Open(const WindowSettings&, std::string& error) {
  Close();
  Impl& p = *impl_;
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_TRUE;
  attrs.antialias = EM_FALSE;  // as on the desktop: the outlines give the edges
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  p.context = emscripten_webgl_create_context(kCanvas, &attrs);
  if (p.context <= 0) {
    error = "could not make a WebGL2 context on the page's canvas (error " + std::to_string(p.context) + ")";
    p.context = 0;
    return false;
  }
  emscripten_webgl_make_context_current(p.context);
  p.UpdateScreenSize();

  void* self = &p;
  emscripten_set_touchstart_callback(kCanvas, self, EM_TRUE, Impl::OnTouch);
  emscripten_set_touchmove_callback(kCanvas, self, EM_TRUE, Impl::OnTouch);
  emscripten_set_touchend_callback(kCanvas, self, EM_TRUE, Impl::OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, self, EM_TRUE, Impl::OnTouch);
  emscripten_set_mousedown_callback(kCanvas, self, EM_TRUE, Impl::OnMouse);
  emscripten_set_mousemove_callback(kCanvas, self, EM_TRUE, Impl::OnMouse);
  emscripten_set_mouseup_callback(kCanvas, self, EM_TRUE, Impl::OnMouse);
  emscripten_set_wheel_callback(kCanvas, self, EM_TRUE, Impl::OnWheel);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, Impl::OnKey);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_TRUE, Impl::OnKey);
  emscripten_set_visibilitychange_callback(self, EM_FALSE, Impl::OnVisibility);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, EM_FALSE, Impl::OnBlur);
  emscripten_set_webglcontextlost_callback(kCanvas, self, EM_FALSE, Impl::OnContextLost);
  emscripten_set_webglcontextrestored_callback(kCanvas, self, EM_FALSE, Impl::OnContextRestored);
  EmscriptenVisibilityChangeEvent visibility;
  if (emscripten_get_visibility_status(&visibility) == EMSCRIPTEN_RESULT_SUCCESS) p.hidden = visibility.hidden != 0;

  if (EM_ASM_INT({ return typeof navigator != 'undefined' && typeof navigator.vibrate == 'function' ? 1 : 0; })) {
    Haptics::SetBackend([] { EM_ASM({ navigator.vibrate($0); }, kMediumImpactMs); });
  }
  return true;
}

void Platform::Close() {
  Impl& p = *impl_;
  if (!p.context) return;
  // The engine that took the vibration backend may already be gone (it was made before the page's
  // context); a current one stops vibrating.
  if (EngineContext::TryCurrent()) Haptics::SetBackend({});
  emscripten_html5_remove_all_event_listeners();
  emscripten_webgl_destroy_context(p.context);
  *impl_ = Impl{};
}

bool Platform::isOpen() const { return impl_->context != 0; }
bool Platform::offscreen() const { return false; }
std::string Platform::videoDriver() const { return isOpen() ? "WebGL2" : ""; }

void Platform::PumpEvents(Engine& engine) {
  Impl& p = *impl_;
  // The canvas's box is read at every pump (a turn of the phone shows there before its resize
  // event comes, so no event is waited for). The
  // frame that sees a new size runs before the page's card may hold the game, so a stroke held
  // through the turn is taken back (its finger still down) rather than finished by the pause.
  const bool resized = p.UpdateScreenSize();
  if (!resized) p.heldByPage = EM_ASM_INT({ return Module.pageHoldsGame && Module.pageHoldsGame() ? 1 : 0; }) != 0;
  p.engine = &engine;
  p.UpdatePause();
}

void Platform::WaitEvent(int) {}  // the browser calls back; nothing to wait on
bool Platform::paused() const { return impl_->Paused(); }
bool Platform::TakeContextRestored() { return std::exchange(impl_->contextRestored, false); }

void Platform::SwapBuffers() {
  // The browser shows the canvas when the frame callback returns; the page counts the frames.
  EM_ASM(
      {
        if (Module.onFrame) Module.onFrame($0);
      },
      ++impl_->frames);
}

int Platform::drawableWidth() const { return Screen::width(); }
int Platform::drawableHeight() const { return Screen::height(); }
int Platform::refreshRate() const { return 0; }
bool Platform::vsyncActive() const { return isOpen(); }  // the browser's frame callback follows the display
bool Platform::hasHapticDevice() const { return false; }

double Platform::NowSeconds() { return emscripten_get_now() / 1000.0; }
void Platform::SleepSeconds(double) {}  // never block the browser's thread

}  // namespace engine

#endif  // __EMSCRIPTEN__
