#include "game/ui/StageControls.h"

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/base/GamePause.h"
#include "game/base/Sounds.h"

namespace game {

void StageControls::Fields(engine::FieldVisitor& v) {
  v("muteIcon", muteIcon);
  v("pauseVeil", pauseVeil);
}

void StageControls::Awake() {
  // A stage opens running: a pause never outlives the stage it was taken on.
  GamePause::Set(false);
  if (engine::GameObject* veil = pauseVeil.Get()) veil->SetActive(false);
  ShowMuteState();
}

void StageControls::OnDestroy() { GamePause::Set(false); }

void StageControls::OnTapMute() {
  ToggleMute();
  ShowMuteState();
}

void StageControls::OnTapPause() {
  // The button stays above the veil: a second tap on it goes on as well.
  if (GamePause::paused()) {
    OnTapResume();
    return;
  }
  GamePause::Set(true);
  if (engine::GameObject* veil = pauseVeil.Get()) veil->SetActive(true);
}

void StageControls::OnTapResume() {
  GamePause::Set(false);
  if (engine::GameObject* veil = pauseVeil.Get()) veil->SetActive(false);
}

// The M key mutes too: the icon follows whichever changed it.
void StageControls::Update() { ShowMuteState(); }

void StageControls::ShowMuteState() {
  if (engine::Image* icon = muteIcon.Get()) icon->sprite = engine::Audio::IsMuted() ? "muted" : "sound";
}

}  // namespace game
