#pragma once
// Named methods that scene data may call: a component type registers its void() methods once,
// under "TypeName.Method", and a button's click in a scene file names the object that holds the
// component and that string:
//
//   MethodRegistry::Register<CanvasManager>("OnTapContinue", &CanvasManager::OnTapContinue);
//   {"type": "Button", "onClickTargets": [""], "onClickMethods": ["CanvasManager.OnTapContinue"]}
//
// The call finds the component of the named type on the target object and calls the method.
#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class MethodRegistry {
 public:
  /// Makes `T::method` callable from scene data as "<T's type name>.<name>".
  template <class T>
  static void Register(const std::string& name, void (T::*method)()) {
    Methods()[std::string(T::kTypeName) + "." + name] = [method](Component* c) { (static_cast<T*>(c)->*method)(); };
  }

  /// Whether "Type.Method" has been registered.
  static bool Has(const std::string& qualifiedName);
  /// The type part of "Type.Method" ("" when there is no dot).
  static std::string TypeOf(const std::string& qualifiedName);
  /// Calls the method on the component of its type on `target`. False, with `error` set, when the
  /// method is unknown or `target` has no such component.
  static bool Invoke(GameObject* target, const std::string& qualifiedName, std::string& error);

 private:
  static std::map<std::string, std::function<void(Component*)>>& Methods();
};

}  // namespace engine
