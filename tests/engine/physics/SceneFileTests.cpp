// Physics scenes from JSON, and bad content and bad values refused with a message.
#include <cmath>
#include <limits>

#include "engine/EngineComponents.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/WheelCollider.h"
#include "engine/scene/SceneLoader.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine::testing {
namespace {

// Loads physics scenes and layer settings from JSON, then feeds bad numbers to live components,
// checking that each refusal leaves a message and the earlier state intact. The scene fixture
// registers the engine's component types on top of the physics setup, since scenes refer to them
// by type name. Content tests go through the loader and read its error string, while the last test
// builds its objects in code and counts log lines. These two constants are the non-finite inputs
// for that test.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class SceneFileTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    RegisterEngineComponents();
  }
  // Loads the text into the active scene under the name physics/Bad.json, which is the name the
  // tests expect to find in the error.
  bool LoadText(const std::string& text, std::string& error) {
    return SceneLoader::LoadSceneFromText(PATHFALL_TEST_DATA_DIR, "physics/Bad.json", text,
                                          engine_->sceneManager().GetActiveScene(), error);
  }
};

TEST_F(SceneFileTest, BoxDropSceneFromJson) {
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadScene(PATHFALL_TEST_DATA_DIR, "physics/BoxDrop.json",
                                     engine_->sceneManager().GetActiveScene(), error))
      << error;
  auto* box = GameObject::Find("Box")->GetComponent<Rigidbody>();
  auto* held = GameObject::Find("Held")->GetComponent<Rigidbody>();
  auto* path = GameObject::Find("Path")->GetComponent<Rigidbody>();
  EXPECT_FLOAT_EQ(box->mass(), 2.0f);
  EXPECT_EQ(path->constraints(), RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationY);
  Steps(150);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  // Held is kinematic at this point, so gravity leaves it at 5 while the box falls.
  EXPECT_FLOAT_EQ(held->position().y, 5.0f);
  EXPECT_NEAR(path->position().y, 0.15f, 0.03f);  // the capsules rest on the ground
  // Seg0's collider has to attach to the body on Path, which makes the segments parts of one
  // compound body.
  EXPECT_EQ(GameObject::Find("Seg0")->GetComponent<BoxCollider>()->attachedRigidbody(), path);
  EXPECT_LT(GameObject::Find("Hull")->transform()->position().y, 0.5f);  // the hull fell and rests
  EXPECT_GT(GameObject::Find("Hull")->transform()->position().y, -0.1f);
  // Once dynamic, Held must start falling without any other push and come to rest at half its
  // height.
  held->SetIsKinematic(false);
  Steps(100);
  EXPECT_NEAR(held->position().y, 0.5f, 0.03f);
}

TEST_F(SceneFileTest, BadPhysicsContentIsRefusedAtLoadWithAClearMessage) {
  struct Case {
    const char* components;
    const char* message;
  } cases[] = {
      {R"([{"type": "Rigidbody", "mass": 0}])", "mass must be positive"},
      {R"([{"type": "Rigidbody", "mass": -3}])", "mass must be positive"},
      {R"([{"type": "BoxCollider", "size": [1, 0, 1]}])", "zero-size shape"},
      {R"([{"type": "SphereCollider", "radius": 0}])", "zero-size shape"},
      {R"([{"type": "CapsuleCollider", "radius": 0.5, "height": 0}])", "zero-size shape"},
      {R"([{"type": "CapsuleCollider", "direction": 3}])", "direction must be 0"},
      {R"([{"type": "MeshCollider", "vertices": [[0, 0, 0]]}])", "zero-size shape"},
      {R"([{"type": "WheelCollider", "radius": 0}])", "radius must be positive"},
      {R"([{"type": "Rigidbody", "constraints": 1}])", "constraints"},
  };
  for (const Case& c : cases) {
    std::string error;
    // Wraps the component list in a scene with one object: the first case becomes {"objects":
    // [{"name": "Thing", "components": [{"type": "Rigidbody", "mass": 0}]}]}.
    std::string text = std::string(R"({"objects": [{"name": "Thing", "components": )") + c.components + "}]}";
    EXPECT_FALSE(LoadText(text, error)) << c.components;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    EXPECT_NE(error.find("physics/Bad.json"), std::string::npos) << error;
    // A refused load must leave no partly built object behind, or the next case could find this
    // one's Thing.
    EXPECT_EQ(GameObject::Find("Thing"), nullptr);
  }
  std::string error;
  // The layer belongs to the object and not to a component, so this case does not fit the table.
  // 32 is the first index past the valid range.
  EXPECT_FALSE(
      LoadText(R"({"objects": [{"name": "Thing", "layer": 32, "components": [{"type": "BoxCollider"}]}]})", error));
  EXPECT_NE(error.find("0..31"), std::string::npos) << error;
}

