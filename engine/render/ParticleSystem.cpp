/*
 * Holds a set of particles on the CPU, moves them in world space and turns them into a single mesh
 * that is drawn once for each material slot. Awake applies the preset, seeds the generator and
 * makes room, in that order, before anything can be spawned. Playing emits a burst at once, and
 * Simulate then ages, moves and removes particles and feeds in new ones while the run lasts.
 * Submit rebuilds the mesh from the survivors, facing the main camera. Bursts, steady emission and
 * direct Emit calls all pass through the same maxParticles check.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // m/s², downwards
constexpr float kFadeFrom = 0.6f;  // fraction of a life when fading out begins
constexpr int kPuffSides = 6;

struct ParticleState {
  uint32_t seedCounter = 0x9E3779B9u;  // distinct default seeds per system
  // The systems under one played with its children. Made with room as the engine starts, so that
  // even the first effect played takes no memory.
  std::vector<ParticleSystem*> playList;
  ParticleState() { playList.reserve(32); }
};
ParticleState& State() { return EngineContext::Current().Get<ParticleState>(); }
}  // namespace

// ---- presets ----

namespace {

// The tuning values a preset sets; every preset is a single burst that fades out.
struct ParticlePreset {
  const char* name;
  int maxParticles, burstCount;
  float startLifetime, lifetimeRandomness, startSpeed, speedRandomness, startSize, endSizeFactor;
  ParticleShape shape;
  float shapeAngle;  // < 0: the cone angle is left as it is (the shape is not a cone)
  float shapeRadius, gravityModifier, drag, maxSpin;
  ParticleLook look;
  std::vector<Color> colors;
};

// Built on the first call and shared from then on. The entries are positional, so a field added to
// or moved in ParticlePreset has to be matched in each of them.
const std::vector<ParticlePreset>& Presets() {
  static const std::vector<ParticlePreset> presets{
      {"Confetti",
       200,
       150,
       3.0f,
       0.3f,
       9.0f,
       0.4f,
       0.18f,
       1.0f,
       ParticleShape::Cone,
       35.0f,
       0.0f,
       0.35f,
       1.2f,
       540.0f,
       ParticleLook::Flake,
       {{0.95f, 0.26f, 0.21f, 1},
        {1.0f, 0.84f, 0.1f, 1},
        {0.3f, 0.78f, 0.35f, 1},
        {0.13f, 0.59f, 0.95f, 1},
        {0.91f, 0.3f, 0.72f, 1},
        {1.0f, 0.6f, 0.1f, 1}}},
      {"Explosion",
       80,
       45,
       0.7f,
       0.4f,
       8.0f,
       0.5f,
       0.7f,
       1.8f,
       ParticleShape::Sphere,
       -1.0f,
       0.3f,
       -0.1f,
       3.5f,
       90.0f,
       ParticleLook::Puff,
       {{1.0f, 0.55f, 0.1f, 1}, {1.0f, 0.8f, 0.2f, 1}, {0.95f, 0.3f, 0.05f, 1}}},
      {"Smoke",
       40,
       25,
       1.6f,
       0.3f,
       2.5f,
       0.5f,
       0.9f,
       2.5f,
       ParticleShape::Hemisphere,
       -1.0f,
       0.4f,
       -0.05f,
       1.5f,
       30.0f,
       ParticleLook::Puff,
       {{0.35f, 0.35f, 0.35f, 0.8f}, {0.5f, 0.5f, 0.5f, 0.7f}, {0.25f, 0.25f, 0.25f, 0.8f}}},
      {"Sparks",
       60,
       40,
       0.5f,
       0.5f,
       14.0f,
       0.4f,
       0.08f,
       0.3f,
       ParticleShape::Sphere,
       -1.0f,
       0.0f,
       1.0f,
       0.5f,
       0.0f,
       ParticleLook::Flake,
       {{1.0f, 0.9f, 0.4f, 1}, {1.0f, 0.7f, 0.2f, 1}}},
  };
  return presets;
}

}  // namespace

bool ParticleSystem::ApplyPreset(const std::string& name) {
  const auto& presets = Presets();
  auto it = std::find_if(presets.begin(), presets.end(), [&](const ParticlePreset& p) { return name == p.name; });
  // The lookup comes before the first assignment, so an unknown name leaves the fields exactly as
  // they were. The match is exact, including case.
  if (it == presets.end()) return false;
  const ParticlePreset& p = *it;
  looping = false;
  // With no emission rate and no looping, this only sets how long isEmitting() stays true. The
  // burst itself goes out at the moment of playing, and isPlaying() holds until its last particle
  // dies.
  duration = 0.1f;
  emissionRate = 0.0f;
  fadeOut = true;
  maxParticles = p.maxParticles;
  burstCount = p.burstCount;
  startLifetime = p.startLifetime;
  lifetimeRandomness = p.lifetimeRandomness;
  startSpeed = p.startSpeed;
  speedRandomness = p.speedRandomness;
  startSize = p.startSize;
  endSizeFactor = p.endSizeFactor;
  shape = p.shape;
  if (p.shapeAngle >= 0.0f) shapeAngle = p.shapeAngle;
  shapeRadius = p.shapeRadius;
  gravityModifier = p.gravityModifier;
  drag = p.drag;
  maxSpin = p.maxSpin;
  look = p.look;
  colors = p.colors;
  return true;
}

// ---- lifecycle ----

void ParticleSystem::Awake() {
  if (!preset.empty() && !ApplyPreset(preset))
    Debug::LogWarning("ParticleSystem on '" + name() + "': no preset named \"" + preset + "\"; its fields are used");
  // The step added to the counter is odd, so the 32-bit sum runs through all its values before one
  // repeats, and systems without a seed of their own start differently.
  rng_ = randomSeed != 0 ? static_cast<uint32_t>(randomSeed) : (State().seedCounter += 0x6D2B79F5u);
  // Zero is a fixed point of the xorshift: each shift and XOR would give zero again, and Random01
  // would return 0 for good. The shared counter can wrap round to it.
  if (rng_ == 0) rng_ = 1;
  // Must follow ApplyPreset, which may change maxParticles, and precede PlaySelf, whose burst
  // fills the list straight away.
  particles_.reserve(static_cast<size_t>(std::max(0, maxParticles)));
  if (playOnAwake) PlaySelf();
}

bool ParticleSystem::Validate(std::string& error) {
  // A NaN or infinite speed would pass through SpawnOne into the positions and from there into the
  // mesh. Zero is allowed for both counts: such a system holds nothing, or starts without a burst.
  if (maxParticles < 0 || burstCount < 0 || !Mathf::IsFinite(startLifetime) || !Mathf::IsFinite(startSpeed)) {
    error = "maxParticles and burstCount must be 0 or more, and lifetime and speed finite";
    return false;
  }
  return true;
}

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren) {
    PlaySelf();
    return;
  }
  // Effects are played mid-ride (a blast, a cut): the list keeps its room from one call to the next.
  std::vector<ParticleSystem*>& all = State().playList;
  all.clear();
  gameObject()->GetComponentsInChildren<ParticleSystem>(all);
  for (ParticleSystem* p : all) p->PlaySelf();
  // Clearing keeps the capacity for the next call but leaves no pointers behind to systems that
  // may be destroyed in the meantime.
  all.clear();
}

// Restarts the run's clock without removing live particles, so they take up room the new burst
// needs. Confetti played twice in quick succession emits 150 and then only 50, because its limit
// is 200.
void ParticleSystem::PlaySelf() {
  ++playCount_;
  emitting_ = true;
  runTime_ = 0.0f;
  emitCarry_ = 0.0f;
  Emit(burstCount);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  std::vector<ParticleSystem*> all;
  if (withChildren)
    gameObject()->GetComponentsInChildren<ParticleSystem>(all, true);
  else
    all.push_back(this);
  // Without clear, only emission ends: Simulate goes on ageing and moving what is alive. The
  // cleared list keeps its capacity for the next run.
  for (ParticleSystem* p : all) {
    p->emitting_ = false;
    if (clear) p->particles_.clear();
  }
}

// ---- simulation ----

float ParticleSystem::Random01() {
  // xorshift32: small, fast and independent of the game's generator.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, and dividing by 2^24 gives a value from 0 up to but not
  // including 1. Keeping more bits could round up to 1.
  return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

Vector3 ParticleSystem::RandomDirection() {
  // Uniform on the sphere: z uniform in [−1, 1], azimuth uniform.
  float z = RandomRange(-1.0f, 1.0f);
  float az = RandomRange(0.0f, 2.0f * Mathf::PI);
  // Rounding could take 1 − z² slightly below zero near the poles, and the square root would then
  // be NaN.
  float r = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - z * z));
  Vector3 d(r * Mathf::Cos(az), z, r * Mathf::Sin(az));  // y plays the role of the pole
  switch (shape) {
    case ParticleShape::Sphere:
      break;
    case ParticleShape::Hemisphere:
      d.y = Mathf::Abs(d.y);
      break;
    case ParticleShape::Cone: {
      // Uniform over the spherical cap within shapeAngle of +y.
      float cosMax = Mathf::Cos(Mathf::Clamp(shapeAngle, 0.0f, 180.0f) * Mathf::Deg2Rad);
      // Equal steps in height cover equal areas of a sphere, so drawing y evenly spreads
      // directions evenly over the cap, where drawing the angle evenly would crowd them round the
      // axis. For 25 degrees, y lies between about 0.906 and 1.
      float y = RandomRange(cosMax, 1.0f);
      float s = Mathf::Sqrt(Mathf::Max(0.0f, 1.0f - y * y));
      d = Vector3(s * Mathf::Cos(az), y, s * Mathf::Sin(az));
      break;
    }
  }
  return transform()->rotation() * d;
}

// The order of the random draws is part of the result: with a fixed randomSeed, adding, removing
// or swapping one changes all particles that follow.
void ParticleSystem::SpawnOne() {
  Particle p;
  Vector3 dir = RandomDirection();
  // The offset runs along the same direction as the velocity, so particles start on their way out
  // from the centre. The distance, not the volume, is drawn evenly, which makes the middle denser.
  p.position = transform()->position() + dir * (shapeRadius * Random01());
  p.velocity = dir * (startSpeed * (1.0f - speedRandomness * Random01()));
  p.age = 0.0f;
  // Randomness only shortens a life: Confetti's 3 s with 0.3 gives between 2.1 and 3 s. The floor
  // of 0.01 s keeps BuildMesh from dividing by zero.
  p.lifetime = Mathf::Max(0.01f, startLifetime * (1.0f - lifetimeRandomness * Random01()));
  p.size = startSize;
  p.rotation = RandomRange(0.0f, 360.0f);
  p.spin = RandomRange(-maxSpin, maxSpin);
  // The index is held to the last colour because the product, computed in float, can round up to
  // the number of colours.
  p.color = colors.empty() ? Color::white()
                           : colors[std::min(colors.size() - 1, static_cast<size_t>(Random01() * colors.size()))];
  particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && particleCount() < maxParticles; ++i) SpawnOne();
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0.0f) return;
  // A negative modifier makes particles rise: Explosion's −0.1 gives an upward pull of 0.981 m/s².
  const Vector3 gravity(0.0f, -kGravity * gravityModifier, 0.0f);
  // Held at zero so that a long step with strong drag stops a particle instead of throwing it
  // backwards. A drag of 3.5 over 0.1 s keeps 0.65 of the velocity.
  const float keep = Mathf::Max(0.0f, 1.0f - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + gravity * dt) * keep;
    p.position = p.position + p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  // The dead go before anything is emitted, so their places are free for this step's new
  // particles. Those are spawned after the movement loop and first move in the next step.
  particles_.erase(
      std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
      particles_.end());
  if (!emitting_) return;
  runTime_ += dt;
  if (emissionRate > 0.0f) {
    emitCarry_ += emissionRate * dt;
    // No step emits more than the system holds: a huge (or infinite) rate stays a whole number.
    if (!(emitCarry_ < static_cast<float>(maxParticles))) emitCarry_ = static_cast<float>(maxParticles);
    int n = static_cast<int>(emitCarry_);
    // The fraction is carried over: 30 per second at 1/60 s adds 0.5 a step, so one particle
    // appears every second step. Whole particles that find the system full are dropped, not owed.
    emitCarry_ -= static_cast<float>(n);
    Emit(n);
  }
  if (runTime_ >= duration) {
    if (looping) {
      // Subtracting keeps the overshoot, so loops do not drift: a 1 s run that ends at 1.02 s
      // starts the next at 0.02 s.
      runTime_ -= duration;
      Emit(burstCount);
    } else {
      emitting_ = false;
    }
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

// ---- drawing ----

void ParticleSystem::BuildMesh(Vector3 right, Vector3 up) {
  mesh_.vertices.clear();
  mesh_.normals.clear();
  mesh_.colors.clear();
  mesh_.uv.clear();
  mesh_.triangles.clear();
  const Vector3 facing = Vector3::Cross(right, up).normalized() * -1.0f;
  for (const Particle& p : particles_) {
    const float life = Mathf::Clamp01(p.age / p.lifetime);
    const float size = p.size * (1.0f + (endSizeFactor - 1.0f) * life);
    Color c = p.color;
    // For example, at 0.8 of a life the factor is 1 − 0.2 / 0.4 = 0.5. It multiplies the colour's
    // own alpha, so Smoke starts its fade from 0.7 or 0.8.
    if (fadeOut && life > kFadeFrom) c.a *= 1.0f - (life - kFadeFrom) / (1.0f - kFadeFrom);
    const float a = p.rotation * Mathf::Deg2Rad;
    const Vector3 u = right * Mathf::Cos(a) + up * Mathf::Sin(a);
    const Vector3 v = up * Mathf::Cos(a) - right * Mathf::Sin(a);
    const uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    if (look == ParticleLook::Flake) {
      // A 1 × 0.6 card whose width flutters as it tumbles.
      const float w = size * 0.5f * (0.35f + 0.65f * Mathf::Abs(Mathf::Cos(a * 1.7f)));
      const float h = size * 0.3f;
      for (Vector3 corner : {u * -w + v * -h, u * w + v * -h, u * w + v * h, u * -w + v * h})
        mesh_.vertices.push_back(p.position + corner);
      // Two triangles, then the same two with opposite winding, so the card shows from both sides
      // when back faces are culled.
      for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u, 0u, 2u, 1u, 0u, 3u, 2u}) mesh_.triangles.push_back(base + i);
    } else {
      mesh_.vertices.push_back(p.position);
      for (int k = 0; k < kPuffSides; ++k) {
        float ang = 2.0f * Mathf::PI * static_cast<float>(k) / kPuffSides;
        mesh_.vertices.push_back(p.position + (u * Mathf::Cos(ang) + v * Mathf::Sin(ang)) * (size * 0.5f));
      }
      for (uint32_t k = 0; k < kPuffSides; ++k) {
        // The remainder closes the fan: after the sixth rim vertex comes the first again. A puff
        // takes 7 vertices and 36 indices, with both windings.
        uint32_t b = base + 1 + k, c2 = base + 1 + (k + 1) % kPuffSides;
        for (uint32_t i : {base, b, c2, base, c2, b}) mesh_.triangles.push_back(i);
      }
    }
    // Fills the other vertex arrays up to the number of positions just added, whichever look was
    // built, so that all of them stay the same length.
    while (mesh_.colors.size() < mesh_.vertices.size()) {
      mesh_.colors.push_back(c);
      mesh_.normals.push_back(facing);
      mesh_.uv.push_back(Vector2::zero());
    }
  }
  mesh_.MarkChanged();
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Renderer::bounds();
  Bounds b(particles_.front().position, Vector3::zero());
  for (const Particle& p : particles_) b.Encapsulate(p.position);
  // The box so far holds only centres. The padding is a full largest size, more than the 0.58 or
  // so of it that a flake's corner can reach from its centre.
  b.extents = b.extents + Vector3::one() * (startSize * Mathf::Max(1.0f, endSizeFactor));
  return b;
}

void ParticleSystem::PrepareMaterials() {
  if (prepared_) return;
  // Set before the work so that it happens once; a later change to the shader field has no effect
  // here. An empty name leaves the slots as they are.
  prepared_ = true;
  if (shader.empty()) return;
  auto m = MaterialFromShaderName(shader);
  SetSharedMaterial(AdoptMaterial(std::move(m)));
}

void ParticleSystem::Submit(DrawList& list) {
  if (particles_.empty()) return;
  PrepareMaterials();
  const Camera* cam = Camera::main();
  Vector3 right = cam ? cam->transform()->right() : Vector3::right();
  Vector3 up = cam ? cam->transform()->up() : Vector3::up();
  // Vertices are already in world space, hence the identity matrix below. The list receives a
  // pointer to the mesh, so this system must outlive the drawing of the list.
  BuildMesh(right, up);
  for (const Ref<Material>& slot : slots())
    list.Add(&mesh_, slot.Get(), Matrix4x4::identity(), propertyBlockOrNull(), this);
}

void ParticleSystem::SubmitForWarmUp(DrawList& list) {
  PrepareMaterials();
  const size_t most = static_cast<size_t>(std::max(0, maxParticles));
  particles_.reserve(most);
  // Live particles take the ordinary path, because the clear further down would otherwise delete
  // them.
  if (most == 0 || !particles_.empty()) {
    Submit(list);
    return;
  }
  // A full system's worth of particles where the effect stands, for one mesh at its largest; the
  // list is empty again afterwards, so nothing shows and the simulation is untouched.
  const Vector3 at = transform()->position();
  // The values follow the declaration order of Particle. An age of 0 and a lifetime of 1 make the
  // division in BuildMesh valid. A Smoke system, with its limit of 40, gives 280 vertices.
  for (size_t i = 0; i < most; ++i)
    particles_.push_back({at, Vector3::zero(), 0.0f, 1.0f, startSize, 0.0f, 0.0f, Color::white()});
  BuildMesh(Vector3::right(), Vector3::up());
  particles_.clear();
  for (const Ref<Material>& slot : slots())
    list.Add(&mesh_, slot.Get(), Matrix4x4::identity(), propertyBlockOrNull(), this);
}

// A preset applied in Awake overwrites most of these values. It leaves playOnAwake, randomSeed and
// shader alone, and shapeAngle too when its own angle is negative.
void ParticleSystem::Fields(FieldVisitor& v) {
  v("preset", preset);
  v("playOnAwake", playOnAwake);
  v("looping", looping);
  v("duration", duration);
  v("maxParticles", maxParticles, Limit{kMaxParticles});
  v("burstCount", burstCount);
  v("emissionRate", emissionRate);
  v("startLifetime", startLifetime);
  v("lifetimeRandomness", lifetimeRandomness);
  v("startSpeed", startSpeed);
  v("speedRandomness", speedRandomness);
  v("startSize", startSize);
  v("endSizeFactor", endSizeFactor);
  v("shape", shape);
  v("shapeAngle", shapeAngle);
  v("shapeRadius", shapeRadius);
  v("gravityModifier", gravityModifier);
  v("drag", drag);
  v("maxSpin", maxSpin);
  v("fadeOut", fadeOut);
  v("look", look);
  v("colors", colors);
  v("randomSeed", randomSeed);
  v("shader", shader);
}

}  // namespace engine
