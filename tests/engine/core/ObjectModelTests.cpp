// The object model: hierarchy and poses, component steps, liveness, activation, lookups, events
// and routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// Frame time in seconds. The waits below are counted in it: 0.1 s takes five frames.
constexpr float kDt = 0.02f;

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

// One list shared by every test in the process, so the fixture empties it before each test. A
// function-local static is built on first use, whatever the order of other statics.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Writes each step it receives to the journal. The tag is read at the moment of the call: on an
// active object Awake and OnEnable run inside AddComponent, before a caller can change the tag, so
// those two appear under "s".
class Steps : public Component {
  PF_COMPONENT(Steps)
 public:
  std::string tag = "s";
  void Awake() override { Journal().push_back(tag + ".Awake"); }
  void OnEnable() override { Journal().push_back(tag + ".OnEnable"); }
  void Start() override { Journal().push_back(tag + ".Start"); }
  void Update() override { Journal().push_back(tag + ".Update"); }
  void LateUpdate() override { Journal().push_back(tag + ".LateUpdate"); }
  void OnDisable() override { Journal().push_back(tag + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(tag + ".OnDestroy"); }
};

// Each test gets its own engine, so objects and the frame count never carry over; only the journal
// is shared and needs clearing.
class ObjectModel : public ::testing::Test {
 protected:
  void SetUp() override { Journal().clear(); }
  Engine engine_;
};

TEST_F(ObjectModel, SetParentKeepsTheWorldPose) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetPosition({1, 2, 3});
  parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetPosition({4, 0, 0});
  child->transform()->SetRotation(Quaternion::Euler(10, 20, 30));

  child->transform()->SetParent(parent->transform());
  // Keeping the world pose means solving for the local one. The offset from the parent is (4,0,0)
  // - (1,2,3) = (3,-2,-3); turned back by 90° about y it is (3,-2,3), and halved by the parent's
  // scale it is (1.5,-1,1.5).
  ExpectNear(child->transform()->position(), {4, 0, 0});
  Vector3 e = child->transform()->rotation().eulerAngles();
  ExpectNear(e, {10, 20, 30}, 1e-2f);
  // Local coordinates follow from the parent: +90° about y maps local +x to world -z, +z to +x.
  ExpectNear(child->transform()->localPosition(), {1.5f, -1, 1.5f});

  // Without keeping the world pose the local pose stays as it was.
  GameObject* other = GameObject::Create("Other");
  other->transform()->SetLocalPosition({1, 0, 0});
  other->transform()->SetParent(parent->transform(), false);
  // The local pose goes through the parent in the order scale, rotate, move: (1,0,0) becomes
  // (2,0,0), then (0,0,-2), then (1,2,1).
  ExpectNear(other->transform()->position(), {1, 2, 1});
}

// A world pose read once is kept: every later change above or at the transform must still show.
TEST_F(ObjectModel, AKeptWorldPoseFollowsEveryChangeAboveIt) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root->transform());
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  mid->transform()->SetLocalPosition({1, 0, 0});
  leaf->transform()->SetLocalPosition({0, 1, 0});
  Transform* t = leaf->transform();
  // This first read matters: it gives the leaf a world pose to keep, which the changes below must
  // then invalidate. Without it the later reads would prove nothing about stale values.
  ExpectNear(t->position(), {1, 1, 0});

  root->transform()->SetPosition({0, 0, 5});
  ExpectNear(t->position(), {1, 1, 5});
  root->transform()->SetRotation(Quaternion::Euler(0, 0, 90));  // local +x becomes world +y
  // The leaf's offset from the root is (1,1,0); a quarter turn about z makes it (-1,1,0), and the
  // root's position adds 5 in z.
  ExpectNear(t->position(), {-1, 1, 5});
  ExpectNear(t->up(), {-1, 0, 0});
  // Sets the middle object's world pose outright, so the root's quarter turn no longer shows in
  // the leaf: (3,3,3) plus its local (0,1,0) gives (3,4,3).
  mid->transform()->SetWorldPoseFromPhysics({3, 3, 3}, Quaternion::identity());
  ExpectNear(t->position(), {3, 4, 3});
  ExpectNear(t->up(), {0, 1, 0});
  mid->transform()->SetLocalScale({2, 2, 2});
  // Scale on the middle object stretches the leaf's local offset from 1 to 2 but does not move the
  // middle object itself.
  ExpectNear(t->position(), {3, 5, 3});

  // Taken out from under its parent (a destroyed object) and given a new one.
  leaf->transform()->SetParent(nullptr, false);
  // With no parent and the local pose kept, local and world coordinates are the same.
  ExpectNear(t->position(), {0, 1, 0});
  leaf->transform()->SetParent(root->transform(), false);
  ExpectNear(t->position(), root->transform()->TransformPoint({0, 1, 0}));
}

