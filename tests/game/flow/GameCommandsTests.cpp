/*
 * Calls the game manager's commands by name with JSON argument lists, as a script would, and
 * checks both the answer and the effect on the game. The fixture registers the commands before
 * each test. The tests then go from no manager at all, through a live manager given wrong
 * arguments, to a full run of start, win, next stage, loss and restart. A refused call returns
 * false and puts its reason in the error text.
 */
#include <gtest/gtest.h>

#include "engine/core/Commands.h"
#include "game/app/GameTestFixture.h"
#include "game/flow/GameManager.h"

namespace game {
namespace {

using engine::Commands;
using nlohmann::json;

class GameCommandsTest : public testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    RegisterGameCommands();
  }
};

TEST_F(GameCommandsTest, EveryCommandRefusesWithoutALiveGameManager) {
  for (const char* name : {"GameManager.StartGame", "GameManager.NextStage", "GameManager.RestartStage"}) {
    std::string error;
    EXPECT_FALSE(Commands::Call(name, json::array(), error)) << name;
    EXPECT_NE(error.find("no GameManager"), std::string::npos) << name << ": " << error;
  }
  std::string error;
  // Called apart from the others because it needs its one boolean; with an empty list the refusal
  // could be about the arguments instead of the absent manager.
  EXPECT_FALSE(Commands::Call("GameManager.EndGame", json::array({true}), error));
  EXPECT_NE(error.find("no GameManager"), std::string::npos) << error;
}

TEST_F(GameCommandsTest, BadArgumentsAreRefusedAndChangeNothing) {
  // A live manager is needed here, so that the arguments are the only ground for refusal. EndGame
  // wants exactly one real boolean: the string "true" and the number 1 are not converted.
  auto* gm = engine::GameObject::Create("GM")->AddComponent<GameManager>();
  struct Case {
    const char* name;
    json args;
  };
  const Case cases[] = {
      {"GameManager.EndGame", json::array()},         {"GameManager.EndGame", json::array({"true"})},
      {"GameManager.EndGame", json::array({1})},      {"GameManager.EndGame", json::array({true, false})},
      {"GameManager.StartGame", json::array({true})}, {"GameManager.NextStage", json::array({2})},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Commands::Call(c.name, c.args, error)) << c.name << " " << c.args.dump();
    EXPECT_FALSE(error.empty());
  }
  EXPECT_FALSE(gm->isLevelActive);
  // Even a refused NextStage must not have queued a scene load.
  EXPECT_FALSE(engine::Engine::Get().sceneManager().hasPendingLoad());
}

TEST_F(GameCommandsTest, CommandsDriveTheLiveGameManager) {
  UseBuild(3);
  ASSERT_TRUE(scenes().LoadSceneNow(1));
  std::string error;
  ASSERT_TRUE(Commands::Call("GameManager.StartGame", json::array(), error)) << error;
  EXPECT_TRUE(GameManager::instance()->isLevelActive);
  ASSERT_TRUE(Commands::Call("GameManager.EndGame", json::array({true}), error)) << error;
  EXPECT_FALSE(GameManager::instance()->isLevelActive);
  EXPECT_TRUE(GameManager::instance()->isLevelSuccessful);
  ASSERT_TRUE(Commands::Call("GameManager.NextStage", json::array(), error)) << error;
  // The new scene is in place only after a frame has run, so the index is read after this step.
  Frames(1);
  EXPECT_EQ(activeIndex(), 2);
  ASSERT_TRUE(Commands::Call("GameManager.EndGame", json::array({false}), error)) << error;
  // The earlier win had set this flag, so the lost stage has to clear it. The restart then loads
  // index 2 again instead of moving on.
  EXPECT_FALSE(GameManager::instance()->isLevelSuccessful);
  ASSERT_TRUE(Commands::Call("GameManager.RestartStage", json::array(), error)) << error;
  EXPECT_EQ(LogCount("LevelFailed: 2"), 1);
  Frames(1);
  EXPECT_EQ(activeIndex(), 2);
}

}  // namespace
}  // namespace game
