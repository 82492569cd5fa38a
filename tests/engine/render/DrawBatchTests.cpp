// Grouping the sorted draw list into instanced draws: what merges, what must stay apart, and the
// order the passes keep.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawBatches.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr const char* kToon = "Shader Graphs/Toon-v4";
constexpr const char* kToonTransparent = "Shader Graphs/Toon-v4-Transparent";

class DrawBatchTest : public ::testing::Test {
 protected:
  // Adds an item; the list is taken as already sorted, as the render system hands it over.
  void Add(const Mesh* mesh, const Material* material, const MaterialPropertyBlock* block = nullptr) {
    list_.Add(mesh, material, Matrix4x4::identity(), block);
  }

  // Each batch as "mode[o][b]:items", e.g. "0:0,2" or "3o:1" (o outline, b blends; "5h" item 5's
  // hull within a main pass).
  std::vector<std::string> Describe() {
    batches_.Build(list_);
    std::vector<std::string> out;
    for (const DrawBatch& b : batches_.batches()) {
      std::string s = std::to_string(static_cast<int>(b.mode)) + (b.outline ? "o" : "") + (b.blend ? "b" : "") + ":";
      for (uint32_t i = b.first; i < b.first + b.count; ++i)
        s += (i > b.first ? "," : "") + std::to_string(batches_.instances()[i]) +
             (batches_.isHull(i) && !b.outline ? "h" : "");
      out.push_back(s);
    }
    return out;
  }

  Engine engine_;  // first: the meshes and materials below are its
  Mesh* box_ = Mesh::Box();
  Mesh* sphere_ = Mesh::Sphere();
  DrawList list_;
  DrawBatches batches_;
};

TEST_F(DrawBatchTest, OpaqueItemsGroupByModeTextureAndMeshThenTheirOutlinesAsAPass) {
  Material red(Shader::Find(kToon)), blue(Shader::Find(kToon)), plain(Shader::Find("Standard"));
  red.SetColor(Color::red());
  blue.SetColor(Color::blue());
  Material thin(Shader::Find(kToon));
  thin.SetFloat("_outlineThickness", 0.0f);
  Add(box_, &red);      // 0
  Add(sphere_, &red);   // 1
  Add(box_, &plain);    // 2
  Add(box_, &blue);     // 3: another material, same mode, texture and mesh: same draw as 0
  Add(sphere_, &thin);  // 4: no hull
  const auto d = Describe();
  // Main pass: toon boxes, toon spheres, the plain box; then the hulls of the toon items.
  // Each group in the order of its nearest item (the list is front to back).
  EXPECT_EQ(d, (std::vector<std::string>{"0:0,3", "0:1,4", "1:2", "3o:0,3", "3o:1"}));
  EXPECT_EQ(batches_.outlinedItems(), 3);
  EXPECT_EQ(batches_.firstTransparentBatch(), 5u);
  EXPECT_EQ(batches_.instances().size(), 8u) << "every item once, every hull once more";
}

TEST_F(DrawBatchTest, TexturesSeeThroughOutlinesAndQueuesKeepDrawsApart) {
  Texture2D checker(2, 2);
  Material plainToon(Shader::Find(kToon)), textured(Shader::Find(kToon)), faint(Shader::Find(kToon));
  Material late(Shader::Find(kToon));
  textured.SetTexture("_tex", &checker);
  faint.SetFloat("_outlineAlpha", 0.5f);
  late.SetRenderQueue(2450);
  MaterialPropertyBlock ownTexture;
  ownTexture.SetTexture("_tex", &checker);
  Add(box_, &plainToon);               // 0
  Add(box_, &textured);                // 1
  Add(box_, &plainToon, &ownTexture);  // 2: the block's texture: with 1
  Add(box_, &faint);                   // 3: same main draw as 0, a blended hull
  Add(box_, &late);                    // 4: a later queue draws after the earlier one's hulls
  const auto d = Describe();
  const std::vector<std::string> expected = {"0:0,3", "0:1,2", "3o:0,1,2", "3ob:3", "0:4", "3o:4"};
  EXPECT_EQ(d, expected);
}

TEST_F(DrawBatchTest, TransparentItemsKeepTheirOrderAndOnlyNeighboursMerge) {
  Material opaque(Shader::Find(kToon)), glass(Shader::Find(kToonTransparent));
  Material glassNoHull(Shader::Find(kToonTransparent));
  glassNoHull.SetFloat("_outlineThickness", 0.0f);
  Add(box_, &opaque);          // 0
  Add(box_, &glassNoHull);     // 1
  Add(box_, &glassNoHull);     // 2: the same state right after 1: one draw
  Add(sphere_, &glassNoHull);  // 3
  Add(box_, &glassNoHull);     // 4: a box again, but after the sphere: its own draw
  Add(box_, &glass);           // 5: hull first, then the surface, in one draw
  Add(box_, &glass);           // 6: and the next one joins it
  const auto d = Describe();
  EXPECT_EQ(d, (std::vector<std::string>{"0:0", "3o:0", "0b:1,2", "0b:3", "0b:4", "0b:5h,5,6h,6"}));
  EXPECT_EQ(batches_.firstTransparentBatch(), 2u) << "the sky goes between the opaque and the transparent queues";
}

TEST_F(DrawBatchTest, AnEmptyListHasNoBatchesAndRebuildingForgetsTheLastFrame) {
  EXPECT_TRUE(Describe().empty());
  Material m(Shader::Find(kToon));
  Add(box_, &m);
  EXPECT_EQ(Describe().size(), 2u);
  list_.Clear();
  EXPECT_TRUE(Describe().empty());
  EXPECT_EQ(batches_.outlinedItems(), 0);
  EXPECT_TRUE(batches_.instances().empty());
}

}  // namespace
}  // namespace engine
