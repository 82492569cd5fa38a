#pragma once
// The player's pause: while it is on, the game's frames run with no time passing (no physics
// step, no tween, no timed routine), so nothing moves, while taps still reach the interface that
// lifts it. It belongs to the engine current on the thread, and a stage load lifts it.
//
//   GamePause::Set(true);             // the pause button
//   if (GamePause::paused(ctx)) ...   // the host runs the frame with dt = 0
namespace engine {
class EngineContext;
}

namespace game {

class GamePause {
 public:
  /// Switches the pause of the current engine on or off.
  static void Set(bool paused);
  /// Whether the current engine is paused.
  static bool paused();
  /// Whether the engine owning `context` is paused (read by the host between frames).
  static bool paused(engine::EngineContext& context);
};

}  // namespace game
