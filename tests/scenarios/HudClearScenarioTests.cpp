// While the player draws, no hazard of a shipped stage stands under the interface (the level
// badge, the ink bar, Restart), on the screens a phone or tablet gives: 9:16, 20:9, 4:3 and
// landscape; nor does what holds a hazard up (the housing a laser hangs from, the shelf rocks wait
// under): half a laser's housing under the ink bar reads as a laser cut off.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/Verify.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/obstacles/LaserController.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/obstacles/SawController.h"
#include "game/obstacles/TNTController.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;

struct Box {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

bool IsHazard(const engine::GameObject& go) {
  return go.GetComponent<game::ObstacleController>() || go.GetComponent<game::SawController>() ||
         go.GetComponent<game::Rotater>() || go.GetComponent<game::LaserController>() ||
         go.GetComponent<game::TNTController>();
}

// The screen box of everything a hazard draws as meshes (the laser's beam, a line, runs across
// the stage by design and is left out), in pixels from the bottom-left.
Box ScreenBox(const engine::GameObject& go, const engine::Camera& cam) {
  Box b;
  std::vector<engine::MeshRenderer*> renderers;
  go.GetComponentsInChildren(renderers);
  for (const engine::MeshRenderer* r : renderers) {
    const engine::Bounds w = r->bounds();
    for (int k = 0; k < 8; ++k) {
      const engine::Vector3 c =
          w.center + engine::Vector3((k & 1) ? w.extents.x : -w.extents.x, (k & 2) ? w.extents.y : -w.extents.y,
                                     (k & 4) ? w.extents.z : -w.extents.z);
      const engine::Vector3 s = cam.WorldToScreenPoint(c);
      b.x0 = std::min(b.x0, s.x), b.x1 = std::max(b.x1, s.x);
      b.y0 = std::min(b.y0, s.y), b.y1 = std::max(b.y1, s.y);
    }
  }
  return b;
}

Box WorldBox(const engine::GameObject& go) {
  Box b;
  std::vector<engine::MeshRenderer*> renderers;
  go.GetComponentsInChildren(renderers);
  for (const engine::MeshRenderer* r : renderers) {
    const engine::Bounds w = r->bounds();
    b.x0 = std::min(b.x0, w.center.x - w.extents.x), b.x1 = std::max(b.x1, w.center.x + w.extents.x);
    b.y0 = std::min(b.y0, w.center.y - w.extents.y), b.y1 = std::max(b.y1, w.center.y + w.extents.y);
  }
  return b;
}

// A piece of the stage that holds a hazard up: a solid, unmoving block just over it (its underside
// within half a unit of the hazard's top) and across it.
bool HoldsUp(const engine::GameObject& piece, const Box& hazard) {
  const engine::Collider* c = piece.GetComponent<engine::Collider>();
  if (!c || c->isTrigger() || piece.GetComponent<engine::Rigidbody>() || IsHazard(piece)) return false;
  if (!piece.GetComponent<engine::MeshRenderer>()) return false;
  const Box b = WorldBox(piece);
  return b.x0 < hazard.x1 && hazard.x0 < b.x1 && b.y0 >= hazard.y1 - 0.6f && b.y0 <= hazard.y1 + 0.5f;
}

TEST(HudClear, NoHazardUnderTheInterfaceWhileDrawing) {
  struct ScreenSize {
    const char* name;
    int w, h;
  };
  const ScreenSize screens[] = {
      {"9:16", 1080, 1920}, {"20:9", 1080, 2400}, {"4:3", 1536, 2048}, {"landscape", 1920, 1080}};
  const int stages = testing::BuildIndexOf(kContent, "Stage4");  // the last build index
  std::ostringstream faults;
  int hazardsSeen = 0, holdersSeen = 0;
  for (const ScreenSize& screen : screens)
    for (int index = 1; index <= stages; ++index) {
      const std::string dir = MakeTempDir("pathfall-hud-");
      SeedStore(dir, index);
      game::GameOptions options = StageRunOptions(kContent, dir, "");
      options.screenWidth = screen.w;
      options.screenHeight = screen.h;
      game::GameApp run(options);
      std::string error;
      ASSERT_TRUE(run.Start(error)) << error;
      while (run.frameIndex() < 45)
        if (!run.Step(error)) break;
      game::VehicleManager* vm = game::VehicleManager::instance().Get();
      engine::Camera* cam = engine::Camera::main();
      ASSERT_TRUE(vm && cam);
      engine::Scene* scene = vm->gameObject()->scene();
      std::vector<std::pair<std::string, Box>> hud;
      for (const auto& o : scene->objects()) {
        if (o->name != "LevelBadge" && o->name != "InkBarBack" && o->name != "TopRetryButton") continue;
        const engine::RectTransform* rt = o->GetComponent<engine::RectTransform>();
        ASSERT_NE(rt, nullptr);
        const engine::UiRect r = rt->GetScreenRect();
        hud.push_back({o->name, {r.xMin, r.yMin, r.xMax, r.yMax}});
      }
      ASSERT_EQ(hud.size(), 3u);
      std::vector<const engine::GameObject*> measured;
      for (const auto& o : scene->objects()) {
        if (!IsHazard(*o) || !o->activeInHierarchy()) continue;
        // A hazard within a hazard (the blade of a saw) is measured with its root.
        if (o->transform()->parent() && IsHazard(*o->transform()->parent()->gameObject())) continue;
        measured.push_back(o.get());
        const Box world = WorldBox(*o);
        for (const auto& piece : scene->objects())
          if (piece->activeInHierarchy() && HoldsUp(*piece, world) &&
              std::find(measured.begin(), measured.end(), piece.get()) == measured.end()) {
            measured.push_back(piece.get());
            ++holdersSeen;
          }
      }
      for (const engine::GameObject* o : measured) {
        const Box b = ScreenBox(*o, *cam);
        if (b.x1 < b.x0) continue;
        ++hazardsSeen;
        for (const auto& [name, rect] : hud)
          if (b.Overlaps(rect))
            faults << screen.name << " build index " << index << ": " << o->name << " [" << b.x0 << "," << b.y0 << " "
                   << b.x1 << "," << b.y1 << "] under " << name << "\n";
      }
    }
  EXPECT_GT(hazardsSeen, 40);
  // The laser housings (three stages) and the rock shelves (two), on each screen.
  EXPECT_GE(holdersSeen, 4 * 5);
  EXPECT_EQ(faults.str(), "");
}

}  // namespace
}  // namespace app
