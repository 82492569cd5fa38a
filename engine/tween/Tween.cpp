/*
 * Tweens live in reusable slots of a deque, and a handle is only a slot index plus a generation,
 * looked up again on each call. Setters fill the slot; Begin later turns the settings into a start
 * and a change, ApplyRun writes a point of the run through the setter callback, and NextRun shifts
 * incremental tweens between runs. Update drives this once per call. While it runs, ended tweens
 * are only marked and new ones held back, so callbacks may create and kill tweens freely; the
 * slots are recycled after the pass.
 */
#include "engine/tween/Tween.h"

#include <cassert>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"

namespace engine {
namespace {
// The engine's tween system, and whether tweens asked for without one have been reported.
struct TweenState {
  // Not owned: the TweenSystem constructor sets it and the destructor clears it.
  TweenSystem* system = nullptr;
  bool reported = false;
};
TweenState& State() { return EngineContext::Current().Get<TweenState>(); }
TweenSystem* System() { return State().system; }
}  // namespace

// ---- the punch curve ----

float PunchCurve(float t, int vibrato, float elasticity) {
  // Key values: 0, then `vibrato` peaks of alternating sign whose size falls linearly, then 0.
  // The segments between keys share the duration equally and are eased with a smoothstep, so
  // the motion stops at every peak like a spring.
  t = Mathf::Clamp01(t);
  const int peaks = Mathf::Max(1, vibrato);
  const int segments = peaks + 1;
  const float pos = t * static_cast<float>(segments);
  // At t = 1, `pos` equals `segments`; the cap keeps the last segment, so u becomes 1 and the
  // result is the closing 0.
  const int seg = Mathf::Min(static_cast<int>(pos), segments - 1);
  // With vibrato 4 and elasticity 0.5 the keys are 0, 1, -0.375, 0.5, -0.125, 0. At t = 0.3, pos
  // is 1.5: halfway from 1 to -0.375, which gives 0.3125.
  auto key = [&](int i) -> float {
    if (i <= 0 || i > peaks) return 0.0f;
    const int j = i - 1;
    const float size = 1.0f - static_cast<float>(j) / static_cast<float>(peaks);
    return (j % 2 == 0) ? size : -size * elasticity;
  };
  const float a = key(seg), b = key(seg + 1);
  float u = pos - static_cast<float>(seg);
  u = u * u * (3.0f - 2.0f * u);
  return a + (b - a) * u;
}

// ---- handle ----

Tween& Tween::SetEase(Ease ease) {
  // Resolve gives null once the tween has ended, which is what makes every setter harmless on an
  // old handle. The ease may change mid-run and applies from the next write.
  if (auto* d = System() ? System()->Resolve(*this) : nullptr) d->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* d = System() ? System()->Resolve(*this) : nullptr) {
    // Any negative count becomes -1 and 0 becomes 1, so the rest of the code only tests `loops >
    // 0` for a finite tween.
    d->loops = loops < 0 ? -1 : Mathf::Max(1, loops);
    d->loopType = type;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* d = System() ? System()->Resolve(*this) : nullptr)
    if (!d->started) d->delayLeft = Mathf::Max(0.0f, seconds);
  return *this;
}

// Begin reads this flag once to work out the change, so it is ignored after the start.
Tween& Tween::SetRelative(bool relative) {
  if (auto* d = System() ? System()->Resolve(*this) : nullptr)
    if (!d->started) d->relative = relative;
  return *this;
}

Tween& Tween::From(float value) { return From(Vector3{value, 0, 0}); }

Tween& Tween::From(Vector3 value) {
  if (auto* d = System() ? System()->Resolve(*this) : nullptr) {
    // A punch swings around the value it finds, so it takes no start value.
    if (d->started || d->kind == TweenSystem::Kind::Punch) return *this;
    d->hasFrom = true;
    d->from = value;
    // Written now rather than at the first update, so the object already shows the start value
    // during a delay.
    System()->ApplyFrom(*d);
  }
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* d = System() ? System()->Resolve(*this) : nullptr) d->onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(Object* target, TweenKey key) {
  TweenSystem::Data* d = System() ? System()->Resolve(*this) : nullptr;
  if (!d) return *this;
  // Takeover compares the raw pointer and ends the others without their OnComplete. The `&other !=
  // d` test lets a tween be given its target again without killing itself.
  if (key.family != 0 && target) {
    for (TweenSystem::Data& other : System()->tweens_)
      if (other.alive && &other != d && other.targetPtr == target && key.Conflicts(other.key))
        System()->Finish(other, false);
  }
  d->target = target;
  d->targetPtr = target;
  // Remembers that a target was given: a null `target` alone could also mean a tween that never
  // had one. TargetGone needs the difference.
  d->hasTarget = target != nullptr;
  d->key = key;
  return *this;
}

