/*
 * Checks the toon shader property tables, the opaque/transparent shader switch, alpha fades on a
 * rendered box, and random picks from lists. The fade tests share one fixture that builds the box
 * and looks up the alpha id; each starts a fade, steps frames of a chosen length and reads alpha
 * back from the renderer's material. Timing is counted in whole frames, so the frame length passed
 * to Prime has to match the one used afterwards. The list tests need no scene, just a live engine
 * for the random state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/flow/GameManager.h"
#include "game/toolkit/KavriExtensions.h"
#include "game/toolkit/KavriShaderUtilities.h"
#include "tests/game/toolkit/ToolkitTestFixture.h"

namespace game {
namespace {

using engine::Material;
using engine::Shader;

using KavriShaderTest = testing::ToolkitTest;

TEST_F(KavriShaderTest, TablesHoldTheShaderContractIds) {
  const auto& toon = KavriShaderUtilities::KavriToonKeywords::Get();
  const auto& pass = KavriShaderUtilities::KavriPassKeywords::Get();
  const auto& standard = KavriShaderUtilities::StandardKeywords::Get();
  const std::vector<std::pair<int, const char*>> table{
      {toon.tint, "_tint"},
      {toon.texture, "_tex"},
      {toon.maskColor, "_alphaOverride"},
      {toon.exposure, "_exposure"},
      {toon.alpha, "_alpha"},
      {toon.pulse, "_pulse"},
      {toon.pulseColor, "_pulseColor"},
      {pass.outlineColor, "_outlineColor"},
      {pass.outlineThickness, "_outlineThickness"},
      {pass.outlineAlpha, "_outlineAlpha"},
      {standard.baseMap, "_BaseMap"},
      {standard.baseColor, "_BaseColor"},
  };
  // Ids are compared with a fresh lookup by name, so the strings in the table are the contract and
  // the numeric ids may be anything.
  for (const auto& [id, name] : table) EXPECT_EQ(id, Shader::PropertyToID(name)) << name;

  ASSERT_NE(KavriShaderUtilities::opaqueShader(), nullptr);
  ASSERT_NE(KavriShaderUtilities::transparentShader(), nullptr);
  EXPECT_EQ(KavriShaderUtilities::opaqueShader()->name(), "Shader Graphs/Toon-v4");
  EXPECT_EQ(KavriShaderUtilities::transparentShader()->name(), "Shader Graphs/Toon-v4-Transparent");
  // Both toon shaders expose every toon and outline property.
  for (Shader* s : {KavriShaderUtilities::opaqueShader(), KavriShaderUtilities::transparentShader()})
    for (const auto& [id, name] : table) {
      // A prefix test: rfind with position 0 can match only at the start. The two _Base entries
      // come from the standard table and are not demanded of the toon shaders.
      if (std::string(name).rfind("_Base", 0) == 0) continue;
      EXPECT_NE(s->FindProperty(id), nullptr) << s->name() << name;
    }
}

TEST_F(KavriShaderTest, SetKavriShaderSwitchesOnlyForKnownTypesAndKeepsTheQueue) {
  Material m(KavriShaderUtilities::opaqueShader());
  m.SetRenderQueue(2450);
  KavriExtensions::SetKavriShader(&m, KavriShaderType::Transparent);
  EXPECT_EQ(m.shader(), KavriShaderUtilities::transparentShader());
  EXPECT_EQ(m.renderQueue(), 2450);
  // An unlisted type is tried while the material is transparent, so a silent fallback to opaque
  // would show up here.
  KavriExtensions::SetKavriShader(&m, static_cast<KavriShaderType>(7));
  EXPECT_EQ(m.shader(), KavriShaderUtilities::transparentShader());
  KavriExtensions::SetKavriShader(&m, KavriShaderType::Opaque);
  EXPECT_EQ(m.shader(), KavriShaderUtilities::opaqueShader());
}

// Puts a GameManager and one toon box in the scene for each fade test. The base SetUp has to run
// first, because objects are created right after it.
class KavriFadeTest : public testing::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    engine::GameObject::Create("GameManager")->AddComponent<GameManager>();
    renderer = MakeToonBox();
    alphaId = KavriShaderUtilities::KavriToonKeywords::Get().alpha;
  }
  float Alpha() { return renderer->material()->GetFloat(alphaId); }
  /// Fades start outside a frame here, so run one first: its frame time is the one they add.
  void Prime(float dt) { Frames(1, dt); }

  engine::MeshRenderer* renderer = nullptr;
  int alphaId = 0;
};

TEST_F(KavriFadeTest, WritesOneStepPerFrameThenCallsBackAFrameLater) {
  Prime(0.25f);
  renderer->material()->SetFloat(alphaId, 0.2f);
  int calls = 0;
  KavriExtensions::Fade(renderer, 0.8f, 1.0f, [&](engine::Renderer* r) {
    EXPECT_EQ(r, renderer);
    ++calls;
  });
  // The first sample is taken before another frame runs: alpha is still the starting 0.2, yet the
  // shader is already transparent. Each 0.25 s frame then adds 0.6 × 0.25 = 0.15.
  std::vector<float> seen{Alpha()};
  EXPECT_EQ(renderer->material()->shader(), KavriShaderUtilities::transparentShader());
  for (int i = 0; i < 4; ++i) {
    Frames(1, 0.25f);
    seen.push_back(Alpha());
  }
  const std::vector<float> expected{0.2f, 0.35f, 0.5f, 0.65f, 0.8f};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-5f) << i;
  // The target was reached on the fourth frame, but the callback waits for the fifth.
  EXPECT_EQ(calls, 0);
  Frames(1, 0.25f);
  EXPECT_EQ(calls, 1);
  // 0.8 is below 1: the material stays transparent.
  EXPECT_EQ(renderer->material()->shader(), KavriShaderUtilities::transparentShader());
}

TEST_F(KavriFadeTest, EndShaderFollowsTheTargetAlpha) {
  struct Case {
    float to;
    bool opaque;
  };
  Prime(0.05f);
  // The same box is reused, so each fade starts from the alpha the last one left. 0.9999995 counts
  // as 1 while 0.999 does not, and 1.5 is written unclamped.
  for (Case c : {Case{1.0f, true}, Case{0.999f, false}, Case{1.5f, true}, Case{0.9999995f, true}}) {
    KavriExtensions::Fade(renderer, c.to, 0.1f, nullptr);
    // Two 0.05 s steps cover the 0.1 s fade; the other frames leave room for the ending.
    Frames(4, 0.05f);
    EXPECT_FLOAT_EQ(Alpha(), c.to);
    EXPECT_EQ(renderer->material()->shader() == KavriShaderUtilities::opaqueShader(), c.opaque) << c.to;
  }
}

TEST_F(KavriFadeTest, ZeroDurationSetsTheTargetInsideTheCall) {
  int calls = 0;
  KavriExtensions::Fade(renderer, 0.3f, 0.0f, [&](engine::Renderer*) { ++calls; });
  // No frame has run yet, so the value was written by the call itself; the callback still comes a
  // frame later.
  EXPECT_FLOAT_EQ(Alpha(), 0.3f);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(KavriFadeTest, FadeOutAndDestroyLeavesNothingBehind) {
  // These references are taken up front because they read as null once their target is destroyed,
  // whereas the raw renderer pointer must not be used after that.
  engine::Ref<engine::GameObject> go = renderer->gameObject();
  engine::Ref<Material> own = renderer->material();
  Prime(0.05f);
  KavriExtensions::FadeOutAndDestroy(renderer, 0.1f);
  Frames(2, 0.05f);  // alpha 1, 0.5, then 0
  EXPECT_FLOAT_EQ(Alpha(), 0.0f);
  EXPECT_TRUE(go != nullptr);
  Frames(1, 0.05f);  // the callback: object destroyed at the end of this frame, material at once
  EXPECT_TRUE(go == nullptr);
  EXPECT_TRUE(own == nullptr);
}

TEST_F(KavriFadeTest, ARendererDestroyedMidFadeEndsItQuietly) {
  int calls = 0;
  KavriExtensions::Fade(renderer, 0.0f, 1.0f, [&](engine::Renderer*) { ++calls; });
  engine::GameObject::Destroy(renderer->gameObject());
  // 30 × 0.05 s = 1.5 s, well past the 1 s duration, so a surviving fade would have called back by
  // now.
  Frames(30, 0.05f);
  EXPECT_EQ(calls, 0);
}

TEST(KavriListTest, RandomPicksFromLists) {
  engine::Engine owner;  // the random state is an engine's
  engine::Random::InitState(7u);
  std::vector<int> one{5};
  KavriExtensions::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{5});

  std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
  KavriExtensions::Shuffle(many);
  // Sorting a copy shows that the shuffle neither loses nor duplicates elements, without relying
  // on the order the seed gives.
  std::vector<int> sorted = many;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

  std::vector<int> empty;
  // An empty list yields a value-initialised element, 0 for int, rather than failing.
  EXPECT_EQ(KavriExtensions::GetRandom(empty), 0);
  EXPECT_EQ(KavriExtensions::PopRandom(empty), 0);
  EXPECT_TRUE(empty.empty());

  // The same element twice: popping it removes the first copy.
  int a = 1, b = 2;
  // The expectation follows whichever element was drawn. Drawing the last &a still removes the one
  // at the front, leaving {&b, &a}.
  for (int draw = 0; draw < 10; ++draw) {
    std::vector<int*> list{&a, &b, &a};
    int* popped = KavriExtensions::PopRandom(list);
    EXPECT_EQ(list, popped == &a ? (std::vector<int*>{&b, &a}) : (std::vector<int*>{&a, &a}));
  }
  // A null element is returned like an empty pick and stays in the list.
  std::vector<int*> nulls{nullptr};
  EXPECT_EQ(KavriExtensions::PopRandom(nulls), nullptr);
  EXPECT_EQ(nulls.size(), 1u);
}

}  // namespace
}  // namespace game
