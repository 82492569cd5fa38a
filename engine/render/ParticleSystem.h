#pragma once
// CPU particle effects: bursts and streams of small camera-facing shapes (confetti flakes,
// explosion puffs) simulated in world space and drawn as one mesh per system.
//   effect->Play();        // this system and every particle system below it, together
//   effect->Stop();        // no more emission; live particles finish their lives
// A named preset sets every tuning value at creation ("Confetti", "Explosion", "Smoke",
// "Sparks"); with preset "" the fields are used as set. In a scene file:
//   {"type": "ParticleSystem", "preset": "Confetti", "playOnAwake": false}
//   {"type": "ParticleSystem", "burstCount": 20, "startSpeed": 3, "colors": [[1, 0, 0, 1]], ...}
// Emission runs along the object's up (+y) axis for the cone and hemisphere shapes. Each system
// draws its random numbers from its own generator, so effects never disturb the game's random
// sequence; a steady effect allocates nothing (the particle list and mesh keep their capacity).
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

enum class ParticleShape : int {
  Sphere = 0,      ///< every direction
  Cone = 1,        ///< within shapeAngle of the object's up axis
  Hemisphere = 2,  ///< the half space above the object
};

enum class ParticleLook : int {
  Flake = 0,  ///< a rectangle that spins and flutters (confetti)
  Puff = 1,   ///< a round blob (smoke, fire)
};

class ParticleSystem final : public Renderer {
  PF_COMPONENT(ParticleSystem)

 public:
  struct Particle {
    Vector3 position, velocity;  ///< world space; units per second
    float age, lifetime;         ///< seconds
    float size;                  ///< world units at birth
    float rotation, spin;        ///< degrees; degrees per second
    Color color;
  };

  std::string preset;
  bool playOnAwake = false;
  bool looping = false;
  float duration = 1.0f;  ///< seconds of emission per run
  /// The most particles a system may hold: each is simulated and drawn every frame, and the
  /// shipped effects use a few hundred.
  static constexpr int kMaxParticles = 10000;
  int maxParticles = 200;           ///< 0..kMaxParticles
  int burstCount = 30;              ///< emitted at once when a run starts
  float emissionRate = 0.0f;        ///< particles per second during a run
  float startLifetime = 1.0f;       ///< seconds
  float lifetimeRandomness = 0.0f;  ///< 0..1: lifetimes vary by up to this fraction
  float startSpeed = 5.0f;          ///< world units per second
  float speedRandomness = 0.0f;     ///< 0..1
  float startSize = 0.2f;           ///< world units
  float endSizeFactor = 1.0f;       ///< size at the end of a life, as a multiple of the start size
  ParticleShape shape = ParticleShape::Sphere;
  float shapeAngle = 25.0f;      ///< cone half-angle, degrees
  float shapeRadius = 0.0f;      ///< particles start within this distance of the centre
  float gravityModifier = 0.0f;  ///< multiples of 9.81 m/s² downwards
  float drag = 0.0f;             ///< per second: v ← v·max(0, 1 − drag·dt)
  float maxSpin = 0.0f;          ///< degrees per second, drawn from ±maxSpin
  bool fadeOut = true;           ///< alpha falls to 0 over the last 40% of a life
  ParticleLook look = ParticleLook::Puff;
  std::vector<Color> colors{Color::white()};  ///< each particle takes one at random
  int randomSeed = 0;                         ///< 0: a seed of its own per system
  std::string shader = "Unlit/Transparent";

  /// Sets every tuning value from a named preset; false (nothing changed) for an unknown name.
  bool ApplyPreset(const std::string& name);

  /// Starts a run (from a fresh burst); with `withChildren` also every particle system below.
  void Play(bool withChildren = true);
  /// Ends emission; with `clear` the live particles go too.
  void Stop(bool withChildren = true, bool clear = false);
  /// Adds `count` particles now (up to maxParticles).
  void Emit(int count);
  /// Advances the particles by `dt` seconds (Update does this with the frame time).
  void Simulate(float dt);

  /// Emitting, or particles still alive.
  bool isPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  const std::vector<Particle>& particles() const { return particles_; }
  /// Runs started (Play calls), for tests.
  int playCount() const { return playCount_; }
  /// The mesh built by the last Submit.
  const Mesh& particleMesh() const { return mesh_; }
  /// Rebuilds the mesh as seen by a camera with these world axes.
  void BuildMesh(Vector3 cameraRight, Vector3 cameraUp);

  Bounds bounds() const override;
  void Submit(DrawList& list) override;
  /// The material, the particle list's room and a mesh of maxParticles particles: what the first
  /// burst would otherwise make in the middle of play.
  void SubmitForWarmUp(DrawList& list) override;
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Update() override;

 protected:
  void PrepareMaterials() override;

 private:
  void PlaySelf();
  void SpawnOne();
  float Random01();
  float RandomRange(float lo, float hi) { return lo + (hi - lo) * Random01(); }
  Vector3 RandomDirection();

  std::vector<Particle> particles_;
  Mesh mesh_;
  bool emitting_ = false;
  float runTime_ = 0.0f;
  float emitCarry_ = 0.0f;  // fractional particles owed by emissionRate
  uint32_t rng_ = 0;
  int playCount_ = 0;
  bool prepared_ = false;
};

}  // namespace engine
