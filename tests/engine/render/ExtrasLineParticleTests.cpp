/*
 * Checks line ribbons and particle effects, both as components in a running engine and by their
 * own state. Frames go through the fixture's camera and end in the draw list, where a test looks
 * for the renderer's items. Particle tests that need exact time call Simulate themselves instead,
 * so the step and the number of steps are fixed.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/math/Mathf.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "tests/engine/render/ExtrasFixture.h"

namespace engine {
namespace {

using ExtrasLineTest = testing::RenderExtrasTest;
using ExtrasParticleTest = testing::RenderExtrasTest;

TEST_F(ExtrasLineTest, RibbonFollowsThePointsAndFacesTheCamera) {
  GameObject* go = GameObject::Create("Laser");
  go->transform()->SetPosition({0, 5, 0});
  auto* line = go->AddComponent<LineRenderer>();
  line->startWidth = 0.2f;
  line->endWidth = 0.6f;
  line->startColor = Color::red();
  line->endColor = Color::blue();
  line->SetPositionCount(2);
  line->SetPosition(0, {-2, 0, 0});
  line->SetPosition(1, {2, 0, 0});
  // Setting a point never grows the line; only SetPositionCount does.
  line->SetPosition(5, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line->positionCount(), 2);

  Frames(1);
  const Mesh& r = line->ribbon();
  // Two vertices per point, paired across the line: 0 and 1 at the start, 2 and 3 at the end, so
  // the distance within a pair is the width there.
  ASSERT_EQ(r.vertices.size(), 4u);
  // Seen from (0, 0, −10) the ribbon spreads across the view, along y.
  EXPECT_NEAR(Vector3::Distance(r.vertices[0], r.vertices[1]), 0.2f, 1e-5f);
  EXPECT_NEAR(Vector3::Distance(r.vertices[2], r.vertices[3]), 0.6f, 1e-5f);
  EXPECT_NEAR(r.vertices[0].z, 0.0f, 0.02f);
  EXPECT_EQ(r.colors.front(), Color::red());
  EXPECT_EQ(r.colors.back(), Color::blue());
  int items = 0;
  for (const DrawItem& item : render_.lastDrawList().items()) items += item.renderer == line;
  EXPECT_EQ(items, 1);
  EXPECT_TRUE(line->isVisible());

  // Local points follow the object.
  line->useWorldSpace = false;
  // The object's position is now added: (2, 0, 0) + (0, 5, 0) = (2, 5, 0).
  EXPECT_EQ(line->WorldPoint(1), Vector3(2, 5, 0));
  // One point has no segment to draw, so the renderer must submit nothing.
  line->SetPositionCount(1);
  Frames(1);
  for (const DrawItem& item : render_.lastDrawList().items()) EXPECT_NE(item.renderer, line);
}

TEST_F(ExtrasLineTest, IsRegisteredForSceneFiles) {
  for (const char* type : {"LineRenderer", "ParticleSystem"}) {
    std::unique_ptr<Component> c = ComponentRegistry::Get().Create(type);
    ASSERT_NE(c, nullptr) << type;
    EXPECT_NE(dynamic_cast<Renderer*>(c.get()), nullptr) << type;
  }
}

ParticleSystem* MakeEffect(const char* name, const char* preset, Transform* parent = nullptr, int seed = 11) {
  GameObject* go = GameObject::Create(name, parent);
  // Inactive while it is set up, so the preset and the seed are in place before the component
  // first becomes active.
  go->SetActive(false);
  auto* p = go->AddComponent<ParticleSystem>();
  p->preset = preset;
  p->randomSeed = seed;
  go->SetActive(true);
  return p;
}

TEST_F(ExtrasParticleTest, PlayBurstsWithChildrenAndEndsWhenTheParticlesDie) {
  ParticleSystem* explosion = MakeEffect("Explosion", "Explosion");
  ParticleSystem* smoke = MakeEffect("Smoke", "Smoke", explosion->transform());
  EXPECT_FALSE(explosion->isPlaying());
  explosion->Play();
  // The burst comes within Play itself, before any frame has run, and Play reaches the child too.
  EXPECT_EQ(explosion->particleCount(), explosion->burstCount);
  EXPECT_EQ(smoke->particleCount(), smoke->burstCount);
  EXPECT_TRUE(smoke->isPlaying());

  Frames(1);
  EXPECT_GT(render_.lastDrawList().items().size(), 1u);
  // Puffs: a hexagon fan per particle.
  EXPECT_EQ(explosion->particleMesh().vertices.size(), static_cast<size_t>(7 * explosion->particleCount()));

  Frames(180);  // three seconds: every life is over
  EXPECT_FALSE(explosion->isPlaying());
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_EQ(explosion->particleCount(), 0);

  // False keeps the call to this system.
  smoke->Play(false);  // a child on its own
  EXPECT_EQ(explosion->particleCount(), 0);
  EXPECT_GT(smoke->particleCount(), 0);
  // Called on the parent, this must also remove the child's live particles at once, not let them
  // live out.
  explosion->Stop(true, true);
  EXPECT_EQ(smoke->particleCount(), 0);
}

TEST_F(ExtrasParticleTest, ConfettiRisesThenFallsAndIsRepeatableBySeed) {
  ParticleSystem* a = MakeEffect("ConfettiA", "Confetti", nullptr, 5);
  ParticleSystem* b = MakeEffect("ConfettiB", "Confetti", nullptr, 5);
  a->Play();
  b->Play();
  ASSERT_EQ(a->particleCount(), 150);
  for (const ParticleSystem::Particle& p : a->particles()) EXPECT_GT(p.velocity.y, 0.0f);  // an upward cone
  // One second in equal steps for both. The positions are compared exactly below, so a different
  // step or number of steps for one of them would break the match.
  for (int i = 0; i < 60; ++i) {
    a->Simulate(1.0f / 60.0f);
    b->Simulate(1.0f / 60.0f);
  }
  // Equal counts first, since the loop below indexes both lists by the count of one.
  ASSERT_EQ(a->particleCount(), b->particleCount());
  for (int i = 0; i < a->particleCount(); ++i) EXPECT_EQ(a->particles()[i].position, b->particles()[i].position);
  // With no particle left this start value would stay and the check below would fail, so it also
  // proves that some are still alive.
  float lowest = 1e9f;
  for (const ParticleSystem::Particle& p : a->particles()) lowest = std::min(lowest, p.velocity.y);
  EXPECT_LT(lowest, 0.0f);  // gravity has turned some of them

  // Emission is capped by maxParticles.
  a->Emit(1000);
  EXPECT_EQ(a->particleCount(), a->maxParticles);
  // An unknown preset keeps the fields as set.
  ParticleSystem* plain = MakeEffect("Plain", "NoSuchPreset");
  // The field's default, as MakeEffect sets only the preset and the seed.
  EXPECT_EQ(plain->burstCount, 30);
}

TEST_F(ExtrasParticleTest, StreamsAtItsRateAndLoops) {
  GameObject* go = GameObject::Create("Stream");
  auto* p = go->AddComponent<ParticleSystem>();
  // No burst, so every particle counted below comes from the rate.
  p->burstCount = 0;
  p->emissionRate = 10.0f;
  // Far longer than the test runs: none die, and the count equals the number emitted.
  p->startLifetime = 100.0f;
  p->duration = 1.0f;
  p->looping = false;
  p->Play();
  // 105 steps of 0.01 s make 1.05 s, but emission ends at 1 s: 10 per second gives about 10. The
  // tolerance of one allows for rounding in the summed steps.
  for (int i = 0; i < 105; ++i) p->Simulate(0.01f);  // a little past the 1 s run
  EXPECT_NEAR(p->particleCount(), 10, 1);
  EXPECT_FALSE(p->isEmitting());
  // Another second would add ten more if emission had not ended with the run.
  for (int i = 0; i < 100; ++i) p->Simulate(0.01f);
  EXPECT_NEAR(p->particleCount(), 10, 1);
  EXPECT_TRUE(p->isPlaying());  // particles still alive

  p->looping = true;
  p->Play();
  // Three seconds, three times the duration: a looping system must still be emitting.
  for (int i = 0; i < 300; ++i) p->Simulate(0.01f);
  EXPECT_TRUE(p->isEmitting());

  // A rate past any count fills the system and no more (the carried count stays a whole number).
  p->Stop(true, true);
  p->Play();
  p->emissionRate = Mathf::Infinity;
  // Two steps, because the second starts from what the first carried over, which an infinite rate
  // could have spoiled.
  p->Simulate(0.01f);
  p->Simulate(0.01f);
  EXPECT_EQ(p->particleCount(), p->maxParticles);
}

}  // namespace
}  // namespace engine
