/*
 * Reads a stage from JSON, answers questions about it and its objects, and writes it back. The
 * JSON tree itself is the document: nothing is copied into separate fields, so keys this code does
 * not know survive a load and save. FromText ensures there is one setup object, and the stage-wide
 * values are read from it through SetupValue and GetField. An object is either an instance of a
 * prefab, whose changed values sit in its "overrides", or written out with components and
 * children, and the field methods handle both. Values that are absent come back as null, and the
 * readers then supply defaults.
 */
#include "game/editor/StageDocument.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

using json = nlohmann::ordered_json;

// Gives the fallback for a value that is not a list, an index past its end or an entry that is not
// a number, so a short list such as [2] still yields a usable vector.
float Number(const json& list, size_t i, float fallback) {
  return list.is_array() && i < list.size() && list[i].is_number() ? list[i].get<float>() : fallback;
}

engine::Vector2 ToVector2(const json& v, engine::Vector2 fallback) {
  return {Number(v, 0, fallback.x), Number(v, 1, fallback.y)};
}

// The half extents, in the track plane, of a shipped piece's prefab (its root's collider and
// look), for pieces whose size the instance does not state.
engine::Vector2 PrefabHalfSize(const std::string& prefab) {
  struct Known {
    const char* file;
    float hx, hy;
  };
  static constexpr Known kKnown[] = {
      {"prefabs/FinishLine.json", 0.6f, 0.75f}, {"prefabs/BoostPad.json", 0.6f, 0.3f},
      {"prefabs/Saw.json", 0.5f, 0.5f},         {"prefabs/Rock.json", 0.45f, 0.45f},
      {"prefabs/Cutter.json", 0.6f, 0.6f},      {"prefabs/Laser.json", 0.3f, 0.3f},
      {"prefabs/TNT.json", 0.4f, 0.4f},         {"prefabs/Lava.json", 1.5f, 0.3f},
      {"prefabs/Water.json", 1.5f, 0.3f},       {"prefabs/Spike.json", 0.18f, 0.3f},
  };
  for (const Known& k : kKnown)
    if (prefab == k.file) return {k.hx, k.hy};
  // A prefab that is not in the table counts as a box one unit wide and high.
  return {0.5f, 0.5f};
}

// A component entry's type: "component" where the component has a field called type.
std::string TypeOf(const json& c) {
  // "component" has to be tried first, because in such an entry "type" holds the field's value and
  // not the component's name.
  if (c.contains("component") && c["component"].is_string()) return c["component"].get<std::string>();
  if (c.contains("type") && c["type"].is_string()) return c["type"].get<std::string>();
  return {};
}

// The object `path` names from `object` through its children's names, or null.
json* Descend(json& object, const std::string& path) {
  json* at = &object;
  size_t from = 0;
  // An empty path runs no turn and gives the object itself. For "A/B" the first turn takes "A" and
  // moves `from` to 2, the second takes "B"; a last part without a slash ends at the path's size.
  // Where siblings share a name the first is taken, and a child without a name answers to
  // "GameObject".
  while (from < path.size()) {
    const size_t slash = std::min(path.find('/', from), path.size());
    const std::string part = path.substr(from, slash - from);
    json* next = nullptr;
    if (at->contains("children") && (*at)["children"].is_array())
      for (json& child : (*at)["children"])
        if (child.is_object() && child.value("name", std::string("GameObject")) == part) {
          next = &child;
          break;
        }
    if (!next) return nullptr;
    at = next;
    from = slash + 1;
  }
  return at;
}

// One line, spaced as Python's json.dumps writes it (", " and ": ").
std::string Flat(const json& v) {
  if (!v.is_structured()) return v.dump();
  std::string out = v.is_array() ? "[" : "{";
  bool first = true;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (!first) out += ", ";
    first = false;
    // Dumping the key as a JSON string adds its quotes and escapes.
    if (v.is_object()) out += json(it.key()).dump() + ": ";
    out += Flat(*it);
  }
  return out + (v.is_array() ? "]" : "}");
}

