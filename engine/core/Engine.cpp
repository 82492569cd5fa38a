#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"

namespace engine {
namespace {
thread_local Engine* t_current = nullptr;
// The newest engine built on this thread and not yet destroyed; each links to the one built before
// it (Engine::olderBuilt_). A plain pointer: an engine held in a static is destroyed at exit after
// this thread's thread-locals with destructors are gone.
thread_local Engine* t_newestBuilt = nullptr;
constexpr int kMaxFixedStepsPerFrame = 8;

}  // namespace

bool Engine::Alive(const Engine* e) {
  for (const Engine* b = t_newestBuilt; b; b = b->olderBuilt_)
    if (b == e) return e != nullptr;
  return false;
}

void Engine::MakeCurrent(Engine* e) {
  t_current = e;
  EngineContext::SetCurrent(e ? e->context_.get() : nullptr);
}

Engine::Engine() : context_(std::make_unique<EngineContext>()) {
  olderBuilt_ = t_newestBuilt;
  t_newestBuilt = this;
  MakeCurrent(this);
  sceneManager_ = std::make_unique<SceneManager>();
  // A routine that starts another nests on the running list: room for a few levels up front.
  running_.reserve(16);
  deferredDestroy_.reserve(16);
}

Engine::~Engine() {
  {
    Current self(*this);
    UnloadAll();
    sceneManager_.reset();
    context_->ClearSlots();
  }
  for (Engine** link = &t_newestBuilt; *link; link = &(*link)->olderBuilt_) {
    if (*link == this) {
      *link = olderBuilt_;
      break;
    }
  }
  // Engines usually go in the reverse of the order they were made; when one goes out of turn the
  // current one stays current.
  if (t_current == this || !Alive(t_current)) MakeCurrent(t_newestBuilt);
}

Engine& Engine::Get() {
  assert(t_current && "No Engine on this thread: create one before making objects");
  return *t_current;
}

bool Engine::Exists() { return t_current != nullptr; }

Engine::Current::Current(Engine& engine) : previous_(t_current) { MakeCurrent(&engine); }

Engine::Current::~Current() {
  if (Alive(previous_) || !previous_)
    MakeCurrent(previous_);
  else
    MakeCurrent(t_newestBuilt);
}

void Engine::UnloadAll() {
  sceneManager_->UnloadAll();
  ProcessDestroys();
  for (auto& r : routines_)
    if (r.handle) Routine::DestroyChain(r.handle);
  routines_.clear();
}

void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }
void Engine::RemoveSystem(EngineSystem* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------------------------------------
// The frame. Every frame, with frame time dt (real time clamped to 1/3 s; fixed in headless runs):
//   1. A requested scene load: the old scene is unloaded (persistent objects stay) and the new one
//      is built; every object is created, then each active component's creation step runs in
//      file order. Systems' OnFrameBegin follows (SDK completions).
//   2. First-frame steps (Start) of components that have not had theirs.
//   3. Fixed steps: accumulator += dt; while it holds 0.02 s (at most 8 steps a frame): every
//      component's FixedUpdate, then the physics system (pre-step forces, one Bullet step,
//      contact events dispatched after the step).
//   4. Platform input: finger tracking and UI pointer routing (input systems' OnInput).
//   5. Per-frame updates (Update).
//   6. Timed routines resume: those waiting one frame, and those whose game-time wait is over.
//   7. Tweens advance.
//   8. After-all updates (LateUpdate).
//   9. Render, then end-of-frame destroys; systems' OnFrameEnd closes the frame.
// At each place the systems run in the order added. The standard systems and that order are set
// up in one place, engine/StandardEngine.h (input, ui, tweens, physics, sdk, render, an observer).
// ---------------------------------------------------------------------------------------------
void Engine::Frame(float dt) {
  Current self(*this);
  TimeState& time = context_->time;  // the engine's own clock, without asking the thread for it
  dt = std::clamp(dt, 0.0f, time.maximumDeltaTime);
  ++time.frameCount;
  time.unscaledDeltaTime = dt;
  time.deltaTime = dt;
  time.time += dt;

  sceneManager_->ProcessPendingLoad();  // 1
  for (EngineSystem* s : systems_) s->OnFrameBegin();
  RunStarts();                                       // 2
  RunFixedSteps(dt);                                 // 3
  for (EngineSystem* s : systems_) s->OnInput();     // 4
  RunUpdates(false);                                 // 5
  ResumeRoutines();                                  // 6
  for (EngineSystem* s : systems_) s->OnTweens(dt);  // 7
  RunUpdates(true);                                  // 8
  for (EngineSystem* s : systems_) s->OnRender();    // 9
  ProcessDestroys();
  Compact();
  for (EngineSystem* s : systems_) s->OnFrameEnd();
}

void Engine::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Frame(dt);
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  // Components awoken during these Starts wait for the next frame. The two lists trade places
  // and keep their capacity, so a frame that starts components does not allocate.
  startBatch_.clear();
  startBatch_.swap(pendingStart_);
  for (Component* c : startBatch_) {
    if (!c) continue;
    if (c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    } else {
      pendingStart_.push_back(c);  // starts when it is next active and enabled
    }
  }
}

