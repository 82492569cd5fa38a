#pragma once
// A time-fused explosive. When the player presses Start its fuse burns for `timer` seconds; then
// the crate pops and vanishes, the blast effect plays, every body within `range` is thrown away
// from the centre and every rider limb within `range` is cut off (a critical limb throws the
// whole rider apart).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/render/Gizmos.h"

namespace engine {
class Collider;
class GameObject;
class ParticleSystem;
class SphereCollider;
}  // namespace engine

namespace game {

class TNTController : public engine::MonoBehaviour, public engine::GizmoDrawer {
  PF_COMPONENT(TNTController)

 public:
  /// Seconds the container's pop takes, its swings and their spring.
  static constexpr float kPopDuration = 0.5f;
  static constexpr int kPopVibrato = 5;
  static constexpr float kPopElasticity = 1.0f;
  /// The lit fuse's loop, and the camera's shake at the blast (world units, seconds).
  static constexpr float kFuseVolume = 0.35f;
  static constexpr float kBlastShake = 0.35f;
  static constexpr float kBlastShakeSeconds = 0.6f;

  /// Its position is the blast's centre; its radius follows `range`.
  engine::Ref<engine::SphereCollider> rangeSphere;
  /// Blast radius in world units (overlap query and force falloff).
  float range = 0.0f;
  /// Strength of the explosion force (a force, newtons at the centre).
  float explosionForce = 0.0f;
  /// Fuse: seconds of game time from Start to the blast.
  float timer = 0.0f;
  /// Pops at the blast.
  engine::Ref<engine::GameObject> meshContainer;
  /// The visible crate, hidden at the blast.
  engine::Ref<engine::GameObject> mesh;
  engine::Ref<engine::ParticleSystem> ExplosionFX;
  /// Added to each axis of the container's scale to form the pop.
  float expoAnimForce = 0.0f;
  // Debug
  /// The colliders the last blast found (capacity kept between blasts).
  std::vector<engine::Collider*> colliders;

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnEnable() override { GizmoDrawer::Register(this); }
  void OnDisable() override { GizmoDrawer::Unregister(this); }
  void OnDrawGizmos() override;

  /// Sets `range` and the sphere's radius with it (the editor's change of a tuning value).
  void SetRange(float r);
  void Explode();
  /// How much of the fuse is left, from 1 (not lit yet) down to 0 (blown): what the countdown
  /// over the crate shows, so that a muted phone warns as well.
  float FuseLeft() const;

 private:
  void OnStartButtonPressed();
  engine::Routine StartTimer();
  void MeshExplodeAnimation();
  void SyncRangeSphere();
  /// The range sphere's position, or the crate's own without a sphere.
  engine::Vector3 BlastCentre() const;

  bool fuseLit_ = false;      // from Start to the blast: the fuse is heard
  float fuseSeconds_ = 0.0f;  // game time the lit fuse has burnt
  bool blown_ = false;
};

}  // namespace game
