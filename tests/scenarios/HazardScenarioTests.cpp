// The hazard stages' losing scripts end the way each hazard should end a ride: the laser cuts a
// limb and the level fails, the TNT throws the rider apart, the lava breaks the vehicle and the
// stage restarts 2 s later, a dropped rock ends the ride without a cut or a fall, the cutter takes
// limbs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Rigidbody.h"
#include "game/base/LevelSignals.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;
const std::string kLosing = kContent + "/solutions";  // the stage generator's losing scripts

// What happened to the rider and the vehicle, frame by frame, on the stage the run began on.
struct HazardWatch : public game::RunObserver {
  int cutLimbs = 0;  // limbs cut at the most
  int firstCutFrame = -1;
  int vehicleLowFrame = -1;  // the first frame the vehicle's body is below y = -1.2 (in a pit)
  int reloadFrame = -1;      // the frame the stage was loaded again
  bool failed = false;       // the level ended as failed
  engine::Scene* scene = nullptr;
  bool wasActive = false;

  void OnFrameDone(int frame, float) override {
    game::VehicleManager* vm = game::VehicleManager::instance().Get();
    if (!vm) return;
    engine::Scene* now = vm->gameObject()->scene();
    if (!scene) scene = now;
    if (now != scene || reloadFrame >= 0) {
      if (reloadFrame < 0) reloadFrame = frame;
      return;
    }
    if (game::StageSignals* gm = game::StageSignals::instance().Get()) {
      wasActive = wasActive || gm->isLevelActive;
      failed = failed || (wasActive && !gm->isLevelActive && !gm->isLevelSuccessful);
    }
    int cut = 0;
    std::vector<game::LimbController*> limbs;
    for (const auto& o : scene->objects()) {
      o->GetComponents(limbs);
      for (auto* l : limbs) cut += l->isAlreadyHit ? 1 : 0;
    }
    if (cut > cutLimbs) cutLimbs = cut;
    if (cut > 0 && firstCutFrame < 0) firstCutFrame = frame;
    if (game::Vehicle* v = vm->activeVehicle.Get())
      if (engine::Rigidbody* rb = v->GetComponent<engine::Rigidbody>())
        if (rb->position().y < -1.2f && vehicleLowFrame < 0) vehicleLowFrame = frame;
  }
};

HazardWatch Play(int stage) {
  HazardWatch watch;
  const std::string dir = MakeTempDir("pathfall-hazard-");
  SeedStore(dir, testing::BuildIndexOf(kContent, "Stage" + std::to_string(stage)));
  const std::string script = kLosing + "/Stage" + std::to_string(stage) + ".lose.json";
  game::GameApp run(StageRunOptions(kContent, dir, script));
  run.SetObserver(&watch);
  std::string error;
  EXPECT_TRUE(run.Start(error)) << error;
  const int limit = FrameLimit(run.script(), 1.0f / 60, 8.0f);
  while (run.frameIndex() < limit && watch.reloadFrame < 0)
    if (!run.Step(error)) break;
  return watch;
}

TEST(HazardScenario, EachHazardEndsTheRideItsOwnWay) {
  // Stage 5: the beam cuts a limb and the level fails.
  HazardWatch laser = Play(5);
  EXPECT_GE(laser.cutLimbs, 1);
  EXPECT_TRUE(laser.failed);
  EXPECT_EQ(laser.vehicleLowFrame, -1) << "the laser, not a pit, ends this ride";

  // Stage 6: a bridge that ends in a wall holds the scooter beside the crate until the fuse runs
  // out; the blast cuts the rider's limbs and throws the rider apart, and the level fails.
  HazardWatch tnt = Play(6);
  EXPECT_GE(tnt.cutLimbs, 1);
  EXPECT_TRUE(tnt.failed);
  EXPECT_EQ(tnt.vehicleLowFrame, -1) << "the blast, not a pit, ends this ride";

  // Stage 7: a rock lands on the rider and knocks it off; nothing cuts.
  HazardWatch rock = Play(7);
  EXPECT_EQ(rock.cutLimbs, 0);
  EXPECT_EQ(rock.vehicleLowFrame, -1);
  EXPECT_TRUE(rock.failed);

  // Stage 8: too short a bridge drops the bicycle into the lava; the stage restarts 2 s later.
  HazardWatch lava = Play(8);
  ASSERT_GE(lava.vehicleLowFrame, 0);
  ASSERT_GE(lava.reloadFrame, 0);
  EXPECT_NEAR(lava.reloadFrame - lava.vehicleLowFrame, 120, 15);
  EXPECT_EQ(lava.cutLimbs, 0);

  // Stage 10: without a Jump the cutter takes limbs.
  EXPECT_GE(Play(10).cutLimbs, 1);
}

}  // namespace
}  // namespace app
