#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

namespace engine {

class Scene;
class Object;

/// Every object of the loaded scenes: name, active, layer, world pose, parent path and components
/// with their declared fields. References are written as object paths.
nlohmann::ordered_json DumpState();
/// Writes DumpState() to `file` (whole or not at all); false with `error` if it cannot be written.
bool WriteStateDump(const std::string& file, std::string& error);
/// "Root/Child/Leaf" for an object or a component's object.
std::string ObjectPath(const Object* o);

/// FNV-1a over the world pose of every object that has a rigid body ("Rigidbody"), persistent
/// scene first, then the active one, in scene order, with its name and active flag; scenes
/// without bodies hash every object's transform instead. Runs that repeat exactly hash alike
/// (verify, replays, determinism tests).
uint64_t PoseHash();
/// The hash as 16 lower-case hex digits.
std::string HashText(uint64_t hash);

}  // namespace engine
