#pragma once
// The two small buttons a player reaches with a thumb on every stage: mute (the same setting as
// the M key, kept for the next launch) and pause. Paused, no time passes in the game (GamePause)
// and a screen-wide veil says so; a tap anywhere on it goes on. Both buttons stay above the veil,
// so the sound can be switched off while paused.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace game {

class StageControls : public engine::MonoBehaviour {
  PF_COMPONENT(StageControls)

 public:
  /// The mute button's icon: "sound" while the sound is on, "muted" while it is off.
  engine::Ref<engine::Image> muteIcon;
  /// The veil shown while paused; a button over the whole screen whose tap goes on.
  engine::Ref<engine::GameObject> pauseVeil;

  /// The mute button: flips the mute and stores it.
  void OnTapMute();
  /// The pause button: stops the game's time and shows the veil; pressed while paused, goes on.
  void OnTapPause();
  /// A tap on the veil: the game goes on.
  void OnTapResume();

  void Fields(engine::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowMuteState();
};

}  // namespace game
