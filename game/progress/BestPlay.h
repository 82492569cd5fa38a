#pragma once
// A stage's best play, kept in <dataDir>/best/<Stage>.json: the input script that won it (what
// the finger drew, Start and Jump, frames counted from the stage's first frame, so
// `pathfall --stage N --script <file>` plays it again) and the ghost: the poses of the vehicle's
// and the rider's parts, sampled every few frames from Start.
//
//   {"stage": "Stage3", "ink": 7, "stars": 3, "screen": [1080, 1920], "events": [...],
//    "ghost": {"every": 2, "parts": ["Bicycle/Frame", ...], "samples": [[x, y, z, qx, qy, qz, qw, ...], ...]}}
//
// The file is written beside itself first and renamed over the old one, so a crash leaves either
// the old best or the new one, never half of either.
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game::progress {

/// One part's world pose at one sample.
struct PartPose {
  engine::Vector3 position;
  engine::Quaternion rotation;
};

/// The recorded ride: parts named by their path under the vehicle, one pose per part per sample.
struct GhostTrack {
  int every = 2;                               ///< frames between samples, from the frame of Start
  std::vector<std::string> parts;              ///< "<root>/<child>/...": what each pose column is
  std::vector<std::vector<PartPose>> samples;  ///< samples[k][p]: part p at frame every·k after Start
  bool empty() const { return samples.empty() || parts.empty(); }
};

struct BestPlay {
  std::string stage;  ///< the scene name
  int ink = 0;        ///< nodes of the winning stroke
  int stars = 0;      ///< 1..3
  engine::InputScript script;
  GhostTrack ghost;
};

/// Most samples a ghost keeps: two minutes of ride at 60 frames a second, sampled every frame.
constexpr size_t kMaxGhostSamples = 7200;

/// <dataDir>/best/<stage>.json, or "" while the settings store lives in memory (no data folder).
std::string BestPlayPath(const std::string& stage);
std::string BestPlayText(const BestPlay& play);
/// Parses a best play; false with `error` naming the file, the place and the fault.
bool ParseBestPlay(const std::string& text, const std::string& file, BestPlay& out, std::string& error);
/// Writes `play` to `path` through a temporary file and a rename; false (with a message in the log)
/// when it could not.
bool WriteBestPlay(const std::string& path, const BestPlay& play);
/// Reads `path`; false when there is none or it is refused (the log names the fault).
bool LoadBestPlay(const std::string& path, BestPlay& out);

}  // namespace game::progress
