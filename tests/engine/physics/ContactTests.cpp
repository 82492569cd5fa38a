// Trigger and collision enter/exit: once per collider pair, both sides and the body's object
// hear them, the layer matrix silences pairs, a trigger ignores its own hierarchy's bodies,
// handlers may destroy and create objects; another engine keeps its own gravity and layers.
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "engine/physics/Collision.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/engine/physics/PhysicsScenes.h"

namespace engine::testing {
namespace {

struct Journal {
  std::vector<std::string> lines;
  int Count(const std::string& s) const {
    int n = 0;
    for (const auto& l : lines) n += l == s;
    return n;
  }
};

class Listener : public Component {
  PF_COMPONENT(Listener)
 public:
  Journal* journal = nullptr;
  void OnTriggerEnter(Collider* other) override { Log("TriggerEnter", other); }
  void OnTriggerExit(Collider* other) override { Log("TriggerExit", other); }
  void OnCollisionEnter(const Collision& c) override {
    Log("CollisionEnter", c.collider);
    lastCollision = c;
  }
  void OnCollisionExit(const Collision& c) override { Log("CollisionExit", c.collider); }
  Collision lastCollision;

 private:
  void Log(const char* what, Collider* other) {
    journal->lines.push_back(gameObject()->name + "." + what + ":" + other->gameObject()->name);
  }
};

Listener* Listen(GameObject* go, Journal& j) {
  auto* l = go->AddComponent<Listener>();
  l->journal = &j;
  return l;
}

TEST_F(PhysicsTest, FinishVolumeReportsEnterOncePerColliderAndExitOnLeaving) {
  Journal j;
  // A body of two colliders (its own and a child's) drifts down through the volume at 1 m/s.
  Physics::gravity() = {0, 0, 0};
  LoadPhysicsScene("physics/FinishVolume.json");
  GameObject* finish = GameObject::Find("Finish");
  Listen(finish, j);
  GameObject* limb = GameObject::Find("Limb");
  GameObject* hand = GameObject::Find("Hand");
  limb->GetComponent<Rigidbody>()->SetVelocity({0, -1, 0});
  Listen(limb, j);
  Listen(hand, j);
  Steps(50);  // at y = 0: inside
  EXPECT_EQ(j.Count("Finish.TriggerEnter:Limb"), 1);
  EXPECT_EQ(j.Count("Finish.TriggerEnter:Hand"), 1);
  // The hand's collider belongs to the limb's body: both objects hear the hand's contact.
  EXPECT_EQ(j.Count("Hand.TriggerEnter:Finish"), 1);
  EXPECT_EQ(j.Count("Limb.TriggerEnter:Finish"), 2);
  EXPECT_EQ(j.Count("Finish.TriggerExit:Limb"), 0);
  Steps(100);
  EXPECT_EQ(j.Count("Finish.TriggerEnter:Limb"), 1);
  EXPECT_EQ(j.Count("Finish.TriggerExit:Limb"), 1);
  EXPECT_EQ(j.Count("Finish.TriggerExit:Hand"), 1);
  // It passed through: a trigger pushes nothing.
  EXPECT_LT(limb->transform()->position().y, -1.0f);
}

TEST_F(PhysicsTest, AnEngineOnAnotherThreadHasItsOwnGravityLayersAndPhysicsSystem) {
  Physics::gravity() = {0, 0, 0};
  Physics::IgnoreLayerCollision(9, 10);
  PhysicsSystem* mine = PhysicsSystem::current();
  ASSERT_EQ(mine, &host_->physics());
  Vector3 gravity;
  bool ignored = true, ownSystem = false;
  std::thread([&] {
    StandardEngine other(StandardEngine::kPhysics);
    gravity = Physics::gravity();
    ignored = Physics::GetIgnoreLayerCollision(9, 10);
    ownSystem = PhysicsSystem::current() == &other.physics();
  }).join();
  EXPECT_EQ(gravity, Vector3(0, -9.81f, 0));
  EXPECT_FALSE(ignored);
  EXPECT_TRUE(ownSystem);
  EXPECT_EQ(PhysicsSystem::current(), mine);
  EXPECT_EQ(Physics::gravity(), Vector3::zero());
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 10));
}

