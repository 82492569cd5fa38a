// Records (plain structs listing their own fields) and lists of records in scene files: loaded,
// refused with the JSON path of the fault, cloned by Instantiate and written by the state dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/StateDump.h"

namespace engine {
namespace {

// Three nested levels of data go through scene loading, cloning and dumping: a record of plain
// values, a reference and a list, a record that holds such records, and a component that holds
// both kinds. Each type names its members once in Fields, and the tests check that loader,
// Instantiate and DumpState all see that same set. The fixture feeds JSON text to the loader, and
// the tests then look objects up by name or search the error text. The record name is what error
// messages call the type.
struct Knot {
  static constexpr const char* kRecordName = "Knot";
  float weight = 1;
  Vector3 at;
  Ref<Transform> anchor;
  std::vector<int> tags;
  void Fields(FieldVisitor& v) {
    v("weight", weight);
    v("at", at);
    v("anchor", anchor);
    v("tags", tags);
  }
};

// Puts a record and a list of records inside another record, so paths can run several levels deep,
// as in rope/knots/0/tags/0.
struct Rope {
  static constexpr const char* kRecordName = "Rope";
  Knot head;
  std::vector<Knot> knots;
  void Fields(FieldVisitor& v) {
    v("head", head);
    v("knots", knots);
  }
};

class Knotted : public Component {
  PF_COMPONENT(Knotted)
 public:
  Knot first;
  std::vector<Knot> knots;
  Rope rope;
  void Fields(FieldVisitor& v) override {
    v("first", first);
    v("knots", knots);
    v("rope", rope);
  }
};

class RecordFields : public ::testing::Test {
 protected:
  // The scene text names the component as "Knotted", so the type has to be registered before the
  // first Load.
  void SetUp() override { ComponentRegistry::Get().Register<Knotted>(); }
  // The text is handed over directly; the file name given here is what error messages start with.
  bool Load(const std::string& text, std::string& error) {
    return SceneLoader::LoadSceneFromText(".", "scenes/Records.json", text, engine_.sceneManager().GetActiveScene(),
                                          error);
  }
  Engine engine_;
};

// The list entries leave fields out on purpose: the first sets only its weight, the second only
// its position and anchor, so the second must keep the default weight of 1. Anchors are written as
// paths from a root object.
constexpr const char* kScene = R"({"objects": [
  {"name": "A", "children": [{"name": "Peg"}],
   "components": [{"type": "Knotted",
     "first": {"weight": 2, "at": [1, 2, 3], "anchor": "A/Peg", "tags": [4, 5]},
     "knots": [{"weight": 3}, {"at": [0, 1, 0], "anchor": "A/Peg"}],
     "rope": {"head": {"weight": 7}, "knots": [{"tags": [9]}]}}]}]})";

TEST_F(RecordFields, RecordsAndListsOfRecordsLoadCloneAndDump) {
  std::string error;
  ASSERT_TRUE(Load(kScene, error)) << error;
  GameObject* a = GameObject::Find("A");
  ASSERT_NE(a, nullptr);
  Transform* peg = a->transform()->Find("Peg");
  const Knotted* k = a->GetComponent<Knotted>();
  EXPECT_FLOAT_EQ(k->first.weight, 2);
  EXPECT_EQ(k->first.at, Vector3(1, 2, 3));
  EXPECT_EQ(k->first.anchor.Get(), peg);
  EXPECT_EQ(k->first.tags, (std::vector<int>{4, 5}));
  ASSERT_EQ(k->knots.size(), 2u);
  EXPECT_FLOAT_EQ(k->knots[0].weight, 3);
  EXPECT_FLOAT_EQ(k->knots[1].weight, 1) << "a field left out keeps its default";
  EXPECT_EQ(k->knots[1].anchor.Get(), peg);
  EXPECT_FLOAT_EQ(k->rope.head.weight, 7);
  ASSERT_EQ(k->rope.knots.size(), 1u);
  EXPECT_EQ(k->rope.knots[0].tags, (std::vector<int>{9}));

  // A clone copies every record and points references inside them into the clone.
  GameObject* copy = Instantiate(a);
  const Knotted* c = copy->GetComponent<Knotted>();
  ASSERT_EQ(c->knots.size(), 2u);
  EXPECT_EQ(c->knots[1].at, Vector3(0, 1, 0));
  // Both pegs have the same name, so only comparing pointers shows that the reference moved to the
  // clone's own child.
  EXPECT_EQ(c->knots[1].anchor.Get(), copy->transform()->Find("Peg"));
  EXPECT_EQ(c->first.tags, (std::vector<int>{4, 5}));
  EXPECT_FLOAT_EQ(c->rope.head.weight, 7);

  const auto dump = DumpState();
  // Points into dump, which therefore has to outlive it.
  const nlohmann::ordered_json* fields = nullptr;
  for (const auto& o : dump["objects"])
    if (o["name"] == "A") fields = &o["components"][0]["fields"];
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ((*fields)["first"]["weight"], 2.0);
  // A reference is dumped as a path from the root, the same form the scene file uses.
  EXPECT_EQ((*fields)["first"]["anchor"], "A/Peg");
  EXPECT_EQ((*fields)["knots"].size(), 2u);
  EXPECT_EQ((*fields)["knots"][1]["at"][1], 1.0);
  EXPECT_EQ((*fields)["rope"]["knots"][0]["tags"][0], 9);
}

TEST_F(RecordFields, BadRecordsAreRefusedWithTheirJsonPath) {
  struct Case {
    const char* what;
    const char* fields;
    const char* path;
    const char* reason;
  };
  // Each path ends at the innermost value at fault, with list indexes from zero: in [{}, 3] the
  // bad entry is knots/1, and a bad tag is reached through every list above it. Only a value that
  // should have been a list is reported at the list itself.
  const Case cases[] = {
      {"record not an object", R"("first": [1, 2])", "/objects/0/components/0/first", "expected an object (a Knot"},
      {"list entry not an object", R"("knots": [{}, 3])", "/objects/0/components/0/knots/1", "a Knot record"},
      {"list not a list", R"("knots": {"weight": 1})", "/objects/0/components/0/knots", "expected a list"},
      {"wrong type inside", R"("knots": [{"weight": "heavy"}])", "/objects/0/components/0/knots/0/weight",
       "wrong value type"},
      {"unknown field inside", R"("first": {"wieght": 1})", "/objects/0/components/0/first/wieght",
       "unknown field \"wieght\" for record Knot"},
      {"nested record", R"("rope": {"knots": [{"tags": ["x"]}]})", "/objects/0/components/0/rope/knots/0/tags/0",
       "wrong value type"},
      {"missing reference inside", R"("knots": [{"anchor": "Nowhere"}])", "/objects/0/components/0/knots/0/anchor",
       "Nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    // The fragment follows the comma after the component's type; the closing text then ends the
    // component, its list, the object, the object list and the scene.
    const std::string text =
        std::string(R"({"objects": [{"name": "A", "components": [{"type": "Knotted", )") + c.fields + "}]}]}";
    EXPECT_FALSE(Load(text, error));
    // The colon after the path makes the match exact: an error at knots/1 would not pass for one
    // expected at knots.
    EXPECT_NE(error.find(std::string("scenes/Records.json: ") + c.path + ":"), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    // All cases share one engine, so an object left behind by one would also spoil the check in
    // the next.
    EXPECT_EQ(GameObject::Find("A"), nullptr) << "nothing half-built";
  }
}

}  // namespace
}  // namespace engine
