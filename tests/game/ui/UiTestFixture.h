#pragma once
// The game's test engine plus what the interface needs: finger tracking, the UI's pointer routing
// and the tweens, with the screen at 1080×1920. Fingers are injected and tapped as a player would.
#include <filesystem>
#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "tests/game/app/GameTestFixture.h"

namespace game::testing {

class UiTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
  }

  /// A build of the entry scene and `stages` copies of the UI test stage (real StageUI prefab).
  void UseUiStages(int stages) {
    namespace fs = std::filesystem;
    const std::string content = PATHFALL_CONTENT_DIR;
    // Scene paths are relative to the content folder, where the prefab lives.
    const std::string here = fs::relative(fs::path(PATHFALL_TEST_DATA_DIR) / ".." / "game" / "ui" / "data", content);
    const std::string entry = fs::relative(fs::path(PATHFALL_TEST_DATA_DIR) / "game" / "EntryScene.json", content);
    std::vector<engine::BuildScene> list{{"EntryScene", entry}};
    for (int i = 1; i <= stages; ++i) list.push_back({"UiStage" + std::to_string(i), here + "/UiStage.json"});
    scenes().SetBuildList(std::move(list), content);
  }

  /// Puts a finger down at the centre of the active object `name` (must have a RectTransform).
  void FingerDownOn(const std::string& name, int finger = 1) {
    engine::GameObject* go = engine::GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    auto* rt = go->GetComponent<engine::RectTransform>();
    ASSERT_NE(rt, nullptr) << name;
    engine::Input::InjectFingerDown(finger, rt->GetScreenRect().center());
  }
  /// A tap on `name`: finger down for one frame, up the next.
  void Tap(const std::string& name, int finger = 1) {
    FingerDownOn(name, finger);
    Frames(1);
    engine::Input::InjectFingerUp(finger);
    Frames(1);
  }

  unsigned EngineSystems() const override {
    using engine::StandardEngine;
    return StandardEngine::kSdk | StandardEngine::kInput | StandardEngine::kUi | StandardEngine::kTweens;
  }
};

}  // namespace game::testing