void Tween::Kill(bool complete) {
  TweenSystem::Data* d = System() ? System()->Resolve(*this) : nullptr;
  if (!d) return;
  if (complete && !System()->TargetGone(*d)) {
    // ApplyRun uses the start and change that only Begin fills, so a tween killed during its delay
    // must begin first.
    if (!d->started) System()->Begin(*d);
    // Pretends to be in the last run so that Yoyo ends on the proper side: with 2 loops the count
    // becomes 1, which is odd, and progress 1 is mirrored to the start value.
    if (d->loops > 0) d->completedLoops = d->loops - 1;
    System()->ApplyRun(*d, 1.0f);
  }
  System()->Finish(*d, complete);
}

bool Tween::IsActive() const { return System() && System()->Resolve(*this) != nullptr; }

// Reads 0 once the tween has ended, even from inside its own OnComplete, because the slot is given
// up before the callback runs.
int Tween::CompletedLoops() const {
  const auto* d = System() ? System()->Resolve(*this) : nullptr;
  return d ? d->completedLoops : 0;
}

float Tween::Elapsed() const {
  const auto* d = System() ? System()->Resolve(*this) : nullptr;
  return d ? d->elapsed : 0.0f;
}

// ---- system ----

TweenSystem::TweenSystem() : registered_(&State().system) {
  assert(!*registered_ && "Only one TweenSystem may exist in an engine");
  *registered_ = this;
}

TweenSystem::~TweenSystem() {
  tweens_.clear();
  if (*registered_ == this) *registered_ = nullptr;
}

TweenSystem* TweenSystem::current() { return State().system; }

TweenSystem* TweenSystem::Require() {
  TweenState& s = State();
  // The flag sits in the per-engine state and is not reset, so each engine logs this once.
  if (!s.system && !s.reported) {
    s.reported = true;
    Debug::LogError("Tweens need a TweenSystem added to the Engine; this tween and later ones do nothing");
  }
  return s.system;
}

TweenSystem::Data* TweenSystem::Resolve(const Tween& t) {
  // Slot generations start at 1, so a default handle with generation 0 matches nothing.
  if (t.generation_ == 0 || t.index_ >= tweens_.size()) return nullptr;
  Data& d = tweens_[t.index_];
  // A recycled slot has a higher generation: after slot 3 goes from generation 1 to 2, a handle
  // holding (3, 1) no longer reaches the new tween.
  return d.alive && d.generation == t.generation_ ? &d : nullptr;
}

const TweenSystem::Data* TweenSystem::Resolve(const Tween& t) const {
  return const_cast<TweenSystem*>(this)->Resolve(t);
}

Tween TweenSystem::Allocate(Data*& out) {
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    index = static_cast<uint32_t>(tweens_.size());
    tweens_.emplace_back();
    // Every slot can be free at once: room for that now, so finishing a tween never allocates.
    if (free_.capacity() < tweens_.size()) free_.reserve(std::max<size_t>(64, tweens_.size() * 2));
  }
  Data& d = tweens_[index];
  // Saved across the reset, since a fresh Data would go back to generation 1 and old handles could
  // match again.
  const uint32_t generation = d.generation;
  d = Data{};
  d.generation = generation;
  d.index = index;
  d.alive = true;
  d.fresh = updating_;  // made inside a callback: it starts with the next update
  out = &d;
  Tween t;
  t.index_ = index;
  t.generation_ = generation;
  return t;
}

