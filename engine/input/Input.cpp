/*
 * Turns queued finger and mouse events into the state that readers see for one frame. The Inject
 * functions append to the pending queue, and Update applies it in order, holding back an event
 * that would change a finger's phase a second time in the same step. Held-back events open the
 * next step's queue. Button 0 is worked out from the touch list, while buttons 1 and 2 are set
 * directly; the down and up flags come from comparing with the state before the step.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {

enum class EventKind { FingerDown, FingerMove, FingerUp, FingerCancel, MouseMove, MouseButton, MouseScroll };

struct QueuedEvent {
  EventKind kind;
  int id;  // finger id, or mouse button
  // Pixels, or wheel notches for a MouseScroll.
  Vector2 position;
  bool down = false;
};

// Events survive from step to step in pending; Update empties the other three at its start, and
// their storage is reused.
struct Queue {
  std::vector<QueuedEvent> pending;
  std::vector<QueuedEvent> deferred;  // scratch for events held back to the next step
  std::vector<int> changedIds;        // fingers (and buttons) that changed phase in this step
  std::vector<int> deferredIds;       // fingers whose later events wait for the next step
};

}  // namespace

// The engine's fingers, pointer and event queue.
struct Input::State {
  Queue queue;
  std::vector<Touch> touches;
  PointerState mouse;
  State() { touches.reserve(16); }
};

Input::State& Input::EngineState() { return EngineContext::Current().Get<State>(); }

namespace {

// Mouse buttons 1 and 2 share the "one change per step" bookkeeping with fingers under ids that
// no finger uses.
constexpr int ButtonKey(int button) { return -100 - button; }

bool Contains(const std::vector<int>& v, int id) { return std::find(v.begin(), v.end(), id) != v.end(); }

// The pointer holds until the list grows or loses an entry.
Touch* Find(std::vector<Touch>& touches, int id) {
  for (Touch& t : touches)
    if (t.fingerId == id) return &t;
  return nullptr;
}

}  // namespace

std::vector<Touch>& Input::Touches() { return EngineState().touches; }
Input::PointerState& Input::MouseState() { return EngineState().mouse; }

const Touch& Input::GetTouch(int index) {
  assert(index >= 0 && index < touchCount() && "Input::GetTouch: index out of range; check touchCount first");
  return Touches()[static_cast<size_t>(index)];
}

const Touch* Input::FindTouch(int fingerId) { return Find(Touches(), fingerId); }

bool Input::GetMouseButton(int button) {
  if (button < 0 || button > 2) return false;
  return MouseState().buttons[button];
}
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button <= 2 && MouseState().down[button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button <= 2 && MouseState().up[button]; }

void Input::InjectFingerDown(int fingerId, Vector2 px) {
  EngineState().queue.pending.push_back({EventKind::FingerDown, fingerId, px});
}
void Input::InjectFingerMove(int fingerId, Vector2 px) {
  EngineState().queue.pending.push_back({EventKind::FingerMove, fingerId, px});
}
void Input::InjectFingerUp(int fingerId) { EngineState().queue.pending.push_back({EventKind::FingerUp, fingerId, {}}); }
void Input::InjectFingerUp(int fingerId, Vector2 px) {
  // Queued ahead of the lift because a move for an ended finger is dropped.
  InjectFingerMove(fingerId, px);
  InjectFingerUp(fingerId);
}
void Input::InjectFingerCancel(int fingerId) {
  EngineState().queue.pending.push_back({EventKind::FingerCancel, fingerId, {}});
}
void Input::InjectMouseMove(Vector2 px) {
  // Carries the mouse finger's id so that it waits behind a held-back left button event.
  EngineState().queue.pending.push_back({EventKind::MouseMove, kMouseFingerId, px});
}
void Input::InjectMouseButton(int button, bool down) {
  if (button < 0 || button > 2) return;
  EngineState().queue.pending.push_back({EventKind::MouseButton, button, {}, down});
}

void Input::InjectMouseScroll(Vector2 notches) {
  EngineState().queue.pending.push_back({EventKind::MouseScroll, kMouseFingerId, notches});
}

// Queues the cancels; the fingers stay in the list as they are until the next Update.
void Input::CancelAllFingers() {
  for (const Touch& t : Touches())
    if (!t.ended()) InjectFingerCancel(t.fingerId);
}

void Input::ReleaseEverything() {
  CancelAllFingers();
  // Starts at 1: button 0 follows the fingers, so cancelling them lets it go.
  for (int b = 1; b <= 2; ++b)
    if (GetMouseButton(b)) InjectMouseButton(b, false);
  for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k)
    if (GetKey(static_cast<KeyCode>(k))) InjectKey(static_cast<KeyCode>(k), false);
}

int Input::queuedEventCount() { return static_cast<int>(EngineState().queue.pending.size()); }

// Takes effect at once, so no finger shows as ended and no button reports an up.
void Input::Reset() {
  State& s = EngineState();
  s.queue.pending.clear();
  s.queue.deferred.clear();
  s.touches.clear();
  s.mouse = PointerState{};
  ResetKeys();
}

namespace {

// Applies one event to the touch list. Returns false when the event must wait for the next
// step (its finger already changed phase in this one).
bool ApplyFingerEvent(std::vector<Touch>& touches, Queue& q, EventKind kind, int id, Vector2 px, Vector2& pointer) {
  Touch* t = Find(touches, id);
  switch (kind) {
    case EventKind::FingerDown:
      if (t && !t->ended()) return true;  // already down: a repeated down changes nothing
      // Here t can only be a finger that ended in this step. Its entry must stay visible until the
      // next Update drops it, so the new down waits.
      if (t || Contains(q.changedIds, id)) return false;
      touches.push_back({id, px, px, {}, TouchPhase::Began});
      q.changedIds.push_back(id);
      pointer = px;
      return true;
    case EventKind::FingerMove:
      // Moves of a finger that is not down are used up without effect, such as the mouse hovering
      // with no button held.
      if (!t || t->ended()) return true;
      // Adds up over the step: moves from 10 to 13 to 18 give 8.
      t->deltaPosition += px - t->position;
      t->position = px;
      // A finger that began in this step stays Began, or readers would miss its start. Once Moved
      // it stays so, even if it returns to where it was.
      if (t->phase == TouchPhase::Stationary && t->deltaPosition != Vector2::zero()) t->phase = TouchPhase::Moved;
      pointer = px;
      return true;
    case EventKind::FingerUp:
    case EventKind::FingerCancel:
      if (!t || t->ended()) return true;
      // A finger that went down in this step lifts in the next, so Began is seen for one frame.
      if (Contains(q.changedIds, id)) return false;
      t->phase = kind == EventKind::FingerUp ? TouchPhase::Ended : TouchPhase::Canceled;
      q.changedIds.push_back(id);
      return true;
    default:
      return true;
  }
}

}  // namespace

void Input::Update() {
  State& s = EngineState();
  Queue& q = s.queue;
  std::vector<Touch>& touches = s.touches;
  PointerState& mouse = s.mouse;

  // Ended touches had their one frame, so they go before the new events; a waiting down of the
  // same finger can then be applied.
  touches.erase(std::remove_if(touches.begin(), touches.end(), [](const Touch& t) { return t.ended(); }),
                touches.end());
  for (Touch& t : touches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vector2::zero();
  }
  // Taken before any event is applied, as the down and up flags below compare against it.
  const bool wasPressed[3] = {mouse.buttons[0], mouse.buttons[1], mouse.buttons[2]};
  mouse.scroll = Vector2::zero();
  q.changedIds.clear();
  q.deferredIds.clear();
  q.deferred.clear();

  for (const QueuedEvent& ev : q.pending) {
    if (ev.kind == EventKind::MouseScroll) {  // never held back: turns only add up
      mouse.scroll += ev.position;
      continue;
    }
    // The left button shares the mouse finger's key with mouse moves, so the two keep their order;
    // buttons 1 and 2 get -101 and -102.
    const int key = ev.kind == EventKind::MouseButton && ev.id != 0 ? ButtonKey(ev.id)
                    : ev.kind == EventKind::MouseButton             ? kMouseFingerId
                                                                    : ev.id;
    // Once one event of a key waits, its later ones wait too, which keeps their order. Down, up,
    // down, up queued together take four steps, one phase change in each.
    bool applied = !Contains(q.deferredIds, key);
    if (applied) {
      switch (ev.kind) {
        case EventKind::MouseMove:
          // Set here as well because the finger code moves the pointer just for a finger that is
          // down.
          mouse.position = ev.position;
          applied = ApplyFingerEvent(touches, q, EventKind::FingerMove, kMouseFingerId, ev.position, mouse.position);
          break;
        case EventKind::MouseButton:
          if (ev.id == 0) {
            applied = ApplyFingerEvent(touches, q, ev.down ? EventKind::FingerDown : EventKind::FingerUp,
                                       kMouseFingerId, mouse.position, mouse.position);
          } else if (mouse.buttons[ev.id] != ev.down) {
            // Reached when the state would flip. A second flip in one step waits, so a quick right
            // click is down in one step and up in the next; a repeated state is simply used up.
            applied = !Contains(q.changedIds, key);
            if (applied) {
              mouse.buttons[ev.id] = ev.down;
              q.changedIds.push_back(key);
            }
          }
          break;
        default:
          applied = ApplyFingerEvent(touches, q, ev.kind, ev.id, ev.position, mouse.position);
          break;
      }
    }
    if (!applied) {
      q.deferred.push_back(ev);
      if (!Contains(q.deferredIds, key)) q.deferredIds.push_back(key);
    }
  }
  // Held-back events become the pending queue, ahead of whatever is injected later.
  q.pending.swap(q.deferred);
  q.deferred.clear();

  // Stays held while another finger remains: if one lifts as a second lands, there is neither an
  // up nor a down.
  mouse.buttons[0] = std::any_of(touches.begin(), touches.end(), [](const Touch& t) { return !t.ended(); });
  for (int b = 0; b < 3; ++b) {
    mouse.down[b] = mouse.buttons[b] && !wasPressed[b];
    mouse.up[b] = !mouse.buttons[b] && wasPressed[b];
  }
  UpdateKeys();
}

}  // namespace engine
