// Raycast, Linecast and OverlapSphere against a small fixture.
#include <algorithm>

#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsScenes.h"

namespace engine::testing {
namespace {

// Runs ray, line and sphere queries against one loaded scene and checks which collider, object and
// body they report. Before each test, SetUp loads the scene, looks its objects up by name and runs
// one physics step; the tests then compare query results with those pointers. The objects belong
// to the scene, so the fixture keeps plain pointers and frees nothing. Expected numbers come from
// the scene's geometry, such as ground at y 0 and a wall face at x 4.5, so moving an object there
// means updating them here.
class QueryTest : public PhysicsTest {
 protected:
  void SetUp() override {
    PhysicsTest::SetUp();
    // Ground, a wall, a kinematic ball, a trigger, and a kinematic "Cart" body whose collider is on
    // a child "Deck" on layer 11.
    LoadPhysicsScene("physics/Queries.json");
    ground = GameObject::Find("Ground");
    wall = GameObject::Find("Wall");
    trigger = GameObject::Find("Trigger");
    // The scene must contain a Ball and a Cart, because the result of Find is used at once without
    // a null check.
    ballBody = GameObject::Find("Ball")->GetComponent<Rigidbody>();
    cartBody = GameObject::Find("Cart")->GetComponent<Rigidbody>();
    Steps(1);
  }
  GameObject *ground, *wall, *trigger;
  Rigidbody *ballBody, *cartBody;
};

TEST_F(QueryTest, RaycastReportsPointNormalDistanceColliderAndBody) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject(), ground);  // straight through the trigger
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 10.0f, 1e-4f);
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 9.0f));  // too short

  ASSERT_TRUE(Physics::Raycast({-3, 10, 0}, {0, -2, 0}, hit));  // direction need not be unit
  EXPECT_EQ(hit.rigidbody, ballBody);
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  EXPECT_EQ(hit.transform(), ballBody->transform());

  ASSERT_TRUE(Physics::Raycast({0, 5.5f, 5}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject()->name, "Deck");
  EXPECT_EQ(hit.rigidbody, cartBody);
  // The hit names the object that holds the collider, here the child, while the body comes from
  // its parent.
  EXPECT_EQ(hit.gameObject()->name, "Deck");
  // The compound child's own layer is what the mask sees.
  ASSERT_TRUE(Physics::Raycast({0, 5.5f, 5}, {0, -1, 0}, hit, Physics::Infinity, ~(1 << 11)));
  EXPECT_EQ(hit.collider->gameObject(), ground);
}

TEST_F(QueryTest, UnlimitedRayFromFarAwayKeepsItsPrecision) {
  RaycastHit hit;
  // At height 1.5 the ray passes over the ball, whose top is at y 1, so the wall is the first hit:
  // from -500 to its face at 4.5 is 504.5.
  ASSERT_TRUE(Physics::Raycast({-500, 1.5f, 0}, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject(), wall);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.distance, 504.5f, 1e-2f);
  EXPECT_FALSE(Physics::Raycast({-500, 1.5f, 0}, {-1, 0, 0}, hit));
}

TEST_F(QueryTest, RayStartingInsideAColliderIgnoresIt) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({5, 0.5f, 0}, {-1, 0, 0}, hit));  // from inside the wall
  EXPECT_EQ(hit.collider->gameObject()->name, "Ball");
  EXPECT_NEAR(hit.point.x, -2.5f, 1e-3f);
  ASSERT_TRUE(Physics::Raycast({-3, 0.5f, 0}, {1, 0, 0}, hit));  // from inside the ball
  EXPECT_EQ(hit.collider->gameObject(), wall);
}

TEST_F(QueryTest, LinecastReportsTheFirstHitAndItsNormal) {
  RaycastHit hit;
  ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {10, 1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject(), wall);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-3f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  // Ends at x 4.4, just short of the wall face at 4.5.
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {4.4f, 1, 0}));
  EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {10, 1, 0}, ~wall->layer & ~1));  // masked out
  EXPECT_FALSE(Physics::Linecast({1, 1, 1}, {1, 1, 1}));                      // empty segment
}

TEST_F(QueryTest, OverlapSphereReturnsEveryColliderTouchedTriggersIncluded) {
  // Sorting by name keeps the comparisons independent of the order in which the query returns
  // colliders.
  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> n;
    for (Collider* c : cs) n.push_back(c->gameObject()->name);
    std::sort(n.begin(), n.end());
    return n;
  };
  EXPECT_EQ(names(Physics::OverlapSphere({0, 1, 0}, 1.2f)), (std::vector<std::string>{"Ground", "Trigger"}));
  // The sphere spans x from -2.6 and y from 0, so it reaches past the ball's edge at x -2.5 and
  // just touches the ground.
  EXPECT_EQ(names(Physics::OverlapSphere({-2, 0.6f, 0}, 0.6f)), (std::vector<std::string>{"Ball", "Ground"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 5, 5}, 0.5f)), (std::vector<std::string>{"Deck"}));
  EXPECT_TRUE(Physics::OverlapSphere({0, 5, 5}, 0.5f, ~(1 << 11)).empty());
  EXPECT_TRUE(Physics::OverlapSphere({0, 30, 0}, 1.0f).empty());
  std::vector<Collider*> out;
  // The return value is the number of colliders found: Ground, Wall, Ball, Trigger and Deck.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 100.0f, out), 5);
}

TEST_F(QueryTest, NewCollidersAreQueryableAtOnceAndRemovedOnesGoAtOnce) {
  // No step runs between creating the post, disabling its collider and the two queries, so both
  // changes must show up without one.
  GameObject* post = StaticBox("Post", {0, 1, -3}, {0.5f, 2, 0.5f});
  EXPECT_TRUE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 10.0f));
  post->GetComponent<BoxCollider>()->SetEnabled(false);
  EXPECT_FALSE(Physics::Raycast({0, 1, -10}, {0, 0, 1}, 10.0f));
}

}  // namespace
}  // namespace engine::testing
