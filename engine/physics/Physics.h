#pragma once
// Scene queries, layers and global physics settings.
//
//   RaycastHit hit;
//   if (Physics::Raycast(origin, dir, hit, 100.0f, LayerMask::GetMask({"Default"}))) { hit.point; hit.collider; }
//   if (Physics::Linecast(a, b, hit, mask)) { hit.normal; }
//   for (Collider* c : Physics::OverlapSphere(centre, 3.0f)) { ... }   // triggers included
//   Physics::gravity() = {0, -9.81f, 0};
//
// Rays ignore trigger colliders and colliders the ray starts inside. Queries need a PhysicsSystem
// (engine/physics/PhysicsSystem.h) added to the engine; without one they report nothing.
// Layers 0..31 collide as the symmetric matrix says (content/physics.json, all pairs by default).
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "engine/math/Ray.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

/// How AddForce/AddTorque values are applied (values as in the mainstream engines).
enum class ForceMode : int {
  Force = 0,           ///< newtons, over the step: Δv = F/m·dt
  Impulse = 1,         ///< newton-seconds, at once: Δv = J/m
  VelocityChange = 2,  ///< m/s, at once, ignoring mass
  Acceleration = 5,    ///< m/s², over the step, ignoring mass
};

/// The first thing a ray met.
struct RaycastHit {
  Vector3 point;          ///< world contact point
  Vector3 normal;         ///< world surface normal at the point (unit)
  float distance = 0.0f;  ///< world units from the ray's origin
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  ///< the collider's attached body, or null for a static collider
  Transform* transform() const;    ///< the body's transform, or the collider's when static
  GameObject* gameObject() const;  ///< the collider's object
};

/// A bit set of layers (bit i = layer i).
struct LayerMask {
  /// Mask of the named layers; unknown names are skipped.
  static int GetMask(std::initializer_list<std::string> layerNames);
  /// Layer index of a name from the layer settings, or −1.
  static int NameToLayer(const std::string& layerName);
};

class Physics {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int AllLayers = ~0;
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  /// The current engine's gravity in m/s², read every physics step.
  static Vector3& gravity();

  // ---- queries ----
  /// Closest non-trigger collider on `layerMask` along the ray within `maxDistance` (may be Infinity).
  static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers);
  static bool Raycast(Vector3 origin, Vector3 direction, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers);
  /// Closest non-trigger collider on `layerMask` on the segment from `start` to `end`.
  static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers);
  static bool Linecast(Vector3 start, Vector3 end, int layerMask = DefaultRaycastLayers);
  /// Every collider on `layerMask` touching the sphere, triggers included, in a stable order.
  static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, int layerMask = AllLayers);
  /// Same into `results` (cleared first); returns the count. Does not allocate once `results` is big enough.
  static int OverlapSphereNonAlloc(Vector3 centre, float radius, std::vector<Collider*>& results,
                                   int layerMask = AllLayers);

  // ---- layer collision matrix (symmetric) ----
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);
  /// Row of the matrix: bit j set when `layer` collides with layer j.
  static int GetLayerCollisionMask(int layer);
  /// Every layer collides with every layer, and layers 0, 1, 2, 4, 5 get their usual names.
  static void ResetLayerSettings();
  /// Reads layer names and the matrix from a JSON file:
  ///   {"layers": {"0": "Default", "8": "Limb", ...}, "ignore": [["Limb", "Default"], [8, 17], ...]}
  /// A missing file keeps the defaults; a bad one leaves the settings unchanged and fills `error`
  /// with the file, the JSON path and the fault.
  static bool LoadLayerSettings(const std::string& file, std::string& error);
  static bool LoadLayerSettingsFromText(const std::string& fileName, const std::string& text, std::string& error);
};

}  // namespace engine
