#pragma once
// What a player keeps from stage to stage besides the main road's counter: the stars each stage
// was won with, the leanest stroke, which stages the map may open, and whether the ghost rides.
// All of it lives in the settings store under the keys below; a value that is out of range or of
// the wrong type reads as the default (with a warning), so a damaged store never blocks a stage.
//
//   const int stars = progress::StarsForInk(ink, {6, 9});   // 3 for up to 6 nodes, 2 up to 9, else 1
//   if (progress::RecordWin("Stage3", ink, stars)) { ... this play is the stage's new best ... }
#include <string>

namespace game::progress {

/// A stage's ink limits for its stars, in path nodes (the ink bar's unit).
struct StarThresholds {
  int threeStarInk = 0;  ///< three stars for a win with at most this many nodes
  int twoStarInk = 0;    ///< two stars for at most this many; any other win earns one
};

/// Stars for a win that used `ink` nodes: 3, 2 or 1. Thresholds below 1 (a stage that sets none)
/// give every win three stars.
int StarsForInk(int ink, const StarThresholds& t);

/// The stored keys. A stage is named by its scene name ("Stage3"), which stays put when the build
/// order changes.
std::string StarsKey(const std::string& scene);             ///< "progress.stars.<scene>": 0 (not won) .. 3
std::string BestInkKey(const std::string& scene);           ///< "progress.bestInk.<scene>": nodes of the best win
inline const std::string kReachedKey = "progress.reached";  ///< the furthest build index the main road has opened
inline const std::string kGhostKey = "progress.ghost";      ///< 1: the ghost of the best ride shows (default), 0: off

/// The stars kept for `scene` (0 when never won or the stored value is damaged).
int StoredStars(const std::string& scene);
/// The ink of the kept best win, or 0 when there is none (or it is damaged).
int StoredBestInk(const std::string& scene);
/// True when a win with (`stars`, `ink`) beats the kept one: more stars, or as many with less ink.
bool IsBetterPlay(int stars, int ink, int keptStars, int keptInk);
/// Keeps the win when it beats the stored best; true when it did (the caller then keeps its play).
bool RecordWin(const std::string& scene, int ink, int stars);

/// The furthest build index reached on the main road, at least 1 (the first stage is always open).
int HighestReached();
/// The main road has opened `buildIndex`: every stage up to it is reached.
void MarkReached(int buildIndex);
/// The map may open `buildIndex`: a stage of the build (1 .. sceneCount−1) that has been reached.
bool IsReached(int buildIndex, int sceneCount);

bool GhostEnabled();
void SetGhostEnabled(bool on);

/// A play from the map (a side trip): the stage the map opened, or −1 on the main road. Kept by
/// the engine across stage loads, never stored: a launch always begins on the main road.
int SideTripStage();
void BeginSideTrip(int buildIndex);
void EndSideTrip();

}  // namespace game::progress