TEST_F(ObjectModel, PointConversionsRoundTripAndRotateIsLocal) {
  GameObject* go = GameObject::Create("A");
  Transform* t = go->transform();
  t->SetPosition({5, -1, 2});
  t->SetRotation(Quaternion::Euler(30, 45, 60));
  t->SetLocalScale({1, 3, 0.5f});
  Vector3 p{0.3f, -7, 11};
  // The uneven scale makes the order of operations count: the inverse has to undo the move, then
  // the rotation, then the scale. The looser tolerance allows for rounding across both
  // conversions.
  ExpectNear(t->InverseTransformPoint(t->TransformPoint(p)), p, 1e-3f);

  GameObject* b = GameObject::Create("B");
  b->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
  b->transform()->Rotate({90, 0, 0});  // about its own x axis, which points along world -z
  // After the 90° yaw, forward is world +x. Pitching about the object's own x axis tips it down to
  // -y, whereas a turn about world x would have left it at +x.
  ExpectNear(b->transform()->forward(), {0, -1, 0});

  GameObject* c = GameObject::Create("C");
  // The target lies straight behind, so this is a half turn; checking up as well rules out a
  // result that faces the right way but is upside down.
  c->transform()->LookAt(Vector3{0, 0, -10});
  ExpectNear(c->transform()->forward(), {0, 0, -1});
  ExpectNear(c->transform()->up(), {0, 1, 0});
}

TEST_F(ObjectModel, StepsRunInOrderAndOncePerFrame) {
  GameObject* go = GameObject::Create("A");
  go->AddComponent<Steps>();
  // On an active object AddComponent itself runs Awake and OnEnable; Start waits for the first
  // frame, where it comes before that frame's Update.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"s.Awake", "s.OnEnable"}));
  engine_.RunFrames(2, kDt);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.LateUpdate",
                                                 "s.Update", "s.LateUpdate"}));
}

class OnlyUpdate : public Component {
  PF_COMPONENT(OnlyUpdate)
 public:
  std::string tag = "u";
  void Update() override { Journal().push_back(tag + ".Update"); }
};

class OnlyLate : public Component {
  PF_COMPONENT(OnlyLate)
 public:
  std::string tag = "l";
  void LateUpdate() override { Journal().push_back(tag + ".LateUpdate"); }
};

// Components without a step leave the frame loop's lists for it; the rest keep their order
// through removals and additions.
TEST_F(ObjectModel, StepsKeepTheirOrderAsComponentsComeAndGo) {
  // The tags are set after Awake and OnEnable have already run; the journal is cleared before the
  // comparison, so those early entries do not matter.
  GameObject::Create("A")->AddComponent<Steps>()->tag = "a";
  GameObject::Create("B")->AddComponent<OnlyLate>()->tag = "b";
  GameObject* c = GameObject::Create("C");
  c->AddComponent<Steps>()->tag = "c";
  GameObject::Create("D")->AddComponent<OnlyUpdate>()->tag = "d";
  // Warm-up frames whose entries are thrown away: they use up Start, leaving only the recurring
  // steps to compare in the third frame.
  engine_.RunFrames(2, kDt);
  Journal().clear();
  engine_.RunFrames(1, kDt);
  // All updates come before any late update, and within each step the order is that of creation. B
  // has no Update and D no LateUpdate, so each is missing from one half.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Update", "c.Update", "d.Update", "a.LateUpdate", "b.LateUpdate",
                                                 "c.LateUpdate"}));

  GameObject::Destroy(c);
  // Created while C still awaits its deferred removal. E must come after D in the frame order
  // rather than take C's old place.
  GameObject::Create("E")->AddComponent<Steps>()->tag = "e";
  engine_.RunFrames(2, kDt);
  Journal().clear();
  engine_.RunFrames(1, kDt);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Update", "d.Update", "e.Update", "a.LateUpdate", "b.LateUpdate",
                                                 "e.LateUpdate"}));
}

