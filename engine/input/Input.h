#pragma once
// Finger tracking, the pointer and the keyboard. The platform layer (SDL events), headless runs
// and tests all feed fingers and keys through the same queue (`Inject...`); the engine applies it
// once a frame at the input step, so every reader in a frame sees the same fingers and keys.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Screen.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class TouchPhase : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

/// One finger's touch as of this frame's input step.
struct Touch {
  int fingerId = -1;
  Vector2 position;       ///< pixels, origin bottom-left, y up
  Vector2 startPosition;  ///< pixels, where the finger went down
  Vector2 deltaPosition;  ///< pixels moved since the previous input step
  TouchPhase phase = TouchPhase::Began;
  /// The finger lifted (or was cancelled) in this frame; it leaves the list at the next step.
  bool ended() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
  bool began() const { return phase == TouchPhase::Began; }
};

class Input {
 public:
  /// The finger the mouse's left button drives on a desktop.
  static constexpr int kMouseFingerId = 0;
  /// The finger of an input script's touch events, and the first of its taps' fingers (each tap
  /// has its own). The platform numbers real fingers from 1 and stays far below these.
  static constexpr int kScriptFingerId = 1 << 24;
  static constexpr int kScriptTapFingerId = kScriptFingerId + 1;

  // ---- finger tracking (as of the last input step) ----
  /// Fingers down this frame, plus those that lifted this frame.
  static int touchCount() { return static_cast<int>(Touches().size()); }
  /// The touch at `index` in platform order (the order the fingers went down).
  static const Touch& GetTouch(int index);
  static const std::vector<Touch>& touches() { return Touches(); }
  /// The touch of a finger, or null when that finger is not in the list.
  static const Touch* FindTouch(int fingerId);

  // ---- the pointer ----
  /// Pixels, origin bottom-left, z = 0: the mouse, or the finger that moved last.
  static Vector3 mousePosition() { return Vector3(MouseState().position); }
  /// Button 0 is held while any finger (the mouse's left button included) is down; 1 and 2 are
  /// the mouse's right and middle buttons.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);  ///< went down at this frame's input step
  static bool GetMouseButtonUp(int button);    ///< went up at this frame's input step
  /// The wheel turned since the previous input step, in notches (y > 0: away from the player; x:
  /// a tilt or a touchpad's sideways swipe); zero in a frame without scrolling.
  static Vector2 mouseScrollDelta() { return MouseState().scroll; }

  // ---- the keyboard (as of the last input step) ----
  static bool GetKey(KeyCode key);      ///< held
  static bool GetKeyDown(KeyCode key);  ///< went down at this frame's input step
  static bool GetKeyUp(KeyCode key);    ///< went up at this frame's input step

  // ---- injection: applied, in order, at the next input step ----
  /// A key going down or up (key repeats are not events).
  static void InjectKey(KeyCode key, bool down);
  static void InjectFingerDown(int fingerId, Vector2 px);
  static void InjectFingerMove(int fingerId, Vector2 px);
  /// Lifts the finger where it is.
  static void InjectFingerUp(int fingerId);
  /// Moves the finger to `px`, then lifts it.
  static void InjectFingerUp(int fingerId, Vector2 px);
  static void InjectFingerCancel(int fingerId);
  static void InjectMouseMove(Vector2 px);
  /// Button 0 also drives the mouse finger (kMouseFingerId) at the current mouse position.
  static void InjectMouseButton(int button, bool down);
  /// A turn of the wheel, in notches; the turns queued before an input step add up in it.
  static void InjectMouseScroll(Vector2 notches);
  /// Cancels every finger that is down (the window lost focus, the app went to the background).
  static void CancelAllFingers();
  /// Lets go of everything held: fingers are cancelled, held mouse buttons and keys released. For a
  /// window or page that lost focus or was hidden, whose ups will never arrive.
  static void ReleaseEverything();

  /// The input step: drops the fingers that ended at the previous step, then applies the queue.
  /// A finger changes phase at most once per step (a tap that goes down and up between two
  /// frames shows as Began, then Ended a frame later).
  static void Update();
  /// Forgets every finger, the pointer, the keys and the queue. A new engine starts without them.
  static void Reset();
  static int queuedEventCount();

 private:
  struct PointerState {
    Vector2 position;
    bool buttons[3] = {false, false, false};
    bool down[3] = {false, false, false};
    bool up[3] = {false, false, false};
    Vector2 scroll;  // notches since the previous input step
  };
  struct State;  // the current engine's fingers, pointer and queue (Input.cpp)
  static State& EngineState();
  static std::vector<Touch>& Touches();
  static void UpdateKeys();
  static void ResetKeys();
  static PointerState& MouseState();
};

/// Runs the input step (step 4 of the frame). Add it before the UI's event system, which reads
/// the fingers in the same step.
class InputSystem final : public EngineSystem {
 public:
  void OnInput() override { Input::Update(); }
};

}  // namespace engine
