// Scenes and prefabs as data: loading with references and overrides, refusing bad files with a
// message that points at the fault, cloning with remapped references, and the state dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/StateDump.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

// A component with fields of many kinds: numbers, a flag, a string, a vector, a colour, a list,
// and references both to a Transform and to another component. One scene can therefore exercise
// the loading, overriding, cloning and dumping of each kind.
class Tuned : public Component {
  PF_COMPONENT(Tuned)
 public:
  float speed = 1;
  int count = 0;
  bool flag = false;
  std::string label;
  Vector3 offset;
  Color tint = Color::white();
  Ref<Transform> target;
  Ref<Tuned> partner;
  std::vector<float> weights;
  // The strings handed to the visitor are the keys that the JSON in these tests uses, so renaming
  // one here means changing the scene texts and the dump's expected strings too. A key that is not
  // visited is refused, as the "sped" case shows.
  void Fields(FieldVisitor& v) override {
    v("speed", speed);
    v("count", count);
    v("flag", flag);
    v("label", label);
    v("offset", offset);
    v("tint", tint);
    v("target", target);
    v("partner", partner);
    v("weights", weights);
  }
};

// Gives each test its own engine, its own temporary content folder and a ready Cart prefab. Tests
// add further files with Write and build scenes with Load.
class SceneData : public ::testing::Test {
 protected:
  void SetUp() override {
    // The loader finds component types by their registered name, so this must come before the
    // first load that mentions Tuned.
    ComponentRegistry::Get().Register<Tuned>();
    std::filesystem::create_directories(dir_ / "prefabs");
    // The root's target is a path inside the prefab, and the wheel's partner leads back to the
    // Tuned on the root. Loading and cloning both have to get these internal links right in each
    // direction.
    Write("prefabs/Cart.json", R"({"name": "Cart", "components": [{"type": "Tuned", "speed": 2, "target": "Wheel"}],
      "children": [{"name": "Wheel", "position": [0, 0.5, 1],
                    "components": [{"type": "Tuned", "partner": ""}]}]})");
  }
  // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
  // closed before a following load reads it. An ofstream does not create folders, so the file's
  // folder must already exist.
  void Write(const std::string& file, const std::string& text) { std::ofstream(dir_ / file) << text; }
  // The scene comes from the text; "scenes/Test.json" is the name that error messages carry, and
  // no such file is written. Objects go into the active scene beside those already there, so a
  // test may load several times and still find its earlier objects.
  bool Load(const std::string& text, std::string& error) {
    return SceneLoader::LoadSceneFromText(dir_.string(), "scenes/Test.json", text,
                                          engine_.sceneManager().GetActiveScene(), error);
  }

  Engine engine_;
  tests::TempDir temp_{"pathfall-scene"};
  // Members are initialised in the order they are declared, so temp_ has to stay above dir_, which
  // takes its path from it.
  std::filesystem::path dir_ = temp_.path();
};