TEST_F(ObjectModel, AnInactiveObjectGetsItsCreationStepsWhenFirstActivated) {
  GameObject* parent = GameObject::Create("Screen");
  // Only the parent is switched off. The child created below counts as inactive through it, which
  // holds back its creation steps.
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Manager", parent->transform());
  child->AddComponent<Steps>()->tag = "m";
  engine_.RunFrames(1, kDt);
  EXPECT_TRUE(Journal().empty());

  parent->SetActive(true);
  // The steps run inside SetActive, without waiting for a frame. They carry the tag "m" because,
  // being held back, they happen after it was set.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"m.Awake", "m.OnEnable"}));
  engine_.RunFrames(1, kDt);
  EXPECT_EQ(Journal().back(), "m.LateUpdate");

  Journal().clear();
  parent->SetActive(false);
  engine_.RunFrames(1, kDt);
  // OnDisable is logged once, and the frame that follows adds no Update or LateUpdate.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"m.OnDisable"}));
}

TEST_F(ObjectModel, DestroyIsDeferredAndRefsSeeItGone) {
  GameObject* go = GameObject::Create("Doomed");
  Steps* s = go->AddComponent<Steps>();
  Ref<Steps> ref(s);
  Ref<GameObject> goRef(go);
  engine_.RunFrames(1, kDt);
  Journal().clear();

  GameObject::Destroy(go);
  EXPECT_TRUE(ref);  // still there for the rest of the frame
  EXPECT_EQ(ref->gameObject(), go);
  EXPECT_EQ(GameObject::Find("Doomed"), nullptr);  // but no longer found by name
  engine_.RunFrames(1, kDt);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(GameObject::Find("Doomed"), nullptr);
  // The object is removed during the frame after Destroy, and OnDestroy is the last thing its
  // component hears.
  EXPECT_EQ(Journal().back(), "s.OnDestroy");

  // A new object in the freed slot is not mistaken for the old one.
  GameObject* fresh = GameObject::Create("Fresh");
  EXPECT_FALSE(goRef);
  EXPECT_NE(goRef.Get(), fresh);
}

TEST_F(ObjectModel, ComponentLookupsHonourInactiveObjects) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root->transform());
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  Steps* s = leaf->AddComponent<Steps>();
  EXPECT_EQ(root->GetComponentInChildren<Steps>(), s);
  // The upward search starts at the object itself, so the leaf finds its own component.
  // GetComponent looks at one object only, hence the null for the root.
  EXPECT_EQ(leaf->GetComponentInParent<Steps>(), s);
  EXPECT_EQ(root->GetComponent<Steps>(), nullptr);

  mid->SetActive(false);
  // The leaf itself is still switched on; it is skipped because an ancestor is off. Passing true
  // includes such objects.
  EXPECT_EQ(root->GetComponentInChildren<Steps>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Steps>(true), s);
  EXPECT_EQ(GameObject::Find("Leaf"), nullptr);  // Find sees active objects only
  // A path lookup through the transform is relative to the root and ignores whether objects are
  // active, unlike GameObject::Find.
  EXPECT_EQ(root->transform()->Find("Mid/Leaf"), leaf->transform());
}

class Listener : public Component {
  PF_COMPONENT(Listener)
 public:
  int heard = 0;
  void Hear() { ++heard; }
};

TEST_F(ObjectModel, EventsCallInOrderAndSkipDestroyedOwners) {
  Event<> event;
  EXPECT_FALSE(event.HasSubscribers());
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Listener* la = a->AddComponent<Listener>();
  Listener* lb = b->AddComponent<Listener>();
  std::vector<int> order;
  event.Subscribe(la, &Listener::Hear);
  event.Subscribe(lb, &Listener::Hear);
  // A lambda also names an owner, here la, so it stops being called when that component is gone
  // even though it never uses it.
  event.Subscribe(la, std::function<void()>([&] { order.push_back(3); }));
  event.Raise();
  EXPECT_EQ(la->heard, 1);
  EXPECT_EQ(lb->heard, 1);
  EXPECT_EQ(order, std::vector<int>{3});

  // A method subscription is removed by the same owner and method it was added with; la's
  // subscription to the same method stays.
  event.Unsubscribe(lb, &Listener::Hear);
  event.Raise();
  EXPECT_EQ(lb->heard, 1);

  GameObject::Destroy(a);
  engine_.RunFrames(1, kDt);
  event.Raise();  // a's subscribers are skipped, not called on a dead object
  // Two entries: one from each raise before A was destroyed. The third raise adds none, as the
  // lambda went silent with its owner.
  EXPECT_EQ(order.size(), 2u);
}