void TweenSystem::Free(Data& d) {
  if (!updating_) {
    Release(d);
    return;
  }
  // Handles stop resolving at once, but the slot joins the free list only after the pass, so
  // nothing can reuse it while Update still holds a reference.
  d.alive = false;
  d.pendingFree = true;
}

void TweenSystem::Release(Data& d) {
  const uint32_t index = d.index, generation = d.generation + 1;
  d = Data{};  // drops the callbacks and what they hold
  d.index = index;
  d.generation = generation;
  free_.push_back(index);
}

// The callback is moved out before the slot is cleared and runs last, so it may start a new tween,
// even in this very slot. Outside an update, `d` may therefore belong to another tween when this
// returns.
void TweenSystem::Finish(Data& d, bool runCallback) {
  std::function<void()> callback;
  if (runCallback) callback = std::move(d.onComplete);
  Free(d);
  if (callback) callback();
}

void TweenSystem::ApplyFrom(Data& d) {
  if (TargetGone(d)) return;
  switch (d.kind) {
    case Kind::Float:
      d.setF(d.from.x);
      break;
    case Kind::Vector:
      d.setV(d.from);
      break;
    case Kind::Rotation:
      d.setQ(Quaternion::Euler(d.from));
      break;
    case Kind::Punch:
      break;
  }
}

// Reads the start value and works out the change of one run.
void TweenSystem::Begin(Data& d) {
  // From here on SetDelay, SetRelative and From are ignored.
  d.started = true;
  switch (d.kind) {
    case Kind::Float:
      d.start.x = d.hasFrom ? d.from.x : d.getF();
      // From a start of 10 with an end argument of 5, a relative tween changes by +5 and ends at
      // 15; an absolute one changes by -5 and ends at 5.
      d.change.x = d.relative ? d.endArg.x : d.endArg.x - d.start.x;
      break;
    case Kind::Vector:
      d.start = d.hasFrom ? d.from : d.getV();
      d.change = d.relative ? d.endArg : d.endArg - d.start;
      break;
    case Kind::Rotation:
      d.startQ = d.hasFrom ? Quaternion::Euler(d.from) : d.getQ();
      switch (d.rotateMode) {
        case RotateMode::Fast:
          d.endQ = d.relative ? d.startQ * Quaternion::Euler(d.endArg) : Quaternion::Euler(d.endArg);
          break;
        case RotateMode::FastBeyond360:
          // Works on angles as numbers because a quaternion can't tell 0 from 360 degrees; from 0
          // to 720 about one axis makes two full turns.
          d.start = d.hasFrom ? d.from : d.startQ.eulerAngles();
          d.change = d.relative ? d.endArg : d.endArg - d.start;
          break;
        case RotateMode::WorldAxisAdd:
        case RotateMode::LocalAxisAdd:
          d.change = d.endArg;  // always a turn added to the start
          break;
      }
      break;
    case Kind::Punch:
      // The change is the size of the swing, not a way to an end value, so `relative` has no
      // effect here.
      d.start = d.getV();
      d.change = d.endArg;
      break;
  }
}

// Writes the value at `progress` (0..1) through the current run.
void TweenSystem::ApplyRun(Data& d, float progress) {
  // Yoyo mirrors progress before easing, so a backward run retraces the forward curve exactly.
  if (d.loopType == LoopType::Yoyo && d.completedLoops % 2 == 1) progress = 1.0f - progress;
  if (d.kind == Kind::Punch) {
    d.setV(d.start + d.change * PunchCurve(progress, d.vibrato, d.elasticity));
    return;
  }
  const float e = EaseValue(d.ease, progress);
  switch (d.kind) {
    case Kind::Float:
      d.setF(d.start.x + d.change.x * e);
      break;
    case Kind::Vector:
      d.setV(d.start + d.change * e);
      break;
    case Kind::Rotation: {
      switch (d.rotateMode) {
        case RotateMode::Fast:
          // Unclamped, so an eased value outside 0..1 carries the rotation past its ends instead
          // of being cut off.
          d.setQ(Quaternion::SlerpUnclamped(d.startQ, d.endQ, e));
          break;
        case RotateMode::FastBeyond360:
          d.setQ(Quaternion::Euler(d.start + d.change * e));
          break;
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd: {
          // The vector is one turn, not three Euler angles: (0, 90, 0) turns 90 about y, while
          // (90, 90, 0) turns about 127.3 about the diagonal.
          const float angle = d.change.magnitude();
          // A zero vector has no axis, and dividing by its length would give NaN.
          if (angle < 1e-6f) {
            d.setQ(d.startQ);
            break;
          }
          const Quaternion turn = Quaternion::AngleAxis(angle * e, d.change / angle);
          // Multiplying on the right turns about the object's own axes, on the left about the
          // world's.
          d.setQ(d.rotateMode == RotateMode::LocalAxisAdd ? d.startQ * turn : turn * d.startQ);
          break;
        }
      }
      break;
    }
    case Kind::Punch:
      break;
  }
}

