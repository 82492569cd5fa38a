#include "game/base/CameraCues.h"

#include <algorithm>

namespace game {
namespace {
float g_amplitude = 0.0f;  // world units at the start of the shake
float g_seconds = 0.0f;    // its length
float g_left = 0.0f;       // seconds still to run
int g_shakes = 0;
bool g_held = false;
}  // namespace

void CameraCues::Shake(float amplitude, float seconds) {
  ++g_shakes;
  if (!(amplitude > 0.0f && seconds > 0.0f)) return;
  const float now = g_left > 0.0f ? g_amplitude * g_left / g_seconds : 0.0f;
  if (amplitude < now) return;
  g_amplitude = amplitude;
  g_seconds = g_left = seconds;
}

float CameraCues::AdvanceShake(float dt) {
  if (g_left <= 0.0f) return 0.0f;
  g_left = std::max(0.0f, g_left - dt);
  // Linear fall-off: strongest at the hit, gone at the end.
  return g_amplitude * g_left / g_seconds;
}

void CameraCues::HoldFraming() { g_held = true; }

bool CameraCues::framingHeld() { return g_held; }

int CameraCues::shakeCount() { return g_shakes; }

void CameraCues::Reset() {
  g_shakes = 0;
  g_held = false;
  g_amplitude = g_seconds = g_left = 0.0f;
}

}  // namespace game
