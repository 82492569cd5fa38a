/*
 * Looks up calls by exact name in the current engine's table and runs one of the two functions an
 * entry can hold. Scripts go through Has and Call to `script`, buttons through HasMethod and
 * Invoke to `method`. Lookups use find, so asking for an unknown name adds no entry.
 */
#include "engine/core/Commands.h"

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"

namespace engine {

struct Commands::TableState {
  std::map<std::string, Entry> entries;
};

std::map<std::string, Commands::Entry>& Commands::Table() { return EngineContext::Current().Get<TableState>().entries; }

bool Commands::Has(const std::string& name) {
  auto it = Table().find(name);
  // Being in the table is not enough: RegisterMethod without `live` leaves `script` empty, and
  // calling an empty std::function throws.
  return it != Table().end() && it->second.script;
}

bool Commands::Call(const std::string& name, const nlohmann::json& args, std::string& error) {
  auto it = Table().find(name);
  if (it == Table().end() || !it->second.script) {
    error = "unknown command \"" + name + "\"";
    return false;
  }
  return it->second.script(args, error);
}

bool Commands::HasMethod(const std::string& qualifiedName) {
  auto it = Table().find(qualifiedName);
  return it != Table().end() && it->second.method;
}

std::string Commands::TypeOf(const std::string& qualifiedName) {
  const size_t dot = qualifiedName.find('.');
  return dot == std::string::npos ? std::string() : qualifiedName.substr(0, dot);
}

bool Commands::Invoke(GameObject* target, const std::string& qualifiedName, std::string& error) {
  auto it = Table().find(qualifiedName);
  if (it == Table().end() || !it->second.method) {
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
  // The registered function casts to its T unchecked, so the component must have been found by the
  // type part of this same name.
  it->second.method(c);
  return true;
}

bool Commands::NoArgs(const nlohmann::json& args, std::string& error) {
  if (args.is_null() || (args.is_array() && args.empty())) return true;
  error = "takes no arguments, got " + args.dump();
  return false;
}

}  // namespace engine
