#pragma once
// A camera that stands at a fixed yaw, pitch and distance from a follow point and looks at it; the
// follow point trails the active rider's head with exponential smoothing, so the camera lags
// behind the rider's sudden moves.
//
// With a CameraBrain on the stage's main camera, put this on an object of its own beside a
// VirtualCamera: it is then that camera's body, posed by the brain's pass just before the brain
// copies the pose, so the two never take turns on the main camera. Without a VirtualCamera it
// poses its own object (a camera of its own) after all updates. On the brain's own object it
// would fight the brain: it reports that and stands aside.
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/render/VirtualCamera.h"

namespace game {

class OrbitCamController : public engine::MonoBehaviour, public engine::CameraBody {
  PF_COMPONENT(OrbitCamController)

 public:
  // ---- Orbit Camera Settings ----
  /// Yaw of the camera around the follow point, degrees, 0..359 (0 stands on the +z side).
  float x = 0.0f;
  /// Pitch above the horizontal, degrees, 0..89.
  float y = 30.0f;
  /// Distance from the follow point, world units, 0..50.
  float z = 10.0f;
  /// Rate of the follow smoothing, per second, 0..20; 0 leaves the follow point where it starts.
  float smoothness = 5.0f;
  /// The followed object; replaced by the active rider's head at the first frame.
  engine::Ref<engine::Transform> target;
  /// The follow point, world coordinates.
  engine::Vector3 delayedTargetPos;

  /// The camera's offset from the follow point for yaw `xAngle` and pitch `yAngle` (degrees) at
  /// distance `zoom`: zoom × (sin x · cos y, sin y, cos x · cos y).
  static engine::Vector3 CalculatePosition(float xAngle, float yAngle, float zoom);

  /// One step of `dt` seconds: the follow point trails the target, the camera stands off it and
  /// looks at it.
  void PoseCamera(float dt) override;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;
  void LateUpdate() override;

 private:
  bool begun_ = false;  // the first frame has taken the target and the follow point
};

}  // namespace game