TEST_F(SceneData, LoadsFieldsReferencesAndPrefabOverrides) {
  std::string error;
  // Boss refers to "Cart/Wheel", which appears later in the list and comes out of a prefab, so a
  // reference can only be resolved once the objects of the whole scene exist. The override's path
  // starts at the prefab instance, hence "Wheel" and not "Cart/Wheel".
  ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Boss", "layer": 5, "position": [1, 2, 3], "rotation": [0, 90, 0],
       "components": [{"type": "Tuned", "speed": 4.5, "count": 3, "flag": true, "label": "hi",
                       "offset": [1, 0, -1], "tint": "#FF000080", "target": "Cart/Wheel",
                       "weights": [0.5, 1.5]}]},
      {"prefab": "prefabs/Cart.json", "name": "Cart", "position": [10, 0, 0],
       "overrides": [{"path": "Wheel", "type": "Tuned", "count": 7}]}]})",
                   error))
      << error;
  GameObject* boss = GameObject::Find("Boss");
  // An assertion that stops the test, because the pointer is dereferenced just below.
  ASSERT_NE(boss, nullptr);
  Tuned* t = boss->GetComponent<Tuned>();
  EXPECT_EQ(boss->layer, 5);
  EXPECT_FLOAT_EQ(t->speed, 4.5f);
  EXPECT_EQ(t->count, 3);
  EXPECT_TRUE(t->flag);
  EXPECT_EQ(t->label, "hi");
  // The last two hex digits of the tint are the alpha: 80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(t->tint.a, 128 / 255.0f, 1e-3f);
  EXPECT_EQ(t->weights, (std::vector<float>{0.5f, 1.5f}));

  GameObject* cart = GameObject::Find("Cart");
  ASSERT_NE(cart, nullptr);
  Transform* wheel = cart->transform()->Find("Wheel");
  ASSERT_NE(wheel, nullptr);
  EXPECT_EQ(t->target.Get(), wheel);
  EXPECT_FLOAT_EQ(cart->GetComponent<Tuned>()->speed, 2);           // from the prefab
  EXPECT_EQ(cart->GetComponent<Tuned>()->target.Get(), wheel);      // prefab-relative reference
  EXPECT_EQ(wheel->gameObject()->GetComponent<Tuned>()->count, 7);  // the override
  // The reference is written as an object's path, but the field is a Ref<Tuned>, so it ends at the
  // Tuned component on that object.
  EXPECT_EQ(wheel->gameObject()->GetComponent<Tuned>()->partner.Get(), cart->GetComponent<Tuned>());
  // This is the world position: the instance's x of 10 plus the wheel's local x of 0.
  EXPECT_NEAR(wheel->position().x, 10, 1e-5f);
}

TEST_F(SceneData, BadFilesAreRefusedWithFileJsonPathAndFault) {
  struct Case {
    const char* what;
    const char* text;
    // Text the message must hold besides the scene's file name, normally the faulty name itself.
    // The text that is not JSON has no such name, so it repeats the file.
    const char* mustMention;
  };
  const Case cases[] = {
      {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "Nope"},
      {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Tuned", "sped": 1}]}]})", "sped"},
      {"wrong value type", R"({"objects": [{"name": "A", "components": [{"type": "Tuned", "speed": "fast"}]}]})",
       "speed"},
      {"missing reference", R"({"objects": [{"name": "A", "components": [{"type": "Tuned", "target": "Ghost"}]}]})",
       "Ghost"},
      {"missing prefab", R"({"objects": [{"prefab": "prefabs/None.json"}]})", "None.json"},
      {"not JSON", R"({"objects": [)", "Test.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Load(c.text, error));
    EXPECT_NE(error.find("Test.json"), std::string::npos) << error;
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
    EXPECT_EQ(GameObject::Find("A"), nullptr) << "a refused scene creates nothing";
  }
  // The first component is good and the second is not, so the path in the message must count from
  // zero and end in components/1, not merely point at the object.
  std::string error;
  Load(R"({"objects": [{"name": "A", "components": [{"type": "Tuned"}, {"type": "Tuned", "count": "x"}]}]})", error);
  EXPECT_NE(error.find("/objects/0/components/1"), std::string::npos) << error;
}

// Its own "type" field clashes with the key that normally names a component's type in JSON, so
// scenes name this one with the key "component" instead.
class Kind : public Component {
  PF_COMPONENT(Kind)
 public:
  int type = 0;  // a field of its own called "type"
  float timer = 0;
  void Fields(FieldVisitor& v) override {
    v("type", type);
    v("timer", timer);
  }
};

// With names repeated, a reference takes what a walk from the roots takes: the first root of the
// name that has the rest of the path, and below it the first child of each name only.
TEST_F(SceneData, ReferencesAmongRepeatedNamesTakeTheFirstThatHasThePath) {
  std::string error;
  // "Cart" alone is satisfied by the first root. "Cart/Wheel/Hub" fails there, since that root has
  // no children, and moves on to the second Cart, whose first Wheel has the Hub. "./Wheel" starts
  // from the object that holds the reference, so the other wheels do not compete with it.
  ASSERT_TRUE(Load(R"({"objects": [
      {"name": "Cart"},
      {"name": "Cart", "children": [{"name": "Wheel", "children": [{"name": "Hub"}]},
                                    {"name": "Wheel", "children": [{"name": "Spoke"}]}]},
      {"name": "ToCart", "components": [{"type": "Tuned", "target": "Cart"}]},
      {"name": "ToHub", "components": [{"type": "Tuned", "target": "Cart/Wheel/Hub"}]},
      {"name": "Local", "children": [{"name": "Wheel"}],
       "components": [{"type": "Tuned", "target": "./Wheel"}]}]})",
                   error))
      << error;
  std::vector<GameObject*> roots;
  engine_.sceneManager().GetActiveScene().GetRootGameObjects(roots);
  // The checks below index the roots directly and rely on them being in the order of the file: the
  // two Carts are roots 0 and 1.
  ASSERT_GE(roots.size(), 5u);
  Transform* secondCart = roots[1]->transform();
  EXPECT_EQ(GameObject::Find("ToCart")->GetComponent<Tuned>()->target.Get(), roots[0]->transform());
  EXPECT_EQ(GameObject::Find("ToHub")->GetComponent<Tuned>()->target.Get(), secondCart->GetChild(0)->GetChild(0));
  GameObject* local = GameObject::Find("Local");
  EXPECT_EQ(local->GetComponent<Tuned>()->target.Get(), local->transform()->GetChild(0));

  // The second wheel is never reached by a path: its spoke is not found.
  EXPECT_FALSE(Load(R"({"objects": [{"name": "Cart", "children": [{"name": "Wheel"}, {"name": "Wheel",
      "children": [{"name": "Spoke"}]}]}, {"name": "A", "components": [{"type": "Tuned", "target": "Cart/Wheel/Spoke"}]}]})",
                    error));
  // The message quotes the whole path as written, not just the part that could not be found.
  EXPECT_NE(error.find("Cart/Wheel/Spoke"), std::string::npos) << error;
}

