// Two engines on two threads at once: each builds and runs its own small world (objects, timed
// routines, references, random draws, the clock, its component types and commands) and sees
// nothing of the other's, while both run side by side.
#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Commands.h"
#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {

// Steps forward every `period` seconds of game time and blinks a child on each step.
class Walker : public Component {
  PF_COMPONENT(Walker)
 public:
  float period = 0.1f;
  int steps = 0;
  int frames = 0;
  Ref<GameObject> lamp;
  void Fields(FieldVisitor& v) override {
    v("period", period);
    v("lamp", lamp);
  }
  void Start() override {
    StartCoroutine(Walk());
    StartCoroutine(CountFrames());
  }
  Routine Walk() {
    while (true) {
      co_await WaitForSeconds{period};
      ++steps;
      transform()->SetPosition(transform()->position() + Vector3{1, 0, 0});
      if (lamp) lamp->SetActive(!lamp->activeSelf());
    }
  }
  Routine CountFrames() {
    while (true) {
      co_await NextFrame{};
      ++frames;
    }
  }
};

// Two types, each registered in one engine only.
class NorthMarker : public Component {
  PF_COMPONENT(NorthMarker)
};
class SouthMarker : public Component {
  PF_COMPONENT(SouthMarker)
};

struct World {
  World(std::string n, std::string type, uint32_t s, float frameTime, int frameCount)
      : name(std::move(n)), markerType(std::move(type)), seed(s), dt(frameTime), frames(frameCount) {}
  // Set up before the threads start.
  std::string name;        // names this world's walker and its command
  std::string markerType;  // the marker type registered in this world only
  uint32_t seed;
  float dt;
  int frames;
  // What its run gave, filled in on the thread that runs it.
  bool loaded = false;
  std::vector<int> draws;
  int steps = -1, framesCounted = -1, frameCount = -1;
  float time = -1, walkerX = -1;
  bool lampActive = false;
  size_t routines = 0;
};

// Builds the world's scene in the current engine, draws from its seed and runs its frames.
GameObject* Simulate(World& w) {
  if (w.markerType == NorthMarker::kTypeName) {
    ComponentRegistry::Get().Register<NorthMarker>();
  } else {
    ComponentRegistry::Get().Register<SouthMarker>();
  }
  ComponentRegistry::Get().Register<Walker>();
  Commands::Register(w.name + ".Ping", [](const nlohmann::json&, std::string&) { return true; });
  Random::InitState(w.seed);
  // The same shape of scene in both worlds, so their objects take the same slots of their tables.
  const std::string scene = R"({"objects": [{"name": ")" + w.name + R"(", "children": [{"name": "Lamp"}],
      "components": [{"type": "Walker", "period": 0.1, "lamp": ")" +
                            w.name + R"(/Lamp"}, {"type": ")" + w.markerType + R"("}]}]})";
  std::string error;
  w.loaded = SceneLoader::LoadSceneFromText(".", "scenes/World.json", scene,
                                            Engine::Get().sceneManager().GetActiveScene(), error);
  for (int i = 0; i < 500; ++i) w.draws.push_back(Random::Range(0, 1 << 30));
  Engine::Get().RunFrames(w.frames, w.dt);

  GameObject* walker = GameObject::Find(w.name);
  if (const Walker* c = walker ? walker->GetComponent<Walker>() : nullptr) {
    w.steps = c->steps;
    w.framesCounted = c->frames;
    w.walkerX = c->transform()->position().x;
    w.lampActive = c->lamp && c->lamp->activeSelf();
  }
  w.time = Time::time();
  w.frameCount = Time::frameCount();
  w.routines = Engine::Get().routineCount();
  return walker;
}

// What one world saw of the other while both ran.
struct Crossing {
  Ref<GameObject> walker;  // this world's walker, handed to the other world
  bool ownRefLive = false, otherRefLive = true, otherFoundByName = true, refGoneAfterDestroy = false;
  bool otherTypeRefused = false, ownCommand = false, otherCommand = true;
};

