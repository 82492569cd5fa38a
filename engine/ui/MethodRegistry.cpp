/*
 * Keeps one program-wide table from "Type.Method" strings to callables, and runs an entry on the
 * component that the string's type part finds on a target object.
 */
#include "engine/ui/MethodRegistry.h"

#include "engine/core/GameObject.h"

namespace engine {

std::map<std::string, std::function<void(Component*)>>& MethodRegistry::Methods() {
  // Created on first use, so a Register call made during another file's static initialisation
  // still finds a constructed map.
  static std::map<std::string, std::function<void(Component*)>> methods;
  return methods;
}

bool MethodRegistry::Has(const std::string& qualifiedName) { return Methods().count(qualifiedName) != 0; }

std::string MethodRegistry::TypeOf(const std::string& qualifiedName) {
  const size_t dot = qualifiedName.find('.');
  return dot == std::string::npos ? std::string() : qualifiedName.substr(0, dot);
}

bool MethodRegistry::Invoke(GameObject* target, const std::string& qualifiedName, std::string& error) {
  auto it = Methods().find(qualifiedName);
  if (it == Methods().end()) {
    error = "no method \"" + qualifiedName + "\" is registered";
    return false;
  }
  if (!target) {
    error = "the target object of \"" + qualifiedName + "\" is gone";
    return false;
  }
  Component* c = target->GetComponentByTypeName(TypeOf(qualifiedName));
  if (!c) {
    error = "\"" + target->name + "\" has no " + TypeOf(qualifiedName) + " to call " + qualifiedName + " on";
    return false;
  }
  // The callable downcasts without a check; the lookup by type name above is what makes the
  // pointer fit.
  it->second(c);
  return true;
}

}  // namespace engine