void Engine::RunFixedSteps(float dt) {
  accumulator_ += dt;
  int steps = 0;
  TimeState& time = context_->time;
  const float step = time.fixedDeltaTime;
  while (accumulator_ >= step - 1e-6f && steps < kMaxFixedStepsPerFrame) {
    accumulator_ -= step;
    ++steps;
    time.inFixedTimeStep = true;
    time.deltaTime = step;
    time.fixedTime += step;
    const size_t n = fixedUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = fixedUpdaters_[i];
      if (c && !c->noFixedUpdate_ && c->started_ && c->isActiveAndEnabled()) {
        c->FixedUpdate();
        if (c->noFixedUpdate_) stepListsDirty_ = true;
      }
    }
    for (EngineSystem* s : systems_) s->OnPhysicsStep(step);
    time.inFixedTimeStep = false;
    time.deltaTime = dt;
  }
  if (steps == kMaxFixedStepsPerFrame && accumulator_ > step) accumulator_ = 0.0f;  // drop a backlog
}

void Engine::RunUpdates(bool late) {
  std::vector<Component*>& list = late ? lateUpdaters_ : updaters_;
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c || (late ? c->noLateUpdate_ : c->noUpdate_) || !c->started_ || !c->isActiveAndEnabled()) continue;
    if (late) {
      c->LateUpdate();
      if (c->noLateUpdate_) stepListsDirty_ = true;
    } else {
      c->Update();
      if (c->noUpdate_) stepListsDirty_ = true;
    }
  }
}

void Engine::ReserveComponents(size_t count) {
  components_.reserve(components_.size() + count);
  for (auto* list : {&fixedUpdaters_, &updaters_, &lateUpdaters_}) list->reserve(list->size() + count);
  pendingStart_.reserve(pendingStart_.size() + count);
  startBatch_.reserve(startBatch_.size() + count);
  // Routines belong to components: room for one each, so a routine started mid-play (a laser's
  // next pass) never grows the list. Finished entries are dropped at the end of each frame.
  routines_.reserve(routines_.size() + count);
}

void Engine::ActivateComponent(Component* c) {
  if (!c->awoken_) {
    c->awoken_ = true;
    if (c != c->gameObject()->transform()) {
      components_.push_back(c);
      fixedUpdaters_.push_back(c);
      updaters_.push_back(c);
      lateUpdaters_.push_back(c);
    }
    c->Awake();
    if (c->IsDestroyPending() && !c->gameObject()->activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enableNotified_ && c->gameObject()->activeInHierarchy()) {
    c->enableNotified_ = true;
    c->OnEnable();
    if (!c->started_ && std::find(pendingStart_.begin(), pendingStart_.end(), c) == pendingStart_.end())
      pendingStart_.push_back(c);
  }
}

void Engine::DeactivateComponent(Component* c) {
  if (c->enableNotified_) {
    c->enableNotified_ = false;
    c->OnDisable();
  }
  StopRoutines(c);
}

void Engine::ComponentRemoved(Component* c) {
  // startBatch_: one destroyed at once by an earlier Start of this frame.
  for (auto* list : {&components_, &fixedUpdaters_, &updaters_, &lateUpdaters_, &pendingStart_, &startBatch_})
    for (Component*& p : *list)
      if (p == c) {
        p = nullptr;
        componentsDirty_ = stepListsDirty_ = true;
      }
  StopRoutines(c);
}

// ---- destroys ----

void Engine::RequestDestroy(Object* o) {
  if (o->destroyPending_) return;
  o->destroyPending_ = true;
  if (auto* go = dynamic_cast<GameObject*>(o)) {
    for (Transform* child : go->transform()->children()) RequestDestroy(child->gameObject());
  }
  destroyQueue_.push_back(o);
}

void Engine::DestroyImmediate(GameObject* go) {
  // Children first, so each object is removed from a parent that still exists.
  while (!go->transform()->children().empty()) DestroyImmediate(go->transform()->children().back()->gameObject());
  for (auto& c : go->components_) {
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
  }
  for (auto& c : go->components_) {
    for (EngineSystem* s : systems_) s->OnObjectDestroyed(c.get());
    ComponentRemoved(c.get());
  }
  for (EngineSystem* s : systems_) s->OnObjectDestroyed(go->transform());
  for (EngineSystem* s : systems_) s->OnObjectDestroyed(go);
  go->transform()->DetachFromParent();
  for (auto& q : destroyQueue_)
    if (q == go) q = nullptr;
  std::unique_ptr<GameObject> owned = go->scene()->Release(go);
  // `owned` deletes the object here.
}

void Engine::ProcessDestroys() {
  while (!destroyQueue_.empty()) {
    std::vector<Object*> batch;
    batch.swap(destroyQueue_);
    for (Object*& o : batch) {
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        // Null out queued children: DestroyImmediate takes the whole subtree.
        for (Object*& other : batch)
          if (other && other != o) {
            if (auto* child = dynamic_cast<GameObject*>(other); child && child->transform()->IsChildOf(go->transform()))
              other = nullptr;
            else if (auto* comp = dynamic_cast<Component*>(other);
                     comp && comp->gameObject()->transform()->IsChildOf(go->transform()))
              other = nullptr;
          }
        DestroyImmediate(go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (c == c->gameObject()->transform()) continue;  // a transform goes with its object
        if (c->enableNotified_) {
          c->enableNotified_ = false;
          c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        for (EngineSystem* s : systems_) s->OnObjectDestroyed(c);
        ComponentRemoved(c);
        c->gameObject()->RemoveComponent(c);
      }
      o = nullptr;
    }
  }
}

void Engine::Compact() {
  if (componentsDirty_) {
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    componentsDirty_ = false;
  }
  if (stepListsDirty_) {
    auto drop = [](std::vector<Component*>& list, bool Component::*lacks) {
      list.erase(std::remove_if(list.begin(), list.end(), [lacks](Component* c) { return !c || c->*lacks; }),
                 list.end());
    };
    drop(fixedUpdaters_, &Component::noFixedUpdate_);
    drop(updaters_, &Component::noUpdate_);
    drop(lateUpdaters_, &Component::noLateUpdate_);
    stepListsDirty_ = false;
  }
  pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr), pendingStart_.end());
  if (routinesDirty_) {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return !r.handle; }),
                    routines_.end());
    routinesDirty_ = false;
  }
}

