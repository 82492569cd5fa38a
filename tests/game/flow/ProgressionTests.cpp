/*
 * Drives GameManager through the scenes of small builds and checks which stage follows, what Prefs
 * holds and what reaches the log and the social SDK. Progress passes between scenes through three
 * Prefs keys: the count of stages played, the last stage and the flag for random stages. Tests
 * that need a given starting point write these keys before opening a stage, act on its manager,
 * then run a frame, since a requested load happens at the start of the next one. That load
 * replaces the manager, so it must be fetched from instance() again. LevelEventProbe records what
 * a listener sees during a change.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "game/app/GameTestFixture.h"
#include "game/flow/EntrySceneHandler.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameStarter.h"
#include "game/reporting/Analytics.h"

namespace game {
namespace {

using engine::Application;
using engine::GameObject;
using engine::Prefs;
using engine::SocialSdk;
using testing::GameTest;

// Reading a missing key gives -100, a value no test stores, so an absent key can be told from a
// stored 0 or -1.
int Counter() { return Prefs::GetInt(GameManager::cumulativeStagePlayedKey, -100); }
int LastPlayed() { return Prefs::GetInt(GameManager::lastPlayedStageKey, -100); }
int RandomFlag() { return Prefs::GetInt(GameManager::randomizeStagesKey, -100); }

// Sits in a stage scene and records the level events, and what the store and the scene manager
// held when the stage was about to change.
class LevelEventProbe : public engine::MonoBehaviour {
  PF_COMPONENT(LevelEventProbe)

 public:
  // Subscribing waits for Start, so a frame has to run between AddProbe and the first event a test
  // wants recorded, and a GameManager must exist by then.
  void Start() override {
    GameManager* gm = GameManager::instance().Get();
    gm->LevelStartedEvent.Subscribe(this, &LevelEventProbe::OnStarted);
    gm->LevelEndedEvent.Subscribe(this, &LevelEventProbe::OnEnded);
    gm->LevelSuccessEvent.Subscribe(this, &LevelEventProbe::OnSuccess);
    gm->LevelFailedEvent.Subscribe(this, &LevelEventProbe::OnFailed);
    gm->LevelAboutToChangeEvent.Subscribe(this, &LevelEventProbe::OnAboutToChange);
  }
  void OnStarted() { seen.push_back("started"); }
  void OnEnded() { seen.push_back("ended"); }
  void OnSuccess() { seen.push_back("success"); }
  void OnFailed() { seen.push_back("failed"); }
  // Copies the state during the call, because once NextStage has returned the load is already
  // pending and the order of its steps can no longer be seen.
  void OnAboutToChange() {
    seen.push_back("about to change");
    engine::SceneManager& sm = engine::Engine::Get().sceneManager();
    sceneAtChange = sm.GetActiveScene().buildIndex();
    loadPendingAtChange = sm.hasPendingLoad();
    lastPlayedAtChange = LastPlayed();
    counterAtChange = Counter();
  }

  std::vector<std::string> seen;
  // The starting values, here and for loadPendingAtChange, differ from what the tests expect, so a
  // handler that never ran makes them fail.
  int sceneAtChange = -1, lastPlayedAtChange = -1, counterAtChange = -1;
  bool loadPendingAtChange = true;
};

class ProgressionTest : public GameTest {
 protected:
  // The reporting singleton, kept across loads as the entry scene would keep it.
  void AddAnalytics() { GameObject::Create("Analytics")->AddComponent<Analytics>(); }

  // Loads at once instead of on the next frame. The checks are EXPECT because gtest's ASSERT
  // macros need a function returning void. The reference must not be used once another load has
  // replaced the scene.
  GameManager& OpenStage(int buildIndex) {
    EXPECT_TRUE(scenes().LoadSceneNow(buildIndex));
    GameManager* gm = GameManager::instance().Get();
    EXPECT_NE(gm, nullptr);
    return *gm;
  }

  LevelEventProbe* AddProbe() { return GameObject::Create("Probe")->AddComponent<LevelEventProbe>(); }

  // A parameter that was not sent yields "<missing>", which equals no level number and reads well
  // in the failure text. std::get throws if the value is not held as a string, so the level must
  // be sent as text.
  static std::string Param(const engine::AppEvent& e, const std::string& key) {
    for (const auto& [k, v] : e.params)
      if (k == key) return std::get<std::string>(v);
    return "<missing>";
  }
};

TEST_F(ProgressionTest, FirstLaunchOpensStageOneAfterOneFrameAndAQuarterSecondThenStartsTwoFramesLater) {
  UseBuild(6);
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  const float dt = 0.1f;  // keeps every wait clear of a frame boundary

  Frames(1, dt);  // first frame: the routine starts and waits a frame
  EXPECT_EQ(Application::targetFrameRate(), -1);
  Frames(1, dt);  // t = 0.2: frame settings, then 0.25 s
  EXPECT_EQ(Application::targetFrameRate(), 999);
  EXPECT_EQ(Application::vSyncCount(), 0);
  EXPECT_EQ(Application::sleepTimeout(), -1);
  // The wait begun at 0.2 ends at 0.45, midway between the frames at 0.4 and 0.5, so float
  // rounding cannot move the load to another frame.
  Frames(2, dt);  // t = 0.4
  EXPECT_FALSE(scenes().hasPendingLoad());
  Frames(1, dt);  // t = 0.5: the load is asked for
  EXPECT_TRUE(scenes().hasPendingLoad());
  EXPECT_EQ(activeIndex(), 0);

  Frames(1, dt);  // the stage loads at the start of this frame
  ASSERT_EQ(activeIndex(), 1);
  // The stage itself filled in the two missing progress keys with 1. The random flag stays absent
  // until a pass on the last scene sets it.
  EXPECT_EQ(Counter(), 1);
  EXPECT_EQ(LastPlayed(), 1);
  EXPECT_FALSE(Prefs::HasKey(GameManager::randomizeStagesKey));
  // The entry scene's two singletons came along.
  EXPECT_NE(GameObject::Find("EntrySceneHandler"), nullptr);
  EXPECT_NE(GameObject::Find("Analytics"), nullptr);

  GameManager* gm = GameManager::instance().Get();
  ASSERT_NE(gm, nullptr);
  Frames(1, dt);
  // One frame after the load is too early; the level becomes active on the second.
  EXPECT_FALSE(gm->isLevelActive);
  EXPECT_EQ(LogCount("LevelStarted"), 0);
  Frames(1, dt);
  EXPECT_TRUE(gm->isLevelActive);
  EXPECT_EQ(LogCount("(Analytics) LevelStarted: 1"), 1);
  // Further frames must not raise the start again.
  Frames(10, dt);
  EXPECT_EQ(LogCount("LevelStarted"), 1);
}

// Scenes 1 to 5 are stages and 0 is the entry scene. A pass goes to the next index until the last
// scene, where 5 has no successor: the flag becomes 1 and the stage is drawn from 2 to 5. Once the
// flag is set, a middle stage is followed by a drawn one too, as the last row shows with stage 2.
TEST_F(ProgressionTest, NextStageInASixSceneBuild) {
  struct Case {
    const char* name;
    int current;
    int counterBefore;  // -1: key absent
    int flagBefore;     // -1: key absent
    int expectedNext;   // -1: any of 2..5
    int flagAfter;      // -100: key still absent
  };
  const Case cases[] = {
      {"fresh store on the first stage", 1, -1, -1, 2, -100},
      {"middle of the build", 3, 4, 0, 4, 0},
      {"last scene of the build", 5, 6, 0, -1, 1},
      {"random flag set on a middle stage", 2, 9, 1, -1, 1},
  };
  UseBuild(6);
  AddAnalytics();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Prefs::DeleteAll();
    if (c.counterBefore >= 0) Prefs::SetInt(GameManager::cumulativeStagePlayedKey, c.counterBefore);
    if (c.flagBefore >= 0) Prefs::SetInt(GameManager::randomizeStagesKey, c.flagBefore);
    GameManager& gm = OpenStage(c.current);
    // With the key absent, opening the stage has already stored 1, so the first row passes level 1
    // and ends with a counter of 2.
    const int counter = c.counterBefore >= 0 ? c.counterBefore : 1;
    // Prefs is wiped for each row but the event list keeps growing, so the check below is on one
    // more event, not on a total.
    const size_t eventsBefore = SocialSdk::Events().size();

    gm.NextStage();
    EXPECT_EQ(Counter(), counter + 1);
    EXPECT_EQ(RandomFlag(), c.flagAfter);
    const int stored = LastPlayed();
    if (c.expectedNext >= 0) {
      EXPECT_EQ(stored, c.expectedNext);
    } else {
      EXPECT_GE(stored, 2);
      EXPECT_LE(stored, 5);
    }
    ASSERT_EQ(SocialSdk::Events().size(), eventsBefore + 1);
    EXPECT_EQ(SocialSdk::Events().back().name, "level_passed");
    // The report names the level just passed, not the new count: the second row reports 4 while
    // the store already holds 5.
    EXPECT_EQ(Param(SocialSdk::Events().back(), "fb_level"), std::to_string(counter));
    EXPECT_EQ(engine::Debug::History().back(), "(Analytics) LevelPassed: " + std::to_string(counter));

    Frames(1);
    // Even for a drawn stage, the scene that opens must be the one stored; a second draw at load
    // time would break this.
    EXPECT_EQ(activeIndex(), stored);
  }
}

TEST_F(ProgressionTest, RandomStagesComeFromTwoToLastWithRepeatsAndNeverZeroOrOne) {
  UseBuild(6);
  Prefs::SetInt(GameManager::cumulativeStagePlayedKey, 5);
  // Scene 5 is the last of the build, so the first NextStage already switches to drawn stages and
  // all 200 picks are random.
  OpenStage(5);
  std::vector<int> played;
  // If the four stages are equally likely, the chance that one of them is missing after 200 draws
  // is about 4 times 0.75 to the power of 200, so the exact set comparison does not depend on
  // luck.
  for (int i = 0; i < 200; ++i) {
    GameManager::instance()->NextStage();
    Frames(1);
    ASSERT_EQ(activeIndex(), LastPlayed());
    played.push_back(activeIndex());
  }
  const std::set<int> distinct(played.begin(), played.end());
  EXPECT_EQ(distinct, (std::set<int>{2, 3, 4, 5}));
  bool repeated = false;
  for (size_t i = 1; i < played.size(); ++i) repeated |= played[i] == played[i - 1];
  EXPECT_TRUE(repeated) << "the current stage may follow itself";
  EXPECT_EQ(RandomFlag(), 1);
  EXPECT_EQ(Counter(), 205);
}

TEST_F(ProgressionTest, StageChangeEventRunsInTheOldSceneAfterTheKeysAreStored) {
  UseBuild(6);
  Prefs::SetInt(GameManager::cumulativeStagePlayedKey, 3);
  GameManager& gm = OpenStage(2);
  LevelEventProbe* probe = AddProbe();
  // Lets the probe's Start subscribe before the stage is passed.
  Frames(1);
  gm.NextStage();
  EXPECT_EQ(probe->seen.back(), "about to change");
  EXPECT_EQ(probe->sceneAtChange, 2);
  // NextStage must write the keys, raise the event and only then ask for the load. Leaving stage 2
  // with a counter of 3, a listener reads 3 and 4 from the store while scene 2 is still active.
  EXPECT_FALSE(probe->loadPendingAtChange);
  EXPECT_EQ(probe->lastPlayedAtChange, 3);
  EXPECT_EQ(probe->counterAtChange, 4);
  EXPECT_TRUE(scenes().hasPendingLoad());

  Frames(1);
  ASSERT_EQ(activeIndex(), 3);
  // The first probe was subscribed to the manager that the load replaced, so the new manager needs
  // a new probe.
  probe = AddProbe();
  Frames(1);
  GameManager::instance()->RestartStage();
  // The whole list can be compared here, as one frame is too short for the level to start. A
  // restart raises neither the ended nor the failed event.
  EXPECT_EQ(probe->seen, (std::vector<std::string>{"about to change"}));
  EXPECT_EQ(probe->sceneAtChange, 3);
  EXPECT_FALSE(probe->loadPendingAtChange);
}

TEST_F(ProgressionTest, RestartReportsAFailAndReloadsTheSameStageWithProgressUnchanged) {
  UseBuild(6);
  AddAnalytics();
  Prefs::SetInt(GameManager::cumulativeStagePlayedKey, 4);
  Prefs::SetInt(GameManager::lastPlayedStageKey, 3);
  // With the flag set, a restart that went through the stage choice of NextStage could land
  // elsewhere; it must stay on stage 3.
  Prefs::SetInt(GameManager::randomizeStagesKey, 1);
  GameManager& gm = OpenStage(3);
  // The build index is 3 before and after, so it cannot prove a reload. This Ref compares equal to
  // null once the old manager is destroyed, which does.
  engine::Ref<GameManager> before(&gm);

  gm.RestartStage();
  EXPECT_EQ(Counter(), 4);
  EXPECT_EQ(LastPlayed(), 3);
  EXPECT_EQ(RandomFlag(), 1);
  ASSERT_EQ(SocialSdk::Events().size(), 1u);
  EXPECT_EQ(SocialSdk::Events()[0].name, "level_failed");
  EXPECT_EQ(Param(SocialSdk::Events()[0], "fb_level"), "4");
  EXPECT_EQ(engine::Debug::History().back(), "(Analytics) LevelFailed: 4");

  Frames(1);
  EXPECT_EQ(activeIndex(), 3);
  EXPECT_EQ(before, nullptr);
  ASSERT_NE(GameManager::instance(), nullptr);
  EXPECT_FALSE(GameManager::instance()->isLevelActive);
}

TEST_F(ProgressionTest, EndGameRaisesEndedThenOnlyTheMatchingOutcome) {
  struct Case {
    bool success;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {true, {"started", "ended", "success"}},
      {false, {"started", "ended", "failed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.success ? "success" : "failure");
    // The manager is created by hand, without a scene, and has to exist before the frame in which
    // the probe looks it up.
    auto* gm = GameObject::Create("GM")->AddComponent<GameManager>();
    LevelEventProbe* probe = AddProbe();
    Frames(1);
    gm->StartGame();
    EXPECT_TRUE(gm->isLevelActive);
    // Set to the opposite of the outcome first, so the check below passes only if EndGame writes
    // the field.
    gm->isLevelSuccessful = !c.success;
    gm->EndGame(c.success);
    EXPECT_EQ(probe->seen, c.expected);
    EXPECT_FALSE(gm->isLevelActive);
    EXPECT_EQ(gm->isLevelSuccessful, c.success);
    // Both objects are removed before the next case, so its probe does not find the old manager
    // through instance().
    GameObject::Destroy(gm->gameObject());
    GameObject::Destroy(probe->gameObject());
    Frames(1);
  }
}

TEST_F(ProgressionTest, EntrySceneLoadedAgainMakesStraysThatAreNotKept) {
  UseBuild(3);
  int stageLoads = 0;
  scenes().onSceneLoaded = [&](int index) { stageLoads += index == 1; };
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  EntrySceneHandler* handler = EntrySceneHandler::instance().Get();
  Analytics* analytics = Analytics::instance().Get();
  // After one frame the first handler is still waiting to open the stage, so the second load of
  // the entry scene comes in the middle of its routine.
  Frames(1);
  ASSERT_TRUE(scenes().LoadSceneNow(0));
  EXPECT_EQ(LogCount("(Analytics) Duplicate Analytics object. Are you loading EntryScene twice?"), 1);
  // Long enough for a second routine, had the stray handler started one, to open stage 1 again and
  // raise stageLoads to 2.
  Frames(60);

  EXPECT_EQ(EntrySceneHandler::instance().Get(), handler);
  EXPECT_EQ(Analytics::instance().Get(), analytics);
  std::vector<GameObject*> kept;
  scenes().persistentScene().GetRootGameObjects(kept);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0]->GetComponent<EntrySceneHandler>(), handler);
  EXPECT_EQ(kept[1]->GetComponent<Analytics>(), analytics);
  EXPECT_EQ(stageLoads, 1);
  EXPECT_EQ(LogCount("Begin SDK init."), 1);
  EXPECT_EQ(engine::AnalyticsSdk::InitializeCount(), 1);
}

TEST_F(ProgressionTest, StoredStageOutsideTheBuildOpensTheFirstStageAndKeepsTheCounter) {
  UseBuild(6);
  // Valid stages are 1 to 5: 0 is the entry scene, 6 is the first index past the end, and 42 and
  // -1 lie well outside on either side.
  for (int stored : {0, 6, 42, -1}) {
    SCOPED_TRACE(stored);
    Relaunch();
    // The log counts of 1 below are for a single launch, so lines from the previous value have to
    // go first.
    engine::Debug::ClearHistory();
    Prefs::SetInt(GameManager::lastPlayedStageKey, stored);
    Prefs::SetInt(GameManager::cumulativeStagePlayedKey, 7);
    ASSERT_TRUE(scenes().LoadSceneNow(0));
    Frames(30);
    EXPECT_EQ(activeIndex(), 1);
    EXPECT_EQ(LogCount("\"k_lastPlayedStage\" = " + std::to_string(stored) + ") is not a stage of this build"), 1);
    EXPECT_EQ(LogCount("opening the first stage (build index 1)"), 1);
    EXPECT_EQ(Counter(), 7);
    // The level number comes from the counter, not from the scene, so stage 1 is announced as
    // level 7.
    EXPECT_EQ(LogCount("(Analytics) LevelStarted: 7"), 1);
  }
}

TEST_F(ProgressionTest, BuildTooShortForRandomStagesReplaysTheFirstStageWithoutDrawing) {
  // Only scenes 0 and 1 exist, so stage 1 is the last one and the range from 2 to the last index
  // is empty.
  UseBuild(2);
  GameManager& gm = OpenStage(1);
  engine::Ref<GameManager> before(&gm);
  engine::Random::InitState(99);
  gm.NextStage();
  const float nextDraw = engine::Random::value();
  // The same seed is set again and its first value compared with the value read after NextStage.
  // Had NextStage drawn a number, that value would have been the second of the sequence.
  engine::Random::InitState(99);
  EXPECT_EQ(nextDraw, engine::Random::value()) << "no random number was drawn";
  EXPECT_EQ(LogCount("too few to pick a random stage"), 1);
  EXPECT_EQ(LastPlayed(), 1);
  EXPECT_EQ(RandomFlag(), 1);
  EXPECT_EQ(Counter(), 2);
  Frames(1);
  EXPECT_EQ(activeIndex(), 1);
  EXPECT_EQ(before, nullptr) << "the stage was loaded again";
  EXPECT_FALSE(scenes().contentErrorOccurred());
}

TEST_F(ProgressionTest, StageOpenedDirectlyFillsOnlyMissingKeys) {
  UseBuild(6);
  OpenStage(3);
  EXPECT_EQ(LastPlayed(), 3);
  EXPECT_EQ(Counter(), 1);
  // The frame settings are applied without passing through the entry scene.
  EXPECT_EQ(Application::targetFrameRate(), 999);
  EXPECT_EQ(Application::vSyncCount(), 0);
  EXPECT_EQ(Application::sleepTimeout(), -1);

  // Both values differ from what opening scene 4 would fill in, so an overwrite would show.
  Prefs::SetInt(GameManager::lastPlayedStageKey, 2);
  Prefs::SetInt(GameManager::cumulativeStagePlayedKey, 5);
  OpenStage(4);
  EXPECT_EQ(LastPlayed(), 2);
  EXPECT_EQ(Counter(), 5);
  EXPECT_EQ(GameManager::instance()->GetTotalStagePlayed(), 5);
  Prefs::DeleteAll();
  // With the key gone the total falls back to 1, the same value a fresh store is filled with.
  EXPECT_EQ(GameManager::instance()->GetTotalStagePlayed(), 1);
}

TEST_F(ProgressionTest, StageWithoutGameManagerSaysSoInsteadOfStarting) {
  GameObject::Create("GameStarter")->AddComponent<GameStarter>();
  // More frames than the starter waits before a level start, so a repeated message would be
  // counted.
  Frames(5);
  EXPECT_EQ(LogCount("GameStarter on 'GameStarter': the scene has no GameManager"), 1);
}

TEST_F(ProgressionTest, APassIsStoredBeforeItIsReportedAndTheCounterStopsAtTheIntLimit) {
  UseBuild(6);
  AddAnalytics();
  // INT_MAX plus one would overflow a signed int, which is undefined behaviour, so the counter has
  // to stay where it is.
  for (const int before : {4, INT_MAX}) {
    SCOPED_TRACE(before);
    Prefs::SetInt(GameManager::cumulativeStagePlayedKey, before);
    GameManager& gm = OpenStage(2);
    // Killed at the moment the pass is logged, the store must already hold it.
    int storedWhenLogged = -1;
    // Runs inside NextStage at the moment the line is logged; if the line never comes,
    // storedWhenLogged stays -1 and the check fails.
    engine::Debug::SetListener([&](std::string_view line) {
      if (line.find("LevelPassed: ") != std::string_view::npos) storedWhenLogged = Counter();
    });
    gm.NextStage();
    // The listener refers to a local of this loop turn, so it must be removed before the turn
    // ends.
    engine::Debug::SetListener(nullptr);
    const int expected = before == INT_MAX ? INT_MAX : before + 1;
    EXPECT_EQ(storedWhenLogged, expected);
    EXPECT_EQ(Counter(), expected);
    EXPECT_EQ(Param(SocialSdk::Events().back(), "fb_level"), std::to_string(before));
    Frames(1);
  }
}

}  // namespace
}  // namespace game
