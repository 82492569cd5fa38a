/*
 * Checks that the ambiance component copies its fields into global shader values when it is
 * activated, converting some on the way. A helper builds each component inactive, tunes its fields
 * and then activates it, and the tests read the globals back through a shared name prefix. The
 * last test covers two instances at once, where the later one writes its values before it is
 * removed.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Shader.h"
#include "game/toolkit/AmbianceManager.h"
#include "tests/game/toolkit/ToolkitTestFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::Shader;

using AmbianceManagerTest = testing::ToolkitTest;

// The tuning runs before activation, since activation is what writes the globals; fields changed
// later need an explicit ApplyParams. A null function keeps the defaults.
AmbianceManager* MakeAmbiance(const std::string& name, void (*tune)(AmbianceManager&)) {
  engine::GameObject* go = engine::GameObject::Create(name);
  go->SetActive(false);
  auto* a = go->AddComponent<AmbianceManager>();
  if (tune) tune(*a);
  go->SetActive(true);
  return a;
}

float Global(const char* suffix) { return Shader::GetGlobalFloat(std::string("_kavriAmbiance_") + suffix); }
Color GlobalColor(const char* suffix) { return Shader::GetGlobalColor(std::string("_kavriAmbiance_") + suffix); }

TEST_F(AmbianceManagerTest, DefaultsReachTheGlobalsAtCreation) {
  MakeAmbiance("Ambiance", nullptr);
  EXPECT_FLOAT_EQ(Global("linearFogStart"), 100.0f);
  EXPECT_FLOAT_EQ(Global("linearFogDepth"), 100.0f);
  EXPECT_FLOAT_EQ(Global("linearFogBlend"), 1.0f);
  EXPECT_FLOAT_EQ(Global("verticalFogStartHeight"), -1.0f);
  EXPECT_FLOAT_EQ(Global("verticalFogDepth"), 10.0f);
  EXPECT_FLOAT_EQ(Global("verticalFogBlend"), 1.0f);
  for (const char* c : {"shadowColor", "horizonColor", "skyColor", "fogColor"}) {
    EXPECT_EQ(GlobalColor(c), Color::clear()) << c;
    // A clear colour alone would not prove that anything was written, so the global's presence is
    // checked as well.
    EXPECT_TRUE(Shader::HasGlobal(Shader::PropertyToID(std::string("_kavriAmbiance_") + c))) << c;
  }
  EXPECT_TRUE(Shader::HasGlobal(Shader::PropertyToID("_kavriAmbiance_horizonLength")));
  EXPECT_TRUE(Shader::HasGlobal(Shader::PropertyToID("_kavriAmbiance_horizonShift")));
}

TEST_F(AmbianceManagerTest, ConvertsSkyAndFogColoursButNotTheShadow) {
  MakeAmbiance("Ambiance", [](AmbianceManager& a) {
    const Color grey(0.5f, 0.5f, 0.5f, 0.5f);
    a.shadowColor = grey;
    a.horizonColor = grey;
    a.skyColor = Color(1.0f, 0.0f, 0.25f, 1.0f);
    a.fogColor = grey;
    a.horizonShift = 0.3f;
    a.horizonLength = 0.4f;
    a.verticalFogStart = 2.5f;
  });
  EXPECT_EQ(GlobalColor("shadowColor"), Color(0.5f, 0.5f, 0.5f, 0.5f));
  for (const char* name : {"horizonColor", "fogColor"}) {
    Color c = GlobalColor(name);
    // The sRGB curve gives ((0.5 + 0.055) / 1.055)^2.4 = 0.21404. Alpha is not a colour channel
    // and stays at 0.5.
    EXPECT_NEAR(c.r, 0.21404f, 1e-4f) << name;  // sRGB 0.5 in linear space
    EXPECT_FLOAT_EQ(c.r, c.g);
    EXPECT_FLOAT_EQ(c.g, c.b);
    EXPECT_FLOAT_EQ(c.a, 0.5f) << name;
  }
  Color sky = GlobalColor("skyColor");
  EXPECT_FLOAT_EQ(sky.r, 1.0f);
  EXPECT_FLOAT_EQ(sky.g, 0.0f);
  EXPECT_NEAR(sky.b, 0.05088f, 1e-4f);
  // The shift reaches the shader with its sign turned round, 0.3 as -0.3, while the length goes
  // through unchanged.
  EXPECT_FLOAT_EQ(Global("horizonShift"), -0.3f);
  EXPECT_FLOAT_EQ(Global("horizonLength"), 0.4f);
  EXPECT_FLOAT_EQ(Global("verticalFogStartHeight"), 2.5f);
}

TEST_F(AmbianceManagerTest, ADuplicateWritesOnceAndIsDestroyed) {
  AmbianceManager* first = MakeAmbiance("First", [](AmbianceManager& a) { a.linearFogStart = 10.0f; });
  AmbianceManager* second = MakeAmbiance("Second", [](AmbianceManager& a) { a.linearFogStart = 20.0f; });
  EXPECT_FLOAT_EQ(Global("linearFogStart"), 20.0f);
  // A Ref compares equal to null once its object is destroyed, which the raw pointer would not
  // show.
  engine::Ref<engine::GameObject> dup = second->gameObject();
  Frames(1);
  EXPECT_TRUE(dup == nullptr);
  EXPECT_EQ(AmbianceManager::instance().Get(), first);
  EXPECT_FLOAT_EQ(Global("linearFogStart"), 20.0f);  // nothing rewrites it
  // The surviving instance still holds 10, and applying it again replaces the 20 left by the
  // duplicate.
  first->ApplyParams();
  EXPECT_FLOAT_EQ(Global("linearFogStart"), 10.0f);
}

}  // namespace
}  // namespace game