// A prefab is read once per engine, and read again once its file has changed.
TEST_F(SceneData, AChangedPrefabFileIsReadAgain) {
  std::string error;
  // The instance's own name replaces the prefab's "Cart", so the objects of each load can be told
  // apart by Find.
  ASSERT_TRUE(Load(R"({"objects": [{"prefab": "prefabs/Cart.json", "name": "Before"}]})", error)) << error;
  EXPECT_FLOAT_EQ(GameObject::Find("Before")->GetComponent<Tuned>()->speed, 2);
  Write("prefabs/Cart.json", R"({"name": "Cart", "components": [{"type": "Tuned", "speed": 30}]})");
  ASSERT_TRUE(Load(R"({"objects": [{"prefab": "prefabs/Cart.json", "name": "After"}]})", error)) << error;
  EXPECT_FLOAT_EQ(GameObject::Find("After")->GetComponent<Tuned>()->speed, 30);
  // The new text has no children, so a Wheel here would mean the earlier tree was still in use.
  EXPECT_EQ(GameObject::Find("After")->transform()->childCount(), 0);
  // The same file again: the instances stay apart.
  ASSERT_TRUE(Load(R"({"objects": [{"prefab": "prefabs/Cart.json", "name": "Again",
      "overrides": [{"path": "", "type": "Tuned", "speed": 5}]}]})",
                   error))
      << error;
  EXPECT_FLOAT_EQ(GameObject::Find("Again")->GetComponent<Tuned>()->speed, 5);
  // The override of 5 belongs to one instance. It must reach neither the kept prefab data nor the
  // instances made from it before.
  EXPECT_FLOAT_EQ(GameObject::Find("After")->GetComponent<Tuned>()->speed, 30);
}

