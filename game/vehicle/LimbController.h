#pragma once
// A limb of the rider. Touching a cutting object cuts it off: the limb shrinks to nothing in the
// skeleton and a loose copy flies away. A critical limb throws the whole rider apart; losing the
// head loses the stage. Limbs are also what the finish line counts.
#include "engine/core/GameObject.h"
#include "game/obstacles/HazardTargets.h"

namespace engine {
class BoxCollider;
}

namespace game {

class DynamicPinner;

class LimbController : public engine::MonoBehaviour, public CuttableLimb {
  PF_COMPONENT(LimbController)

 public:
  /// Layer of a cut-off limb's mesh.
  static constexpr int kCutLimbLayer = 8;
  /// Spin and push given to the loose copy, as accelerations (random directions of this size at most).
  static constexpr float kCutTorque = 250.0f;
  static constexpr float kCutForce = 150.0f;

  /// The loose copy: a body at its root and a skinned mesh renderer in its subtree.
  engine::Ref<engine::GameObject> limbPrefab;
  /// The pinner holding this limb to the vehicle; may be empty.
  engine::Ref<DynamicPinner> pinner;
  bool isHead = false;      ///< cutting it loses the stage
  bool isCritical = false;  ///< a hit throws the whole rider apart and reports a crash
  // Debug
  bool isAlreadyHit = false;  ///< set once the limb has been cut
  /// The finish line's volume, found at the first frame.
  engine::Ref<engine::BoxCollider> finishCollider;

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnTriggerEnter(engine::Collider* other) override;

  /// Cuts the limb once (limbs that are not critical: lasers and blasts).
  void AmputateLimb() override;
  /// Cuts the limb once and lets the whole rider go (critical limbs).
  void SeperateAllLimbs() override;
  bool IsCriticalLimb() const override { return isCritical; }

 private:
  void Amputate();
  void OnCuttingHit();
};

/// A collider that takes part in contacts but reacts to none.
class GhostCollider : public engine::MonoBehaviour {
  PF_COMPONENT(GhostCollider)

 public:
  void OnTriggerEnter(engine::Collider*) override {}
};

}  // namespace game
