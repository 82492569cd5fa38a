// The hazards read without sound: the TNT's ring counts its fuse down on the shipped stages and
// the boost pads' arrows point the way the pad sends the vehicle, frame after frame. A mechanic
// met for the first time gets its card once, never again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "game/obstacles/ChevronMarch.h"
#include "game/obstacles/FuseCountdown.h"
#include "game/obstacles/TNTController.h"
#include "game/ui/FirstMeetings.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;

// Forwards the run's frame-done call to a std::function, so each test can pass a lambda. Set
// onFrame before the first step: calling an empty std::function throws.
struct FrameHook : public game::RunObserver {
  std::function<void(int, float)> onFrame;
  void OnFrameDone(int frame, float dt) override { onFrame(frame, dt); }
};

// Plays the stage's shipped solution for `frames` frames, calling `onFrame` after each; `dir` is
// the data folder (a new one when empty).
void PlayShipped(const std::string& stage, int frames, std::function<void(int, float)> onFrame, std::string dir = "") {
  // Declared before the run, so it is destroyed after it; the run is given only a pointer to the
  // hook.
  FrameHook hook;
  hook.onFrame = std::move(onFrame);
  // A folder passed in keeps its store from run to run. The card test relies on this: the seen
  // marks have to survive the SeedStore call below.
  if (dir.empty()) dir = MakeTempDir("pathfall-read-");
  SeedStore(dir, testing::BuildIndexOf(kContent, stage));
  game::GameApp run(StageRunOptions(kContent, dir, kContent + "/solutions/" + stage + ".json"));
  run.SetObserver(&hook);
  std::string error;
  ASSERT_TRUE(run.Start(error)) << error;
  // A failed step ends the run quietly, so callers check afterwards that their callback saw what
  // it needed.
  while (run.frameIndex() < frames)
    if (!run.Step(error)) break;
}

template <class T>
std::vector<T*> AllInScene(engine::Scene* scene) {
  // found is emptied for each object, so one object's components are not carried over into the
  // next one's.
  std::vector<T*> all, found;
  for (const auto& o : scene->objects()) {
    found.clear();
    o->GetComponents(found);
    all.insert(all.end(), found.begin(), found.end());
  }
  return all;
}

// Null until a VehicleManager exists; the per-frame checks skip such frames.
engine::Scene* StageScene() {
  game::VehicleManager* vm = game::VehicleManager::instance().Get();
  return vm ? vm->gameObject()->scene() : nullptr;
}

// Looks at direct children and their own active flag only, so a switched-off parent does not
// change the count.
int ActiveChildren(engine::Transform* t) {
  int n = 0;
  for (int i = 0; i < t->childCount(); ++i) n += t->GetChild(i)->gameObject()->activeSelf() ? 1 : 0;
  return n;
}

TEST(Readability, FuseRingCountsDownWithTheFuse) {
  for (const char* stage : {"Stage6", "Stage14"}) {
    SCOPED_TRACE(stage);
    // previous must be set by a full-ring frame before the fuse is lit: against the initial -1,
    // the check that the ring never fills up would fail.
    int segments = 0, litFrame = -1, blastFrame = -1, previous = -1, frames = 0;
    float timer = 0, burnt = 0;
    std::vector<int> seen;
    PlayShipped(stage, 60 * 12, [&](int frame, float dt) {
      engine::Scene* scene = StageScene();
      if (!scene || blastFrame >= 0) return;
      const auto rings = AllInScene<game::FuseCountdown>(scene);
      // An ASSERT in this lambda leaves only the callback; the run goes on with the next frame.
      ASSERT_EQ(rings.size(), 1u);
      game::FuseCountdown* ring = rings[0];
      const game::TNTController* tnt = ring->tnt.Get();
      ASSERT_NE(tnt, nullptr) << "the ring finds its crate";
      segments = ring->transform()->childCount();
      timer = tnt->timer;
      const int lit = ActiveChildren(ring->transform());
      ++frames;
      // FuseLeft is a share that drops below 1 once the fuse burns. This frame's dt is already
      // counted in burnt below.
      if (tnt->FuseLeft() < 1.0f && litFrame < 0) litFrame = frame;
      if (litFrame < 0) {
        EXPECT_EQ(lit, segments) << "full while the stage waits for Start, frame " << frame;
      } else {
        // A second clock, summed from frame times, so the ring is not checked against the fuse
        // share it may itself read. With 10 segments and a 2 second fuse, 0.98 seconds burnt
        // leaves 0.51, which gives 6 lit.
        burnt += dt;
        // The ring shows the fuse still to burn, to the segment.
        const int expected = game::FuseCountdown::LitSegments(1.0f - burnt / timer, segments);
        // One segment of slack, as the summed time and the crate's own clock can fall on different
        // sides of a segment's edge.
        EXPECT_NEAR(lit, expected, 1) << "frame " << frame;
        EXPECT_LE(lit, previous) << "it never fills back up, frame " << frame;
      }
      // Keeps a value only when it changes: counts of 10, 10, 9 are stored as 10, 9.
      if (seen.empty() || seen.back() != lit) seen.push_back(lit);
      previous = lit;
      // Compares with exact zero, so the fuse has to end at 0. Setting blastFrame stops the checks
      // for later frames.
      if (tnt->FuseLeft() == 0.0f) {
        blastFrame = frame;
        EXPECT_EQ(lit, 0) << "the last segment goes out at the blast";
      }
    });
    // Also fails if no frame reached the ring, as segments would still be 0.
    EXPECT_GE(segments, 8);
    ASSERT_GE(litFrame, 0) << "Start lit the fuse";
    ASSERT_GE(blastFrame, 0) << "the crate blew within the run";
    EXPECT_NEAR((blastFrame - litFrame) / 60.0f, timer, 0.1f);
    // With 10 segments the counts 10 down to 0 make 11 entries. As the count may not rise, a
    // skipped step would leave fewer.
    EXPECT_EQ(static_cast<int>(seen.size()), segments + 1) << "every step from full to empty was shown";
  }
}

