/*
 * Keeps the layer names, the layer collision matrix and gravity for the current engine, and passes
 * scene queries on to the current physics world. The settings live in the EngineContext, so code
 * running under another context sees its own copy. Loading a settings file builds a fresh
 * LayerSettings and swaps it in only after every entry has passed. Queries look up the world on
 * each call and report nothing when there is none.
 */
#include <array>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/ContentPath.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WorldInternal.h"

namespace engine {
namespace {

// Bit j of rows[i] says whether layers i and j collide. The matrix is symmetric, so a change to
// one row needs its mirror in the other.
struct LayerSettings {
  std::array<std::string, Physics::kLayerCount> names;
  std::array<uint32_t, Physics::kLayerCount> rows;
  LayerSettings() { Reset(); }
  void Reset() {
    // Clears names from an earlier load first; layers not named below stay empty, and empty names
    // are skipped in lookups.
    names = {};
    names[0] = "Default";
    names[1] = "TransparentFX";
    names[2] = "Ignore Raycast";
    names[4] = "Water";
    names[5] = "UI";
    rows.fill(0xFFFFFFFFu);
  }
};

// The engine's physics settings: the layers (which ResetLayerSettings puts back) and gravity.
struct PhysicsSettings {
  LayerSettings layers;
  Vector3 gravity{0.0f, -9.81f, 0.0f};
};

PhysicsSettings& State() { return EngineContext::Current().Get<PhysicsSettings>(); }
LayerSettings& Settings() { return State().layers; }

bool ValidLayer(int l) { return l >= 0 && l < Physics::kLayerCount; }

// A layer given by index or by name; −1 when it is neither.
int ParseLayer(const nlohmann::json& j, const LayerSettings& s) {
  if (j.is_number_integer()) {
    // Checked at full width: 4294967296 is no layer 0.
    const bool inRange = j.is_number_unsigned() ? j.get<uint64_t>() < uint64_t{Physics::kLayerCount}
                                                : j.get<int64_t>() >= 0 && j.get<int64_t>() < Physics::kLayerCount;
    return inRange ? j.get<int>() : -1;
  }
  // A string is matched as a name only, so "8" finds a layer called 8, not layer index 8. A
  // fraction such as 1.5 is neither an integer nor a string and ends at −1.
  if (j.is_string())
    for (int i = 0; i < Physics::kLayerCount; ++i)
      if (!s.names[static_cast<size_t>(i)].empty() && s.names[static_cast<size_t>(i)] == j.get<std::string>()) return i;
  return -1;
}

}  // namespace

Vector3& Physics::gravity() { return State().gravity; }

// The body's transform takes precedence, while gameObject() below stays with the collider's own
// object, so for a compound body the two can belong to different objects.
Transform* RaycastHit::transform() const {
  if (rigidbody) return rigidbody->transform();
  return collider ? collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

int LayerMask::GetMask(std::initializer_list<std::string> layerNames) {
  // Each known name sets one bit: with the default names, {"Default", "Water"} gives 1 | 16 = 17.
  // If no name is known the mask stays 0 and selects no layer.
  int mask = 0;
  for (const std::string& n : layerNames)
    if (int l = NameToLayer(n); l >= 0) mask |= 1 << l;
  return mask;
}

// The comparison is exact, including case, and the lowest index wins when two layers share a name.
int LayerMask::NameToLayer(const std::string& layerName) {
  const auto& names = Settings().names;
  for (int i = 0; i < Physics::kLayerCount; ++i)
    if (!names[static_cast<size_t>(i)].empty() && names[static_cast<size_t>(i)] == layerName) return i;
  return -1;
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  auto& rows = Settings().rows;
  // Both rows change together to keep the matrix symmetric. Ignoring 1 and 3 in a full matrix
  // leaves row 1 at 0xFFFFFFF7 and row 3 at 0xFFFFFFFD. Passing the same layer twice controls
  // collisions within that layer.
  const uint32_t bitA = 1u << a, bitB = 1u << b;
  if (ignore) {
    rows[static_cast<size_t>(a)] &= ~bitB;
    rows[static_cast<size_t>(b)] &= ~bitA;
  } else {
    rows[static_cast<size_t>(a)] |= bitB;
    rows[static_cast<size_t>(b)] |= bitA;
  }
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return !((Settings().rows[static_cast<size_t>(a)] >> b) & 1u);
}

// A full row comes back as −1, the same value as AllLayers; an invalid layer gives 0.
int Physics::GetLayerCollisionMask(int layer) {
  return ValidLayer(layer) ? static_cast<int>(Settings().rows[static_cast<size_t>(layer)]) : 0;
}

void Physics::ResetLayerSettings() { Settings().Reset(); }

bool Physics::LoadLayerSettings(const std::string& file, std::string& error) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link counts as present and goes on to
  // the checked read instead of passing for a missing file. A missing file leaves the settings in
  // force untouched.
  if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return true;  // every layer collides
  // Read as any content file is: a regular file of bounded size, never a device or a pipe, and
  // never through a link that leads out of the folder it lies in (the pack).
  const std::filesystem::path path(file);
  // A bare file name has no parent path, so the current directory serves as its folder.
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
  std::string text, why;
  if (!ContentPath::ReadInside(folder, path.filename().string(), ContentPath::kMaxJsonBytes, text, why)) {
    error = file + ": " + why;
    return false;
  }
  return LoadLayerSettingsFromText(file, text, error);
}

bool Physics::LoadLayerSettingsFromText(const std::string& fileName, const std::string& text, std::string& error) {
  // The false argument makes the parser return a discarded value on bad syntax instead of
  // throwing.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = fileName + ": not a JSON object";
    return false;
  }
  // Starts from the defaults, not from the settings in force, so layers the file omits get their
  // default names and earlier IgnoreLayerCollision calls do not survive a successful load.
  LayerSettings s;
  if (auto it = j.find("layers"); it != j.end()) {
    if (!it->is_object()) {
      error = fileName + ": /layers: expected an object of layer index to name";
      return false;
    }
    for (auto& [key, value] : it->items()) {
      int l = -1;
      try {
        size_t used = 0;
        l = std::stoi(key, &used);
        // stoi stops at the first character that is not a digit, so "8abc" would pass as 8;
        // comparing the consumed length rejects it. Text with no number, or one too large for int,
        // throws and ends up as −1 as well.
        if (used != key.size()) l = -1;
      } catch (...) {
        l = -1;
      }
      if (!ValidLayer(l)) {
        error = fileName + ": /layers/" + key + ": layer index out of range 0..31";
        return false;
      }
      if (!value.is_string()) {
        error = fileName + ": /layers/" + key + ": expected a name";
        return false;
      }
      s.names[static_cast<size_t>(l)] = value.get<std::string>();
    }
  }
  // Read after the names so that pairs can refer to layers the same file has just named.
  if (auto it = j.find("ignore"); it != j.end()) {
    if (!it->is_array()) {
      error = fileName + ": /ignore: expected a list of layer pairs";
      return false;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const auto& pair = (*it)[i];
      const std::string where = fileName + ": /ignore/" + std::to_string(i);
      if (!pair.is_array() || pair.size() != 2) {
        error = where + ": expected a pair of layers";
        return false;
      }
      int a = ParseLayer(pair[0], s), b = ParseLayer(pair[1], s);
      if (a < 0 || b < 0) {
        const nlohmann::json& bad = a < 0 ? pair[0] : pair[1];
        // A list or object is not printed: a deeply nested one would recurse as deep.
        error = where + ": unknown layer " + (bad.is_structured() ? std::string("(a list or object)") : bad.dump()) +
                " (a name or 0..31)";
        return false;
      }
      // Clears both mirrored bits, as IgnoreLayerCollision does, but in the local copy.
      s.rows[static_cast<size_t>(a)] &= ~(1u << b);
      s.rows[static_cast<size_t>(b)] &= ~(1u << a);
    }
  }
  // The only write to the live settings. Each error above returns before it, so a bad file changes
  // nothing.
  Settings() = s;
  return true;
}

