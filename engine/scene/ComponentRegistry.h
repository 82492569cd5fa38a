#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace engine {

/// Component types that scene files may name, by their registered type name. Each engine has its
/// own, filled in after the engine is made (RegisterEngineComponents and the game's registration).
class ComponentRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Component>()>;

  /// The registry of the engine current on this thread.
  static ComponentRegistry& Get();

  template <class T>
  void Register() {
    factories_[T::kTypeName] = [] { return std::make_unique<T>(); };
  }
  bool Has(const std::string& typeName) const { return factories_.count(typeName) != 0; }
  /// A new component of that type, or null for an unknown name.
  std::unique_ptr<Component> Create(const std::string& typeName) const;

 private:
  std::map<std::string, Factory> factories_;
};

}  // namespace engine
