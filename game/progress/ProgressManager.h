#pragma once
// A stage's part in what the player keeps: it marks the stage reached on the main road, records
// the play (the stroke's touches, Start and Jump, and the ride's poses for the ghost), and on a
// win gives the stars for the ink used, keeps the best (ProgressRules, BestPlay) and shows the
// stars on the win panel. It opens the stage map and plays a stage picked there as a side trip,
// and it puts the ghost of the best ride beside the live one when the setting allows.
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/InputScript.h"
#include "game/base/MonoSingleton.h"
#include "game/progress/BestPlay.h"
#include "game/progress/ProgressRules.h"

namespace game {

class StarsRow;
class StageMapScreen;

namespace progress {
class GhostRecorder;
class GhostRider;
}  // namespace progress

class ProgressManager : public MonoSingleton<ProgressManager> {
  PF_COMPONENT(ProgressManager)

 public:
  /// Three stars for a win with at most this many path nodes (the stage's shipped solution's ink).
  int threeStarInk = 0;
  /// Two stars for at most this many; any other win earns one.
  int twoStarInk = 0;
  engine::Ref<StarsRow> starsRow;        ///< the win panel's stars
  engine::Ref<StageMapScreen> stageMap;  ///< the map screen

  /// The map button (HUD and win panel): opens the map over the stage.
  void OpenMap();
  /// The RIDERS buttons (unlock card, map): opens the riders' screen with the figures filled so far.
  void OpenRiders();
  /// Figures the unlock screen has filled on the main road so far (this stage's win counted).
  int FiguresFilled() const;
  /// Stars of this stage's win (0 until it is won); what is kept of the win is kept when its
  /// beat ends and the win panel comes up (or the stage is left first).
  int winStars() const { return winStars_; }
  /// The ghost on this stage, or null when there is none.
  progress::GhostRider* ghost() const;
  /// What has been recorded of this play so far.
  const engine::InputScript& recordedScript() const { return script_; }

  ~ProgressManager() override;
  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnStart();
  void OnJump();
  void OnWin();
  void KeepWin();
  void OnStagePicked(int buildIndex);
  void OnGhostToggled();
  void OnLookPicked(int look);
  void Dress();
  void RecordTouches();
  void ShowGhost();
  int StageFrame() const;

  std::string scene_;
  int firstFrame_ = 0;
  bool recordTouches_ = true;
  bool ghostTried_ = false;
  bool dressed_ = false;
  int winStars_ = 0;
  int winInk_ = 0;
  bool winPending_ = false;  // won, not yet kept
  engine::InputScript script_;
  std::unique_ptr<progress::GhostRecorder> recorder_;
  engine::Ref<progress::GhostRider> ghost_;
};

}  // namespace game