// ---- queries ----

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
  physics_detail::World* w = physics_detail::CurrentWorld();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, &hit);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
  physics_detail::World* w = physics_detail::CurrentWorld();
  return w && w->Raycast(origin, direction, maxDistance, layerMask, nullptr);
}

bool Physics::Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask) {
  physics_detail::World* w = physics_detail::CurrentWorld();
  Vector3 d = end - start;
  float len = d.magnitude();
  // A segment of zero length has no direction and hits nothing. Otherwise its length is the ray's
  // maximum distance, so colliders beyond `end` are not reported.
  return w && len > 0.0f && w->Raycast(start, d, len, layerMask, &hit);
}

bool Physics::Linecast(Vector3 start, Vector3 end, int layerMask) {
  RaycastHit hit;
  return Linecast(start, end, hit, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, int layerMask) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(centre, radius, out, layerMask);
  return out;
}

int Physics::OverlapSphereNonAlloc(Vector3 centre, float radius, std::vector<Collider*>& results, int layerMask) {
  // Cleared before the world is looked up, so a call without a world returns 0 and leaves no stale
  // colliders in `results`.
  results.clear();
  physics_detail::World* w = physics_detail::CurrentWorld();
  return w ? w->OverlapSphere(centre, radius, layerMask, results) : 0;
}

}  // namespace engine
