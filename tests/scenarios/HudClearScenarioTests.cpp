// While the player draws, no hazard of a shipped stage stands under the interface (the level
// badge, the ink bar, Restart), on the screens a phone or tablet gives: 9:16, 20:9, 4:3 and
// landscape; nor does what holds a hazard up (the housing a laser hangs from, the shelf rocks wait
// under): half a laser's housing under the ink bar reads as a laser cut off.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Check.h"
#include "app/Verify.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/devtools/StageWarnings.h"
#include "game/vehicle/VehicleManager.h"
#include "tests/app/RunTools.h"

namespace app {
namespace {

const std::string kContent = PATHFALL_CONTENT_DIR;

TEST(HudClear, NoHazardUnderTheInterfaceWhileDrawing) {
  const int stages = testing::BuildIndexOf(kContent, "Stage4");  // the last build index
  std::ostringstream faults;
  int hazardsSeen = 0, holdersSeen = 0;
  for (const CheckScreen& screen : kCheckScreens)
    for (int index = 1; index <= stages; ++index) {
      const std::string dir = MakeTempDir("pathfall-hud-");
      SeedStore(dir, index);
      game::GameOptions options = StageRunOptions(kContent, dir, "");
      options.screenWidth = screen.width;
      options.screenHeight = screen.height;
      game::GameApp run(options);
      std::string error;
      ASSERT_TRUE(run.Start(error)) << error;
      while (run.frameIndex() < 45)
        if (!run.Step(error)) break;
      game::VehicleManager* vm = game::VehicleManager::instance().Get();
      engine::Camera* cam = engine::Camera::main();
      ASSERT_TRUE(vm && cam);
      engine::Scene* scene = vm->gameObject()->scene();
      const auto hud = game::HudRects(*scene);
      ASSERT_EQ(hud.size(), 3u);
      // A hazard within a hazard (the blade of a saw) is measured with its root.
      for (const engine::GameObject* o : game::HazardPieces(*scene)) {
        if (!game::IsHazardRoot(*o)) ++holdersSeen;
        const game::ScreenBox b = game::MeshScreenBox(*o, *cam);
        if (b.empty()) continue;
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
