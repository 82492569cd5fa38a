/*
 * Holds the fixed table of pieces as JSON objects in the scene format, with the ranges their
 * fields may be tuned in. MakeKinds builds it from two sorts of template: boxes written out with
 * their components, and instances that name a prefab file. The table is made on the first call of
 * Kinds and not changed afterwards; Find looks in it by palette name, while KindOf goes the other
 * way, from a placed object back to its kind. Table order matters to both the palette and KindOf,
 * which takes the first match.
 */
#include "game/editor/PiecePalette.h"

namespace game {
namespace {

using json = nlohmann::ordered_json;

constexpr int kLayerBlock = 0;   // solid ground and walls
constexpr int kLayerBreak = 17;  // breaks a vehicle
constexpr float kDepth = 3.0f;   // the track's depth along z

// Gives an array with the mesh filter at index 0 and the renderer at index 1. Block adds its
// collider after them, and the scenery piece below counts on that order.
json Look(const char* mesh, json colour, json size) {
  return json::array({{{"type", "MeshFilter"}, {"mesh", mesh}, {"size", size}},
                      {{"type", "MeshRenderer"},
                       {"shader", "Shader Graphs/Toon-v4"},
                       {"color", colour},
                       {"outlineColor", {0.08, 0.06, 0.1, 1}},
                       {"outlineThickness", 0.03}}});
}

// Mesh and collider get the same size, so what is seen is what is hit. The origin is the box's
// centre.
json Block(const char* name, json colour, float w, float h, int layer) {
  json c = Look("Box", colour, {w, h, kDepth});
  c.push_back({{"type", "BoxCollider"}, {"size", {w, h, kDepth}}});
  return {{"name", name}, {"layer", layer}, {"position", {0, 0, 0}}, {"components", c}};
}

json Prefab(const char* file, const char* name) { return {{"prefab", file}, {"name", name}, {"position", {0, 0, 0}}}; }

std::vector<PieceKind> MakeKinds() {
  std::vector<PieceKind> k;
  // The label is left empty here and filled in for all kinds by the loop at the end.
  auto add = [&k](std::string name, json object, std::vector<PieceTuning> tuning = {}) {
    k.push_back({std::move(name), std::move(object), std::move(tuning), {}});
  };
  add("Platform", Block("Platform", {0.45, 0.75, 0.35, 1}, 3, 1, kLayerBlock));
  add("Block", Block("Block", {0.6, 0.55, 0.5, 1}, 1, 1, kLayerBlock));
  json ramp = Block("Ramp", {0.5, 0.7, 0.4, 1}, 3, 0.3, kLayerBlock);
  // Degrees about z, the axis that points out of the track plane, so the slab tilts within the
  // plane.
  ramp["rotation"] = {0, 0, 20};
  add("Ramp", ramp);
  add("StartPlatform", Block("StartPlatform", {0.45, 0.75, 0.35, 1}, 4.5, 4, 0));
  add("FinishLine", Prefab("prefabs/FinishLine.json", "FinishLine"));
  json spikes = Block("Spikes", {0.3, 0.3, 0.33, 1}, 2, 0.3, kLayerBlock);
  spikes["children"] = json::array();
  // Five spikes 0.4 apart, at x = -0.8, -0.4, 0, 0.4 and 0.8, which keeps them within the base's
  // width of 2.
  for (int i = 0; i < 5; ++i)
    spikes["children"].push_back({{"prefab", "prefabs/Spike.json"},
                                  {"name", "Spike" + std::to_string(i)},
                                  {"position", {-0.8 + 0.4 * i, 0.45, 0}}});
  // One trigger box covers all the points. It is 0.9 high and centred at 0.6, so it reaches from
  // 0.15, the top of the 0.3 high base, up to 1.05.
  spikes["children"].push_back(
      {{"name", "Points"},
       {"layer", kLayerBreak},
       {"position", {0, 0.6, 0}},
       {"components", {{{"type", "BoxCollider"}, {"isTrigger", true}, {"size", {2, 0.9, kDepth}}}}}});
  add("Spikes", spikes);
  add("Lava", Prefab("prefabs/Lava.json", "Lava"));
  add("Water", Prefab("prefabs/Water.json", "Water"));
  // A tuning row reads: object path, component, field, least, greatest, whole number or not,
  // label. The empty path means the piece's root.
  add("Saw", Prefab("prefabs/Saw.json", "Saw"),
      {{"", "ObstacleController", "timer", 0, 10, false, "falls after Start, s"}});
  add("Rock", Prefab("prefabs/Rock.json", "Rock"),
      {{"", "ObstacleController", "timer", 0, 10, false, "falls after Start, s"}});
  add("Cutter", Prefab("prefabs/Cutter.json", "Cutter"),
      {{"Blades", "Rotater", "rotationSpeed", -20, 20, false, "spin, degrees a frame"}});
  add("Laser", Prefab("prefabs/Laser.json", "Laser"));
  add("TNT", Prefab("prefabs/TNT.json", "TNT"),
      {{"", "TNTController", "timer", 0.1f, 10, false, "fuse after Start, s"},
       {"", "TNTController", "range", 0.5f, 5, false, "blast radius, units"}});
  json pad = Prefab("prefabs/BoostPad.json", "BoostPad");
  pad["rotation"] = {0, 90, 0};
  add("BoostPad", pad,
      {{"", "Booster", "speedBoost", 0, 30, false, "push, units/s"},
       {"", "Booster", "duration", 0.1f, 5, false, "push time, s"}});
  json scenery = Block("Scenery", {0.35, 0.55, 0.3, 1}, 1, 1, 0);
  scenery["components"].erase(2);  // looks only: nothing to collide with
  // Blocks are 3 deep and centred on z = 0, so they end at 1.5; this one, centred on 3, starts
  // there and does not overlap them.
  scenery["position"] = {0, 0, 3};
  add("Scenery", scenery);
  // The buttons' texts: the names, shortened where a button is too narrow for them.
  for (PieceKind& kind : k)
    kind.label = kind.name == "StartPlatform" ? "Start"
                 : kind.name == "FinishLine"  ? "Finish"
                 : kind.name == "BoostPad"    ? "Boost"
                                              : kind.name;
  return k;
}

}  // namespace

// The static is built once and never altered, so pointers that Find and KindOf return stay valid
// while the program runs.
const std::vector<PieceKind>& PiecePalette::Kinds() {
  static const std::vector<PieceKind> kinds = MakeKinds();
  return kinds;
}

const PieceKind* PiecePalette::Find(const std::string& name) {
  for (const PieceKind& k : Kinds())
    if (k.name == name) return &k;
  return nullptr;
}

// An object with a prefab is matched by that file alone, whatever its name. One without is matched
// by how its name begins, against box kinds only: "Platform-2" gives Platform, while
// "StartPlatform" does not, since the match must be at the start. A prefab outside the palette
// gives null.
const PieceKind* PiecePalette::KindOf(const json& object) {
  const std::string prefab = object.value("prefab", std::string());
  const std::string name = object.value("name", std::string());
  for (const PieceKind& k : Kinds()) {
    const std::string kp = k.object.value("prefab", std::string());
    if (!prefab.empty() ? kp == prefab : (kp.empty() && name.rfind(k.name, 0) == 0)) return &k;
  }
  return nullptr;
}

// Paths here start at the stage's setup object, not at a placed piece. Both values are whole
// numbers.
const std::vector<PieceTuning>& PiecePalette::StageTuning() {
  static const std::vector<PieceTuning> stage = {
      {"LevelManager", "LevelManager", "maxNodeCount", 2, 400, true, "ink, nodes"},
      {"Vehicles", "VehicleManager", "vehicleType", 0, 3, true, "vehicle"},
  };
  return stage;
}

}  // namespace game
