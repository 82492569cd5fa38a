#pragma once
// What the ride camera is told by the rest of the game: shake (something broke or blew up) and
// hold the framing (the rider crashed, so the player sees why). The cues belong to the engine
// current on the thread.
//
//   CameraCues::Shake(0.22f, 0.45f);  // a vehicle fell apart
//   CameraCues::HoldFraming();        // the stage is lost: stop following
//   CameraCues::SetStageWindow({120, 700, 1000, 1250});  // the win panel leaves this part free
namespace game {

/// A rectangle of the screen in pixels from the bottom-left.
struct ScreenWindow {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return !(x1 > x0 && y1 > y0); }
};

class CameraCues {
 public:
  /// Adds a shake of `amplitude` world units that dies out over `seconds`; the strongest wins.
  static void Shake(float amplitude, float seconds);
  /// The shake left after `dt` more seconds, as an amplitude in world units (0: still).
  static float AdvanceShake(float dt);
  /// From now until the next Reset the ride camera stays where it is.
  static void HoldFraming();
  static bool framingHeld();
  /// The part of the screen an interface over the stage (the win panel) leaves free: the ride
  /// camera frames the win inside it. An empty window takes it back.
  static void SetStageWindow(const ScreenWindow& window);
  static ScreenWindow stageWindow();
  /// Shakes asked for since the last Reset (tests).
  static int shakeCount();
  /// A new stage: no shake, no hold (the ride camera calls it when it is created).
  static void Reset();
};

}  // namespace game
