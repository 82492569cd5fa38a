#pragma once
// The one table of named calls. An input script calls a name ({"call": "GameManager.NextStage",
// "args": [...]}); a button in a scene file names an object and a method of one of its components:
//
//   Commands::RegisterMethod<LevelManager>("OnStartButtonPressed", &LevelManager::OnStartButtonPressed,
//                                          [] { return LevelManager::instance.Get(); });
//   {"type": "Button", "onClickTargets": ["LevelManager"], "onClickMethods": ["LevelManager.OnStartButtonPressed"]}
//
// A method is registered once, as "TypeName.Method": buttons call it on the component of that type
// on their target object, scripts (where a live instance is given) on the live instance. Each engine
// has its own table, filled in after the engine is made.
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Component.h"

namespace engine {

class GameObject;

class Commands {
 public:
  /// A script call returns false with `error` set when it cannot run (bad arguments, no target).
  using Fn = std::function<bool(const nlohmann::json& args, std::string& error)>;
  using Method = std::function<void(Component*)>;

  /// A call for scripts only, with its own arguments.
  static void Register(const std::string& name, Fn fn) { Table()[name].script = std::move(fn); }

  /// Makes `T::method` callable as "<T's type name>.<name>": by buttons on a target object's T and,
  /// when `live` is given, by scripts (no arguments) on the T it returns.
  template <class T>
  static void RegisterMethod(const std::string& name, void (T::*method)(), T* (*live)() = nullptr) {
    Entry& e = Table()[std::string(T::kTypeName) + "." + name];
    e.method = [method](Component* c) { (static_cast<T*>(c)->*method)(); };
    if (!live) return;
    e.script = [method, live](const nlohmann::json& args, std::string& error) {
      if (!NoArgs(args, error)) return false;
      T* target = live();
      if (!target) {
        error = std::string("there is no ") + T::kTypeName + " in the loaded scene";
        return false;
      }
      (target->*method)();
      return true;
    };
  }

  // ---- scripts ----
  /// Whether a script may call `name`.
  static bool Has(const std::string& name);
  static bool Call(const std::string& name, const nlohmann::json& args, std::string& error);

  // ---- buttons ----
  /// Whether "Type.Method" is a method a button may call.
  static bool HasMethod(const std::string& qualifiedName);
  /// The type part of "Type.Method" ("" when there is no dot).
  static std::string TypeOf(const std::string& qualifiedName);
  /// Calls the method on the component of its type on `target`. False, with `error` set, when the
  /// method is unknown or `target` has no such component.
  static bool Invoke(GameObject* target, const std::string& qualifiedName, std::string& error);

  /// True for no arguments (none, or an empty list); otherwise false with `error` set.
  static bool NoArgs(const nlohmann::json& args, std::string& error);

 private:
  struct Entry {
    Fn script;      // empty: scripts may not call it
    Method method;  // empty: not a component method
  };
  struct TableState;
  /// The current engine's table.
  static std::map<std::string, Entry>& Table();
};

}  // namespace engine
