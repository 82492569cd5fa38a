/*
 * Turns a best play into JSON text and back, and keeps that text in a file per stage. Writing goes
 * from BestPlayText to a temporary file and then a rename; loading reads the whole file and passes
 * it to ParseBestPlay, which checks the header fields, then the input script, then the optional
 * ghost. Parsing fills its output as it goes, so after a failure the result must be thrown away,
 * as LoadBestPlay does.
 */
#include "game/progress/BestPlay.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Debug.h"
#include "engine/prefs/Prefs.h"

namespace game::progress {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

std::string BestPlayPath(const std::string& stage) {
  const std::string store = engine::Prefs::FilePath();
  if (store.empty() || stage.empty()) return "";
  // A store at data/prefs.json and the stage Stage3 give data/best/Stage3.json.
  return (fs::path(store).parent_path() / "best" / (stage + ".json")).string();
}

std::string BestPlayText(const BestPlay& play) {
  ojson doc = ojson::parse(play.script.ToJsonText());
  ojson out;
  out["stage"] = play.stage;
  out["ink"] = play.ink;
  out["stars"] = play.stars;
  // The script's keys are merged into the top level instead of nested, because ParseBestPlay gives
  // the same whole text to the script parser. The ordered JSON type keeps stage, ink and stars in
  // front.
  for (auto& [key, value] : doc.items()) out[key] = value;
  ojson samples = ojson::array();
  for (const auto& sample : play.ghost.samples) {
    // A row is flat, seven numbers per part in the order of the track's part names; with two parts
    // it holds 14, and the second part's position.x is at index 7. ParseGhost relies on this exact
    // order.
    ojson row = ojson::array();
    for (const PartPose& p : sample)
      for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})
        row.push_back(f);
    samples.push_back(std::move(row));
  }
  out["ghost"] = {{"every", play.ghost.every}, {"parts", play.ghost.parts}, {"samples", std::move(samples)}};
  return out.dump() + "\n";
}

namespace {

// Appends to the parts and samples of the output, so it expects an empty track.
bool ParseGhost(const nlohmann::json& g, const std::string& where, GhostTrack& out, std::string& error) {
  if (!g.is_object() || !g.contains("every") || !g["every"].is_number_integer() || !g.contains("parts") ||
      !g["parts"].is_array() || !g.contains("samples") || !g["samples"].is_array()) {
    error = where + ": must be {\"every\": frames, \"parts\": [names], \"samples\": [[poses]]}";
    return false;
  }
  out.every = g["every"].get<int>();
  // Playback divides the frame number by this value, so zero must not get through.
  if (out.every < 1 || out.every > 60) {
    error = where + "/every: must be 1 to 60 frames";
    return false;
  }
  for (const auto& name : g["parts"]) {
    if (!name.is_string()) {
      error = where + "/parts: every part is named by a string";
      return false;
    }
    out.parts.push_back(name.get<std::string>());
  }
  const auto& samples = g["samples"];
  // Checked before a row is read. GhostRecorder stops at the same limit, so its own tracks pass.
  if (samples.size() > kMaxGhostSamples) {
    error = where + "/samples: more than " + std::to_string(kMaxGhostSamples) + " samples";
    return false;
  }
  const size_t width = out.parts.size() * 7;  // position and rotation per part
  for (size_t k = 0; k < samples.size(); ++k) {
    const auto& row = samples[k];
    if (!row.is_array() || row.size() != width) {
      error =
          where + "/samples/" + std::to_string(k) + ": must hold 7 numbers per part (" + std::to_string(width) + ")";
      return false;
    }
    std::vector<PartPose> poses(out.parts.size());
    for (size_t i = 0; i < width; ++i) {
      // Tested after the conversion to float, since a number that is finite as a double can be too
      // large for a float.
      if (!row[i].is_number() || !std::isfinite(row[i].get<float>())) {
        error = where + "/samples/" + std::to_string(k) + "/" + std::to_string(i) + ": must be a finite number";
        return false;
      }
      const float f = row[i].get<float>();
      PartPose& p = poses[i / 7];
      // Index 9 belongs to part 9 / 7 = 1 and slot 9 % 7 = 2, which is position.z.
      float* slot[] = {&p.position.x, &p.position.y, &p.position.z, &p.rotation.x,
                       &p.rotation.y, &p.rotation.z, &p.rotation.w};
      *slot[i % 7] = f;
    }
    out.samples.push_back(std::move(poses));
  }
  return true;
}

}  // namespace

bool ParseBestPlay(const std::string& text, const std::string& file, BestPlay& out, std::string& error) {
  // The last argument turns exceptions off; malformed text comes back as a discarded value, which
  // the next test catches.
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = file + ": not a JSON object";
    return false;
  }
  if (!doc.contains("stage") || !doc["stage"].is_string() || !doc.contains("ink") || !doc["ink"].is_number_integer() ||
      !doc.contains("stars") || !doc["stars"].is_number_integer()) {
    error = file + ": needs \"stage\" (a name), \"ink\" and \"stars\" (whole numbers)";
    return false;
  }
  out.stage = doc["stage"].get<std::string>();
  out.ink = doc["ink"].get<int>();
  out.stars = doc["stars"].get<int>();
  if (out.stars < 1 || out.stars > 3 || out.ink < 0) {
    error = file + ": /stars must be 1 to 3 and /ink at least 0";
    return false;
  }
  if (!engine::InputScript::Parse(text, file, out.script, error)) return false;
  // The ghost is optional: without one the play is still accepted and the ghost in the output
  // stays untouched.
  if (!doc.contains("ghost")) return true;
  return ParseGhost(doc["ghost"], file + ": /ghost", out.ghost, error);
}

bool WriteBestPlay(const std::string& path, const BestPlay& play) {
  if (path.empty()) return false;
  std::error_code ec;
  // The error code is not read here; if the folder could not be made, opening the temporary file
  // fails and is reported below.
  fs::create_directories(fs::path(path).parent_path(), ec);
  const std::string temp = path + ".tmp";
  {
    // The stream lives in its own block so that the file is closed before the rename, which some
    // platforms refuse for an open file.
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << BestPlayText(play);
    // Pushes the buffered text out now, so that a write error such as a full disk shows in the
    // stream state before the old file is replaced.
    f.flush();
    if (!f) {
      engine::Debug::LogWarning("progress: could not write the best play to " + temp + "; the old one stays");
      fs::remove(temp, ec);
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    engine::Debug::LogWarning("progress: could not put the best play in place at " + path + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

bool LoadBestPlay(const std::string& path, BestPlay& out) {
  if (path.empty()) return false;
  std::ifstream f(path, std::ios::binary);
  // A stage without a saved play is an ordinary case, so nothing is logged.
  if (!f) return false;
  std::stringstream text;
  text << f.rdbuf();
  std::string error;
  if (ParseBestPlay(text.str(), path, out, error)) return true;
  engine::Debug::LogWarning("progress: the best play is refused, the stage plays without its ghost: " + error);
  // Clears whatever the parser had filled in before it met the fault.
  out = BestPlay{};
  return false;
}

}  // namespace game::progress