// One world's thread. The two meet at `start` (both engines made and configured, so that they run
// side by side), at `handOver` (each has published its walker's Ref) and at `done` (neither
// engine goes while the other may still look).
void RunWorld(World& self, const World& other, Crossing& mine, const Crossing& theirs, std::latch& start,
              std::latch& handOver, std::latch& done) {
  Engine engine;
  start.arrive_and_wait();
  GameObject* walker = Simulate(self);
  std::string error;
  const std::string foreign =
      R"({"objects": [{"name": "Stranger", "components": [{"type": ")" + other.markerType + R"("}]}]})";
  mine.otherTypeRefused = !SceneLoader::LoadSceneFromText(".", "scenes/Foreign.json", foreign,
                                                          engine.sceneManager().GetActiveScene(), error);
  mine.ownCommand = Commands::Has(self.name + ".Ping");
  mine.otherCommand = Commands::Has(other.name + ".Ping");
  mine.walker = walker;

  handOver.arrive_and_wait();
  mine.ownRefLive = walker && mine.walker.Get() == walker;
  mine.otherRefLive = theirs.walker.Get() != nullptr;
  mine.otherFoundByName = GameObject::Find(other.name) != nullptr;
  GameObject::Destroy(walker);
  engine.Frame(self.dt);
  mine.refGoneAfterDestroy = mine.walker == nullptr;
  done.arrive_and_wait();
}

TEST(TwoEngines, EachThreadRunsItsOwnWorldAndSeesNothingOfTheOther) {
  World north("North", NorthMarker::kTypeName, 11, 1.0f / 60.0f, 150);
  World south("South", SouthMarker::kTypeName, 29, 1.0f / 30.0f, 120);
  Crossing northSaw, southSaw;
  std::latch start(2), handOver(2), done(2);
  std::thread a([&] { RunWorld(north, south, northSaw, southSaw, start, handOver, done); });
  std::thread b([&] { RunWorld(south, north, southSaw, northSaw, start, handOver, done); });
  a.join();
  b.join();

  for (auto [w, saw] : {std::pair{&north, &northSaw}, std::pair{&south, &southSaw}}) {
    SCOPED_TRACE(w->name);
    EXPECT_TRUE(w->loaded);
    EXPECT_EQ(w->frameCount, w->frames);
    EXPECT_NEAR(w->time, w->dt * static_cast<float>(w->frames), 1e-3f);
    EXPECT_EQ(w->framesCounted, w->frames - 1) << "one frame counted after each frame but the first";
    EXPECT_GT(w->steps, 15);
    EXPECT_FLOAT_EQ(w->walkerX, static_cast<float>(w->steps));
    EXPECT_EQ(w->lampActive, w->steps % 2 == 0);
    EXPECT_EQ(w->routines, 2u);

    EXPECT_TRUE(saw->ownRefLive);
    EXPECT_FALSE(saw->otherRefLive) << "a Ref to the other engine's object resolves to null here";
    EXPECT_FALSE(saw->otherFoundByName);
    EXPECT_TRUE(saw->refGoneAfterDestroy);
    EXPECT_TRUE(saw->otherTypeRefused) << "the other engine's component type is not registered here";
    EXPECT_TRUE(saw->ownCommand);
    EXPECT_FALSE(saw->otherCommand) << "the other engine's command is not in this table";

    // The same world run alone gives the same run: the other engine changed nothing of it.
    World alone(w->name, w->markerType, w->seed, w->dt, w->frames);
    Engine engine;
    Simulate(alone);
    EXPECT_EQ(w->draws, alone.draws);
    EXPECT_EQ(w->steps, alone.steps);
    EXPECT_EQ(w->time, alone.time);
  }
  EXPECT_NE(north.draws, south.draws);
}

}  // namespace
}  // namespace engine