size_t Engine::componentCount() const {
  return static_cast<size_t>(std::count_if(components_.begin(), components_.end(), [](Component* c) { return c; }));
}

// ---- routines ----

RoutineHandle Engine::StartRoutine(Component* owner, Routine routine) {
  auto handle = routine.Release();
  if (!handle) return {};
  if (!owner->gameObject()->activeInHierarchy()) {
    // Like a mainstream engine, an inactive object cannot start routines.
    Routine::DestroyChain(handle);
    return {};
  }
  uint64_t id = nextRoutineId_++;
  routines_.push_back({owner, handle, id});
  running_.push_back(handle);
  handle.resume();  // the first step runs at once
  running_.pop_back();
  // Find it again: the first step may have started other routines.
  for (RoutineEntry& r : routines_)
    if (r.id == id && r.handle && r.handle.done()) {
      r.handle.destroy();
      r.handle = {};
      routinesDirty_ = true;
    }
  FlushDeferredRoutineDestroys();
  return {id};
}

void Engine::DestroyRoutine(std::coroutine_handle<Routine::promise_type> h) {
  if (std::find(running_.begin(), running_.end(), h) != running_.end()) {
    deferredDestroy_.push_back(h);  // it stops itself: destroy once it has suspended
  } else {
    Routine::DestroyChain(h);
  }
}

void Engine::FlushDeferredRoutineDestroys() {
  if (!running_.empty()) return;
  for (auto h : deferredDestroy_) Routine::DestroyChain(h);
  deferredDestroy_.clear();
}

void Engine::StopRoutine(RoutineHandle h) {
  for (RoutineEntry& r : routines_)
    if (r.id == h.id && r.handle) {
      DestroyRoutine(r.handle);
      r.handle = {};
      routinesDirty_ = true;
    }
}

void Engine::StopRoutines(Component* owner) {
  for (RoutineEntry& r : routines_)
    if (r.owner == owner && r.handle) {
      DestroyRoutine(r.handle);
      r.handle = {};
      routinesDirty_ = true;
    }
}

size_t Engine::routineCount() const {
  return static_cast<size_t>(
      std::count_if(routines_.begin(), routines_.end(), [](const RoutineEntry& r) { return r.handle; }));
}

void Engine::ResumeRoutines() {
  const size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // Re-read the entry each time: a resumed routine may start others (the vector may grow).
    auto handle = routines_[i].handle;
    if (!handle) continue;
    running_.push_back(handle);
    bool finished = Routine::Step(handle, context_->time.frameCount, context_->time.time);
    running_.pop_back();
    // A routine stopped from inside is destroyed by the deferred list, not here.
    if (finished && routines_[i].handle == handle) {
      handle.destroy();
      routines_[i].handle = {};
      routinesDirty_ = true;
    }
    FlushDeferredRoutineDestroys();
  }
}

void Engine::SetApplicationPaused(bool paused) {
  context_->application.isPaused = paused;
  const size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  }
}

}  // namespace engine
