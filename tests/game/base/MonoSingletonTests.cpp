/*
 * Checks the registration rules of the singleton managers: the first component of a class takes
 * the slot, and a later one becomes a stray whose object is destroyed with its children.
 * Destruction is pending until a frame runs, so the tests look at the scene both before and after
 * one. GameManager covers managers that come from scenes, while a small probe class records what a
 * manager can see of its own state during creation.
 */
#include <gtest/gtest.h>

#include "engine/scene/SceneLoader.h"
#include "game/app/GameTestFixture.h"
#include "game/flow/GameManager.h"

namespace game {
namespace {

using engine::GameObject;
using testing::GameTest;

// A manager of its own that records what its creation step saw right after registration.
class ProbeManager : public MonoSingleton<ProbeManager> {
  PF_COMPONENT(ProbeManager)

 public:
  // The base step must run first, since it settles whether this instance is a stray. For a stray
  // it still returns here, so the lines below run for it as well and an override cannot count on
  // being the registered manager.
  void Awake() override {
    MonoSingleton<ProbeManager>::Awake();
    strayAtCreation = IsStray();
    creationFinished = true;
  }
  bool stray() const { return IsStray(); }
  bool strayAtCreation = false;
  bool creationFinished = false;
};

using SingletonTest = GameTest;

// By name among the active scene's objects, those waiting for destruction included.
GameObject* InScene(const std::string& name) {
  for (const auto& go : engine::Engine::Get().sceneManager().GetActiveScene().objects())
    if (go->name == name) return go.get();
  return nullptr;
}

TEST_F(SingletonTest, DuplicateInOneSceneIsDestroyedWithItsObjectAndTheFirstStaysRegistered) {
  std::string error;
  ASSERT_TRUE(engine::SceneLoader::LoadSceneFromText("", "two_managers.json",
                                                     R"({"objects": [
            {"name": "First", "components": [{"type": "GameManager"}]},
            {"name": "Second", "components": [{"type": "GameManager"}], "children": [{"name": "Child"}]}]})",
                                                     scenes().GetActiveScene(), error))
      << error;
  // Looked up before any frame runs, while the duplicate is still listed in the scene.
  GameObject* first = InScene("First");
  GameObject* second = InScene("Second");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(GameManager::instance().Get(), first->GetComponent<GameManager>());
  EXPECT_TRUE(second->IsDestroyPending());
  // The rest of the duplicate's creation step still ran: its frame settings were applied.
  EXPECT_EQ(engine::Application::targetFrameRate(), 999);

  // This frame carries out the pending destruction. The pointer to the second object must not be
  // used afterwards, so the checks below search by name again.
  Frames(1);
  EXPECT_EQ(InScene("Second"), nullptr);
  // The child holds no manager of its own; it goes because its parent does.
  EXPECT_EQ(InScene("Child"), nullptr);
  EXPECT_EQ(GameManager::instance().Get(), first->GetComponent<GameManager>());
  // The duplicate warning goes to the logger, which writes nothing anywhere.
  EXPECT_TRUE(engine::Debug::History().empty());
}

TEST_F(SingletonTest, StrayIsKnownDuringTheRestOfItsCreationStep) {
  // Adding the component to an active object runs its creation step at once, so the recorded
  // values can be read without running a frame, and the stray is still there to be read.
  auto* a = GameObject::Create("A")->AddComponent<ProbeManager>();
  auto* b = GameObject::Create("B")->AddComponent<ProbeManager>();
  EXPECT_FALSE(a->strayAtCreation);
  EXPECT_TRUE(b->strayAtCreation);
  EXPECT_TRUE(b->creationFinished);
  EXPECT_EQ(ProbeManager::instance().Get(), a);
  EXPECT_FALSE(a->stray());
}

TEST_F(SingletonTest, NextManagerRegistersOnceTheRegisteredOneIsGone) {
  UseBuild(3);
  ASSERT_TRUE(scenes().LoadSceneNow(1));
  GameManager* old = GameManager::instance().Get();
  ASSERT_NE(old, nullptr);
  ASSERT_TRUE(scenes().LoadSceneNow(2));  // the slot still holds the destroyed stage-1 manager
  GameManager* now = GameManager::instance().Get();
  ASSERT_NE(now, nullptr);
  // The scene's build index tells the new manager from the old one. Comparing addresses would
  // prove little, as freed memory can be reused.
  EXPECT_EQ(now->gameObject()->scene()->buildIndex(), 2);
  EXPECT_FALSE(now->IsDestroyPending());
  EXPECT_FALSE(now->gameObject()->IsDestroyPending());
}

TEST_F(SingletonTest, SlotsOfDifferentClassesAreIndependent) {
  auto* gm = GameObject::Create("GM")->AddComponent<GameManager>();
  auto* probe = GameObject::Create("Probe")->AddComponent<ProbeManager>();
  // The probe is created second, but being a stray is judged within its own class, so the existing
  // GameManager does not count.
  EXPECT_FALSE(probe->strayAtCreation);
  EXPECT_EQ(GameManager::instance().Get(), gm);
  EXPECT_EQ(ProbeManager::instance().Get(), probe);
  // Once its holder is destroyed the slot reads as null, with no other manager needed to replace
  // it.
  GameObject::Destroy(probe->gameObject());
  Frames(1);
  EXPECT_EQ(ProbeManager::instance(), nullptr);
  EXPECT_EQ(GameManager::instance().Get(), gm);
}

}  // namespace
}  // namespace game
