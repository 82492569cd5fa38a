/*
 * Eases a silhouette's fill towards the share earned by the stage counter, and carries it between
 * screens through Prefs. Start's coroutine picks the background and fill image once, restores the
 * stored fill a frame later and subscribes SaveData to the coming level change. Update reads the
 * counter again every frame and moves the fill.
 */
#include "game/ui/UnlockScreenManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "game/base/LevelSignals.h"

namespace game {

namespace {
// Counters per character: a new silhouette every four stages.
constexpr int kStagesPerCharacter = 4;
}  // namespace

void UnlockScreenManager::Fields(engine::FieldVisitor& v) {
  v("activeBG", activeBG);
  v("activeFillImage", activeFillImage);
  v("fillTime", fillTime);
  v("oldladyBG", oldladyBG);
  v("bearBG", bearBG);
  v("rainbowBlueBG", rainbowBlueBG);
  v("testDummyBG", testDummyBG);
  v("oldlady", oldlady);
  v("bear", bear);
  v("rainbowBlue", rainbowBlue);
  v("testDummy", testDummy);
}

int UnlockScreenManager::GetCurrentLevel() const {
  StageSignals* gm = StageSignals::instance().Get();
  return gm ? gm->GetTotalStagePlayed() : 1;
}

float UnlockScreenManager::TargetFill(int levelCount) {
  // Counter 1 of a group shows a quarter, counter 4 the whole figure; a negative remainder
  // (counter below 1) shows nothing.
  switch (levelCount % kStagesPerCharacter) {
    case 1:
      return 0.25f;
    case 2:
      return 0.5f;
    case 3:
      return 0.75f;
    case 0:
      return 1.0f;
    default:
      return 0.0f;
  }
}

void UnlockScreenManager::Start() { StartCoroutine(StartRoutine()); }

engine::Routine UnlockScreenManager::StartRoutine() {
  // The pair must be chosen first, since the reset and the load below both write to
  // activeFillImage.
  SetActiveBG();
  co_await engine::NextFrame{};
  // Must come before the load, because it also clears the stored value. At counter 5 the bear
  // begins: 5 % 4 = 1, so the full fill kept from the test dummy is replaced by 0 before it is
  // read.
  ResetFillAmount(GetCurrentLevel());
  if (engine::Image* fill = activeFillImage.Get()) fill->fillAmount = engine::Prefs::GetFloat(lastFillAmountKey, 0.0f);
  if (StageSignals* gm = StageSignals::instance().Get())
    gm->LevelAboutToChangeEvent.Subscribe(this, &UnlockScreenManager::SaveData);
}

void UnlockScreenManager::Update() { FillImage(GetCurrentLevel()); }

void UnlockScreenManager::SetActiveBG() {
  const int c = GetCurrentLevel();
  if (c <= 4) {
    activeBG = testDummyBG;
    activeFillImage = testDummy;
  } else if (c <= 8) {
    activeBG = bearBG;
    activeFillImage = bear;
  } else if (c <= 12) {
    activeBG = oldladyBG;
    activeFillImage = oldlady;
  }  // later counters keep the scene's own pair
  // Turns the chosen background on and leaves the others as the scene has them.
  if (engine::GameObject* bg = activeBG.Get()) bg->SetActive(true);
}

void UnlockScreenManager::FillImage(int levelCount) {
  engine::Image* fill = activeFillImage.Get();
  if (!fill) return;
  const float target = TargetFill(levelCount);
  // Clamped so that a long frame lands on the target instead of passing it. With fillTime 2 and a
  // 0.05 s frame, t is 0.1: a fill of 0.25 heading for 0.5 moves by 0.025, and by less each frame
  // after.
  const float t = engine::Mathf::Clamp01(engine::Time::deltaTime() * fillTime);
  fill->fillAmount = fill->fillAmount + (target - fill->fillAmount) * t;
}

void UnlockScreenManager::ResetFillAmount(int levelCount) {
  if (levelCount % kStagesPerCharacter != 1) return;
  // The first win of a character starts its silhouette empty, whatever an earlier run stored.
  if (engine::Image* fill = activeFillImage.Get()) fill->fillAmount = 0.0f;
  engine::Prefs::SetFloat(lastFillAmountKey, 0.0f);
}

// Stores the fill as displayed, not its target, so a screen left in mid-animation is continued
// from that point.
void UnlockScreenManager::SaveData() {
  if (const engine::Image* fill = activeFillImage.Get()) engine::Prefs::SetFloat(lastFillAmountKey, fill->fillAmount);
}

}  // namespace game
