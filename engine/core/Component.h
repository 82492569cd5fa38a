#pragma once
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class Collision;

/// Declares a component's registered type name; put it at the top of each component class.
#define PF_COMPONENT(Class)                                   \
 public:                                                      \
  static constexpr const char* kTypeName = #Class;            \
  const char* TypeName() const override { return kTypeName; } \
                                                              \
 private:

/// Base of everything attached to a game object. The step functions are called by the engine in
/// the frame order written next to the main loop (engine/core/Engine.cpp).
class Component : public Object {
 public:
  ~Component() override;

  virtual const char* TypeName() const = 0;
  /// Serialized fields, visited by the loader, Instantiate and the state dump.
  virtual void Fields(FieldVisitor&) {}
  /// A copy made by Instantiate, once every field holds the original's value and before it is
  /// activated: where a component builds from its fields what it would otherwise build on first
  /// use (a renderer's material), so that the cost falls in the Instantiate call.
  virtual void OnCloned() {}
  /// Content check after the fields are loaded; false with a message refuses the scene.
  virtual bool Validate(std::string& /*error*/) { return true; }

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled, and its game object active in the hierarchy.
  bool isActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // ---- steps, overridden by components ----
  virtual void Awake() {}  ///< creation step
  virtual void OnEnable() {}
  virtual void Start() {}  ///< first-frame step, before the first Update
  // These three run for every component every frame. Their own bodies do nothing but note that
  // the component's class has no step of that kind, and the frame loop calls them no more for
  // it; so an override never calls them.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void FixedUpdate() { noFixedUpdate_ = true; }  ///< physics step, every 0.02 s of game time
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  /// Called on every component of a subtree whose parent changed (physics rebuilds compounds).
  virtual void OnTransformParentChanged() {}

  // ---- timed routines (coroutines), owned by this component ----
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle handle);
  void StopAllCoroutines();
  /// Calls `method` after `seconds` of game time (a routine).
  template <class C>
  void Invoke(void (C::*method)(), float seconds);

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable has run without a matching OnDisable
  bool noUpdate_ = false, noLateUpdate_ = false, noFixedUpdate_ = false;  // the class has no such step
};

namespace detail {
template <class C>
Routine InvokeAfter(C* self, void (C::*method)(), float seconds) {
  co_await WaitForSeconds{seconds};
  (self->*method)();
}
}  // namespace detail

template <class C>
void Component::Invoke(void (C::*method)(), float seconds) {
  StartCoroutine(detail::InvokeAfter(static_cast<C*>(this), method, seconds));
}

/// Components with an enabled flag that game code toggles (scripts). Same as Component here.
using Behaviour = Component;
using MonoBehaviour = Component;

}  // namespace engine
