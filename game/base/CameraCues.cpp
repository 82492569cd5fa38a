#include "game/base/CameraCues.h"

#include <algorithm>

#include "engine/core/EngineContext.h"

namespace game {
namespace {

struct Cues {
  float amplitude = 0.0f;  // world units at the start of the shake
  float seconds = 0.0f;    // its length
  float left = 0.0f;       // seconds still to run
  int shakes = 0;
  bool held = false;
  ScreenWindow window;  // empty: the whole screen less the HUD's bands
};

Cues& State() { return engine::EngineContext::Current().Get<Cues>(); }

}  // namespace

void CameraCues::Shake(float amplitude, float seconds) {
  Cues& c = State();
  ++c.shakes;
  if (!(amplitude > 0.0f && seconds > 0.0f)) return;
  const float now = c.left > 0.0f ? c.amplitude * c.left / c.seconds : 0.0f;
  if (amplitude < now) return;
  c.amplitude = amplitude;
  c.seconds = c.left = seconds;
}

float CameraCues::AdvanceShake(float dt) {
  Cues& c = State();
  if (c.left <= 0.0f) return 0.0f;
  c.left = std::max(0.0f, c.left - dt);
  // Linear fall-off: strongest at the hit, gone at the end.
  return c.amplitude * c.left / c.seconds;
}

void CameraCues::HoldFraming() { State().held = true; }

bool CameraCues::framingHeld() { return State().held; }

void CameraCues::SetStageWindow(const ScreenWindow& window) { State().window = window; }

ScreenWindow CameraCues::stageWindow() { return State().window; }

int CameraCues::shakeCount() { return State().shakes; }

void CameraCues::Reset() { State() = Cues{}; }

}  // namespace game
