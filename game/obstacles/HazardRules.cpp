/*
 * Answers which hazards a touched object stands for by walking one constant table. Each row holds
 * a pointer to the Carries instance for its marker type, so Hits can test for a component without
 * naming its class.
 */
#include "game/obstacles/HazardRules.h"

#include <array>

#include "engine/core/GameObject.h"
#include "game/obstacles/CollisionSignaller.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/obstacles/SawController.h"

namespace game {

namespace {

template <class Marker>
bool Carries(const engine::GameObject& o, MarkerReach reach) {
  if (reach == MarkerReach::Self) return o.GetComponent<Marker>() != nullptr;
  // The false leaves inactive descendants out of the search.
  return o.GetComponentInChildren<Marker>(false) != nullptr;
}

template <class Marker>
constexpr HazardRule Rule(Hazard hazard, MarkerReach reach) {
  return {hazard, Marker::kTypeName, reach, &Carries<Marker>};
}

using enum Hazard;
using enum MarkerReach;

// Within one hazard the rows keep the order the handler tests them in.
constexpr std::array kRules{
    Rule<ObstacleController>(VehicleCrash, SelfOrActiveDescendants),
    Rule<SawController>(VehicleCrash, SelfOrActiveDescendants),
    Rule<ObstacleController>(CamTargetDrop, Self),
    Rule<CollisionSignaller>(CamTargetDrop, Self),
    Rule<Rotater>(CamTargetDrop, SelfOrActiveDescendants),
    Rule<CollisionSignaller>(LimbCut, Self),
    Rule<Rotater>(LimbCut, SelfOrActiveDescendants),
};

}  // namespace

std::span<const HazardRule> HazardRules::All() { return kRules; }

// An object carrying just an ObstacleController and a CollisionSignaller scores 2 for
// CamTargetDrop, but 1 each for VehicleCrash and LimbCut.
int HazardRules::Hits(Hazard hazard, const engine::GameObject& o) {
  int hits = 0;
  for (const HazardRule& rule : kRules)
    if (rule.hazard == hazard && rule.carries(o, rule.reach)) ++hits;
  return hits;
}

}  // namespace game
