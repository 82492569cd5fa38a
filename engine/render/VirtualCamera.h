#pragma once
// Virtual cameras: poses that a real camera can take. Each virtual camera keeps an offset from a
// follow target and turns towards a look-at target, with damping; the `CameraBrain` on the main
// camera copies the pose of the live virtual camera of highest priority, and blends over a short
// time when that camera changes. A virtual camera is live while it is active and enabled.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

/// A component beside a VirtualCamera that poses the camera's object itself (an orbit around a
/// moving target, say) in place of the follow and look-at targets. The brain asks it once a frame,
/// in the same pass that then copies the pose, so the body and the brain never pose the main
/// camera in turns. Only an enabled component on an active object is asked.
class CameraBody {
 public:
  virtual ~CameraBody() = default;
  /// Sets this object's pose for the frame, `dt` seconds of game time after the last.
  virtual void PoseCamera(float dt) = 0;
};

class VirtualCamera final : public Component {
  PF_COMPONENT(VirtualCamera)

 public:
  /// The live camera with the highest priority drives the main camera; on a tie, the one that
  /// went live last.
  int priority = 10;
  /// The camera keeps `followOffset` from this target; null: it stays where it is placed.
  Ref<Transform> follow;
  /// The camera turns to face this target; null: it keeps its own rotation.
  Ref<Transform> lookAt;
  /// World units along the world axes, from the follow target to the camera.
  Vector3 followOffset{0.0f, 0.0f, -10.0f};
  /// World units added to the look-at target's position (aim above the rider's hips, say).
  Vector3 lookAtOffset;
  /// Seconds the position takes to cover 95% of a gap, per world axis; 0 follows rigidly.
  Vector3 damping{1.0f, 1.0f, 1.0f};
  /// Seconds the aim takes to cover 95% of a turn; 0 aims rigidly.
  float lookAtDamping = 0.0f;
  /// Vertical field of view in degrees given to the main camera; 0 leaves the camera's own.
  float fieldOfView = 0.0f;

  /// Moves this object's transform towards the pose its targets ask for, over `dt` seconds of
  /// game time (or lets its CameraBody pose it). The first update after the camera goes live jumps
  /// straight there.
  void UpdateCameraState(float dt);

  /// The live virtual cameras, in the order they went live.
  static const std::vector<VirtualCamera*>& Live();
  /// The live camera with the highest priority, or null.
  static VirtualCamera* Highest();

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Unlist();
  CameraBody* Body() const;
  bool hasState_ = false;
};

/// Put on the main camera's object: every frame, after all updates, the object takes the pose
/// (and field of view) of the highest-priority live virtual camera.
class CameraBrain final : public Component {
  PF_COMPONENT(CameraBrain)

 public:
  /// Seconds of the eased blend from the old pose to the new camera when the live camera changes;
  /// 0 cuts. The first camera of a scene is always cut to.
  float blendTime = 0.5f;

  /// The virtual camera the brain follows (or blends towards), or null.
  VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
  bool IsBlending() const { return blending_; }

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void LateUpdate() override;
  /// One brain pass of `dt` seconds (LateUpdate runs it with the frame time).
  void UpdateBrain(float dt);

 private:
  void ApplyPose(Vector3 position, Quaternion rotation, float fieldOfView);
  float CurrentFieldOfView() const;

  Ref<VirtualCamera> active_;
  bool blending_ = false;
  float blendElapsed_ = 0.0f;  // seconds into the blend
  Vector3 fromPosition_;
  Quaternion fromRotation_;
  float fromFieldOfView_ = 0.0f;
};

}  // namespace engine
