#pragma once
// Which touched objects are hazards, and to whom: the marker components that make the vehicle
// crash, make the rider drop its camera target and cut a limb, each looked for on the touched
// object alone or on it and its active descendants. The contact handlers ask here and act once per
// rule met, so a new hazard joins by adding its rows:
//
//   for (int n = HazardRules::Hits(Hazard::VehicleCrash, *other); n > 0; --n) Crash();
#include <span>

namespace engine {
class GameObject;
}

namespace game {

/// What a hazard does to the one who touches it.
enum class Hazard {
  VehicleCrash,   ///< the vehicle's body ran into it: crash event and stop
  CamTargetDrop,  ///< the rider's root met it: the camera target is detached
  LimbCut,        ///< a limb met it: the limb is cut (a critical one throws the rider apart)
};

/// Where on the touched object the marker is looked for.
enum class MarkerReach {
  Self,                     ///< the touched object only
  SelfOrActiveDescendants,  ///< the touched object or any of its active descendants
};

/// One rule: objects carrying `marker` within `reach` are a `hazard`.
struct HazardRule {
  Hazard hazard;
  const char* marker;  ///< the marker component's type name
  MarkerReach reach;
  bool (*carries)(const engine::GameObject& o, MarkerReach reach);
};

class HazardRules {
 public:
  /// Every rule, in the order the handlers test them.
  static std::span<const HazardRule> All();
  /// How many rules of `hazard` the touched object `o` meets: the handler reacts that many times
  /// (an object holding two markers of the same hazard is two independent hits).
  static int Hits(Hazard hazard, const engine::GameObject& o);
};

}  // namespace game
