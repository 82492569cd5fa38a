#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Scene;
class Object;

/// Every object of the loaded scenes: name, active, layer, world pose, parent path and components
/// with their declared fields. References are written as object paths.
nlohmann::ordered_json DumpState();
/// Writes DumpState() to `file`; false if the file cannot be written.
bool WriteStateDump(const std::string& file);
/// "Root/Child/Leaf" for an object or a component's object.
std::string ObjectPath(const Object* o);

}  // namespace engine
