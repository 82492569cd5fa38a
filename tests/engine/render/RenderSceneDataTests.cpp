// Meshes and materials named in scene files: the MeshFilter and MeshRenderer fields.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {

// The engine is a member, so each test starts with a fresh one, built before SetUp runs.
class RenderSceneData : public ::testing::Test {
 protected:
  // The loader finds components by type name, so they are registered before a scene is loaded.
  void SetUp() override { RegisterRenderComponents(); }
  // Reads the scene from the text into the active scene. The path opens no file of the test's own;
  // it is the name that error messages must carry.
  bool Load(const std::string& text, std::string& error) {
    return SceneLoader::LoadSceneFromText("", "scenes/Props.json", text, engine_.sceneManager().GetActiveScene(),
                                          error);
  }
  Engine engine_;
};

TEST_F(RenderSceneData, MeshByKindAndParametersAndMaterialByShaderAndValues) {
  std::string error;
  ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Crate", "components": [
        {"type": "MeshFilter", "mesh": "Box", "size": [2, 1, 3]},
        {"type": "MeshRenderer", "shader": "Shader Graphs/Toon-v4-Transparent", "color": [1, 0, 0, 1],
         "alpha": 0.5, "outlineThickness": 0.1, "renderQueue": 3100,
         "properties": ["_pulseColor #00FF00FF", "_exposure 1.5", "_alphaOverride 0 0 1 0.25"],
         "keywords": ["_GLOW"]}]},
      {"name": "Wheel", "components": [{"type": "MeshFilter", "mesh": "Torus", "radius": 0.4, "tubeRadius": 0.1},
                                       {"type": "MeshRenderer"}]}]})",
                   error))
      << error;
  GameObject* crate = GameObject::Find("Crate");
  ASSERT_NE(crate, nullptr);
  Mesh* box = crate->GetComponent<MeshFilter>()->sharedMesh();
  // A comparison of pointers: boxes of equal size share one mesh, so this holds only if all three
  // sizes were read.
  EXPECT_EQ(box, Mesh::Box({2, 1, 3}));
  Material* m = crate->GetComponent<MeshRenderer>()->sharedMaterial();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader(), Shader::Find("Shader Graphs/Toon-v4-Transparent"));
  EXPECT_EQ(m->renderQueue(), 3100);
  // The "color" field lands in the shader's _tint property.
  EXPECT_EQ(m->GetColor("_tint"), Color::red());
  EXPECT_FLOAT_EQ(m->GetFloat("_alpha"), 0.5f);
  EXPECT_FLOAT_EQ(m->GetFloat("_outlineThickness"), 0.1f);
  // The entries under "properties" come in three forms: eight hex digits with alpha last, one
  // number for a float, and four numbers for a colour.
  EXPECT_EQ(m->GetColor("_pulseColor"), Color::green());
  EXPECT_FLOAT_EQ(m->GetFloat("_exposure"), 1.5f);
  EXPECT_EQ(m->GetColor("_alphaOverride"), Color(0, 0, 1, 0.25f));
  EXPECT_TRUE(m->IsKeywordEnabled("_GLOW"));

  GameObject* wheel = GameObject::Find("Wheel");
  // The scene gives no segment counts, so 16 and 10 have to match the defaults used for a torus.
  EXPECT_EQ(wheel->GetComponent<MeshFilter>()->sharedMesh(), Mesh::Torus(0.4f, 0.1f, 16, 10));
  EXPECT_EQ(wheel->GetComponent<MeshRenderer>()->sharedMaterial()->shader(), Shader::Find("Shader Graphs/Toon-v4"))
      << "the toon shader by default";

  // A clone builds the same mesh and an equal material of its own.
  GameObject* copy = Instantiate(crate);
  EXPECT_EQ(copy->GetComponent<MeshFilter>()->sharedMesh(), box);
  Material* cm = copy->GetComponent<MeshRenderer>()->sharedMaterial();
  EXPECT_NE(cm, m);
  EXPECT_FLOAT_EQ(cm->GetFloat("_exposure"), 1.5f);

  // A scene material can be destroyed like an instance: its renderer lets go of it.
  Ref<Material> ref(m);
  // From here on m dangles. The Ref, taken beforehand, is what can still be asked whether the
  // material exists.
  Material::Destroy(m);
  EXPECT_TRUE(ref == nullptr);
  EXPECT_EQ(crate->GetComponent<MeshRenderer>()->sharedMaterial(), nullptr);
}

TEST_F(RenderSceneData, BadMeshesAndValuesRefuseTheSceneWithAMessage) {
  struct Case {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"({"type": "MeshFilter", "mesh": "Teapot"})", "unknown mesh \"Teapot\""},
      {R"({"type": "MeshRenderer", "properties": ["_exposure"]})", "expected a property name and a value"},
      {R"({"type": "MeshRenderer", "properties": ["_tint #GG0000"]})", "is not a #RRGGBB"},
      {R"({"type": "MeshRenderer", "properties": ["_exposure fast"]})", "\"fast\" is not a finite number"},
      {R"({"type": "MeshRenderer", "properties": ["_tint 1 0 0"]})", "expected one number, four numbers"},
  };
  // Each case is a single component inside an otherwise valid scene, so the refusal can only come
  // from that component. "_tint 1 0 0" fails by its count: three numbers are neither a float nor a
  // colour.
  for (const Case& c : cases) {
    std::string error;
    const std::string text = std::string(R"({"objects": [{"name": "Bad", "components": [)") + c.component + "]}]}";
    EXPECT_FALSE(Load(text, error)) << c.component;
    // Only a part of the message is matched, so the wording around it may change. The path must be
    // there too, to tell which scene is at fault.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find("scenes/Props.json"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
