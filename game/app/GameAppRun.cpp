// The run loop. A window (SDL's offscreen driver when there is no display) runs frames with real
// frame times, paced to the target frame rate but never faster than the display refreshes; a
// headless run uses the fixed frame time. Either can stop at a frame to write a screenshot,
// for which a headless run renders into an offscreen GL context.
#include <algorithm>
#include <cmath>

#include "engine/StandardEngine.h"
#include "engine/core/Application.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Screenshot.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderSystem.h"
#include "game/app/GameApp.h"

namespace game {

using namespace engine;

bool GameApp::LogWindow() const {
  Debug::Log(
      "Window: " + std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) + " pixels on SDL's " +
      platform_->videoDriver() + " video driver, " +
      (platform_->refreshRate() > 0 ? std::to_string(platform_->refreshRate()) + " Hz" : "refresh rate unknown") +
      (platform_->vsyncActive() ? ", vsync" : ""));
  return true;
}

bool GameApp::OpenPlatform(std::string& error) {
  const bool rendering = !options_.headless || !options_.screenshotFile.empty() || options_.drawEveryFrame;
  if (!rendering) return true;
  WindowSettings ws;
  ws.offscreen = options_.headless || !Platform::DisplayAvailable();
  if (options_.headless) {
    ws.width = options_.screenWidth;
    ws.height = options_.screenHeight;
  } else {
    ws.width = options_.windowWidth;
    ws.height = options_.windowHeight;
    ws.fullscreen = options_.fullscreen;
  }
  platform_ = std::make_unique<Platform>();
  if (platform_->Open(ws, error)) return LogWindow();
  if (!ws.offscreen && !options_.screenshotFile.empty()) {
    // A display that cannot be reached still leaves the offscreen driver for the picture.
    Debug::LogWarning(error + "; rendering offscreen instead");
    ws.offscreen = true;
    if (platform_->Open(ws, error)) return LogWindow();
  }
  platform_.reset();
  return false;
}

bool GameApp::ScreenshotDue() const { return !options_.screenshotFile.empty() && frame_ == options_.screenshotFrame; }

bool GameApp::WriteScreenshot() {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  std::string error;
  if (!renderSystem().ReadPixels(rgba, w, h)) {
    Debug::LogError(options_.screenshotFile + ": could not read the frame back");
    return false;
  }
  if (!WriteScreenshotPng(options_.screenshotFile, w, h, rgba, false, error)) {
    Debug::LogError(error);
    return false;
  }
  Debug::Log("Screenshot of frame " + std::to_string(frame_) + " (" + std::to_string(w) + "x" + std::to_string(h) +
             ") written to " + options_.screenshotFile);
  return true;
}

void GameApp::ReleaseTaps(int upcomingFrame) {
  for (const TapUp& t : tapUps_)
    if (t.frame <= upcomingFrame) Input::InjectFingerUp(t.finger);
  tapUps_.erase(
      std::remove_if(tapUps_.begin(), tapUps_.end(), [&](const TapUp& t) { return t.frame <= upcomingFrame; }),
      tapUps_.end());
}

bool GameApp::FrameEndsRun(int& exitCode) {
  std::string error;
  if (!Step(error)) {
    if (!error.empty()) Debug::LogError(error);
    WriteDump();
    exitCode = 1;
    return true;
  }
  if (ScreenshotDue()) {
    exitCode = WriteScreenshot() ? 0 : 1;
    WriteDump();
    return true;
  }
  return false;
}

int GameApp::RunHeadless() {
  int frames = plannedFrames();
  if (!options_.screenshotFile.empty()) frames = std::min(std::max(frames, options_.screenshotFrame), kMaxFrames);
  while (frame_ < frames && !Application::quitRequested()) {
    if (int exitCode; FrameEndsRun(exitCode)) return exitCode;
  }
  WriteDump();
  return 0;
}

int GameApp::RunWindow() {
  FramePacer pacer;
  double last = Platform::NowSeconds() - options_.frameTime;
  int frames = options_.frames;  // −1: until the window closes
  if (frames >= 0 && !options_.screenshotFile.empty()) frames = std::max(frames, options_.screenshotFrame);
  while (!Application::quitRequested() && (frames < 0 || frame_ < frames) && frame_ < kMaxFrames) {
    // Events only queue fingers and keys; the frame's input step (step 4) applies them.
    platform_->PumpEvents(engine());
    if (Application::quitRequested()) break;
    if (platform_->paused()) {
      // Minimised or in the background: no frames until the window comes back.
      platform_->WaitEvent(100);
      pacer.Reset();
      last = Platform::NowSeconds() - options_.frameTime;
      continue;
    }
    const double now = Platform::NowSeconds();
    // The frame time is real time (the engine clamps it to Time::maximumDeltaTime()).
    windowFrameTime_ = static_cast<float>(now - last);
    last = now;
    if (int exitCode; FrameEndsRun(exitCode)) return exitCode;
    platform_->SwapBuffers();
    const double interval = FramePacer::MinFrameInterval(Application::targetFrameRate(), platform_->refreshRate());
    Platform::SleepSeconds(pacer.WaitAfterFrame(Platform::NowSeconds(), interval));
  }
  WriteDump();
  return 0;
}

int GameApp::Run() {
  std::string error;
  AdoptScriptScreen();  // before the window (or offscreen picture) takes its size
  // The engine first: the window sets its screen size.
  if (!engine_) engine_ = std::make_unique<StandardEngine>();
  Debug::SetEchoToStdout(options_.echoLog);
  if (!OpenPlatform(error)) {
    Debug::LogError(error);
    return 1;
  }
  if (!Start(error)) {
    if (!error.empty()) Debug::LogError(error);
    return 1;
  }
#ifdef __EMSCRIPTEN__
  if (!options_.headless) return RunBrowser();
#endif
  const int status = options_.headless ? RunHeadless() : RunWindow();
  // A dump that was asked for and not written is no success, nor is progress the store could not keep.
  return status == 0 && (dumpFailed_ || !ProgressSaved()) ? 1 : status;
}

bool GameApp::ProgressSaved() const {
  const int lost = Prefs::LostWrites();
  if (lost == 0 && Prefs::CanSave()) return true;
  Debug::LogError("Progress could not be saved in this run (" +
                  (lost > 0 ? std::to_string(lost) + " settings writes did not reach the file"
                            : std::string("the settings file takes no writes")) +
                  "; the Prefs lines above say why): exit status 1");
  return false;
}

}  // namespace game