// Moves an incremental tween's start to where the run just ended.
void TweenSystem::NextRun(Data& d) {
  if (d.loopType != LoopType::Incremental) return;
  switch (d.kind) {
    case Kind::Float:
    case Kind::Vector:
      // Going from 0 to 10, the next run covers 10 to 20. Floats share this branch because their
      // value sits in x.
      d.start = d.start + d.change;
      break;
    case Kind::Rotation:
      switch (d.rotateMode) {
        case RotateMode::Fast: {
          // The turn of one run, taken before startQ is overwritten. Running from 0 to 90 degrees,
          // the next run goes from 90 to 180.
          const Quaternion step = d.endQ * Quaternion::Inverse(d.startQ);
          d.startQ = d.endQ;
          // Normalized because rounding errors would otherwise build up over an endless loop.
          d.endQ = (step * d.endQ).normalized();
          break;
        }
        case RotateMode::FastBeyond360:
          d.start = d.start + d.change;
          break;
        case RotateMode::LocalAxisAdd:
        case RotateMode::WorldAxisAdd: {
          const float angle = d.change.magnitude();
          if (angle < 1e-6f) break;
          const Quaternion turn = Quaternion::AngleAxis(angle, d.change / angle);
          d.startQ = (d.rotateMode == RotateMode::LocalAxisAdd ? d.startQ * turn : turn * d.startQ).normalized();
          break;
        }
      }
      break;
    case Kind::Punch:
      break;
  }
}

void TweenSystem::Update(float dt) {
  updating_ = true;
  // Index loop over a deque: callbacks may add tweens at the end, never move these.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Data& d = tweens_[i];
    if (!d.alive || d.fresh) continue;
    if (TargetGone(d)) {
      Free(d);
      continue;
    }
    float step = dt;
    if (d.delayLeft > 0.0f) {
      // The step that outlasts the delay passes its remainder on: with 0.1 s left and a step of
      // 0.25 s, the tween starts and plays 0.15 s in the same update.
      if (step < d.delayLeft) {
        d.delayLeft -= step;
        continue;
      }
      step -= d.delayLeft;
      d.delayLeft = 0.0f;
    }
    if (!d.started) Begin(d);
    d.elapsed += step;
    bool finished = false;
    // One long step may finish several runs. With a duration of 1, 3 loops and a step of 2.5, two
    // runs are counted and 0.5 remains; only that final position is written.
    while (d.elapsed >= d.duration) {
      if (d.loops > 0 && d.completedLoops + 1 >= d.loops) {
        finished = true;
        break;
      }
      ++d.completedLoops;
      NextRun(d);
      // Subtracting a zero duration would never bring `elapsed` below it, and an endless tween
      // would hang here.
      if (d.duration <= 0.0f) {  // an endless loop of zero length: one run per frame
        d.elapsed = 0.0f;
        break;
      }
      d.elapsed -= d.duration;
    }
    if (finished) {
      const uint32_t generation = d.generation;
      d.elapsed = d.duration;
      // The count is raised only after this write, as Yoyo takes its direction from the number of
      // runs finished before this one.
      ApplyRun(d, 1.0f);
      // The setter may have killed this tween.
      if (d.alive && d.generation == generation) {
        ++d.completedLoops;
        Finish(d, true);
      }
    } else {
      // A zero-length run has no middle, so its end is shown.
      ApplyRun(d, d.duration > 0.0f ? d.elapsed / d.duration : 1.0f);
    }
  }
  updating_ = false;
  for (Data& d : tweens_) {
    d.fresh = false;
    if (d.pendingFree) Release(d);
  }
}

