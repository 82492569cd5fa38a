#pragma once
// A laser: a beam from an emitter along the cradle's forward axis. Every frame it is drawn to
// whatever the ray meets (or to its free end point), flashes a rider it touches and cuts the first
// limb it meets; after a cut it re-arms a moment later, except after a critical limb, which leaves
// it harmless for the rest of the stage.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Physics.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine

namespace game {

class LaserController : public engine::MonoBehaviour {
  PF_COMPONENT(LaserController)

 public:
  /// Seconds after a cut before the next limb may be cut.
  static constexpr float kRearmDelay = 0.1f;
  /// The beam's hum while it is drawn longer than kSilentBeamLength (world units).
  static constexpr float kHumVolume = 0.25f;
  static constexpr float kSilentBeamLength = 0.05f;

  /// Its forward axis is the beam's direction.
  engine::Ref<engine::Transform> cradle;
  /// The emitter: where the ray and the drawn beam start.
  engine::Ref<engine::Transform> point;
  /// The beam's free end, drawn when the ray meets nothing; tweened in and out by blinks.
  engine::Ref<engine::Transform> laserEndPoint;
  /// Physics layers the ray can hit (bit i = layer i).
  int layermask = 0;
  /// Whether the next limb met may be cut.
  bool canAmputate = true;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  /// Moves the free end out to its open position over `duration` seconds.
  void EnableLaser(float duration);
  /// Moves the free end back onto the emitter over `duration` seconds.
  void DisableLaser(float duration);

  /// World position of the free end when the beam is open (taken at the first frame).
  engine::Vector3 defaultPos() const { return defaultPos_; }

 private:
  void LaserHit();
  void CheckAmputation();
  void HumWhileOpen(const engine::Transform* from, engine::Vector3 end);
  engine::Routine ResetAmputation();

  engine::Ref<engine::LineRenderer> lineRenderer_;
  engine::Vector3 defaultPos_;
  // This frame's ray, cast once and read by both the draw and the cut: nothing moves in between.
  bool hasHit_ = false;
  engine::RaycastHit hit_;
};

}  // namespace game
