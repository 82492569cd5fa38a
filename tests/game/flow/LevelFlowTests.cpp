// The level flow: the ink bar, the Start and Jump buttons, the end of the level deciding once,
// the finish line, the desktop keys and the script commands.
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/Commands.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/Haptics.h"
#include "game/flow/FinishLineController.h"
#include "game/flow/GameManager.h"
#include "game/vehicle/LimbController.h"
#include "game/vehicle/Vehicle.h"
#include "game/vehicle/VehicleController.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/game/drawing/DrawingFixture.h"

namespace game::testing {
namespace {

using engine::Haptics;

// Records what a level signal's subscriber saw when it was called.
class SignalProbe : public engine::MonoBehaviour {
  PF_COMPONENT(SignalProbe)
 public:
  int calls = 0;
  int pulsesSeen = -1;
  float startTargetSeen = -1, jumpTargetSeen = -1;
  void OnSignal() {
    ++calls;
    pulsesSeen = Haptics::PulseCount();
    startTargetSeen = LevelManager::instance()->StartButtonCanvas->TargetAlpha();
    jumpTargetSeen = LevelManager::instance()->JumpButtonCanvas->TargetAlpha();
  }
  int ended = 0, won = 0, lost = 0;
  float endedAt = -1;
  void OnEnded() {
    ++ended;
    endedAt = engine::Time::time();
  }
  void OnWon() { ++won; }
  void OnLost() { ++lost; }
};

class LevelFlowTest : public DrawingTest {
 protected:
  void BuildFlow(int maxNodeCount) {
    gm = GameManager::instance() ? GameManager::instance().Get()
                                 : engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    engine::GameObject* finishGo = engine::GameObject::Create("FinishLine");
    flag = engine::GameObject::Create("Flag", finishGo->transform())->transform();
    finish = finishGo->AddComponent<FinishLineController>();
    finish->flagMesh = flag;
    probe = engine::GameObject::Create("Probe")->AddComponent<SignalProbe>();
    BuildStage(maxNodeCount);
    gm->LevelEndedEvent.Subscribe(probe, &SignalProbe::OnEnded);
    gm->LevelSuccessEvent.Subscribe(probe, &SignalProbe::OnWon);
    gm->LevelFailedEvent.Subscribe(probe, &SignalProbe::OnLost);
    Haptics::ResetCount();
  }
  GameManager* gm = nullptr;
  FinishLineController* finish = nullptr;
  engine::Transform* flag = nullptr;
  SignalProbe* probe = nullptr;
};

TEST_F(LevelFlowTest, TheInkBarEasesTowardsTheInkLeftAndStopsAtZero) {
  BuildFlow(100);
  EXPECT_EQ(level->MaxCapacity(), 100);
  for (int i = 0; i < 25; ++i) draw->AddNodeCapsule({0.5f * static_cast<float>(i), 0, 0});
  Frames(1);
  // Each frame covers 2 × frame time of the remaining distance to 1 − 25/100.
  EXPECT_NEAR(inkBar->fillAmount, 1.0f - 0.25f * 2.0f * kFrame, 1e-5f);
  Frames(1);
  EXPECT_NEAR(inkBar->fillAmount, 0.75f + 0.25f * std::pow(1.0f - 2.0f * kFrame, 2.0f), 1e-5f);
  Frames(600);
  EXPECT_NEAR(inkBar->fillAmount, 0.75f, 1e-3f);

  // An empty bar is never updated again, whatever the node count says.
  inkBar->fillAmount = 0.0f;
  Frames(5);
  EXPECT_EQ(inkBar->fillAmount, 0.0f);
}

TEST_F(LevelFlowTest, RunningOutOfInkGivesExactlyOnePulse) {
  BuildFlow(4);
  for (int i = 0; i < 4; ++i) draw->AddNodeCapsule({0.5f * static_cast<float>(i), 0, 0});
  Frames(60);  // 1 − 2/60 per frame: below 0.075 after about 76 frames
  EXPECT_EQ(Haptics::PulseCount(), 0);
  EXPECT_FALSE(level->InkFinished());
  Frames(60);
  EXPECT_LT(inkBar->fillAmount, 0.075f);
  EXPECT_TRUE(level->InkFinished());
  EXPECT_EQ(Haptics::PulseCount(), 1);
  inkBar->fillAmount = 0.5f;  // even if the bar went back up, the pulse is not given twice
  Frames(200);
  EXPECT_EQ(Haptics::PulseCount(), 1);
}

TEST_F(LevelFlowTest, AStageWithoutInkKeepsItsBarFiniteAndDrawsOneNode) {
  for (int ink : {0, -2}) {
    SCOPED_TRACE(ink);
    BuildFlow(ink);
    Continue(0, 0);
    for (int i = 0; i < 10; ++i) {
      Continue(0.5f * static_cast<float>(i), 0);
      Frames(1);
    }
    EXPECT_EQ(draw->GetNodeCapsulesCount(), 1);
    EXPECT_TRUE(std::isfinite(inkBar->fillAmount));
    EXPECT_EQ(inkBar->fillAmount, 1.0f);  // the bar stays as the scene set it
    End();
    EXPECT_TRUE(draw->isDrawFinished);
    EXPECT_EQ(startButton->TargetAlpha(), 1.0f);
    TearDown();
    SetUp();
  }
}

TEST_F(LevelFlowTest, AStageFileCannotGiveMoreInkThanTheLimit) {
  // The stroke reserves room for all of its ink when it starts: 2^31 nodes would be 32 GB.
  std::string error;
  EXPECT_FALSE(engine::SceneLoader::LoadSceneFromText(
      ".", "scenes/Ink.json",
      R"({"objects": [{"name": "Level", "components": [{"type": "LevelManager", "maxNodeCount": 2147483647}]}]})",
      engine_->sceneManager().GetActiveScene(), error));
  EXPECT_EQ(error, "scenes/Ink.json: /objects/0/components/0/maxNodeCount: 2147483647 is more than the limit 1000");
}

TEST_F(LevelFlowTest, StartAndJumpRaiseTheirSignalsInTheirPlaceInTheStep) {
  BuildFlow(100);
  Continue(0, 0);
  End();
  EXPECT_EQ(startButton->TargetAlpha(), 1.0f);  // the finished drawing brings up Start

  level->StartButtonEvent.Subscribe(probe, &SignalProbe::OnSignal);
  level->OnStartButtonPressed();
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(probe->startTargetSeen, 0.0f);  // Start has begun to hide...
  EXPECT_EQ(probe->jumpTargetSeen, 0.0f);   // ...Jump is not up yet...
  EXPECT_EQ(probe->pulsesSeen, 0);          // ...and the pulse comes after the signal
  EXPECT_EQ(Haptics::PulseCount(), 1);
  EXPECT_EQ(jumpButton->TargetAlpha(), 1.0f);

  auto* jumpProbe = engine::GameObject::Create("JumpProbe")->AddComponent<SignalProbe>();
  level->JumpButtonEvent.Subscribe(jumpProbe, &SignalProbe::OnSignal);
  level->OnJumpButtonPressed();
  EXPECT_EQ(jumpProbe->calls, 1);
  EXPECT_EQ(jumpProbe->jumpTargetSeen, 1.0f);  // raised before the button hides
  EXPECT_EQ(jumpProbe->pulsesSeen, 1);
  EXPECT_EQ(jumpButton->TargetAlpha(), 0.0f);
  EXPECT_EQ(Haptics::PulseCount(), 2);
}

TEST_F(LevelFlowTest, StartReleasesTheActiveVehicleAndTheEndStopsIt) {
  engine::GameObject* bike = engine::GameObject::Create("Bicycle");
  bike->transform()->SetPosition({0, 20, 0});
  auto* body = bike->AddComponent<engine::Rigidbody>();
  body->SetIsKinematic(true);
  bike->AddComponent<engine::BoxCollider>();
  auto* vehicle = bike->AddComponent<Vehicle>();
  auto* controller = bike->AddComponent<VehicleController>();
  auto* registry = engine::GameObject::Create("VehicleManager")->AddComponent<VehicleManager>();
  registry->activeVehicle = vehicle;
  registry->ActiveController = controller;
  BuildFlow(100);

  level->OnStartButtonPressed();
  EXPECT_FALSE(body->isKinematic());
  Frames(40);  // the push comes half a second after Start
  EXPECT_LT(bike->transform()->position().y, 20.0f);
  controller->acceleration = 50.0f;
  level->OnRagdollCrash();
  EXPECT_EQ(controller->acceleration, 0.0f);
  EXPECT_FLOAT_EQ(body->drag(), 3.5f);
  EXPECT_FLOAT_EQ(body->angularDrag(), 10.0f);
}

TEST_F(LevelFlowTest, TheFinishLineCountsOnlyLimbsAndWinsOnce) {
  BuildFlow(100);
  engine::GameObject* line = finish->gameObject();
  auto* volume = line->AddComponent<engine::BoxCollider>();
  volume->SetSize({2, 2, 2});
  volume->SetIsTrigger(true);
  auto* finishProbe = engine::GameObject::Create("FinishProbe")->AddComponent<SignalProbe>();
  finish->OnFinishEvent.Subscribe(finishProbe, &SignalProbe::OnWon);

  // Kinematic bodies moved into the volume by code, as a wheel and two limbs would ride in.
  auto makeBody = [](const char* name, bool limb) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform()->SetPosition({10, 0, 0});
    go->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    go->AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
    if (limb) go->AddComponent<LimbController>();
    return go;
  };
  engine::GameObject* wheel = makeBody("Wheel", false);
  engine::GameObject* hand = makeBody("Hand", true);
  engine::GameObject* foot = makeBody("Foot", true);
  Frames(2);
  wheel->transform()->SetPosition({0, 0, 0});
  Frames(3);
  EXPECT_FALSE(finish->isLevelSuccessful);
  EXPECT_EQ(finishProbe->won, 0);

