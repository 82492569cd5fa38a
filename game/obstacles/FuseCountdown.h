#pragma once
// The TNT's countdown that a muted phone still shows: a ring of segments over the crate that
// empties as the fuse burns, the last segment going out at the blast. Full while the stage waits
// for Start, so the player sees at a glance which crates will blow.
#include "engine/core/Component.h"

namespace game {

class TNTController;

class FuseCountdown final : public engine::MonoBehaviour {
  PF_COMPONENT(FuseCountdown)

 public:
  /// The crate whose fuse the ring shows (the nearest one above, when the scene names none); the
  /// segments are this object's children.
  engine::Ref<TNTController> tnt;

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void LateUpdate() override;

  /// How many of `segments` stay lit with `left` (1 … 0) of the fuse to burn.
  static int LitSegments(float left, int segments);
  /// The segments lit now.
  int Lit() const { return lit_; }

 private:
  int lit_ = -1;
};

}  // namespace game
