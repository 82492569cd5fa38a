// The SDL platform layer on the offscreen driver: the context, the screen size, and what the event
// pump makes of SDL's events (fingers, the mouse, keys, pause, quit).
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/PointerMapping.h"
#include "engine/render/GizmoSettings.h"
#include "engine/sdl/SdlLibrary.h"

namespace {

using namespace engine;

// Runs a real Platform on an offscreen window, feeds it synthetic SDL events and checks what comes
// out in Input, Screen, Application and GizmoSettings. The fixture opens the window first, since
// the SDL function table it then fetches is what every pushed event goes through. Pushing only
// queues an event; nothing changes until the platform pumps the queue, and the input tests also
// need the Input update that follows. A small component records pause callbacks, so the pause test
// can count notifications as well as read the final state.
class PauseListener : public Component {
  PF_COMPONENT(PauseListener)
 public:
  std::vector<bool> heard;
  void OnApplicationPause(bool paused) override { heard.push_back(paused); }
};

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings ws;
    ws.offscreen = true;
    std::string error;
    ASSERT_TRUE(platform_.Open(ws, error)) << error;
    // The open window loaded SDL; its own start-up events go.
    sdl_ = engine::sdl::Loaded();
    sdl_->FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  // SDL copies the event into its queue, so passing the address of the by-value parameter is fine.
  // A result of 1 means queued; 0 would mean an event filter dropped it. A failed ASSERT here
  // leaves only this helper, and the calling test runs on.
  void Push(SDL_Event e) { ASSERT_EQ(sdl_->PushEvent(&e), 1) << sdl_->GetError(); }
  // Everything pushed since the last call lands in the same input frame.
  void PumpAndStep() {
    platform_.PumpEvents(engine_);
    Input::Update();
  }
  // SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // `which` tells a real mouse (0 here) from SDL_TOUCH_MOUSEID, the id SDL puts on mouse events it
  // makes from touches.
  static SDL_Event MouseButton(Uint32 type, Uint32 which, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }

  // Declared before the platform, so the engine is destroyed after it.
  Engine engine_;
  Platform platform_;
  const sdl::Api* sdl_ = nullptr;
};

TEST_F(PlatformTest, OffscreenWindowHasACurrentContextAndSetsTheScreen) {
  EXPECT_TRUE(platform_.isOpen());
  EXPECT_TRUE(platform_.offscreen());
  EXPECT_EQ(platform_.videoDriver(), "offscreen");
  EXPECT_NE(sdl_->GL_GetCurrentContext(), nullptr);
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  EXPECT_FALSE(platform_.hasHapticDevice());
}

TEST_F(PlatformTest, TouchesAreFingersInPixelsFromTheBottomLeft) {
  Push(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f));
  Push(Finger(SDL_FINGERDOWN, 78, 1.0f, 0.0f));
  PumpAndStep();
  ASSERT_EQ(Input::touchCount(), 2);
  const Touch first = Input::GetTouch(0);
  // x is 0.25 × 540 = 135; y is flipped, (1 − 0.75) × 960 = 240.
  EXPECT_EQ(first.position, Vector2(135, 240));
  EXPECT_EQ(Input::GetTouch(1).position, Vector2(540, 960));  // top-right corner
  EXPECT_NE(first.fingerId, Input::kMouseFingerId);
  EXPECT_NE(first.fingerId, Input::GetTouch(1).fingerId);

  Push(Finger(SDL_FINGERMOTION, 77, 0.5f, 0.5f));
  // SDL's own mouse events made from touches must not add a mouse finger.
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_TOUCH_MOUSEID, 10, 10));
  Push(Finger(SDL_FINGERUP, 78, 1.0f, 0.0f));
  PumpAndStep();
  // Finger 78 still counts in the frame it lifts, marked as ended; an accepted mouse event would
  // have made this 3.
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::FindTouch(first.fingerId)->position, Vector2(270, 480));
  EXPECT_TRUE(Input::GetTouch(1).ended());
  EXPECT_EQ(Input::FindTouch(Input::kMouseFingerId), nullptr);
}