// Looks one level deep, and is true for an empty list.
bool Scalars(const json& v) {
  for (const json& x : v)
    if (x.is_structured()) return false;
  return true;
}

// As the content generators lay their files out: what fits in `width` columns (indent included)
// stays on one line, and so does a list of plain values or of lists of plain values.
void Write(const json& v, int width, int indent, std::string& out) {
  // Plain values and empty lists or objects have nothing to break over lines.
  if (!v.is_structured() || v.empty()) {
    out += Flat(v);
    return;
  }
  const std::string flat = Flat(v);
  bool plainList = v.is_array() && Scalars(v);
  // Second chance for a list of lists: [[0, 1], [2, 3]] stays on one line at any length, while [1,
  // [2]] mixes the two and must fit the width.
  if (v.is_array() && !plainList) {
    plainList = true;
    for (const json& x : v) plainList = plainList && x.is_array() && Scalars(x);
  }
  if (static_cast<int>(flat.size()) + indent <= width || plainList) {
    out += flat;
    return;
  }
  const std::string pad(indent + 2, ' ');
  const bool list = v.is_array();
  out += list ? "[\n" : "{\n";
  size_t i = 0;
  for (auto it = v.begin(); it != v.end(); ++it, ++i) {
    out += pad;
    if (!list) out += json(it.key()).dump() + ": ";
    // Each child decides for itself, so a broken object can still hold short members on one line.
    Write(*it, width, indent + 2, out);
    if (i + 1 < v.size()) out += ",";
    out += "\n";
  }
  out += std::string(indent, ' ') + (list ? "]" : "}");
}

}  // namespace

std::string LayOutJson(const json& value, int width) {
  std::string out;
  Write(value, width, 0, out);
  return out;
}

bool StageDocument::FromText(const std::string& name, const std::string& text, StageDocument& out, std::string& error) {
  // Everything is built and checked in a local document and moved to `out` at the end, so `out` is
  // untouched when the text is refused.
  StageDocument doc;
  try {
    doc.root_ = json::parse(text);
  } catch (const std::exception& e) {
    error = name + ": /: " + e.what();
    return false;
  }
  if (!doc.root_.is_object() || !doc.root_.contains("objects") || !doc.root_["objects"].is_array()) {
    error = name + ": /objects: a stage is a scene file with a list of objects";
    return false;
  }
  // Both none and several are refused: setupIndex takes the first it finds, so a second setup
  // would be silently ignored.
  int setups = 0;
  for (const json& o : doc.objects())
    if (o.is_object() && o.value("prefab", std::string()) == kSetupPrefab) ++setups;
  if (setups != 1) {
    error = name + ": /objects: a stage holds one instance of " + std::string(kSetupPrefab) + ", not " +
            std::to_string(setups);
    return false;
  }
  out = std::move(doc);
  return true;
}

std::string StageDocument::ToText() const { return LayOutJson(root_) + "\n"; }

std::string StageDocument::ToCompactText() const {
  // Works on a copy, so the document keeps its "generatedBy" entry for ToText.
  json copy = root_;
  copy.erase("generatedBy");
  return copy.dump();
}

// Searched afresh on each call, so the index stays right after objects are added, removed or
// reordered. The result holds only until the next such change.
int StageDocument::setupIndex() const {
  for (int i = 0; i < objectCount(); ++i)
    if (objects()[i].value("prefab", std::string()) == kSetupPrefab) return i;
  return -1;
}

// The match is exact, and the first object wins where names repeat.
int StageDocument::Find(const std::string& name) const {
  for (int i = 0; i < objectCount(); ++i)
    if (objects()[i].value("name", std::string()) == name) return i;
  return -1;
}

