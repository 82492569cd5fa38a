/*
 * Edits a stage held as JSON by swapping whole root objects. An editing method copies the object
 * it changes, alters the copy and hands Do a command holding the object before and after; a null
 * on either side means the object did not exist then. Do applies the command to the document and
 * records it, and Undo and Redo replay the same pairs backwards or forwards through Apply. Pieces
 * are named by their index among the roots, so the recorded indices hold only while commands are
 * undone and redone strictly in order. Outside Do, Undo and Redo only Place writes to the
 * document, and it corrects its recorded command to match.
 */
#include "game/editor/StageEditor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/OutputFile.h"
#include "game/editor/PiecePalette.h"

namespace game {
namespace {

using json = nlohmann::ordered_json;
using engine::Vector2;

float Round4(float v) { return std::round(v * 10000.0f) / 10000.0f; }

json Vec3(float x, float y, float z) { return json::array({Round4(x), Round4(y), Round4(z)}); }

// Rounds to the nearest multiple of the grid: with 0.25, 1.2 gives 4.8 steps, so 5, so 1.25. A
// grid of 0 or less leaves the value alone and avoids the division by zero.
float SnapToGrid(float v, float grid) { return grid > 0 ? std::round(v / grid) * grid : v; }

// The shift along one axis that brings one of [lo, hi]'s edges onto one of the neighbours' edges
// within `reach`, the nearest such; 0 when none is near.
float EdgeShift(float lo, float hi, const std::vector<std::pair<float, float>>& others, float reach) {
  // Starting at the reach makes it the limit as well as the first distance to beat. For [0.9, 1.9]
  // beside [2.0, 3.0] with reach 0.2, only 2.0 - 1.9 is near enough, so the shift is +0.1.
  float best = reach, shift = 0.0f;
  bool found = false;
  for (const auto& [olo, ohi] : others)
    for (float mine : {lo, hi})
      for (float theirs : {olo, ohi}) {
        const float d = theirs - mine;
        // With <= an edge exactly at the reach still counts, and of two equally near edges the
        // later one wins.
        if (std::fabs(d) <= best) {
          best = std::fabs(d);
          shift = d;
          found = true;
        }
      }
  return found ? shift : 0.0f;
}

json StageOverrides() {
  json o = json::array();
  o.push_back({{"path", "LevelManager"}, {"type", "LevelManager"}, {"maxNodeCount", 14}});
  for (const char* cam : {"Main Camera", "GameCam", "FollowCam"})
    o.push_back({{"path", cam}, {"type", "Transform"}, {"localPosition", {0, 1.0, -11}}});
  o.push_back({{"path", "GameCam"}, {"type", "DrawingView"}, {"regionMin", {-3.57, -3.6}}, {"regionMax", {3.57, 4.2}}});
  // The followed path names the Bicycle because vehicleType below is 0, the first of kVehicles;
  // the two must change together, as SetStageValue does.
  o.push_back({{"path", "FollowCam"},
               {"type", "VirtualCamera"},
               {"follow", "./Vehicles/Bicycle/VehicleMesh/Rider/Hips"},
               {"followOffset", {2.8, 0, -11}}});
  for (const char* v : StageDocument::kVehicles)
    o.push_back({{"path", std::string("Vehicles/") + v}, {"type", "Transform"}, {"localPosition", {-2.6, 0.05, 0}}});
  o.push_back({{"path", "Vehicles"}, {"type", "VehicleManager"}, {"vehicleType", 0}});
  return o;
}

}  // namespace

StageDocument StageEditor::NewStage() {
  StageDocument doc;
  json& objects = doc.objects();
  objects.push_back({{"prefab", StageDocument::kSetupPrefab}, {"name", "StageSetup"}, {"overrides", StageOverrides()}});
  json start = PiecePalette::Find("StartPlatform")->object;
  start["position"] = {-3.75, -2.0, 0};
  objects.push_back(start);
  // Shelves a little below the tops at the gap's two ends, where the ends of a bridge rest, so
  // that the wheels roll onto it and off it rather than meet a step.
  auto box = [&](const char* name, float x, float y, float w, float h) {
    json b = PiecePalette::Find("Block")->object;
    b["name"] = name;
    b["position"] = {x, y, 0};
    b["scale"] = {w, h, 1};
    objects.push_back(b);
  };
  // For a Block one unit on a side, this shelf spans x from -1.5 to -0.9 with its top at -0.42;
  // the finish shelf spans 0.9 to 1.5 with its top at -0.25, leaving a gap 1.8 wide.
  box("StartPlatformShelf", -1.2f, -2.21f, 0.6f, 3.58f);
  box("FinishPlatformShelf", 1.2f, -2.125f, 0.6f, 3.75f);
  box("FinishPlatform", 5.75f, -2.0f, 8.5f, 4.0f);
  json line = PiecePalette::Find("FinishLine")->object;
  line["position"] = {2.6, 0, 0};
  objects.push_back(line);
  return doc;
}

// Without a StageSetup, setupIndex is -1 and excludes nothing, as negative indices are already
// refused.
bool StageEditor::IsPiece(int piece) const {
  return piece >= 0 && piece < doc_.objectCount() && piece != doc_.setupIndex();
}

std::string StageEditor::FreeName(const std::string& base) const {
  if (doc_.Find(base) < 0) return base;
  // Numbering starts at 2: with "Saw" and "Saw2" taken, the next is "Saw3". A number freed by a
  // deletion is used again.
  for (int n = 2;; ++n)
    if (doc_.Find(base + std::to_string(n)) < 0) return base + std::to_string(n);
}

Vector2 StageEditor::Snap(int piece, Vector2 at) const {
  if (!IsPiece(piece)) return at;
  // The footprint is measured on a copy moved to the wanted place, so scale and turn count while
  // the document stays unchanged.
  json probe = doc_.objects()[piece];
  const engine::Vector3 p = StageDocument::PositionOf(probe);
  probe["position"] = Vec3(at.x, at.y, p.z);
  const PlaneBox mine = StageDocument::FootprintOf(probe);
  std::vector<std::pair<float, float>> xs, ys;
  for (int i = 0; i < doc_.objectCount(); ++i) {
    // The piece's own stored footprint must be left out, or a short move would snap back to where
    // it started.
    if (i == piece || i == doc_.setupIndex()) continue;
    const PlaneBox b = StageDocument::FootprintOf(doc_.objects()[i]);
    // Only neighbours that the piece could meet along that axis: overlapping across it.
    if (b.min.y <= mine.max.y + snap_.edge && mine.min.y <= b.max.y + snap_.edge) xs.push_back({b.min.x, b.max.x});
    if (b.min.x <= mine.max.x + snap_.edge && mine.min.x <= b.max.x + snap_.edge) ys.push_back({b.min.y, b.max.y});
  }
  Vector2 out = at;
  const float dx = snap_.edge > 0 ? EdgeShift(mine.min.x, mine.max.x, xs, snap_.edge) : 0.0f;
  const float dy = snap_.edge > 0 ? EdgeShift(mine.min.y, mine.max.y, ys, snap_.edge) : 0.0f;
  // The axes are settled separately, so a piece can meet a neighbour's edge in x and the grid in
  // y. An edge wins over the grid; the grid rounds the piece's position, not its edges.
  out.x = dx != 0.0f ? at.x + dx : SnapToGrid(at.x, snap_.grid);
  out.y = dy != 0.0f ? at.y + dy : SnapToGrid(at.y, snap_.grid);
  return {Round4(out.x), Round4(out.y)};
}

void StageEditor::Apply(const Change& c, bool forward) {
  const json& to = forward ? c.after : c.before;
  const json& from = forward ? c.before : c.after;
  json& objects = doc_.objects();
  // Going backwards swaps the two sides, so undoing a placement arrives here with a null target
  // and erases, and undoing a deletion inserts the object at its old index.
  if (from.is_null())
    objects.insert(objects.begin() + c.index, to);
  else if (to.is_null())
    objects.erase(objects.begin() + c.index);
  else
    objects[c.index] = to;
}

void StageEditor::Do(Command command, bool continuing) {
  history_.resize(done_);  // a new command drops what could be redone
  for (const Change& c : command.changes) Apply(c, true);
  if (continuing && done_ > 0) {
    Command& last = history_[done_ - 1];
    if (last.kind == command.kind && last.piece == command.piece && last.changes.size() == command.changes.size()) {
      // Only the after side is replaced. The first before stays, so a drag from x = 1 through 2 to
      // 3 is undone in one step back to 1.
      for (size_t i = 0; i < last.changes.size(); ++i) last.changes[i].after = command.changes[i].after;
      return;
    }
  }
  history_.push_back(std::move(command));
  ++done_;
}

int StageEditor::Place(const std::string& kind, Vector2 at) {
  const PieceKind* k = PiecePalette::Find(kind);
  if (!k) return -1;
  json object = k->object;
  object["name"] = FreeName(k->name);
  const int index = doc_.objectCount();
  const engine::Vector3 p = StageDocument::PositionOf(object);
  object["position"] = Vec3(at.x, at.y, p.z);
  // The piece goes in unsnapped first, because Snap works only on a piece already in the document.
  Do({"place", index, {{index, json(), object}}}, false);
  const Vector2 snapped = Snap(index, at);
  doc_.objects()[index]["position"] = Vec3(snapped.x, snapped.y, p.z);
  // The recorded object must take the snapped position too, or a redo would bring the piece back
  // where it was first asked for.
  history_[done_ - 1].changes[0].after = doc_.objects()[index];
  return index;
}

bool StageEditor::Move(int piece, Vector2 to, bool continuing) {
  if (!IsPiece(piece)) return false;
  const json before = doc_.objects()[piece];
  const Vector2 at = Snap(piece, to);
  const engine::Vector3 p = StageDocument::PositionOf(before);
  json after = before;
  after["position"] = Vec3(at.x, at.y, p.z);
  Command command{"move", piece, {{piece, before, after}}};
  // The match is on the exact name, so a second platform, which FreeName calls "StartPlatform2",
  // moves without the vehicles.
  if (before.value("name", std::string()) == "StartPlatform") {
    // The vehicles wait on the start platform: they go where it goes.
    const int s = doc_.setupIndex();
    json setup = doc_.objects()[s];
    for (const char* v : StageDocument::kVehicles) {
      const std::string path = std::string("Vehicles/") + v;
      const json old = StageDocument::GetField(setup, path, "Transform", "localPosition");
      const engine::Vector3 w = doc_.vehicleStart();
      const float vx = old.is_array() ? old[0].get<float>() : w.x, vy = old.is_array() ? old[1].get<float>() : w.y;
      // The vehicles shift by the platform's own snapped movement: from -3.75 to -3.5 takes a
      // vehicle at -2.6 to -2.35. Continued drags add up correctly because both positions are read
      // from the current document.
      StageDocument::SetField(setup, path, "Transform", "localPosition", Vec3(vx + at.x - p.x, vy + at.y - p.y, 0));
    }
    // Putting the setup in the same command makes one undo return platform and vehicles together.
    command.changes.push_back({s, doc_.objects()[s], setup});
  }
  Do(std::move(command), continuing);
  return true;
}

bool StageEditor::Rotate(int piece, float degrees, bool continuing) {
  if (!IsPiece(piece) || !std::isfinite(degrees)) return false;
  json before = doc_.objects()[piece];
  json after = before;
  json r = before.value("rotation", json::array({0, 0, 0}));
  if (r.size() != 3) r = json::array({0, 0, 0});  // a quaternion: the editor sets Euler angles
  // The angle is absolute and ends above -180 and up to 180: 272 rounds to 270 and becomes -90,
  // while -180 becomes 180.
  float z = std::fmod(std::round(degrees / 5.0f) * 5.0f, 360.0f);
  if (z > 180.0f) z -= 360.0f;
  if (z <= -180.0f) z += 360.0f;
  r[2] = Round4(z);
  after["rotation"] = r;
  Do({"rotate", piece, {{piece, before, after}}}, continuing);
  return true;
}

bool StageEditor::Scale(int piece, Vector2 scale, bool continuing) {
  if (!IsPiece(piece) || !std::isfinite(scale.x) || !std::isfinite(scale.y)) return false;
  json before = doc_.objects()[piece];
  json after = before;
  const engine::Vector3 s = StageDocument::ScaleOf(before);
  auto keep = [](float v) {
    // Steps of 0.05: 1.23 becomes 24.6, then 25, then 1.25. Clamping after the rounding keeps the
    // result within the limits.
    return Round4(std::clamp(std::round(v * 20.0f) / 20.0f, PiecePalette::kMinScale, PiecePalette::kMaxScale));
  };
  after["scale"] = json::array({keep(scale.x), keep(scale.y), Round4(s.z)});
  Do({"scale", piece, {{piece, before, after}}}, continuing);
  return true;
}

bool StageEditor::SetValue(int piece, const std::string& path, const std::string& component, const std::string& field,
                           float value) {
  if (!IsPiece(piece) || !std::isfinite(value)) return false;
  const PieceKind* kind = PiecePalette::KindOf(doc_.objects()[piece]);
  if (!kind) return false;
  for (const PieceTuning& t : kind->tuning) {
    if (t.path != path || t.component != component || t.field != field) continue;
    const float v = std::clamp(value, t.min, t.max);
    json before = doc_.objects()[piece];
    json after = before;
    // Whole values are stored as JSON integers, so a count such as 3 is not written as a float.
    const json jv = t.whole ? json(static_cast<int>(std::lround(v))) : json(Round4(v));
    // Only the copy has been touched here, so a refusal leaves both document and history as they
    // were.
    if (!StageDocument::SetField(after, path, component, field, jv)) return false;
    Do({"value", piece, {{piece, before, after}}}, false);
    return true;
  }
  return false;
}

bool StageEditor::SetStageValue(const std::string& field, float value) {
  const int s = doc_.setupIndex();
  if (s < 0 || !std::isfinite(value)) return false;
  for (const PieceTuning& t : PiecePalette::StageTuning()) {
    if (t.field != field) continue;
    const float v = std::clamp(value, t.min, t.max);
    const json jv = t.whole ? json(static_cast<int>(std::lround(v))) : json(Round4(v));
    json setup = doc_.objects()[s];
    StageDocument::SetField(setup, t.path, t.component, field, jv);
    if (field == "vehicleType")
      StageDocument::SetField(
          setup, "FollowCam", "VirtualCamera", "follow",
          std::string("./Vehicles/") + StageDocument::kVehicles[jv.get<int>()] + "/VehicleMesh/Rider/Hips");
    Do({"stage", s, {{s, doc_.objects()[s], setup}}}, false);
    return true;
  }
  return false;
}

bool StageEditor::SetStageColour(const std::string& which, float r, float g, float b) {
  const int s = doc_.setupIndex();
  if (s < 0 || !std::isfinite(r) || !std::isfinite(g) || !std::isfinite(b)) return false;
  const json c = json::array(
      {Round4(std::clamp(r, 0.0f, 1.0f)), Round4(std::clamp(g, 0.0f, 1.0f)), Round4(std::clamp(b, 0.0f, 1.0f)), 1});
  json setup = doc_.objects()[s];
  if (which == "sky") {
    StageDocument::SetField(setup, "Main Camera", "Camera", "backgroundColor", c);
    StageDocument::SetField(setup, "Ambiance", "AmbianceManager", "skyColor", c);
  } else if (which == "path") {
    StageDocument::SetField(setup, "PathNode", "MeshRenderer", "color", c);
    StageDocument::SetField(setup, "PathSegment", "MeshRenderer", "color", c);
  } else {
    // An unknown name leaves before Do, so it adds no empty step to the undo list.
    return false;
  }
  Do({"stage", s, {{s, doc_.objects()[s], setup}}}, false);
  return true;
}

bool StageEditor::Delete(int piece) {
  if (!IsPiece(piece)) return false;
  // Pieces after the erased one move down by one, so a caller must not keep using their old
  // indices.
  Do({"delete", piece, {{piece, doc_.objects()[piece], json()}}}, false);
  return true;
}

bool StageEditor::Undo() {
  if (!canUndo()) return false;
  const Command& c = history_[--done_];
  // The changes are undone last to first, so that each index refers to the list as that change
  // left it.
  for (auto it = c.changes.rbegin(); it != c.changes.rend(); ++it) Apply(*it, false);
  return true;
}

bool StageEditor::Redo() {
  if (!canRedo()) return false;
  const Command& c = history_[done_++];
  for (const Change& ch : c.changes) Apply(ch, true);
  return true;
}

bool StageEditor::Save(const std::string& path, std::string& error) const {
  // Saving leaves the history alone, so earlier commands can still be undone afterwards.
  return engine::OutputFile::Write(path, doc_.ToText(), error);
}

}  // namespace game
