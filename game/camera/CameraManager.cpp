#include "game/camera/CameraManager.h"

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "game/base/LevelSignals.h"

namespace game {

using engine::Vector3;

void CameraManager::Fields(engine::FieldVisitor& v) {
  v("mainCam", mainCam);
  v("gameCam", gameCam);
  v("vehicleCam", vehicleCam);
  v("confetti", confetti);
}

bool CameraManager::Validate(std::string& error) {
  if (mainCam) return true;
  error = "CameraManager: missing reference \"mainCam\" (the camera the drawing turns finger positions with)";
  return false;
}

void CameraManager::Start() {
  // The confetti flies the moment a limb is in, over the open stage: the panel comes up a beat
  // later and would hide it.
  if (FinishSignals* finish = FinishSignals::instance().Get())
    finish->OnFinishEvent.Subscribe(this, &CameraManager::OnLevelSuccess);
}

void CameraManager::OnLevelSuccess() {
  if (engine::ParticleSystem* effect = confetti.Get()) effect->Play(true);
}

namespace {
// A camera axis flattened onto the ground plane and normalised; zero when it points straight up
// or down.
Vector3 Flatten(Vector3 axis) {
  axis.y = 0.0f;
  const float length = axis.magnitude();
  // The threshold avoids dividing by a length near zero: a camera looking straight down yields no
  // forward, so only sideways input still counts.
  return length > 0.00001f ? axis / length : Vector3::zero();
}
}  // namespace

Vector3 CameraManager::ConvertToCameraRelativeInput(engine::Vector2 input) const {
  const engine::Camera* cam = mainCam.Get();
  if (!cam) return Vector3::zero();
  const Vector3 f = Flatten(cam->transform()->forward());
  const Vector3 r = Flatten(cam->transform()->right());
  // With yaw 0 and a 60 degree downward pitch, f is still (0, 0, 1), so input (0.5, 1) gives (0.5,
  // 0, 1).
  return f * input.y + r * input.x;
}

}  // namespace game
