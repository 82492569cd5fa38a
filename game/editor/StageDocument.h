#pragma once
// The stage document the editor edits: the data of a stage file (`{"objects": [...]}`: the
// StageSetup instance with the stage's settings as overrides, then the track's pieces), not the
// running scene. It reads and writes the same format as content/scenes, laid out the same way
// (short values on one line), so a saved stage is readable and diffs well.
//
//   StageDocument doc;
//   if (!StageDocument::FromText(contentDir, "my.json", text, doc, error)) Refuse(error);
//   doc.SetInk(12);
//   OutputFile::Write(path, doc.ToText(), error);
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game {

/// A rectangle in the track plane (world units).
struct PlaneBox {
  engine::Vector2 min, max;
  bool Overlaps(const PlaneBox& o, float margin = 0.0f) const {
    return min.x < o.max.x - margin && o.min.x < max.x - margin && min.y < o.max.y - margin && o.min.y < max.y - margin;
  }
};

class StageDocument {
 public:
  /// The prefab every stage holds once, first, with the stage's settings as its overrides.
  static constexpr const char* kSetupPrefab = "prefabs/StageSetup.json";
  /// The vehicles' assemblies under StageSetup's `Vehicles`, in VehicleType order.
  static constexpr const char* kVehicles[4] = {"Bicycle", "Scooter", "Wheelchair", "Skateboard"};

  /// Reads a stage's JSON: a list of objects holding one StageSetup instance. False with `error`
  /// naming `name`, the place and the fault; `out` is then left as it was. Text from outside (a
  /// file, a share code) goes through the game's own check first (game/app's StageCheck: every
  /// limit, component, field and reference of the scene loader), which calls this.
  static bool FromText(const std::string& name, const std::string& text, StageDocument& out, std::string& error);
  /// The stage as a file: readable, short values on one line, ending in a newline.
  std::string ToText() const;
  /// The same on one line (what a share code carries); without the "generatedBy" mark.
  std::string ToCompactText() const;

  nlohmann::ordered_json& root() { return root_; }
  const nlohmann::ordered_json& root() const { return root_; }
  /// The scene's root objects (StageSetup first, then the pieces).
  nlohmann::ordered_json& objects() { return root_["objects"]; }
  const nlohmann::ordered_json& objects() const { return root_.at("objects"); }
  int objectCount() const { return static_cast<int>(objects().size()); }
  /// The index of the StageSetup instance, −1 when there is none.
  int setupIndex() const;
  /// The first root object of that name, −1 when there is none.
  int Find(const std::string& name) const;

  // ---- the stage's settings (overrides on StageSetup) ----
  int ink() const;  ///< LevelManager's maxNodeCount
  int vehicleType() const;
  /// A copy of StageSetup with the override (path, type) setting `field` to `value`.
  nlohmann::ordered_json SetupWith(const std::string& path, const std::string& type, const std::string& field,
                                   const nlohmann::ordered_json& value) const;
  /// The value an override on StageSetup gives, or null.
  nlohmann::ordered_json SetupValue(const std::string& path, const std::string& type, const std::string& field) const;
  /// Where the vehicles wait (their assemblies' start position).
  engine::Vector3 vehicleStart() const;
  /// The drawing region (DrawingView's regionMin and regionMax).
  PlaneBox drawingRegion() const;

  // ---- pieces ----
  static engine::Vector3 PositionOf(const nlohmann::ordered_json& object);
  static float RotationZOf(const nlohmann::ordered_json& object);
  static engine::Vector3 ScaleOf(const nlohmann::ordered_json& object);
  /// The piece's footprint in the track plane: its box or sphere collider (or mesh) with its
  /// scale and its turn about z; a prefab instance's from the prefab's own size.
  static PlaneBox FootprintOf(const nlohmann::ordered_json& object);
  /// Sets one field of one component of `object`: an override on a prefab instance, the
  /// component's own field on a plain object (`path` names a child from the object, "" itself).
  /// False when a plain object has no such component.
  static bool SetField(nlohmann::ordered_json& object, const std::string& path, const std::string& type,
                       const std::string& field, const nlohmann::ordered_json& value);
  /// That field's value, or null.
  static nlohmann::ordered_json GetField(const nlohmann::ordered_json& object, const std::string& path,
                                         const std::string& type, const std::string& field);

 private:
  nlohmann::ordered_json root_ = {{"objects", nlohmann::ordered_json::array()}};
};

/// Lays JSON out as the content files are: a value that fits in `width` columns on one line (and
/// any list of plain values), lists and objects that do not opened over several lines, two spaces
/// a level.
std::string LayOutJson(const nlohmann::ordered_json& value, int width = 150);

}  // namespace game
