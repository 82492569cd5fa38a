#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "game/app/GameTestFixture.h"
#include "game/obstacles/CollisionSignaller.h"
#include "game/obstacles/HazardRules.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/obstacles/SawController.h"

namespace game {
namespace {

using engine::GameObject;

class HazardRulesTest : public testing::GameTest {};

// One marker, on the touched object itself, on an active child or on an inactive child; the hits
// each handler counts for it.
enum class Where { Self, ActiveChild, InactiveChild };

template <class Marker>
void Put(GameObject* o, Where where) {
  if (where == Where::Self) {
    o->AddComponent<Marker>();
    return;
  }
  GameObject* child = GameObject::Create("Part", o->transform());
  if (where == Where::InactiveChild) child->SetActive(false);
  child->AddComponent<Marker>();
}

TEST_F(HazardRulesTest, EachMarkerCountsForItsHazardsWithinItsReach) {
  struct Case {
    const char* what;
    void (*put)(GameObject*, Where);
    Where where;
    int crash, drop, cut;  // hits for VehicleCrash, CamTargetDrop, LimbCut
  };
  const Case cases[] = {
      {"obstacle on itself", &Put<ObstacleController>, Where::Self, 1, 1, 0},
      {"obstacle on a child", &Put<ObstacleController>, Where::ActiveChild, 1, 0, 0},
      {"obstacle on an inactive child", &Put<ObstacleController>, Where::InactiveChild, 0, 0, 0},
      {"saw on itself", &Put<SawController>, Where::Self, 1, 0, 0},
      {"saw on a child", &Put<SawController>, Where::ActiveChild, 1, 0, 0},
      {"saw on an inactive child", &Put<SawController>, Where::InactiveChild, 0, 0, 0},
      {"signaller on itself", &Put<CollisionSignaller>, Where::Self, 0, 1, 1},
      {"signaller on a child", &Put<CollisionSignaller>, Where::ActiveChild, 0, 0, 0},
      {"spinner on itself", &Put<Rotater>, Where::Self, 0, 1, 1},
      {"spinner on a child", &Put<Rotater>, Where::ActiveChild, 0, 1, 1},
      {"spinner on an inactive child", &Put<Rotater>, Where::InactiveChild, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* o = GameObject::Create(std::string("Hazard ") + c.what);
    c.put(o, c.where);
    EXPECT_EQ(HazardRules::Hits(Hazard::VehicleCrash, *o), c.crash);
    EXPECT_EQ(HazardRules::Hits(Hazard::CamTargetDrop, *o), c.drop);
    EXPECT_EQ(HazardRules::Hits(Hazard::LimbCut, *o), c.cut);
  }
}

TEST_F(HazardRulesTest, MarkersOfOneHazardAreIndependentHitsAndPlainObjectsNone) {
  GameObject* plain = GameObject::Create("Plain");
  GameObject::Create("Child", plain->transform());
  for (Hazard h : {Hazard::VehicleCrash, Hazard::CamTargetDrop, Hazard::LimbCut})
    EXPECT_EQ(HazardRules::Hits(h, *plain), 0);

  // A saw blade on an obstacle arm: two crashes; a spinning cutter: two cuts, three drops with an
  // obstacle on it as well.
  GameObject* saw = GameObject::Create("SawArm");
  saw->AddComponent<ObstacleController>();
  Put<SawController>(saw, Where::ActiveChild);
  EXPECT_EQ(HazardRules::Hits(Hazard::VehicleCrash, *saw), 2);

  GameObject* cutter = GameObject::Create("Cutter");
  cutter->AddComponent<CollisionSignaller>();
  cutter->AddComponent<ObstacleController>();
  Put<Rotater>(cutter, Where::ActiveChild);
  EXPECT_EQ(HazardRules::Hits(Hazard::LimbCut, *cutter), 2);
  EXPECT_EQ(HazardRules::Hits(Hazard::CamTargetDrop, *cutter), 3);
  EXPECT_EQ(HazardRules::Hits(Hazard::VehicleCrash, *cutter), 1);

  // An inactive touched object still carries its own markers, but none below it count.
  GameObject* off = GameObject::Create("Off");
  off->AddComponent<CollisionSignaller>();
  Put<Rotater>(off, Where::ActiveChild);
  off->SetActive(false);
  EXPECT_EQ(HazardRules::Hits(Hazard::LimbCut, *off), 1);
}

}  // namespace
}  // namespace game