// The setup is a prefab instance, so this finds what its overrides state and not the prefab's own
// values; null means that the stage does not state the field.
json StageDocument::SetupValue(const std::string& path, const std::string& type, const std::string& field) const {
  const int s = setupIndex();
  return s < 0 ? json() : GetField(objects()[s], path, type, field);
}

// Gives a changed copy of the setup object and leaves the document as it was; the caller puts the
// copy in place. It needs a setup to be there, as FromText ensures.
json StageDocument::SetupWith(const std::string& path, const std::string& type, const std::string& field,
                              const json& value) const {
  json setup = objects().at(setupIndex());
  SetField(setup, path, type, field, value);
  return setup;
}

// 0 when the stage does not state it or states something other than an integer; 12.0 counts as not
// an integer.
int StageDocument::ink() const {
  const json v = SetupValue("LevelManager", "LevelManager", "maxNodeCount");
  return v.is_number_integer() ? v.get<int>() : 0;
}

int StageDocument::vehicleType() const {
  const json v = SetupValue("Vehicles", "VehicleManager", "vehicleType");
  return v.is_number_integer() ? v.get<int>() : 0;
}

engine::Vector3 StageDocument::vehicleStart() const {
  // The clamp keeps the table index within 0 to 3 whatever number the file holds. The start is the
  // local position of that vehicle's own object under "Vehicles".
  const json v =
      SetupValue(std::string("Vehicles/") + kVehicles[std::clamp(vehicleType(), 0, 3)], "Transform", "localPosition");
  return {Number(v, 0, 0), Number(v, 1, 0), Number(v, 2, 0)};
}

PlaneBox StageDocument::drawingRegion() const {
  // Each corner falls back by itself, and within a corner each coordinate does; with nothing
  // stated the region is 7.14 wide and 12.7 high.
  return {ToVector2(SetupValue("GameCam", "DrawingView", "regionMin"), {-3.57f, -6.35f}),
          ToVector2(SetupValue("GameCam", "DrawingView", "regionMax"), {3.57f, 6.35f})};
}

engine::Vector3 StageDocument::PositionOf(const json& o) {
  const json p = o.value("position", json::array({0, 0, 0}));
  return {Number(p, 0, 0), Number(p, 1, 0), Number(p, 2, 0)};
}

float StageDocument::RotationZOf(const json& o) {
  const json r = o.value("rotation", json::array({0, 0, 0}));
  // Three entries are angles in degrees, so [0, 0, 20] gives 20.
  return r.size() == 3 ? Number(r, 2, 0) : 0.0f;  // a quaternion's turn is not the editor's
}

engine::Vector3 StageDocument::ScaleOf(const json& o) {
  const json s = o.value("scale", json::array({1, 1, 1}));
  // A missing axis counts as 1, since 0 would flatten the object to nothing.
  return {Number(s, 0, 1), Number(s, 1, 1), Number(s, 2, 1)};
}