// Tweens waiting out a delay count; those whose target is gone do not, even before Update has
// removed them.
size_t TweenSystem::ActiveCount() const {
  size_t n = 0;
  for (const Data& d : tweens_)
    if (d.alive && !TargetGone(d)) ++n;
  return n;
}

void TweenSystem::KillAll() {
  for (Data& d : tweens_)
    if (d.alive) Free(d);
}

int TweenSystem::Kill(const Object* target, bool complete) {
  int n = 0;
  // Indexed because completing a tween runs user callbacks, and adding to a deque invalidates its
  // iterators. A null target matches nothing, so tweens without a target are left alone.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    Data& d = tweens_[i];
    if (!d.alive || d.targetPtr != target || !target) continue;
    Tween handle;
    handle.index_ = d.index;
    handle.generation_ = d.generation;
    handle.Kill(complete);
    ++n;
  }
  return n;
}

bool TweenSystem::IsTweening(const Object* target) const {
  for (const Data& d : tweens_)
    if (d.alive && target && d.targetPtr == target && !TargetGone(d)) return true;
  return false;
}

// Only stores the request: `get` is first called by Begin, so the value may still change until
// then. A negative duration becomes 0, which ends a single run at the first update that starts it.
Tween TweenSystem::CreateFloat(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  Data* d;
  Tween t = Allocate(d);
  d->kind = Kind::Float;
  d->getF = std::move(get);
  d->setF = std::move(set);
  d->endArg = {end, 0, 0};
  d->duration = Mathf::Max(0.0f, duration);
  return t;
}

Tween TweenSystem::CreateVector(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                                float duration) {
  Data* d;
  Tween t = Allocate(d);
  d->kind = Kind::Vector;
  d->getV = std::move(get);
  d->setV = std::move(set);
  d->endArg = end;
  d->duration = Mathf::Max(0.0f, duration);
  return t;
}

Tween TweenSystem::CreateRotation(std::function<Quaternion()> get, std::function<void(Quaternion)> set,
                                  Vector3 endEuler, float duration, RotateMode mode) {
  Data* d;
  Tween t = Allocate(d);
  d->kind = Kind::Rotation;
  d->getQ = std::move(get);
  d->setQ = std::move(set);
  // Its meaning follows the mode: target angles, an offset, or the axis and size of a turn.
  d->endArg = endEuler;
  d->rotateMode = mode;
  d->duration = Mathf::Max(0.0f, duration);
  return t;
}

Tween TweenSystem::CreatePunch(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch,
                               float duration, int vibrato, float elasticity) {
  Data* d;
  Tween t = Allocate(d);
  d->kind = Kind::Punch;
  d->getV = std::move(get);
  d->setV = std::move(set);
  d->endArg = punch;
  d->vibrato = vibrato;
  // At 0 the backswings vanish and the value only swings to the side of `punch`; at 1 they follow
  // the same linear decay as the forward swings.
  d->elasticity = Mathf::Clamp01(elasticity);
  d->duration = Mathf::Max(0.0f, duration);
  return t;
}

// ---- free functions ----

namespace Tweens {
Tween To(std::function<float()> get, std::function<void(float)> set, float endValue, float duration) {
  TweenSystem* s = TweenSystem::Require();
  return s ? s->CreateFloat(std::move(get), std::move(set), endValue, duration) : Tween{};
}
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 endValue, float duration) {
  TweenSystem* s = TweenSystem::Require();
  return s ? s->CreateVector(std::move(get), std::move(set), endValue, duration) : Tween{};
}
// Uses System() rather than Require(), so asking or killing without a tween system is a quiet
// no-op and logs no error.
int Kill(const Object* target, bool complete) { return System() ? System()->Kill(target, complete) : 0; }
void KillAll() {
  if (System()) System()->KillAll();
}
size_t ActiveCount() { return System() ? System()->ActiveCount() : 0; }
bool IsTweening(const Object* target) { return System() && System()->IsTweening(target); }
}  // namespace Tweens

}  // namespace engine