TEST_F(SceneFileTest, LayerSettingsFileNamesLayersAndFillsTheMatrix) {
  std::string error;
  // Reads the game's own settings file, so the layer names and numbers below have to match it.
  ASSERT_TRUE(Physics::LoadLayerSettings(std::string(PATHFALL_CONTENT_DIR) + "/physics.json", error)) << error;
  EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
  const int limb = LayerMask::NameToLayer("CutLimb");
  EXPECT_EQ(limb, 8);
  // An unknown name adds no bit: layers 0 and 8 give 1 + 256 = 257.
  EXPECT_EQ(LayerMask::GetMask({"Default", "CutLimb", "NoSuchLayer"}), (1 << 0) | (1 << 8));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(limb, LayerMask::NameToLayer("Vehicle")));
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Vehicle"), limb));  // symmetric
  EXPECT_FALSE(Physics::GetIgnoreLayerCollision(limb, 0));
  struct Case {
    const char* text;
    const char* message;
  } bad[] = {
      {R"({"layers": {"40": "Far"}})", "/layers/40: layer index out of range"},
      {R"({"ignore": [["Default", "Nowhere"]]})", "/ignore/0: unknown layer \"Nowhere\""},
      {R"({"ignore": [[1]]})", "/ignore/0: expected a pair"},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const Case& c : bad) {
    // The string is shared by the cases, so clearing it stops an earlier message from satisfying
    // the search.
    error.clear();
    EXPECT_FALSE(Physics::LoadLayerSettingsFromText("physics.json", c.text, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  EXPECT_EQ(LayerMask::NameToLayer("CutLimb"), 8);  // a bad file left the settings as they were
}

TEST_F(PhysicsTest, NonFiniteValuesNeverEnterTheWorld) {
  StaticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
  Rigidbody* box = DynamicBox("Crate", {0, 2, 0}, {1, 1, 1});
  Steps(5);
  box->SetVelocity({kNaN, 0, 0});
  box->AddForce({0, kInf, 0});
  box->AddTorque({kNaN, 0, 0}, ForceMode::Impulse);
  // The force is finite here; the point it acts on is what gets the call refused.
  box->AddForceAtPosition({1, 0, 0}, {kInf, 0, 0});
  box->SetPosition({0, kNaN, 0});
  box->MovePosition({kInf, 0, 0});
  box->SetMass(kNaN);
  box->SetMass(-1);
  box->AddExplosionForce(10, {kNaN, 0, 0}, 5);
  // One refusal is logged for each of the nine calls above, including the mass of -1, which is
  // finite but not positive.
  EXPECT_EQ(LogCount("'Crate' (Rigidbody) refused"), 9);
  // Moving the transform itself to a non-finite place is refused at the next step.
  box->transform()->SetPosition({kNaN, 1, 0});
  Steps(1);
  EXPECT_EQ(LogCount("'Crate' (Rigidbody) was moved to a non-finite pose"), 1);
  Steps(100);
  Vector3 p = box->position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  // The crate still falls from 2 and rests at half its height, so the refused values did not
  // disturb the simulation.
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(box->mass(), 1.0f);
  RaycastHit hit;
  // A refused query reports no hit and logs one message instead of failing the caller.
  EXPECT_FALSE(Physics::Raycast({0, kNaN, 0}, {0, -1, 0}, hit));
  EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, kNaN).empty());
  EXPECT_EQ(LogCount("Physics.Raycast: refused"), 1);
  auto* sphere = box->gameObject()->AddComponent<SphereCollider>();
  sphere->SetRadius(0);
  sphere->SetCenter({kInf, 0, 0});
  // The zero radius and the infinite centre give one message each. The component type in the text
  // keeps them apart from the nine Rigidbody refusals.
  EXPECT_EQ(LogCount("'Crate' (SphereCollider) refused"), 2);
}

}  // namespace
}  // namespace engine::testing
