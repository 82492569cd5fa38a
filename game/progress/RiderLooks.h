#pragma once
// The figures a player fills on the unlock screen ride as looks of the same ragdoll: the rider's
// colour and a piece on its head (the test dummy's target marks, the bear's ears, the old lady's
// hat). A look is drawn only: no body, collider, joint or mass changes, so a ride is the same ride
// in any of them. The look picked is kept under "progress.riderLook"; a damaged value, or one
// naming a figure not filled yet, reads as the plain rider.
//
//   const int filled = progress::FiguresFilled(progress::MainRoadWins(counter, won));
//   if (progress::PickRiderLook(progress::RiderLook::Bear, filled)) ...
//   progress::DressRider(*rider, progress::StoredRiderLook(filled));
#include <string>

#include "engine/math/Color.h"

namespace game {

class Ragdoller;

namespace progress {

/// In the unlock screen's order: the plain rider, then its figures one per four stages.
enum class RiderLook : int { Plain = 0, TestDummy = 1, Bear = 2, OldLady = 3 };
inline constexpr int kRiderLookCount = 4;

inline const std::string kRiderLookKey = "progress.riderLook";  ///< 0 plain .. 3 the old lady

/// Stages won on the main road: the stage counter counts the stages played (the current one
/// included), and the current one counts once it is won.
int MainRoadWins(int stageCounter, bool wonThisStage);
/// The figures the unlock screen has filled after that many wins: one per four, at most three.
int FiguresFilled(int mainRoadWins);
/// The plain rider is always open; a figure once it has been filled.
bool LookOpen(RiderLook look, int figuresFilled);

/// The look kept, or the plain rider when none is kept, the value is damaged or not open.
RiderLook StoredRiderLook(int figuresFilled);
/// Keeps `look` when it is open; false (nothing kept) when it is not.
bool PickRiderLook(RiderLook look, int figuresFilled);

/// "RIDER", "TEST DUMMY", "BEAR", "OLD LADY".
const char* LookName(RiderLook look);
/// The rider's colour in that look (the plain one is the ragdoll's own, from its prefab).
engine::Color LookColor(RiderLook look);
/// The unlock screen's picture of the figure ("silhouette" for the plain rider).
const char* LookPicture(RiderLook look);

/// Puts the look on the rider: its skin's colour and the head piece (a piece of an earlier look
/// goes). Adds only drawn objects, under the head's bone.
void DressRider(Ragdoller& rider, RiderLook look);
/// The head piece's objects carry this prefix.
inline const std::string kLookPiecePrefix = "Look";

}  // namespace progress
}  // namespace game