  hand->transform()->SetPosition({0.3f, 0, 0});
  foot->transform()->SetPosition({-0.3f, 0, 0});  // both in the same frame
  Frames(3);
  EXPECT_TRUE(finish->isLevelSuccessful);
  EXPECT_EQ(finishProbe->won, 1);
  Frames(110);
  EXPECT_EQ(probe->won, 1);  // the level ended with success, once
}

TEST_F(LevelFlowTest, TheFirstEndOfTheLevelDecidesAndEndGameComesOnceASecondLater) {
  BuildFlow(100);
  const float crashTime = engine::Time::time();
  level->OnRagdollCrash();
  EXPECT_TRUE(level->doOnce);
  EXPECT_EQ(Haptics::PulseCount(), 2);  // the crash's pulse and the end routine's
  Frames(30);
  // A finish during the pause changes nothing: no unlock screen over a lost stage.
  level->OnLevelFinished();
  level->PrepareEndGame(true);
  Frames(60);
  EXPECT_FALSE(unlockScreen->gameObject()->activeSelf());
  EXPECT_EQ(probe->ended, 1);
  EXPECT_EQ(probe->lost, 1);
  EXPECT_EQ(probe->won, 0);
  EXPECT_NEAR(probe->endedAt - crashTime, 1.0f, 2.0f * kFrame);
  Frames(120);
  EXPECT_EQ(probe->ended, 1);
}

TEST_F(LevelFlowTest, ACrashAfterTheFinishIsIgnored) {
  BuildFlow(100);
  finish->isLevelSuccessful = true;
  level->OnLevelFinished();
  level->OnRagdollCrash();
  Frames(110);
  EXPECT_EQ(probe->won, 1);
  EXPECT_EQ(probe->lost, 0);
  EXPECT_EQ(Haptics::PulseCount(), 1);  // only the end routine's
}

// A win is watched for a beat (1.6 s) with nothing over the stage; then the win panel and, up to
// stage twelve, the unlock screen come up together.
TEST_F(LevelFlowTest, AfterTheWinsBeatThePanelAndUpToStageTwelveTheUnlockScreenComeUp) {
  for (int counter : {12, 13}) {
    SCOPED_TRACE(counter);
    engine::Prefs::SetInt(GameManager::cumulativeStagePlayedKey, counter);
    BuildFlow(100);
    const float finishedAt = engine::Time::time();
    finish->OnFinishEvent.Raise();  // a limb reached the finish
    Frames(90);
    EXPECT_FALSE(unlockScreen->gameObject()->activeSelf());
    EXPECT_EQ(probe->won, 0);
    Frames(10);
    EXPECT_EQ(unlockScreen->gameObject()->activeSelf(), counter <= 12);
    EXPECT_EQ(probe->won, 1);
    EXPECT_NEAR(probe->endedAt - finishedAt, 1.6f, 2.0f * kFrame);
    TearDown();
    SetUp();
  }
}

TEST_F(LevelFlowTest, TheFlagSpinsFiveQuickTurnsOnTheWin) {
  BuildFlow(100);
  flag->SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
  finish->OnFinishEvent.Raise();
  Frames(3);  // 0.05 s: partway through the first turn
  EXPECT_GT(engine::Quaternion::Angle(flag->localRotation(), engine::Quaternion::Euler(0, 30, 0)), 10.0f);
  Frames(60);
  EXPECT_LT(engine::Quaternion::Angle(flag->localRotation(), engine::Quaternion::Euler(0, 30, 0)), 0.5f);
}

TEST_F(LevelFlowTest, DesktopKeysPressStartThenJumpAndRestartOnce) {
  UseBuild(3);
  ASSERT_TRUE(scenes().LoadSceneNow(1));
  BuildFlow(100);
  auto press = [&](engine::KeyCode key) {
    engine::Input::InjectKey(key, true);
    engine::Input::Update();
    Frames(1);
    engine::Input::InjectKey(key, false);
    engine::Input::Update();
    Frames(1);
  };
  press(engine::KeyCode::Space);  // nothing drawn yet: nothing to press
  EXPECT_EQ(Haptics::PulseCount(), 0);
  Continue(0, 0);
  End();
  press(engine::KeyCode::Space);
  EXPECT_EQ(startButton->TargetAlpha(), 0.0f);
  EXPECT_EQ(jumpButton->TargetAlpha(), 1.0f);
  press(engine::KeyCode::Space);
  EXPECT_EQ(jumpButton->TargetAlpha(), 0.0f);
  EXPECT_EQ(Haptics::PulseCount(), 2);

  press(engine::KeyCode::Escape);
  EXPECT_TRUE(engine::Application::quitRequested());
  engine::Application::Reset();

  // No panel manager here to fade the screen: the stage reloads straight away.
  press(engine::KeyCode::R);
  EXPECT_EQ(activeIndex(), 1);
  EXPECT_EQ(LevelManager::instance(), nullptr);  // the objects made for this test went with the old scene
  EXPECT_NE(GameManager::instance(), nullptr);
}

TEST_F(LevelFlowTest, TheButtonCommandsReachTheLiveLevelManager) {
  RegisterGameCommands();
  std::string error;
  EXPECT_FALSE(engine::Commands::Call("LevelManager.OnStartButtonPressed", nlohmann::json::array(), error));
  EXPECT_NE(error.find("no LevelManager"), std::string::npos) << error;
  BuildFlow(100);
  EXPECT_FALSE(engine::Commands::Call("LevelManager.OnJumpButtonPressed", nlohmann::json::array({1}), error));
  ASSERT_TRUE(engine::Commands::Call("LevelManager.OnStartButtonPressed", nlohmann::json::array(), error)) << error;
  EXPECT_EQ(jumpButton->TargetAlpha(), 1.0f);
  ASSERT_TRUE(engine::Commands::Call("LevelManager.OnJumpButtonPressed", nlohmann::json::array(), error)) << error;
  EXPECT_EQ(jumpButton->TargetAlpha(), 0.0f);
  // The scene's buttons reach the same methods by name.
  ASSERT_TRUE(engine::Commands::Invoke(level->gameObject(), "LevelManager.OnJumpButtonPressed", error)) << error;
  EXPECT_EQ(Haptics::PulseCount(), 3);
  EXPECT_TRUE(engine::Commands::HasMethod("LevelManager.OnStartButtonPressed"));
}

}  // namespace
}  // namespace game::testing
