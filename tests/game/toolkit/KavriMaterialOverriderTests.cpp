/*
 * Checks the material overrider on toon boxes: it keeps a private material, lets alpha choose
 * shader and render queue, writes outlines to the renderer's property block, and runs pulses and
 * tweens. The fixture's helper hands each test an overrider whose fields were set before its
 * object became active. The tests then call setters and read the result back through the getters,
 * the material or the block. Timed behaviour is advanced with Frames, so the expected values
 * follow from the frame times passed in.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Texture.h"
#include "game/toolkit/KavriMaterialOverrider.h"
#include "game/toolkit/KavriShaderUtilities.h"
#include "tests/game/toolkit/ToolkitTestFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::MeshRenderer;

class KavriMaterialOverriderTest : public testing::ToolkitTest {
 protected:
  // Creation steps run inside AddComponent on an active object, which would be before the outline
  // fields are set. Adding the component while the object is inactive delays them until the last
  // SetActive, when the fields hold their values.
  KavriMaterialOverrider* MakeOverrider(MeshRenderer* r, bool defaultOutline = false) {
    r->gameObject()->SetActive(false);
    auto* o = r->gameObject()->AddComponent<KavriMaterialOverrider>();
    o->overrideDefaultOutlineProperties = defaultOutline;
    o->defaultOutlineColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    o->defaultOutlineThickness = 0.05f;
    o->defaultOutlineAlpha = 0.7f;
    r->gameObject()->SetActive(true);
    return o;
  }
  static bool OnOpaque(const KavriMaterialOverrider* o) {
    return o->overriddenMaterial->shader() == KavriShaderUtilities::opaqueShader();
  }
  static const KavriShaderUtilities::KavriPassKeywords& Pass() {
    return KavriShaderUtilities::KavriPassKeywords::Get();
  }
};

TEST_F(KavriMaterialOverriderTest, TakesAPrivateInstanceAndDestroysItWithItself) {
  MeshRenderer* a = MakeToonBox("A");
  MeshRenderer* b = MakeToonBox("B");
  engine::Material shared(KavriShaderUtilities::opaqueShader());
  a->SetSharedMaterial(&shared);
  b->SetSharedMaterial(&shared);
  KavriMaterialOverrider* o = MakeOverrider(a);
  EXPECT_EQ(o->overriddenRenderer.Get(), a);
  ASSERT_NE(o->overriddenMaterial.Get(), &shared);
  EXPECT_EQ(a->sharedMaterial(), o->overriddenMaterial.Get());

  o->SetTint(Color::red());
  o->SetExposure(2.0f);
  EXPECT_EQ(o->GetTint(), Color::red());
  EXPECT_FLOAT_EQ(o->GetExposure(), 2.0f);
  // The write reached the instance only: the shared material keeps its own tint, and the second
  // box still draws with it.
  EXPECT_NE(shared.GetColor("_tint"), Color::red());
  EXPECT_EQ(b->sharedMaterial(), &shared);

  // A Ref compares equal to null once its object is destroyed, so it can be tested after the
  // overrider that held the material is gone. Only the component is destroyed here, and the frame
  // lets that take effect.
  engine::Ref<engine::Material> instance = o->overriddenMaterial.Get();
  engine::GameObject::Destroy(o);
  Frames(1);
  EXPECT_TRUE(instance == nullptr);
}

TEST_F(KavriMaterialOverriderTest, AlphaMovesShaderAndQueue) {
  KavriMaterialOverrider* o = MakeOverrider(MakeToonBox());
  engine::Material* m = o->overriddenMaterial.Get();
  ASSERT_TRUE(OnOpaque(o));

  o->SetAlpha(0.5f);
  EXPECT_EQ(m->shader(), KavriShaderUtilities::transparentShader());
  EXPECT_EQ(m->renderQueue(), 3000);
  EXPECT_FLOAT_EQ(o->GetAlpha(), 0.5f);

  o->SetAlpha(1.0f);
  EXPECT_TRUE(OnOpaque(o));
  EXPECT_EQ(m->renderQueue(), 2450);

  // Above 1 from transparent: opaque, and the value is written as it is.
  o->SetAlpha(0.3f);
  o->SetAlpha(1.2f);
  EXPECT_TRUE(OnOpaque(o));
  EXPECT_FLOAT_EQ(o->GetAlpha(), 1.2f);

  // Already on the target shader: the queue is not rewritten.
  o->SetAlpha(0.3f);
  // 3100 differs from the 3000 that a switch to transparent writes, so a rewritten queue would
  // show.
  m->SetRenderQueue(3100);
  o->SetAlpha(0.3f);
  EXPECT_EQ(m->renderQueue(), 3100);
  EXPECT_FLOAT_EQ(o->GetAlpha(), 0.3f);

  // Just below 1 but approximately 1: flips both ways on repeated calls.
  std::vector<bool> opaque;
  // Each direction tests 1 differently. From transparent, approximately 1 is enough to go opaque;
  // from opaque, anything strictly below 1 goes back. The 0.3 above leaves the material
  // transparent, so the first call gives opaque and the second transparent.
  for (int i = 0; i < 4; ++i) {
    o->SetAlpha(0.9999995f);
    opaque.push_back(OnOpaque(o));
  }
  EXPECT_EQ(opaque, (std::vector<bool>{true, false, true, false}));
}

TEST_F(KavriMaterialOverriderTest, OutlineGoesToThePropertyBlock) {
  MeshRenderer* plain = MakeToonBox("Plain");
  MakeOverrider(plain, false);
  EXPECT_FALSE(plain->HasPropertyBlock());  // the asset's outline stays

  MeshRenderer* r = MakeToonBox("Outlined");
  KavriMaterialOverrider* o = MakeOverrider(r, true);
  engine::MaterialPropertyBlock block;
  r->GetPropertyBlock(block);
  EXPECT_EQ(block.GetColor(Pass().outlineColor), Color(0.1f, 0.2f, 0.3f, 1.0f));
  EXPECT_FLOAT_EQ(block.GetFloat(Pass().outlineThickness), 0.05f);
  EXPECT_FLOAT_EQ(block.GetFloat(Pass().outlineAlpha), 0.7f);

  o->SetOutlineThickness(0.2f);
  // Fetched again after the setter, since the local block was filled before the change.
  r->GetPropertyBlock(block);
  EXPECT_FLOAT_EQ(block.GetFloat(Pass().outlineThickness), 0.2f);
  EXPECT_FLOAT_EQ(block.GetFloat(Pass().outlineAlpha), 0.7f);  // the whole block is re-applied
  // The material itself never sees outline values.
  EXPECT_NE(o->overriddenMaterial->GetFloat(Pass().outlineThickness), 0.2f);
}

// Clearing the texture stores the white texture, so the getter returns that and not null.
TEST_F(KavriMaterialOverriderTest, NoTextureWritesWhite) {
  KavriMaterialOverrider* o = MakeOverrider(MakeToonBox());
  engine::Texture2D tex(2, 2);
  o->SetTexture(&tex);
  EXPECT_EQ(o->GetTexture(), &tex);
  o->SetTexture(nullptr);
  EXPECT_EQ(o->GetTexture(), engine::Texture2D::whiteTexture());
}

TEST_F(KavriMaterialOverriderTest, TriggerPulseCyclesOnAndOff) {
  KavriMaterialOverrider* o = MakeOverrider(MakeToonBox());
  o->TriggerPulse(3, 0.1f);
  EXPECT_FLOAT_EQ(o->GetPulse(), 1.0f);  // the first step runs inside the call
  EXPECT_TRUE(o->isPulsing());
  // Holds the value already written by the call, then each later change: three cycles give six
  // entries, five of them from the loop.
  std::vector<float> changes{1.0f};
  float t = 0.0f, endedAt = -1.0f;
  const float dt = 0.025f;
  // Runs to 1 s, well past the expected end at 0.6 s, so a stray change after the pulse would be
  // recorded too.
  while (t < 1.0f) {
    Frames(1, dt);
    t += dt;
    if (o->GetPulse() != changes.back()) changes.push_back(o->GetPulse());
    if (endedAt < 0 && !o->isPulsing()) endedAt = t;
  }
  EXPECT_EQ(changes, (std::vector<float>{1, 0, 1, 0, 1, 0}));
  // Three cycles of 0.1 s on and 0.1 s off make 0.6 s. The end is seen only at a frame boundary,
  // hence one frame of tolerance plus rounding.
  EXPECT_NEAR(endedAt, 0.6f, dt + 1e-4f);
  EXPECT_FLOAT_EQ(o->GetPulse(), 0.0f);
}

TEST_F(KavriMaterialOverriderTest, TriggerPulseRestartsAndZeroCountOnlyStops) {
  KavriMaterialOverrider* o = MakeOverrider(MakeToonBox());
  o->TriggerPulse(2, 0.1f);
  Frames(6, 0.025f);  // 0.15 s: in the off half of the first cycle
  ASSERT_FLOAT_EQ(o->GetPulse(), 0.0f);
  o->TriggerPulse(1, 0.1f);
  EXPECT_FLOAT_EQ(o->GetPulse(), 1.0f);
  // 0.075 s into the new sequence, still within its 0.1 s on half.
  Frames(3, 0.025f);
  EXPECT_FLOAT_EQ(o->GetPulse(), 1.0f);  // the old sequence no longer turns it off

  o->TriggerPulse(0, 0.1f);
  EXPECT_FALSE(o->isPulsing());
  Frames(20, 0.025f);
  EXPECT_FLOAT_EQ(o->GetPulse(), 1.0f);  // stopped, and left as it was
}

TEST_F(KavriMaterialOverriderTest, AnimationsTweenFromTheValueAtTheCall) {
  KavriMaterialOverrider* o = MakeOverrider(MakeToonBox());
  o->SetTint(Color(0, 0, 0, 1));
  o->AnimateTint(Color(1, 1, 1, 1), 1.0f).SetEase(engine::Ease::Linear);
  o->SetTint(Color(0, 0, 1, 1));  // overwritten by the tween's first update
  Frames(2, 0.25f);
  // Halfway through a linear 1 s tween. Had the start been read at the first update, blue would
  // run from 1 to 1; 0.5 shows that black was captured at the call.
  Color half = o->GetTint();
  EXPECT_NEAR(half.r, 0.5f, 1e-4f);
  EXPECT_NEAR(half.b, 0.5f, 1e-4f);

  // The alpha tween goes through SetAlpha, so the shader follows it.
  o->AnimateAlpha(0.0f, 0.2f);
  Frames(1, 0.1f);
  EXPECT_FALSE(OnOpaque(o));
  // Brings the total to 0.3 s, past the 0.2 s duration, so the value must have landed on the
  // target exactly.
  Frames(2, 0.1f);
  EXPECT_FLOAT_EQ(o->GetAlpha(), 0.0f);

  o->AnimatePulse(0.0f, 1.0f, 0.2f);
  Frames(3, 0.1f);
  EXPECT_FLOAT_EQ(o->GetPulse(), 1.0f);

  // A tween outliving its overrider stops with it.
  engine::Tween t = o->AnimateExposure(5.0f, 1.0f);
  engine::GameObject::Destroy(o->gameObject());
  // Only 0.3 s of the 1 s tween, so it cannot be inactive merely because it finished.
  Frames(3, 0.1f);
  EXPECT_FALSE(t.IsActive());
}

}  // namespace
}  // namespace game