// A started segment counts as lit: 0.51 of 10 is 5.1 and shows 6, while exactly 0.5 shows 5. The
// last one therefore stays on until nothing is left.
TEST(Readability, FuseRingSegmentsGoOutByShare) {
  struct Case {
    float left;
    int lit;
  } cases[] = {{1.0f, 10}, {0.95f, 10}, {0.9f, 9}, {0.51f, 6}, {0.5f, 5}, {0.01f, 1}, {0.0f, 0}, {-0.2f, 0}};
  for (const Case& c : cases) EXPECT_EQ(game::FuseCountdown::LitSegments(c.left, 10), c.lit) << c.left;
  // NaN fails every ordered comparison, so a plain clamp can let it through; the expected answer
  // is an empty ring.
  EXPECT_EQ(game::FuseCountdown::LitSegments(std::nanf(""), 10), 0);
}

// A chevron's tip, as the scene draws it: the end its two bars share.
engine::Vector3 TipDirection(engine::Transform* arrow) {
  // Indices 0 and 1 are the first bar's ends, 2 and 3 the second's; the pairing below depends on
  // this order.
  std::vector<engine::Vector3> ends;
  for (int i = 0; i < arrow->childCount(); ++i) {
    engine::Transform* bar = arrow->GetChild(i);
    // Takes the bar to run along its local y axis, 0.16 to each side of its centre.
    const engine::Vector3 half = bar->rotation() * engine::Vector3(0, 0.16f, 0);
    ends.push_back(bar->position() + half);
    ends.push_back(bar->position() - half);
  }
  // Without exactly two bars the indices below would not hold.
  if (ends.size() != 4) return {};
  // The pair of ends (one from each bar) closest together is the tip; the other two are the tail.
  float best = 1e9f;
  engine::Vector3 tip, tail;
  for (int a = 0; a < 2; ++a)
    for (int b = 2; b < 4; ++b) {
      const float d = (ends[a] - ends[b]).magnitude();
      if (d < best) {
        best = d;
        tip = (ends[a] + ends[b]) * 0.5f;
        // 1 - a and 5 - b pick each bar's other end: a = 0 gives 1, b = 2 gives 3 and b = 3 gives
        // 2.
        tail = (ends[1 - a] + ends[5 - b]) * 0.5f;
      }
    }
  return (tip - tail).normalized();
}

TEST(Readability, BoostArrowsPointTheWayThePadSendsTheVehicle) {
  for (const char* stage : {"Stage1", "Stage2", "Stage3", "Stage4", "Stage6", "Stage9", "Stage10", "Stage13"}) {
    SCOPED_TRACE(stage);
    int checked = 0;
    std::vector<float> firstZ;
    int firstFrame = -1;
    bool marched = false;
    PlayShipped(stage, 150, [&](int frame, float) {
      engine::Scene* scene = StageScene();
      if (!scene || frame % 10 != 0) return;
      game::Vehicle* vehicle = game::VehicleManager::instance().Get()->activeVehicle.Get();
      ASSERT_NE(vehicle, nullptr);
      // The push and the motor drive along the vehicle's forward axis on the stage's ground.
      engine::Vector3 boost = vehicle->transform()->forward();
      // Flattened, so a vehicle pitched up or down does not tilt the expected direction.
      boost.y = 0;
      boost = boost.normalized();
      if (firstFrame < 0) firstFrame = frame;
      for (game::ChevronMarch* march : AllInScene<game::ChevronMarch>(scene)) {
        ASSERT_GE(march->transform()->childCount(), 2);
        for (int i = 0; i < march->transform()->childCount(); ++i) {
          engine::Transform* arrow = march->transform()->GetChild(i);
          const engine::Vector3 tip = TipDirection(arrow);
          // Both are unit vectors, so 0.99 allows about 8 degrees between them.
          EXPECT_GT(engine::Vector3::Dot(tip, boost), 0.99f) << "arrow " << i << " at frame " << frame;
          ++checked;
          if (frame == firstFrame)
            firstZ.push_back(arrow->localPosition().z);
          else if (i < static_cast<int>(firstZ.size()) && std::fabs(arrow->localPosition().z - firstZ[i]) > 0.05f)
            marched = true;
        }
      }
    });
    // Keeps the test from passing on a stage where no arrows were found. Two arrows need fifteen
    // sampled frames to reach 30.
    EXPECT_GE(checked, 30);
    EXPECT_TRUE(marched) << "the arrows move along the pad";
  }
}

