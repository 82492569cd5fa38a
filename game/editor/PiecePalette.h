#pragma once
// The pieces a stage is made of, as the editor offers them: each a template object in the scene
// format (the shipped prefab where there is one) and the values a stage maker may tune, with
// their ranges.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace game {

/// One value of a piece a stage maker may set, with its range.
struct PieceTuning {
  std::string path;       ///< the object from the piece's root ("" the root itself)
  std::string component;  ///< the component's type
  std::string field;
  float min = 0, max = 1;
  bool whole = false;  ///< a whole number (ink, a vehicle type)
  std::string label;   ///< what the panel calls it, with its unit
};

struct PieceKind {
  std::string name;               ///< the palette's name and the placed piece's first name: "Platform", "Saw"...
  nlohmann::ordered_json object;  ///< the template, at the origin
  std::vector<PieceTuning> tuning;
  std::string label;  ///< the palette button's text (short: it must fit a thumb-sized button)
};

class PiecePalette {
 public:
  /// Every kind, in the palette's order.
  static const std::vector<PieceKind>& Kinds();
  /// The kind of that name, or null.
  static const PieceKind* Find(const std::string& name);
  /// The kind a placed piece was made from (its prefab, or its first name), or null.
  static const PieceKind* KindOf(const nlohmann::ordered_json& object);
  /// The stage's own settings (ink, vehicle, colours), tuned on StageSetup.
  static const std::vector<PieceTuning>& StageTuning();
  /// A piece's size (its scale) is kept within this, per axis.
  static constexpr float kMinScale = 0.1f, kMaxScale = 20.0f;
};

}  // namespace game
