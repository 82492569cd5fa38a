#include "game/progress/ProgressRules.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/prefs/Prefs.h"

namespace game::progress {

using engine::Prefs;

namespace {

struct SideTrip {
  int stage = -1;
};

SideTrip& Trip() { return engine::EngineContext::Current().Get<SideTrip>(); }

// The integer under `key` when it lies in [lo, hi]; otherwise `fallback`, with a warning when a
// value was there (a float where an integer belongs, or a number out of range).
int ReadChecked(const std::string& key, int lo, int hi, int fallback) {
  if (!Prefs::HasKey(key)) return fallback;
  constexpr int kAbsent = -2147483647 - 1;
  const int v = Prefs::GetInt(key, kAbsent);
  if (v != kAbsent && v >= lo && v <= hi) return v;
  engine::Debug::LogWarning("progress: the stored \"" + key + "\" is not a whole number in " + std::to_string(lo) +
                            ".." + std::to_string(hi) + "; reading it as " + std::to_string(fallback));
  return fallback;
}

constexpr int kMostInk = 1000000;  // far above any stage's ink: a bigger stored value is damage

}  // namespace

int StarsForInk(int ink, const StarThresholds& t) {
  if (t.threeStarInk < 1 || ink <= t.threeStarInk) return 3;
  if (ink <= std::max(t.twoStarInk, t.threeStarInk)) return 2;
  return 1;
}

std::string StarsKey(const std::string& scene) { return "progress.stars." + scene; }
std::string BestInkKey(const std::string& scene) { return "progress.bestInk." + scene; }

int StoredStars(const std::string& scene) { return ReadChecked(StarsKey(scene), 0, 3, 0); }

int StoredBestInk(const std::string& scene) {
  // Stars without an ink (or the other way round) are half a record: read both as none.
  if (StoredStars(scene) == 0) return 0;
  return ReadChecked(BestInkKey(scene), 0, kMostInk, 0);
}

bool IsBetterPlay(int stars, int ink, int keptStars, int keptInk) {
  if (keptStars <= 0) return true;
  if (stars != keptStars) return stars > keptStars;
  return ink < keptInk;
}

bool RecordWin(const std::string& scene, int ink, int stars) {
  const int keptStars = StoredStars(scene);
  if (!IsBetterPlay(stars, ink, keptStars, StoredBestInk(scene))) return false;
  Prefs::SetInt(BestInkKey(scene), std::clamp(ink, 0, kMostInk));
  Prefs::SetInt(StarsKey(scene), std::clamp(stars, 1, 3));
  return true;
}

int HighestReached() { return ReadChecked(kReachedKey, 1, kMostInk, 1); }

void MarkReached(int buildIndex) {
  if (buildIndex > HighestReached()) Prefs::SetInt(kReachedKey, buildIndex);
}

bool IsReached(int buildIndex, int sceneCount) {
  return buildIndex >= 1 && buildIndex < sceneCount && buildIndex <= HighestReached();
}

bool GhostEnabled() { return ReadChecked(kGhostKey, 0, 1, 1) == 1; }
void SetGhostEnabled(bool on) { Prefs::SetInt(kGhostKey, on ? 1 : 0); }

int SideTripStage() { return Trip().stage; }
void BeginSideTrip(int buildIndex) { Trip().stage = buildIndex; }
void EndSideTrip() { Trip().stage = -1; }

}  // namespace game::progress