using game::Mechanic;

// Which cards each shipped stage can bring, from the hazards it holds.
TEST(FirstMeetings, EachStageNamesTheMechanicsItHolds) {
  using M = Mechanic;
  // The mechanics must be listed in enum order, since present is filled by rising index and
  // vectors compare element by element.
  const std::vector<std::pair<const char*, std::vector<M>>> cases = {
      {"Stage1", {M::Jump, M::Boost}},
      {"Stage5", {M::Jump, M::Laser}},
      {"Stage6", {M::Jump, M::StartTiming, M::Boost, M::TNT}},
      {"Stage7", {M::Jump, M::StartTiming, M::Rocks}},
      {"Stage10", {M::Jump, M::StartTiming, M::Boost, M::Laser, M::TNT, M::Cutters}},
  };
  for (const auto& [stage, expected] : cases) {
    SCOPED_TRACE(stage);
    std::vector<M> present;
    // The first non-empty answer is kept; later frames return early.
    PlayShipped(stage, 30, [&](int, float) {
      engine::Scene* scene = StageScene();
      if (!scene || !present.empty()) return;
      const auto has = game::FirstMeetings::Present(*scene);
      for (int i = 0; i < game::FirstMeetings::kMechanics; ++i)
        if (has[static_cast<size_t>(i)]) present.push_back(static_cast<M>(i));
    });
    EXPECT_EQ(present, expected);
  }
}

// What the player sees: the card panel's cards that are up.
std::vector<std::string> CardsUp(engine::Scene* scene) {
  // Names come in the panel's child order, which the expected lists have to follow.
  std::vector<std::string> up;
  for (game::FirstMeetings* panel : AllInScene<game::FirstMeetings>(scene))
    for (int i = 0; i < panel->transform()->childCount(); ++i)
      if (panel->transform()->GetChild(i)->gameObject()->activeSelf())
        up.push_back(panel->transform()->GetChild(i)->gameObject()->name);
  return up;
}

TEST(FirstMeetings, ACardShowsTheFirstTimeOnlyAndTheFirstTouchPutsItAway) {
  const std::string dir = MakeTempDir("pathfall-cards-");
  // The shipped solution's finger goes down at frame 40.
  std::vector<std::string> before, after;
  PlayShipped(
      "Stage1", 60,
      [&](int frame, float) {
        if (frame == 30) before = CardsUp(StageScene());
        if (frame == 45) after = CardsUp(StageScene());
      },
      dir);
  EXPECT_EQ(before, (std::vector<std::string>{"Jump", "Boost"}));
  EXPECT_TRUE(after.empty()) << "the first touch dismisses the cards";
  {
    // The block closes the store and destroys this engine before the next run opens the same
    // folder.
    engine::Engine owner;
    engine::Prefs::Open(dir);
    EXPECT_EQ(engine::Prefs::GetInt(game::FirstMeetings::SeenKey(Mechanic::Jump)), 1);
    EXPECT_EQ(engine::Prefs::GetInt(game::FirstMeetings::SeenKey(Mechanic::Boost)), 1);
    EXPECT_FALSE(engine::Prefs::HasKey(game::FirstMeetings::SeenKey(Mechanic::TNT)));
    engine::Prefs::Close();
  }

  // The same stage again: nothing. A new stage with TNT: only what is new there.
  std::vector<std::string> again, tnt;
  // Frame 30 comes before the finger goes down at 40, so an empty list here cannot be the work of
  // a touch.
  PlayShipped(
      "Stage1", 31,
      [&](int frame, float) {
        if (frame == 30) again = CardsUp(StageScene());
      },
      dir);
  EXPECT_TRUE(again.empty());
  PlayShipped(
      "Stage6", 31,
      [&](int frame, float) {
        if (frame == 30) tnt = CardsUp(StageScene());
      },
      dir);
  // Stage6 holds Jump, StartTiming, Boost and TNT; Jump and Boost were marked as seen on Stage1,
  // which leaves two.
  EXPECT_EQ(tnt, (std::vector<std::string>{"StartTiming", "TNT"}));
}

}  // namespace
}  // namespace app
