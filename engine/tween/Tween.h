#pragma once
// The tweening library. A tween drives one value (a float, a vector, a rotation) from its start to
// an end value over a duration of game time, with an easing curve, loops and a completion
// callback. Tweens advance at step 7 of the frame (TweenSystem::OnTweens). A tween with a target
// stops silently once the target is destroyed, and a new tween on the same target and property
// kills the one that was running (the later tween takes over).
//
//   TweenLocalMoveX(hand, 250, 0.75f).From(-250).SetEase(Ease::InOutCubic).SetLoops(-1, LoopType::Yoyo);
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/tween/Ease.h"

namespace engine {

enum class LoopType : int {
  Restart = 0,      ///< every run starts again from the start value
  Yoyo = 1,         ///< odd runs play backwards, from the end value to the start
  Incremental = 2,  ///< every run starts where the previous one ended
};

enum class RotateMode : int {
  Fast = 0,           ///< the shortest rotation to the target (at most 180°)
  FastBeyond360 = 1,  ///< Euler angles interpolated as numbers, so 0 → 360 is a full turn
  WorldAxisAdd = 2,   ///< the Euler vector is a turn added about a world axis (angle = its length)
  LocalAxisAdd = 3,   ///< the same about the object's own axes
};

/// What a tween drives on its target. A new tween on the same target whose key is of the same
/// family and shares a component (mask bit) kills the running one: LocalMoveX and LocalMove
/// conflict, LocalMoveX and LocalMoveY do not.
struct TweenKey {
  uint16_t family = 0;  ///< 0: no takeover
  uint8_t mask = 0xF;   ///< bit 0 x, 1 y, 2 z, 3 w (or a whole value)
  bool Conflicts(TweenKey o) const { return family != 0 && family == o.family && (mask & o.mask) != 0; }
};

/// Families of the engine's shortcuts; game code may use its own from `kFirstGameFamily` on.
/// World and local moves (and rotations) write the same pose, so they share a family.
namespace TweenFamily {
constexpr uint16_t LocalPosition = 1, LocalRotation = 2, LocalScale = 3, Alpha = 4, Color = 5, FillAmount = 6,
                   AnchoredPosition = 7, kFirstGameFamily = 100;
}

/// A handle to a running tween. Setters chain; on a tween that has ended they do nothing.
class Tween {
 public:
  Tween() = default;

  /// The easing curve; Ease::OutQuad unless set.
  Tween& SetEase(Ease ease);
  /// Total number of runs (−1: endless; 0 and 1: one run) and how they follow each other.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds of game time before the tween starts (its start value is read then).
  Tween& SetDelay(float seconds);
  /// The end value is an offset from the start value.
  Tween& SetRelative(bool relative = true);
  /// Start from `value` instead of the current value; the value is applied at once.
  Tween& From(float value);
  /// The same for vector tweens (and Euler angles in degrees for rotation tweens).
  Tween& From(Vector3 value);
  /// Called once after the last run has ended (not when killed, nor when the target is destroyed).
  Tween& OnComplete(std::function<void()> callback);
  /// Ties the tween to `target` (it stops silently when the target is destroyed) and, for a
  /// nonzero key family, kills the target's running tweens of a conflicting key.
  Tween& SetTarget(Object* target, TweenKey key = {});

  /// Stops the tween; with `complete` it first jumps to its final value and runs OnComplete.
  void Kill(bool complete = false);
  void Complete() { Kill(true); }

  /// Still running (or waiting out its delay).
  bool IsActive() const;
  /// Runs finished so far.
  int CompletedLoops() const;
  /// Seconds played in the current run (0 while the delay lasts).
  float Elapsed() const;

 private:
  friend class TweenSystem;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

/// Owns and advances every tween. Add one to the Engine; the free functions below use it.
class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  /// The current engine's system, or null. One per engine; it belongs to the engine current when
  /// it is made and must go before that engine.
  static TweenSystem* current();
  /// The live system; when there is none, null and one message on the debug log (the tweens
  /// asked for then do nothing: their handles are inactive).
  static TweenSystem* Require();

  void OnTweens(float dt) override { Update(dt); }
  /// Advances every tween by `dt` seconds of game time.
  void Update(float dt);

  size_t ActiveCount() const;
  void KillAll();
  /// Kills every tween of `target`; returns how many.
  int Kill(const Object* target, bool complete);
  bool IsTweening(const Object* target) const;

  // ---- creation (used by Tweens:: and the shortcuts) ----
  Tween CreateFloat(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  Tween CreateVector(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  Tween CreateRotation(std::function<Quaternion()> get, std::function<void(Quaternion)> set, Vector3 endEuler,
                       float duration, RotateMode mode);
  Tween CreatePunch(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch, float duration,
                    int vibrato, float elasticity);

 private:
  friend class Tween;
  enum class Kind : uint8_t { Float, Vector, Rotation, Punch };
  struct Data {
    uint32_t generation = 1;
    uint32_t index = 0;
    bool alive = false, started = false, fresh = false, relative = false, hasFrom = false, hasTarget = false;
    bool pendingFree = false;  // killed during an update pass: the slot is cleared after the pass
    Kind kind = Kind::Float;
    RotateMode rotateMode = RotateMode::Fast;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    Ref<Object> target;
    const Object* targetPtr = nullptr;  // identity for takeover and Kill(target)
    TweenKey key;
    float duration = 0, delayLeft = 0, elapsed = 0;
    int loops = 1, completedLoops = 0;
    Vector3 endArg, from, start, change;  // floats use x; rotations: Euler degrees or an axis turn
    Quaternion startQ, endQ;
    int vibrato = 10;
    float elasticity = 1;
    std::function<float()> getF;
    std::function<void(float)> setF;
    std::function<Vector3()> getV;
    std::function<void(Vector3)> setV;
    std::function<Quaternion()> getQ;
    std::function<void(Quaternion)> setQ;
    std::function<void()> onComplete;
  };

  Data* Resolve(const Tween& t);
  const Data* Resolve(const Tween& t) const;
  Tween Allocate(Data*& out);
  /// Ends the tween. During an update pass the slot is only marked: one of the tween's own
  /// callbacks may be running, and clearing the slot would destroy it mid-call.
  void Free(Data& d);
  void Release(Data& d);
  bool TargetGone(const Data& d) const { return d.hasTarget && !d.target; }
  void Begin(Data& d);
  void ApplyRun(Data& d, float progress);
  void NextRun(Data& d);
  void ApplyFrom(Data& d);
  void Finish(Data& d, bool runCallback);

  // A deque: tweens created inside callbacks never move the ones being updated.
  std::deque<Data> tweens_;
  TweenSystem** registered_;  // the engine's slot naming its tween system
  std::vector<uint32_t> free_;
  bool updating_ = false;
};

/// Generic tweens; the value is read with `get` when the tween starts and written with `set`.
namespace Tweens {
Tween To(std::function<float()> get, std::function<void(float)> set, float endValue, float duration);
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 endValue, float duration);
/// Kills every tween of `target`; with `complete` they jump to their end and call back first.
int Kill(const Object* target, bool complete = false);
void KillAll();
size_t ActiveCount();
bool IsTweening(const Object* target);
}  // namespace Tweens

/// The oscillation of a punch at progress t (0..1): 0 at both ends and +1 at its strongest point;
/// `vibrato` swings, each backswing scaled by `elasticity`, shrinking linearly to rest.
float PunchCurve(float t, int vibrato, float elasticity);

}  // namespace engine