TEST_F(PhysicsTest, LayerExcludedByTheMatrixReportsNothing) {
  Physics::IgnoreLayerCollision(9, 10);
  Journal j;
  std::vector<GameObject*> roots = LoadPhysicsScene("physics/ExcludedLayer.json");  // Excluded on 9, Volume on 10
  Listen(GameObject::Find("Volume"), j);
  Rigidbody* excluded = GameObject::Find("Excluded")->GetComponent<Rigidbody>();
  Rigidbody* seen = GameObject::Find("Seen")->GetComponent<Rigidbody>();
  Steps(100);
  EXPECT_EQ(j.Count("Volume.TriggerEnter:Excluded"), 0);
  EXPECT_EQ(j.Count("Volume.TriggerEnter:Seen"), 1);
  // The matrix also keeps the bodies apart.
  GameObject* floor = roots.back();  // inactive until now, on layer 10
  ASSERT_EQ(floor->name, "Floor");
  floor->SetActive(true);
  excluded->SetPosition({0, -3, 0});
  excluded->SetVelocity({0, 0, 0});
  seen->SetPosition({1, -3, 0});
  seen->SetVelocity({0, 0, 0});
  Steps(100);
  EXPECT_LT(excluded->position().y, -6.0f);
  EXPECT_NEAR(seen->position().y, -4.35f, 0.05f);
}

