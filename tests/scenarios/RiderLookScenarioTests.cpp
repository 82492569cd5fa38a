// Figures filled on the unlock screen ride: one opens per four wins on the main road, the riders'
// screen takes only open ones, the pick is kept (a damaged value rides plain), and a look is the
// same ragdoll drawn otherwise: the stage's solution ends with the same pose hash in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Button.h"
#include "game/flow/GameManager.h"
#include "game/progress/ProgressManager.h"
#include "game/progress/RiderLooks.h"
#include "game/ui/RiderPickerScreen.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

using engine::Prefs;
using game::progress::RiderLook;

const std::string kContent = PATHFALL_CONTENT_DIR;

TEST(RiderLooks, OneFigureOpensPerFourWinsOnTheMainRoad) {
  using game::progress::FiguresFilled;
  using game::progress::MainRoadWins;
  struct Case {
    int counter;
    bool won;
    int filled;
  };
  const Case cases[] = {{1, false, 0}, {4, false, 0}, {4, true, 1},  {5, false, 1},
                        {8, true, 2},  {12, true, 3}, {40, true, 3}, {-3, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(FiguresFilled(MainRoadWins(c.counter, c.won)), c.filled) << c.counter << (c.won ? " won" : "");
}

// A store for `buildIndex` whose main road has reached `counter`, with `look` kept (a raw value).
std::string SeededStore(int buildIndex, int counter, int look) {
  const std::string dir = MakeTempDir("pathfall-rider-");
  SeedStore(dir, buildIndex);
  engine::Engine owner;
  Prefs::Open(dir);
  Prefs::SetInt(game::GameManager::cumulativeStagePlayedKey, counter);
  Prefs::SetInt(game::progress::kRiderLookKey, look);
  Prefs::Close();
  return dir;
}

engine::Color MainColor(engine::Material* m) { return m->GetColor(m->shader()->mainColorId()); }

engine::Transform* Head(const game::Ragdoller& rider) { return rider.hips->Find("Chest/Head"); }

int LookPieces(const game::Ragdoller& rider) {
  int n = 0;
  engine::Transform* head = Head(rider);
  for (int i = 0; i < head->childCount(); ++i)
    if (head->GetChild(i)->gameObject()->activeSelf() &&
        head->GetChild(i)->gameObject()->name.rfind(game::progress::kLookPiecePrefix, 0) == 0)
      ++n;
  return n;
}

TEST(RiderLooks, TheScreenTakesOpenFiguresOnlyAndThePickRidesAtOnce) {
  // Five wins: the test dummy is filled, the bear not yet. A kept bear (a store put back) rides plain.
  const std::string dir = SeededStore(1, 6, static_cast<int>(RiderLook::Bear));
  game::GameApp run(StageRunOptions(kContent, dir, ""));
  std::string error;
  ASSERT_TRUE(run.Start(error)) << error;
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(run.Step(error)) << error;
  game::Ragdoller* rider = game::VehicleManager::instance()->activeRagdoller.Get();
  ASSERT_NE(rider, nullptr);
  EXPECT_EQ(LookPieces(*rider), 0) << "a look not open is not worn";
  std::vector<engine::Collider*> colliders;
  rider->gameObject()->GetComponentsInChildren(colliders, true);
  const size_t collidersBefore = colliders.size();

  // The unlock card's and the map's RIDERS buttons open the screen.
  game::RiderPickerScreen* picker = game::RiderPickerScreen::instance().Get();
  ASSERT_NE(picker, nullptr);
  EXPECT_FALSE(picker->isOpen());
  game::ProgressManager::instance()->OpenMap();
  engine::GameObject::Find("MapRidersButton")->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(run.Step(error)) << error;
  ASSERT_TRUE(picker->isOpen());
  const bool open[] = {true, true, false, false};
  for (int i = 0; i < game::progress::kRiderLookCount; ++i) {
    const engine::GameObject* card = engine::GameObject::Find("RiderLook" + std::to_string(i));
    ASSERT_NE(card, nullptr) << i;
    EXPECT_EQ(card->GetComponent<engine::Button>()->IsInteractable(), open[i]) << i;
  }
  // A locked card does not pick, however it is reached.
  picker->LookPicked.Raise(static_cast<int>(RiderLook::Bear));
  EXPECT_EQ(Prefs::GetInt(game::progress::kRiderLookKey, -1), static_cast<int>(RiderLook::Bear)) << "unchanged";
  EXPECT_EQ(LookPieces(*rider), 0);

  engine::GameObject::Find("RiderLook1")->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(run.Step(error)) << error;
  EXPECT_EQ(Prefs::GetInt(game::progress::kRiderLookKey, -1), static_cast<int>(RiderLook::TestDummy));
  EXPECT_EQ(LookPieces(*rider), 2) << "the dummy's marks";
  auto* skin = rider->skinnedMesh->gameObject()->GetComponent<engine::SkinnedMeshRenderer>();
  const engine::Color worn = MainColor(skin->material());
  const engine::Color want = game::progress::LookColor(RiderLook::TestDummy);
  EXPECT_NEAR(worn.r, want.r, 1e-4f);
  EXPECT_NEAR(worn.b, want.b, 1e-4f);
  colliders.clear();
  rider->gameObject()->GetComponentsInChildren(colliders, true);
  EXPECT_EQ(colliders.size(), collidersBefore) << "a look adds nothing that collides";

  // Back to plain: the pieces go, the prefab's own colour comes back.
  engine::GameObject::Find("RiderLook0")->GetComponent<engine::Button>()->Press();
  ASSERT_TRUE(run.Step(error)) << error;
  EXPECT_EQ(LookPieces(*rider), 0);
  EXPECT_NEAR(MainColor(skin->material()).r, skin->color.r, 1e-4f);
}

TEST(RiderLooks, ADamagedValueRidesPlain) {
  for (int damaged : {-1, 4, 1000}) {
    const std::string dir = SeededStore(1, 30, damaged);
    game::GameApp run(StageRunOptions(kContent, dir, ""));
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(run.Step(error)) << error;
    EXPECT_EQ(game::progress::StoredRiderLook(3), RiderLook::Plain) << damaged;
    EXPECT_EQ(LookPieces(*game::VehicleManager::instance()->activeRagdoller.Get()), 0) << damaged;
  }
}

TEST(RiderLooks, ALookRidesTheSameRide) {
  // Stage1 and the stage whose rider is thrown, each in the old lady's hat against the plain rider.
  for (const char* stage : {"Stage1", "Stage12"}) {
    const int index = testing::BuildIndexOf(kContent, stage);
    const std::string script = kContent + "/solutions/" + stage + ".json";
    const StageOutcome plain = PlayStage(kContent, index, script);
    ASSERT_TRUE(plain.won) << stage << ": " << plain.note;

    const std::string dir = SeededStore(index, 13, static_cast<int>(RiderLook::OldLady));
    game::GameOptions options = StageRunOptions(kContent, dir, script);
    options.echoLog = false;
    LevelEndWatcher watcher;
    game::GameApp run(options);
    run.SetObserver(&watcher);
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    int pieces = 0;
    while (!watcher.done() && run.frameIndex() < 900) {
      ASSERT_TRUE(run.Step(error)) << error;
      if (run.frameIndex() == 20) pieces = LookPieces(*game::VehicleManager::instance()->activeRagdoller.Get());
    }
    EXPECT_EQ(pieces, 2) << stage << ": the hat is worn";
    ASSERT_TRUE(watcher.done()) << stage;
    EXPECT_TRUE(watcher.outcome().won) << stage;
    EXPECT_EQ(watcher.outcome().hash, plain.hash) << stage;
    EXPECT_EQ(watcher.outcome().frames, plain.frames) << stage;
  }
}

}  // namespace
}  // namespace app