// Finds the object's box in the track plane as half extents and centre, then scales, turns and
// moves it, in that order. The result is aligned to the axes and does not look at children.
PlaneBox StageDocument::FootprintOf(const json& o) {
  engine::Vector2 half{0.5f, 0.5f};
  engine::Vector2 centre{0, 0};
  bool sized = false;
  if (o.contains("prefab")) {
    half = PrefabHalfSize(o.value("prefab", std::string()));
    const json size = GetField(o, "", "BoxCollider", "size");
    // A collider size in the overrides replaces the table's. Files state full sizes, hence the
    // halving.
    if (size.is_array()) half = ToVector2(size, {1, 1}) * 0.5f;
    const json c = GetField(o, "", "BoxCollider", "center");
    if (c.is_array()) centre = ToVector2(c, {0, 0});
    sized = true;
  }
  if (!sized && o.contains("components") && o["components"].is_array()) {
    for (const json& c : o["components"]) {
      const std::string t = TypeOf(c);
      // The collider decides over the mesh in either order: a mesh does not set `sized`, so a
      // later collider still replaces its size, and once a collider is found a mesh is passed
      // over.
      if (t == "BoxCollider" || (t == "MeshFilter" && !sized)) {
        if (c.contains("size")) half = ToVector2(c["size"], {1, 1}) * 0.5f;
        if (t == "BoxCollider" && c.contains("center")) centre = ToVector2(c["center"], {0, 0});
        sized = sized || t == "BoxCollider";
      } else if (t == "SphereCollider") {
        const float r = c.value("radius", 0.5f);
        half = {r, r};
        sized = true;
      }
    }
  }
  const engine::Vector3 s = ScaleOf(o);
  // A negative scale mirrors the object: its extent must stay positive, while the centre's offset
  // changes side and keeps the sign.
  half = {std::fabs(half.x * s.x), std::fabs(half.y * s.y)};
  centre = {centre.x * s.x, centre.y * s.y};
  // A turned box's footprint is the box round its turned corners.
  const float a = RotationZOf(o) * 3.14159265f / 180.0f;
  const float c = std::fabs(std::cos(a)), sn = std::fabs(std::sin(a));
  // A 3 by 0.3 slab turned by 20 degrees has halves 1.5 and 0.15, which become about 1.41 + 0.05 =
  // 1.46 across and 0.51 + 0.14 = 0.65 up.
  const engine::Vector2 ext{half.x * c + half.y * sn, half.x * sn + half.y * c};
  // The centre turns with the signed sine and cosine, unlike the extents, because its direction
  // matters.
  const engine::Vector2 mid{centre.x * std::cos(a) - centre.y * std::sin(a),
                            centre.x * std::sin(a) + centre.y * std::cos(a)};
  const engine::Vector3 p = PositionOf(o);
  return {{p.x + mid.x - ext.x, p.y + mid.y - ext.y}, {p.x + mid.x + ext.x, p.y + mid.y + ext.y}};
}

// Writes a value where GetField will find it. For a prefab instance that is an override, added
// when there is none, and the answer is true without a check that the prefab has such an object or
// component. For an object written out, path and component must already exist; a new field is
// added to the component, but no component is created.
bool StageDocument::SetField(json& object, const std::string& path, const std::string& type, const std::string& field,
                             const json& value) {
  if (object.contains("prefab")) {
    // operator[] creates the entry as null when it is missing, and the next line makes it a list.
    json& overrides = object["overrides"];
    if (!overrides.is_array()) overrides = json::array();
    for (json& o : overrides)
      if (o.value("path", std::string()) == path && TypeOf(o) == type) {
        o[field] = value;
        return true;
      }
    // A component with a field called type names its type with "component".
    json entry = {{"path", path}};
    entry[field == "type" ? "component" : "type"] = type;
    entry[field] = value;
    overrides.push_back(entry);
    return true;
  }
  json* at = Descend(object, path);
  if (!at || !at->contains("components")) return false;
  for (json& c : (*at)["components"])
    if (TypeOf(c) == type) {
      c[field] = value;
      return true;
    }
  return false;
}

// Gives a copy of the value, or null when it is not stated. For a prefab instance only the
// overrides are searched, so null there means that the prefab's own value applies.
json StageDocument::GetField(const json& object, const std::string& path, const std::string& type,
                             const std::string& field) {
  if (object.contains("prefab")) {
    if (object.contains("overrides") && object["overrides"].is_array())
      for (const json& o : object["overrides"])
        if (o.value("path", std::string()) == path && TypeOf(o) == type && o.contains(field)) return o[field];
    return json();
  }
  // Descend takes an object it may change, so the search runs on a copy; the field is returned by
  // value and outlives it.
  json copy = object;
  const json* at = Descend(copy, path);
  if (!at || !at->contains("components") || !(*at)["components"].is_array()) return json();
  for (const json& c : (*at)["components"])
    if (TypeOf(c) == type && c.contains(field)) return c[field];
  return json();
}

}  // namespace game