TEST_F(ObjectModel, UnsubscribingDuringARaiseSkipsNoOtherSubscriber) {
  Event<> event;
  Listener* a = GameObject::Create("A")->AddComponent<Listener>();
  Listener* b = GameObject::Create("B")->AddComponent<Listener>();
  std::vector<std::string> order;
  // Declared ahead of the subscription because the lambda captures it by reference; it is read
  // only during Raise, when the token has been assigned.
  int selfToken = 0;
  // The first subscriber leaves in its own call; the second drops the fourth.
  selfToken = event.Subscribe(a, std::function<void()>([&] {
                                order.push_back("first");
                                event.Unsubscribe(selfToken);
                              }));
  event.Subscribe(a, std::function<void()>([&] {
                    order.push_back("second");
                    event.Unsubscribe(b, &Listener::Hear);
                  }));
  event.Subscribe(a, std::function<void()>([&] { order.push_back("third"); }));
  event.Subscribe(b, &Listener::Hear);
  event.Raise();
  // "second" is the entry at risk: if the first subscriber's removal shifted the list under the
  // running loop, the second would be passed over.
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_EQ(b->heard, 0);  // removed before its turn came
  // Four were added; the first and the fourth are gone.
  EXPECT_EQ(event.SubscriberCount(), 2u);

  order.clear();
  event.Raise();
  EXPECT_EQ(order, (std::vector<std::string>{"second", "third"}));
  EXPECT_TRUE(event.HasSubscribers());
}

// Logs the frame number at each resumption, so a test can tell on which frame a routine went on.
class Timed : public Component {
  PF_COMPONENT(Timed)
 public:
  std::vector<std::string> log;
  Routine Waits() {
    log.push_back("first@" + std::to_string(Time::frameCount()));
    co_await NextFrame{};
    log.push_back("next@" + std::to_string(Time::frameCount()));
    co_await WaitForSeconds{0.1f};
    log.push_back("waited@" + std::to_string(Time::frameCount()));
  }
  Routine Forever() {
    // Never ends by itself, so it runs until its handle is stopped or its owner can no longer run
    // it.
    for (;;) {
      log.push_back("tick");
      co_await NextFrame{};
    }
  }
};

TEST_F(ObjectModel, RoutinesRunTheirFirstStepAtOnceAndWaitInGameTime) {
  GameObject* go = GameObject::Create("T");
  Timed* t = go->AddComponent<Timed>();
  engine_.RunFrames(1, kDt);
  int startFrame = Time::frameCount();
  t->StartCoroutine(t->Waits());
  // StartCoroutine runs the body up to its first co_await before it returns, so one entry exists
  // without a frame having passed.
  ASSERT_EQ(t->log.size(), 1u);
  EXPECT_EQ(t->log[0], "first@" + std::to_string(startFrame));
  engine_.RunFrames(1, kDt);
  EXPECT_EQ(t->log.back(), "next@" + std::to_string(startFrame + 1));
  engine_.RunFrames(4, kDt);  // 0.08 s of the 0.1 s wait
  EXPECT_EQ(t->log.size(), 2u);
  // The wait began at the "next" entry. Five frames make up 0.1 s; running a sixth in total leaves
  // room for rounding in the summed frame times.
  engine_.RunFrames(2, kDt);
  EXPECT_EQ(t->log.size(), 3u);
}

TEST_F(ObjectModel, RoutinesStopWhenAskedOrWhenTheOwnerGoes) {
  GameObject* go = GameObject::Create("T");
  Timed* t = go->AddComponent<Timed>();
  RoutineHandle h = t->StartCoroutine(t->Forever());
  engine_.RunFrames(2, kDt);
  // One tick inside StartCoroutine and one in each of the two frames.
  EXPECT_EQ(t->log.size(), 3u);
  t->StopCoroutine(h);
  engine_.RunFrames(2, kDt);
  EXPECT_EQ(t->log.size(), 3u);

  t->StartCoroutine(t->Forever());
  go->SetActive(false);
  engine_.RunFrames(2, kDt);
  // The fourth tick comes from the immediate first step of the new routine; with the object
  // switched off, the two frames add none.
  EXPECT_EQ(t->log.size(), 4u);
}

}  // namespace
}  // namespace engine
