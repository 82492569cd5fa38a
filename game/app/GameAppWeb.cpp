// The run loop in a browser: the page's frame callback runs one frame per display refresh with
// the real frame time, and Run returns at once, leaving the callback to carry on. Nothing may
// block the page's thread, so there is no pacing here: the browser paces the callback. A WebGL
// context that comes back after being lost gets a new renderer backend before the next frame.
#ifdef __EMSCRIPTEN__  // the browser build only
#include <emscripten/html5.h>

#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/platform/Platform.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameApp.h"

namespace game {

using namespace engine;

int GameApp::BrowserFrame(double timeMs, void* self) {
  GameApp& app = *static_cast<GameApp*>(self);
  app.platform_->PumpEvents(app.engine());
  if (Application::quitRequested()) return EM_FALSE;
  if (app.platform_->TakeContextRestored()) {
    std::string error;
    if (!app.renderSystem().RebuildGLAfterContextLoss(error)) Debug::LogError("Drawing nothing: " + error);
  }
  if (app.platform_->paused()) {
    // Hidden, or the context lost: browsers mostly stop calling back while hidden anyway, and a
    // lost context draws nothing; the first frame back starts afresh.
    app.lastFrameMs_ = -1.0;
    return EM_TRUE;
  }
  // The frame time is real time (the engine clamps it to Time::maximumDeltaTime()).
  if (app.lastFrameMs_ >= 0.0) app.options_.frameTime = static_cast<float>((timeMs - app.lastFrameMs_) / 1000.0);
  app.lastFrameMs_ = timeMs;
  int exitCode = 0;
  if (app.FrameEndsRun(exitCode)) {
    Debug::Log("The run ended with status " + std::to_string(exitCode));
    return EM_FALSE;
  }
  app.platform_->SwapBuffers();
  return EM_TRUE;
}

int GameApp::RunBrowser() {
  emscripten_request_animation_frame_loop(&GameApp::BrowserFrame, this);
  return 0;
}

}  // namespace game

#endif  // __EMSCRIPTEN__
