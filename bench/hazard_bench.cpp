// The hazards alone, without a stage around them: three lasers running patterns with blinks (their
// beams on targets on the rider layer every frame), two TNT crates, ten timed rocks and two
// cutters, with physics and tweens. Prints
//   hazard_frame_us:                 wall-clock microseconds per frame
//   hazard_components_allocs_per_frame: heap allocations per frame from the frame after Start
//                                    for ten seconds, blasts and releases included (goal 0 in
//                                    the steady state: the rays and the overlap keep their buffers)
//   hazard_steady_allocs_per_frame:  the same over the last five seconds, after every fuse and
//                                    release (goal 0)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/tween/Tween.h"
#include "game/app/GameComponents.h"
#include "game/flow/LevelManager.h"
#include "game/obstacles/LaserController.h"
#include "game/obstacles/LaserMovement.h"
#include "game/obstacles/TNTController.h"

#include "bench/CountingAllocator.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

engine::GameObject* Place(const char* prefab, engine::Vector3 at) {
  std::string error;
  engine::GameObject* asset = engine::SceneLoader::LoadPrefabAsset(PATHFALL_CONTENT_DIR, prefab, error);
  if (!asset) {
    std::fprintf(stderr, "hazard_bench: %s\n", error.c_str());
    std::exit(1);
  }
  return engine::Instantiate(asset, at, engine::Quaternion::identity());
}

}  // namespace

int main() {
  // The systems belong to the engine: made after it, gone before it.
  engine::StandardEngine host(engine::StandardEngine::kTweens | engine::StandardEngine::kPhysics);
  engine::Engine& engine = host.engine();
  engine::RegisterEngineComponents();
  game::RegisterGameComponents();

  engine::GameObject* managers = engine::GameObject::Create("Managers");
  game::LevelManager* level = managers->AddComponent<game::LevelManager>();
  engine::GameObject* ground = engine::GameObject::Create("Ground");
  ground->transform()->SetPosition({20, -0.5f, 0});
  ground->AddComponent<engine::BoxCollider>()->SetSize({80, 1, 6});

  for (int i = 0; i < 3; ++i) {
    engine::GameObject* laser = Place("prefabs/Laser.json", {static_cast<float>(i) * 6.0f, 4, 0});
    auto* movement = laser->GetComponent<game::LaserMovement>();
    game::MovementSettings a, b;
    a.duration = 0.8f;
    a.rotationSpeed = 0.5f;
    a.rotationVector = {0, 0, 25};
    b = a;
    b.rotationVector = {0, 0, -25};
    b.blinkLaser = true;
    b.blinkSpeed = 0.2f;
    movement->movementPattern = {a, b};
    // A target on the rider layer under each beam: the ray meets it every frame.
    engine::GameObject* target = engine::GameObject::Create("Target");
    target->layer = 10;
    target->transform()->SetPosition({static_cast<float>(i) * 6.0f, 1, 0});
    target->AddComponent<engine::BoxCollider>()->SetSize({3, 0.3f, 1});
  }
  for (int i = 0; i < 2; ++i) Place("prefabs/TNT.json", {30.0f + i * 5.0f, 0, 0});
  for (int i = 0; i < 10; ++i) {
    engine::GameObject* rock = Place("prefabs/Rock.json", {2.0f + i * 3.0f, 3, 1.5f});
    (void)rock;
  }
  for (int i = 0; i < 2; ++i) Place("prefabs/Cutter.json", {10.0f + i * 8.0f, 2, 0});

  engine.RunFrames(30, kFrame);  // first frames: everything started, the patterns running
  level->StartButtonEvent.Raise();
  engine.Frame(kFrame);

  constexpr int kFrames = 600, kSteadyFrom = 300;
  long long atSteady = 0;
  const long long before = bench::Allocations();
  const auto t0 = std::chrono::steady_clock::now();
  for (int f = 0; f < kFrames; ++f) {
    if (f == kSteadyFrom) atSteady = bench::Allocations();
    engine.Frame(kFrame);
  }
  const auto t1 = std::chrono::steady_clock::now();
  const long long after = bench::Allocations();
  host.tweens().KillAll();

  // The run must have done what it claims: both crates blew up, every beam met its target.
  int blasts = 0, beamsOnTarget = 0;
  for (const auto& go : engine.sceneManager().GetActiveScene().objects()) {
    if (auto* tnt = go->GetComponent<game::TNTController>(); tnt && tnt->mesh && !tnt->mesh->activeSelf()) ++blasts;
    if (auto* laser = go->GetComponent<game::LaserController>()) {
      engine::RaycastHit hit;
      if (engine::Physics::Raycast(laser->point->position(), laser->cradle->forward(), hit, engine::Physics::Infinity,
                                   laser->layermask) &&
          hit.collider->gameObject()->name == "Target")
        ++beamsOnTarget;
    }
  }
  if (blasts != 2 || beamsOnTarget != 3) {
    std::fprintf(stderr, "hazard_bench: %d blasts, %d beams on target (expected 2 and 3)\n", blasts, beamsOnTarget);
    return 1;
  }

  std::printf("hazard_frame_us: %.1f\n", std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames);
  std::printf("hazard_components_allocs_per_frame: %.3f\n", static_cast<double>(after - before) / kFrames);
  std::printf("hazard_steady_allocs_per_frame: %.3f\n",
              static_cast<double>(after - atSteady) / (kFrames - kSteadyFrom));
  return 0;
}
