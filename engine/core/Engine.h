#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class GameObject;
class Object;
class Scene;
class SceneManager;

/// A part of the platform that runs at fixed places in the frame (physics, input, tweens, render).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// After a scene load, before first-frame steps (SDK completions, per-frame bookkeeping).
  virtual void OnFrameBegin() {}
  /// One physics step of `dt` seconds, after every component's FixedUpdate.
  virtual void OnPhysicsStep(float /*dt*/) {}
  /// Platform input and UI routing.
  virtual void OnInput() {}
  /// Tweens advance by the frame time.
  virtual void OnTweens(float /*dt*/) {}
  /// Draw the frame.
  virtual void OnRender() {}
  /// After end-of-frame destroys.
  virtual void OnFrameEnd() {}
  /// An object is about to be destroyed (remove it from caches).
  virtual void OnObjectDestroyed(Object* /*o*/) {}
};

/// The engine instance: its context (everything it knows at run time), scenes, the component
/// lists, routines and the frame loop. Several may exist, one per thread at a time being current:
/// an engine is current on the thread that built it until it is destroyed (engines on one thread
/// nest), and `Engine::Current` makes another current for a while.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine current on this thread.
  static Engine& Get();
  static bool Exists();

  /// Makes an engine current on this thread for the lifetime of this object.
  class Current {
   public:
    explicit Current(Engine& engine);
    ~Current();
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

   private:
    Engine* previous_;
  };

  EngineContext& context() { return *context_; }

  /// Runs one frame of `dt` seconds of real time (clamped); see the frame order in Engine.cpp.
  void Frame(float dt);
  /// Runs `n` frames of `dt`.
  void RunFrames(int n, float dt);
  /// Unloads every scene (persistent objects too) and ends every routine; the engine's systems
  /// may go after this. The destructor does it too.
  void UnloadAll();

  /// Systems run in the order added, at their places in the frame. Not owned. StandardEngine adds
  /// the standard ones.
  void AddSystem(EngineSystem* system);
  void RemoveSystem(EngineSystem* system);
  const std::vector<EngineSystem*>& systems() const { return systems_; }

  SceneManager& sceneManager() { return *sceneManager_; }

  /// Pause/resume notification from the platform: every active component hears it.
  void SetApplicationPaused(bool paused);

  // ---- object lifecycle, used by GameObject/Component ----
  void RequestDestroy(Object* o);
  /// Destroys at once (scene unload and engine teardown).
  void DestroyImmediate(GameObject* go);
  /// Room for `count` more components, so those of a freshly loaded scene that wake later (a
  /// hidden screen shown mid-stage) do not grow the lists during play.
  void ReserveComponents(size_t count);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  /// While a scene is being built, activation waits until the whole file is loaded.
  bool activationSuspended() const { return activationSuspended_ > 0; }
  void SuspendActivation() { ++activationSuspended_; }
  void ResumeActivation() { --activationSuspended_; }
  void ComponentRemoved(Component* c);

  // ---- routines ----
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineHandle h);
  void StopRoutines(Component* owner);
  size_t routineCount() const;

  /// Number of components registered for steps (for tests and benchmarks).
  size_t componentCount() const;

 private:
  static void MakeCurrent(Engine* engine);
  /// True if `e` was built on this thread and is not yet destroyed.
  static bool Alive(const Engine* e);
  void RunStarts();
  void RunFixedSteps(float dt);
  void RunUpdates(bool late);
  void ResumeRoutines();
  void ProcessDestroys();
  void Compact();

  struct RoutineEntry {
    Component* owner;
    std::coroutine_handle<Routine::promise_type> handle;
    uint64_t id;
  };

  // Made first and gone last: every object of the engine keeps its slot in the context's table.
  std::unique_ptr<EngineContext> context_;
  Engine* olderBuilt_ = nullptr;  // the engine built before this one on its thread
  std::unique_ptr<SceneManager> sceneManager_;
  std::vector<EngineSystem*> systems_;
  std::vector<Component*> components_;  // every awoken component; null once removed
  // The components that may have each step, in the order of components_; null once removed. One
  // whose class turns out to lack the step leaves that list at the end of the frame.
  std::vector<Component*> fixedUpdaters_, updaters_, lateUpdaters_;
  bool stepListsDirty_ = false;
  std::vector<Component*> pendingStart_;  // awoken, not yet started
  std::vector<Component*> startBatch_;    // the starts being run this frame
  std::vector<RoutineEntry> routines_;
  std::vector<Object*> destroyQueue_;
  // Routines on the call stack right now: stopping one of them defers the frame's destruction
  // until it has suspended.
  std::vector<std::coroutine_handle<Routine::promise_type>> running_;
  std::vector<std::coroutine_handle<Routine::promise_type>> deferredDestroy_;
  void DestroyRoutine(std::coroutine_handle<Routine::promise_type> h);
  void FlushDeferredRoutineDestroys();
  uint64_t nextRoutineId_ = 1;
  float accumulator_ = 0.0f;
  int activationSuspended_ = 0;
  bool componentsDirty_ = false;
  bool routinesDirty_ = false;
};

}  // namespace engine
