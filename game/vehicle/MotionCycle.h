#pragma once
// A looping motion played from the rider's animator: every frame the cycle's phase advances by
// Motion × speed × cyclesPerSecond × dt, and each driven piece is turned about its pivot by the
// phase — a crank that turns full turns, a knee or an elbow pinner that swings back and forth.
// Only transforms without a body are driven: visual pieces and pin points. A rider's limbs follow
// their pinners through the physics step, never by being moved.
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace game {

class MotionCycle : public engine::MonoBehaviour {
  PF_COMPONENT(MotionCycle)

 public:
  /// The animator whose "Motion" drives the cycle; with none the pieces stay where they are.
  engine::Ref<engine::Animator> animator;
  /// Full cycles per second at a Motion of 1 (and an animator speed of 1); 0 or more.
  float cyclesPerSecond = 1.0f;
  /// Turning axis, in each piece's parent space; +x turns forward → down for a vehicle facing +z.
  engine::Vector3 axis = engine::Vector3(1, 0, 0);
  /// The driven pieces. A piece that carries a body, or that is later moved to another parent
  /// (a body part thrown off the vehicle), is left alone.
  std::vector<engine::Ref<engine::Transform>> pieces;
  /// Per piece: the point it turns about, in its parent's space; missing = its own position.
  std::vector<engine::Vector3> pivots;
  /// Per piece: degrees of a back-and-forth swing, angle = swing × sin(2π(phase + offset));
  /// 0 or missing = full turns, angle = 360 × (phase + offset).
  std::vector<float> swings;
  /// Per piece: where in the cycle it starts, a fraction of a cycle; missing = 0.
  std::vector<float> phaseOffsets;

  // ---- Debug ----
  /// Where the cycle is, 0..1.
  float phase = 0.0f;
  /// The Motion read this frame, clamped to 0..1.
  float motion = 0.0f;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void LateUpdate() override;

  /// The angle (degrees) of piece `i` at the current phase.
  float PieceAngle(size_t i) const;

 private:
  struct Rest {
    engine::Vector3 position;
    engine::Quaternion rotation;
    engine::Vector3 pivot;
    engine::Transform* parent = nullptr;
    bool driven = false;
  };
  void Apply();

  std::vector<Rest> rest_;
  float appliedPhase_ = -1.0f;
};

}  // namespace game
