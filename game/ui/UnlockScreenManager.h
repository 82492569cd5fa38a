#pragma once
// The unlock screen: over the first twelve stages it fills a character's silhouette a quarter
// further with each win, one character per four stages (the test dummy, the bear, the old lady).
// It sits on the unlock screen's object, inactive until the level flow shows it on a win, and
// keeps the fill reached under "lastFillAmount" for the next stage's screen.
#include <string>

#include "engine/core/Object.h"
#include "game/base/MonoSingleton.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class UnlockScreenManager : public MonoSingleton<UnlockScreenManager> {
  PF_COMPONENT(UnlockScreenManager)

 public:
  /// Settings key: the fill (0..1) of the current silhouette when the last stage was left.
  static inline const std::string lastFillAmountKey = "lastFillAmount";

  /// Fill animation speed: the share of the remaining distance covered per second (1/s).
  float fillTime = 0.0f;
  engine::Ref<engine::GameObject> oldladyBG;      ///< the old lady's background (counters 9..12)
  engine::Ref<engine::GameObject> bearBG;         ///< the bear's background (counters 5..8)
  engine::Ref<engine::GameObject> rainbowBlueBG;  ///< the rainbow-blue character's; no counter picks it
  engine::Ref<engine::GameObject> testDummyBG;    ///< the test dummy's background (counters 1..4)
  engine::Ref<engine::Image> oldlady;             ///< the old lady's fill image
  engine::Ref<engine::Image> bear;                ///< the bear's fill image
  engine::Ref<engine::Image> rainbowBlue;         ///< the rainbow-blue character's fill image
  engine::Ref<engine::Image> testDummy;           ///< the test dummy's fill image

  /// The stage counter (GameManager.GetTotalStagePlayed), 1 without a stage progression.
  int GetCurrentLevel() const;
  /// The fill a win with stage counter `levelCount` reaches: 0.25, 0.5, 0.75, 1.0 by its place in
  /// its group of four (0 for a counter below 1).
  static float TargetFill(int levelCount);

  /// The background and fill image in use.
  engine::GameObject* ActiveBG() const { return activeBG.Get(); }
  engine::Image* ActiveFillImage() const { return activeFillImage.Get(); }

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  engine::Routine StartRoutine();
  void SetActiveBG();
  void FillImage(int levelCount);
  void ResetFillAmount(int levelCount);
  void SaveData();

  engine::Ref<engine::GameObject> activeBG;    // replaced for counters up to 12
  engine::Ref<engine::Image> activeFillImage;  // replaced with activeBG
};

}  // namespace game
