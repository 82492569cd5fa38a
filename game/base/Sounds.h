#pragma once
// The game's sound effects: their names, made once at start-up (no audio files), and the mute
// setting kept in the settings store.
//
//   engine::Audio::Play(sounds::kBoost);
namespace game {

namespace sounds {
inline constexpr const char* kDraw = "draw";            ///< a path node laid
inline constexpr const char* kInkOut = "ink_out";       ///< the stroke used the last of the ink
inline constexpr const char* kPush = "push";            ///< the vehicle's push after Start
inline constexpr const char* kRolling = "rolling";      ///< loop: wheels on the ground, pitched by speed
inline constexpr const char* kBoost = "boost";          ///< a boost pad fired
inline constexpr const char* kLimbCut = "limb_cut";     ///< a limb cut off
inline constexpr const char* kLaserHum = "laser_hum";   ///< loop: a laser's beam
inline constexpr const char* kFuse = "fuse";            ///< loop: a lit TNT fuse
inline constexpr const char* kExplosion = "explosion";  ///< TNT going off
inline constexpr const char* kCrash = "crash";          ///< the rider crashed
inline constexpr const char* kBreak = "break";          ///< the vehicle fell apart
inline constexpr const char* kWin = "win";              ///< the stage is won
inline constexpr const char* kFail = "fail";            ///< the stage is lost
inline constexpr const char* kButton = "button";        ///< any button pressed
}  // namespace sounds

/// Settings-store key of the mute setting: 1 muted, 0 or absent sound on.
inline constexpr const char* kMutedKey = "k_muted";

/// Synthesises every effect above and registers it with engine::Audio (idempotent).
void RegisterGameSounds();
/// Mutes or unmutes as the settings store says.
void ApplyStoredMute();
/// M: flips the mute and stores it at once.
void ToggleMute();

}  // namespace game
