// A win is seen: through the beat the camera keeps the rider and the flag on the screen's free
// part, a rider thrown past the flag included (the stage where Jump throws it furthest), and on the
// win panel both stand in the window the panel leaves, clear of the unlock card.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/base/LevelSignals.h"
#include "game/camera/StageView.h"
#include "game/flow/GameManager.h"
#include "game/vehicle/Ragdoller.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
  void Add(engine::Vector3 s) {
    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
  }
};

Box FinishOnScreen(const engine::Camera& cam) {
  Box b;
  std::vector<engine::MeshRenderer*> renderers;
  game::FinishSignals::instance()->gameObject()->GetComponentsInChildren(renderers);
  for (const engine::MeshRenderer* r : renderers) {
    const engine::Bounds w = r->bounds();
    for (int k = 0; k < 4; ++k)
      b.Add(cam.WorldToScreenPoint(w.center + engine::Vector3((k & 1) ? w.extents.x : -w.extents.x,
                                                              (k & 2) ? w.extents.y : -w.extents.y, 0.0f)));
  }
  return b;
}

Box RectOf(const char* name) {
  const engine::GameObject* go = engine::GameObject::Find(name);
  EXPECT_NE(go, nullptr) << name;
  if (!go) return {};
  const engine::UiRect r = go->GetComponent<engine::RectTransform>()->GetScreenRect();
  return {r.xMin, r.yMin, r.xMax, r.yMax};
}

TEST(WinFraming, TheRiderAndTheFlagStayInViewThroughTheBeatAndBesideTheUnlockCard) {
  for (const char* stage : {"Stage1", "Stage12"}) {
    SCOPED_TRACE(stage);
    const std::string dir = MakeTempDir("pathfall-win-");
    SeedStore(dir, testing::BuildIndexOf(kContent, stage));
    game::GameApp run(StageRunOptions(kContent, dir, kContent + "/solutions/" + stage + ".json"));
    std::string error;
    ASSERT_TRUE(run.Start(error)) << error;
    int beatFrames = 0, riderSeen = 0;
    const game::GameManager* gm = nullptr;
    while (run.frameIndex() < 600 && !(gm && gm->isLevelSuccessful)) {
      ASSERT_TRUE(run.Step(error)) << error;
      gm = game::GameManager::instance().Get();
      const game::FinishSignals* finish = game::FinishSignals::instance().Get();
      if (!finish || !finish->isLevelSuccessful) continue;
      // The beat: the flag whole on the screen, and the rider too while it is near the stage.
      const engine::Camera* cam = engine::Camera::main();
      const Box screen{0, 0, 1080, 1920};
      if (++beatFrames < 20) continue;  // the camera is on its way
      EXPECT_TRUE(FinishOnScreen(*cam).Inside(screen)) << "frame " << run.frameIndex();
      const game::Ragdoller* rider = game::VehicleManager::instance()->activeRagdoller.Get();
      const engine::Vector3 hips = rider->hips->position();
      const game::DrawingView* view = engine::GameObject::Find("GameCam")->GetComponent<game::DrawingView>();
      if (hips.x > view->regionMax.x + 6.0f || hips.y < view->regionMin.y) continue;  // gone off the stage
      ++riderSeen;
      Box r;
      r.Add(cam->WorldToScreenPoint(hips));
      EXPECT_TRUE(r.Inside(screen)) << "frame " << run.frameIndex() << ": the rider at " << hips.x << "," << hips.y;
    }
    ASSERT_TRUE(gm && gm->isLevelSuccessful);
    EXPECT_GT(beatFrames, 20);
    EXPECT_GT(riderSeen, 0);
    // The panel is up: a moment for the camera to settle into its window.
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(run.Step(error)) << error;
    const Box flag = FinishOnScreen(*engine::Camera::main());
    EXPECT_TRUE(flag.Inside(RectOf("StageWindow"))) << flag.x0 << "," << flag.y0 << " " << flag.x1 << "," << flag.y1;
    EXPECT_FALSE(flag.Overlaps(RectOf("UnlockScreen")));
  }
}

}  // namespace
}  // namespace app