// A prefab taken as an asset (a reference to its file) goes when every scene does, but the engine
// keeps the parsed file: a new asset must still be read again once the file has changed.
TEST_F(SceneData, APrefabAssetMadeAgainSeesItsChangedFile) {
  // The speed of the asset that a new holder of the prefab refers to.
  auto assetSpeed = [this](const std::string& holder) {
    std::string error;
    EXPECT_TRUE(Load(R"({"objects": [{"name": ")" + holder +
                         R"(", "components": [{"type": "Tuned", "partner": {"prefab": "prefabs/Cart.json"}}]}]})",
                     error))
        << error;
    const GameObject* go = GameObject::Find(holder);
    const Tuned* asset = go ? go->GetComponent<Tuned>()->partner.Get() : nullptr;
    // With no holder or no asset the result is -1, a speed no version of the prefab has, so the
    // caller's comparison fails instead of a null pointer being read.
    return asset ? asset->speed : -1.0f;
  };
  EXPECT_FLOAT_EQ(assetSpeed("First"), 2);
  SceneLoader::ClearPrefabAssets();  // as when every scene, the asset scene too, is unloaded
  // The file is unchanged, so the asset is made a second time and must come out the same.
  EXPECT_FLOAT_EQ(assetSpeed("Second"), 2);
  // The asset is dropped before the file changes, so the third holder needs a new one, and that
  // has to come from the new text.
  SceneLoader::ClearPrefabAssets();
  Write("prefabs/Cart.json", R"({"name": "Cart", "components": [{"type": "Tuned", "speed": 30}]})");
  EXPECT_FLOAT_EQ(assetSpeed("Third"), 30);
}

// A scene file is kept parsed for the next load of it, and read again once it has changed.
TEST_F(SceneData, AChangedSceneFileIsReadAgain) {
  // SetUp makes only the prefabs folder, and this test needs real scene files on disk.
  std::filesystem::create_directories(dir_ / "scenes");
  // Goes through LoadScene, which reads the named file, where the fixture's Load is handed its
  // text.
  auto loadFile = [this](const std::string& file) {
    std::string error;
    EXPECT_TRUE(SceneLoader::LoadScene(dir_.string(), file, engine_.sceneManager().GetActiveScene(), error)) << error;
  };
  Write("scenes/A.json", R"({"objects": [{"name": "One"}]})");
  Write("scenes/B.json", R"({"objects": [{"name": "Other"}]})");
  loadFile("scenes/A.json");
  // Loading another scene in between checks that going back to the first one still works.
  loadFile("scenes/B.json");
  loadFile("scenes/A.json");  // from the kept tree
  EXPECT_NE(GameObject::Find("One"), nullptr);
  Write("scenes/A.json", R"({"objects": [{"name": "Changed"}, {"name": "Grown"}]})");
  loadFile("scenes/A.json");
  EXPECT_NE(GameObject::Find("Changed"), nullptr);
  EXPECT_NE(GameObject::Find("Grown"), nullptr);
}

TEST_F(SceneData, AComponentWithATypeFieldIsNamedByComponent) {
  ComponentRegistry::Get().Register<Kind>();
  // Because "component" names the type, "type" is free to be an ordinary field with the value 2.
  // The override below uses the same form and changes it to 3.
  Write("prefabs/Rock.json", R"({"name": "Rock", "components": [{"component": "Kind", "type": 2}]})");
  std::string error;
  ASSERT_TRUE(Load(R"({"objects": [{"name": "A", "components": [{"component": "Kind", "type": 4, "timer": 1.5}]},
      {"prefab": "prefabs/Rock.json", "overrides": [{"path": "", "component": "Kind", "type": 3}]}]})",
                   error))
      << error;
  Kind* a = GameObject::Find("A")->GetComponent<Kind>();
  EXPECT_EQ(a->type, 4);
  EXPECT_FLOAT_EQ(a->timer, 1.5f);
  EXPECT_EQ(GameObject::Find("Rock")->GetComponent<Kind>()->type, 3);

  // Naming the type by "component" does not loosen the check on fields: an unknown key is still
  // refused by name.
  EXPECT_FALSE(Load(R"({"objects": [{"name": "B", "components": [{"component": "Kind", "typo": 1}]}]})", error));
  EXPECT_NE(error.find("typo"), std::string::npos) << error;
}