TEST_F(PhysicsTest, KinematicAndStaticBodiesMeetTriggers) {
  Journal j;
  // A kinematic body moved into a static trigger, and a kinematic trigger moved over a static box.
  GameObject* zone = StaticBox("Zone", {5, 0, 0}, {1, 1, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Listen(zone, j);
  Rigidbody* mover = DynamicBox("Mover", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  mover->SetIsKinematic(true);
  GameObject* crate = StaticBox("Crate", {0, 0, 5}, {1, 1, 1});
  Listen(crate, j);
  Rigidbody* sensor = DynamicBox("Sensor", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
  sensor->GetComponent<BoxCollider>()->SetIsTrigger(true);
  sensor->SetIsKinematic(true);
  Steps(1);
  for (int i = 1; i <= 50; ++i) {
    mover->MovePosition({0.1f * static_cast<float>(i), 0, 0});
    sensor->MovePosition({0, 0, 0.1f * static_cast<float>(i)});
    Steps(1);
  }
  EXPECT_EQ(j.Count("Zone.TriggerEnter:Mover"), 1);
  EXPECT_EQ(j.Count("Crate.TriggerEnter:Sensor"), 1);
  EXPECT_NEAR(mover->position().x, 5.0f, 1e-4f);
}

// A rider's trigger around its own limbs: a body under the same root never touches it (the two
// overlap all ride long), while a body from elsewhere does.
TEST_F(PhysicsTest, ATriggerDoesNotMeetBodiesOfItsOwnHierarchy) {
  Physics::gravity() = {0, 0, 0};
  Journal j;
  GameObject* vehicle = Make("Vehicle", {0, 0, 0});
  AddBody(vehicle);
  GameObject* rider = Make("Rider", {0, 0, 0}, vehicle->transform());
  AddBox(rider, {2, 2, 2})->SetIsTrigger(true);
  Listen(rider, j);
  GameObject* limb = Make("Limb", {0, 0.2f, 0}, rider->transform());
  AddBody(limb);
  AddBox(limb, {0.3f, 0.3f, 0.3f});
  Listen(limb, j);
  Rigidbody* stranger = DynamicBox("Stranger", {4, 0, 0.6f}, {0.3f, 0.3f, 0.3f});  // past the limb
  stranger->SetVelocity({-5, 0, 0});
  Steps(100);  // through the trigger and out beyond it
  EXPECT_EQ(j.Count("Rider.TriggerEnter:Limb"), 0);
  EXPECT_EQ(j.Count("Limb.TriggerEnter:Rider"), 0);
  EXPECT_EQ(j.Count("Rider.TriggerEnter:Stranger"), 1);
  EXPECT_EQ(j.Count("Rider.TriggerExit:Stranger"), 1);
}

// Notes the step of every trigger enter and exit it hears.
class StepRecorder : public Component {
  PF_COMPONENT(StepRecorder)
 public:
  const int* step = nullptr;
  std::vector<int> enters, exits;
  void OnTriggerEnter(Collider*) override { enters.push_back(*step); }
  void OnTriggerExit(Collider*) override { exits.push_back(*step); }
};

TEST_F(PhysicsTest, TriggerTouchBeginsAtZeroGapAndLastsThroughDeepOverlap) {
  // A kinematic shape moved 0.07 m a step straight through a 2 m trigger box (faces at x = 4 and
  // x = 6), on the way wholly inside it. Enter at the first step with a gap <= 0, exit at the
  // first with a gap beyond the stay distance (0.01), nothing in between. The steps are chosen
  // so that no gap falls within 0.01 of either threshold.
  struct Case {
    const char* shape;
    int capsuleAxis;
    float halfLength;  // along x
  };
  const Case cases[] = {
      {"box", 0, 0.25f}, {"sphere", 0, 0.25f}, {"capsule", 0, 0.45f}, {"capsule", 1, 0.2f}, {"capsule", 2, 0.2f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shape) + " " + std::to_string(c.capsuleAxis));
    TearDown();
    SetUp();
    GameObject* zone = StaticBox("Zone", {5, 0, 0}, {2, 2, 2});
    zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
    GameObject* mover = Make("Mover", {0, 0, 0});
    if (std::string(c.shape) == "box") {
      AddBox(mover, {0.5f, 0.5f, 0.5f});
    } else if (std::string(c.shape) == "sphere") {
      mover->AddComponent<SphereCollider>()->SetRadius(0.25f);
    } else {
      auto* cap = mover->AddComponent<CapsuleCollider>();
      cap->SetDirection(c.capsuleAxis);
      cap->SetRadius(0.2f);
      cap->SetHeight(0.9f);
    }
    Rigidbody* rb = AddBody(mover);
    rb->SetIsKinematic(true);
    int step = 0;
    auto* rec = zone->AddComponent<StepRecorder>();
    rec->step = &step;
    Steps(1);
    int expectEnter = -1, expectExit = -1;
    for (step = 1; step <= 120; ++step) {
      const float x = 0.07f * static_cast<float>(step);
      const float gap = std::max(4.0f - (x + c.halfLength), (x - c.halfLength) - 6.0f);
      if (expectEnter < 0 && gap <= 0.0f) expectEnter = step;
      if (expectEnter >= 0 && expectExit < 0 && gap > 0.01f) expectExit = step;
      rb->MovePosition({x, 0, 0});
      Steps(1);
    }
    EXPECT_EQ(rec->enters, std::vector<int>{expectEnter});
    EXPECT_EQ(rec->exits, std::vector<int>{expectExit});
  }
}

TEST_F(PhysicsTest, StaticMovedByCodeMeetsBodiesAtItsNewPlace) {
  // The step leaves static bounds alone: moving a static must bring them along, or the box
  // below would fall through the ground moved under it, and the zone would never be entered.
  Journal j;
  GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {4, 1, 4});
  GameObject* zone = StaticBox("Zone", {0, 0, 20}, {1, 1, 1});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Listen(zone, j);
  Rigidbody* box = DynamicBox("Box", {10, 2, 0}, {1, 1, 1});
  Rigidbody* still = DynamicBox("Still", {-10, 0, 0}, {0.5f, 0.5f, 0.5f});
  still->SetIsKinematic(true);
  Steps(5);
  ground->transform()->SetPosition({10, -0.5f, 0});
  zone->transform()->SetPosition({-10, 0, 0});
  Steps(100);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  EXPECT_EQ(j.Count("Zone.TriggerEnter:Still"), 1);
}

TEST_F(PhysicsTest, CollisionEnterCarriesTheOtherSideAndExitFollowsSeparation) {
  Journal j;
  GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
  Listen(ground, j);
  GameObject* car = Make("Car", {0, 1, 0});
  GameObject* bumper = Make("Bumper", {0, 1, 0}, car->transform());
  AddBox(bumper, {1, 0.5f, 1});
  Rigidbody* rb = AddBody(car, 5);
  Listener* carEars = Listen(car, j);
  Steps(60);
  EXPECT_EQ(j.Count("Car.CollisionEnter:Ground"), 1);
  EXPECT_EQ(j.Count("Ground.CollisionEnter:Bumper"), 1);
  const Collision& c = carEars->lastCollision;
  EXPECT_EQ(c.gameObject, ground);
  EXPECT_EQ(c.rigidbody, nullptr);
  EXPECT_EQ(c.thisCollider, bumper->GetComponent<BoxCollider>());
  EXPECT_NEAR(c.contact.normal.y, 1.0f, 0.01f);  // points at the car
  EXPECT_LT(c.relativeVelocity.y, -1.0f);        // it was falling onto the ground
  EXPECT_NEAR(c.contact.point.y, 0.0f, 0.1f);
  Steps(60);  // resting contact does not flicker
  EXPECT_EQ(j.Count("Car.CollisionEnter:Ground"), 1);
  EXPECT_EQ(j.Count("Car.CollisionExit:Ground"), 0);
  rb->SetVelocity({0, 8, 0});
  Steps(10);
  EXPECT_EQ(j.Count("Car.CollisionExit:Ground"), 1);
  // Other side's view names the body's object.
  rb->SetVelocity({0, 0, 0});
  Steps(120);
  EXPECT_EQ(j.Count("Car.CollisionEnter:Ground"), 2);
}

// Destroys whatever enters and spawns a new body each time.
class Shredder : public Component {
  PF_COMPONENT(Shredder)
 public:
  int spawned = 0;
  void OnTriggerEnter(Collider* other) override {
    GameObject::Destroy(other->bodyObject());
    GameObject* fresh = GameObject::Create("Spawn" + std::to_string(spawned++));
    fresh->transform()->SetPosition({0, 20, 0});
    fresh->AddComponent<BoxCollider>();
    fresh->AddComponent<Rigidbody>();
  }
};

TEST_F(PhysicsTest, HandlersMayDestroyAndCreateObjects) {
  GameObject* pit = StaticBox("Pit", {0, 0, 0}, {20, 1, 20});
  pit->GetComponent<BoxCollider>()->SetIsTrigger(true);
  auto* shredder = pit->AddComponent<Shredder>();
  for (int i = 0; i < 5; ++i)
    DynamicBox("Drop" + std::to_string(i), {static_cast<float>(i) * 2 - 4, 1.5f, 0}, {0.5f, 0.5f, 0.5f});
  Steps(40);
  EXPECT_EQ(shredder->spawned, 5);
  EXPECT_EQ(GameObject::Find("Drop0"), nullptr);
  EXPECT_EQ(physics().bodyCount(), 5);  // the spawned bodies joined the world
  Steps(120);                           // the spawns fall in from 20 m too (about 100 steps) and are replaced in turn
  EXPECT_EQ(shredder->spawned, 10);
  EXPECT_EQ(physics().bodyCount(), 5);
}

TEST_F(PhysicsTest, InactiveObjectsLeaveTheWorldAndComeBack) {
  GameObject* ground = StaticBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
  Rigidbody* box = DynamicBox("Box", {0, 2, 0}, {1, 1, 1});
  Steps(100);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
  ground->SetActive(false);
  Steps(25);
  EXPECT_LT(box->position().y, 0.0f);
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.0f));
  box->gameObject()->SetActive(false);
  const float frozen = box->transform()->position().y;
  Steps(10);
  EXPECT_FLOAT_EQ(box->transform()->position().y, frozen);
  ground->SetActive(true);
  box->gameObject()->SetActive(true);
  box->SetPosition({0, 2, 0});
  box->SetVelocity({0, 0, 0});
  Steps(100);
  EXPECT_NEAR(box->position().y, 0.5f, 0.02f);
}

}  // namespace
}  // namespace engine::testing