TEST_F(PlatformTest, MouseLeftButtonIsAFingerAtThePixelItPointsAt) {
  Push(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 100, 200));
  PumpAndStep();
  const Touch* mouse = Input::FindTouch(Input::kMouseFingerId);
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(mouse->position, WindowToScreen(100, 200, 540, 960, 540, 960));
  // The centre of the pixel, with y flipped: 100 + 0.5 and 960 − (200 + 0.5).
  EXPECT_EQ(mouse->position, Vector2(100.5f, 759.5f));
  EXPECT_EQ(Input::mousePosition(), Vector3(100.5f, 759.5f, 0));
  Push(MouseButton(SDL_MOUSEBUTTONUP, 0, 100, 200));
  PumpAndStep();
  EXPECT_TRUE(Input::FindTouch(Input::kMouseFingerId)->ended());
}

TEST_F(PlatformTest, KeysReachInputAndF1TogglesDebugDrawing) {
  Push(Key(SDL_KEYDOWN, SDLK_SPACE));
  Push(Key(SDL_KEYDOWN, SDLK_r));
  Push(Key(SDL_KEYDOWN, SDLK_F1));
  PumpAndStep();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::R));
  EXPECT_TRUE(GizmoSettings::enabled());
  Push(Key(SDL_KEYDOWN, SDLK_F1, true));  // a key repeat is not a press
  Push(Key(SDL_KEYUP, SDLK_F1));
  Push(Key(SDL_KEYUP, SDLK_SPACE));
  Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  PumpAndStep();
  EXPECT_TRUE(GizmoSettings::enabled());
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  // R had no key-up, so it is still held from the first pump.
  EXPECT_TRUE(Input::GetKey(KeyCode::R));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  // F1 was released above, so this is a new press and toggles drawing back off.
  Push(Key(SDL_KEYDOWN, SDLK_F1));
  PumpAndStep();
  EXPECT_FALSE(GizmoSettings::enabled());
}

TEST_F(PlatformTest, MinimiseAndBackgroundPauseUntilBothAreOver) {
  GameObject* go = GameObject::Create("Listener");
  PauseListener* listener = go->AddComponent<PauseListener>();
  engine_.Frame(1.0f / 60.0f);
  Push(Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f));
  PumpAndStep();
  ASSERT_EQ(Input::touchCount(), 1);

  SDL_Event minimise{};
  minimise.type = SDL_WINDOWEVENT;
  minimise.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(minimise);
  SDL_Event background{};
  background.type = SDL_APP_WILLENTERBACKGROUND;
  Push(background);
  PumpAndStep();
  EXPECT_TRUE(platform_.paused());
  EXPECT_TRUE(Application::isPaused());
  // Two reasons to pause arrived, but the listener hears only one call.
  EXPECT_EQ(listener->heard, std::vector<bool>{true});
  // No finger-up was pushed; pausing alone ends the touch.
  EXPECT_TRUE(Input::GetTouch(0).ended());  // the finger held when the app left is cancelled

  // The copy keeps the SDL_WINDOWEVENT type; only the window sub-event changes.
  SDL_Event restore = minimise;
  restore.window.event = SDL_WINDOWEVENT_RESTORED;
  Push(restore);
  PumpAndStep();
  EXPECT_TRUE(platform_.paused());  // still in the background
  SDL_Event foreground{};
  foreground.type = SDL_APP_DIDENTERFOREGROUND;
  Push(foreground);
  PumpAndStep();
  EXPECT_FALSE(platform_.paused());
  EXPECT_FALSE(Application::isPaused());
  // The restore alone sent nothing; the single resume call came once both reasons had gone.
  EXPECT_EQ(listener->heard, (std::vector<bool>{true, false}));
}

TEST_F(PlatformTest, QuitEventRequestsQuit) {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  // The pump alone sets the quit request, so no Input update is needed.
  platform_.PumpEvents(engine_);
  EXPECT_TRUE(Application::quitRequested());
}

TEST_F(PlatformTest, ResizingTheWindowResizesTheScreen) {
  SDL_Window* window = sdl_->GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  sdl_->SetWindowSize(window, 600, 800);
  // No event is pushed by hand: the pump itself has to pick up the size set through SDL.
  platform_.PumpEvents(engine_);
  EXPECT_EQ(Screen::width(), 600);
  EXPECT_EQ(Screen::height(), 800);
}

}  // namespace
