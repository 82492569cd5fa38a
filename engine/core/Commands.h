#pragma once
// Named commands that input scripts can call ({"call": "GameManager.NextStage", "args": [...]}).
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Commands {
 public:
  /// A command returns false with `error` set when it cannot run (bad arguments, no target).
  using Fn = std::function<bool(const nlohmann::json& args, std::string& error)>;

  static void Register(const std::string& name, Fn fn) { Table()[name] = std::move(fn); }
  static bool Has(const std::string& name) { return Table().count(name) != 0; }
  static bool Call(const std::string& name, const nlohmann::json& args, std::string& error) {
    auto it = Table().find(name);
    if (it == Table().end()) {
      error = "unknown command \"" + name + "\"";
      return false;
    }
    return it->second(args, error);
  }

 private:
  static std::map<std::string, Fn>& Table() {
    static std::map<std::string, Fn> table;
    return table;
  }
};

}  // namespace engine