TEST_F(SceneData, AnOverriddenListKeepsTheOverridesValues) {
  // The prefab's list is empty, so the override has to supply both the length and the values; the
  // result is exactly 2 and 3.
  Write("prefabs/Pad.json", R"({"name": "Pad", "components": [{"type": "Tuned", "weights": []}]})");
  std::string error;
  ASSERT_TRUE(Load(R"({"objects": [{"prefab": "prefabs/Pad.json",
       "overrides": [{"path": "", "type": "Tuned", "weights": [2, 3]}]}]})",
                   error))
      << error;
  EXPECT_EQ(GameObject::Find("Pad")->GetComponent<Tuned>()->weights, (std::vector<float>{2, 3}));
}

TEST_F(SceneData, AGeneratedFileNamesItsScriptAtItsTopOnly) {
  // The key is accepted at the top of a prefab file and of a scene file alike. Further down, on an
  // object, it is refused like any unknown key, with its JSON path.
  Write("prefabs/Made.json", R"({"generatedBy": "make.py", "name": "Made", "components": [{"type": "Tuned"}]})");
  std::string error;
  ASSERT_TRUE(Load(R"({"generatedBy": "make.py", "objects": [{"prefab": "prefabs/Made.json"}]})", error)) << error;
  EXPECT_NE(GameObject::Find("Made"), nullptr);

  EXPECT_FALSE(Load(R"({"objects": [{"name": "A", "generatedBy": "make.py"}]})", error));
  EXPECT_NE(error.find("/objects/0/generatedBy"), std::string::npos) << error;
}

TEST_F(SceneData, InstantiateClonesAndRemapsInternalReferences) {
  std::string error;
  // The partner given in the override is looked up in the scene, outside the prefab, while the
  // prefab's own target stays inside it. The clone below therefore has one reference of each sort.
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Outside", "components": [{"type": "Tuned"}]},
      {"prefab": "prefabs/Cart.json", "name": "Cart",
       "overrides": [{"path": "", "type": "Tuned", "partner": "Outside"}]}]})",
                   error))
      << error;
  GameObject* cart = GameObject::Find("Cart");
  GameObject* outside = GameObject::Find("Outside");

  GameObject* clone = Instantiate(cart, Vector3{0, 5, 0}, Quaternion::identity());
  ASSERT_NE(clone, cart);
  Transform* cloneWheel = clone->transform()->Find("Wheel");
  ASSERT_NE(cloneWheel, nullptr);
  Tuned* ct = clone->GetComponent<Tuned>();
  EXPECT_EQ(ct->target.Get(), cloneWheel) << "inside the clone: points at the clone";
  EXPECT_EQ(ct->partner.Get(), outside->GetComponent<Tuned>()) << "outside: left as it was";
  // The link from child to root is remapped as well: the cloned wheel refers to the clone's Tuned,
  // not to the original cart's.
  EXPECT_EQ(cloneWheel->gameObject()->GetComponent<Tuned>()->partner.Get(), ct);
  // The clone is placed at y = 5 and the wheel sits 0.5 above its parent, giving 5.5.
  EXPECT_NEAR(cloneWheel->position().y, 5.5f, 1e-5f);
}

TEST_F(SceneData, StateDumpListsObjectsWithDeclaredFields) {
  std::string error;
  // Boss is inactive on purpose: an object that is switched off must still be listed in the dump.
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Boss", "active": false, "layer": 3,
       "components": [{"type": "Tuned", "count": 9, "target": "Boss/Child"}],
       "children": [{"name": "Child"}]}]})",
                   error))
      << error;
  std::string dump = DumpState().dump();
  // The expected strings have no space after the colon, so they match only the compact form that
  // dump() gives without an indent.
  for (const char* needle : {"\"Boss\"", "\"Boss/Child\"", "\"Tuned\"", "\"count\":9", "\"layer\":3"})
    EXPECT_NE(dump.find(needle), std::string::npos) << needle << " in " << dump;
}

}  // namespace
}  // namespace engine
