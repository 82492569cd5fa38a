#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiWalk.h"

namespace engine {
namespace {

// The engine's UI: every EventSystem that exists (live or not) in creation order, and its
// UISystem.
struct UiState {
  std::vector<EventSystem*> all;
  UISystem* system = nullptr;
};
UiState& State() { return EngineContext::Current().Get<UiState>(); }
std::vector<EventSystem*>& All() { return State().all; }

bool IsLive(const EventSystem* es) { return es->isActiveAndEnabled() && !es->IsDestroyPending(); }

PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

}  // namespace

EventSystem::EventSystem() { All().push_back(this); }

EventSystem::~EventSystem() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

EventSystem* EventSystem::current() {
  for (EventSystem* es : All())
    if (IsLive(es)) return es;
  return nullptr;
}

int EventSystem::LiveCount() {
  int n = 0;
  for (const EventSystem* es : All()) n += IsLive(es);
  return n;
}

Graphic* EventSystem::Raycast(Vector2 screen) {
  Graphic* top = nullptr;
  UiWalk::ForEach([&](Graphic& g, const UiSpace& space, const UiGroupState& groups) {
    // The walk is not cut short: each later hit replaces the earlier one.
    if (g.raycastTarget && groups.blocksRaycasts && g.HitTest(screen, space)) top = &g;
  });
  return top;
}

Component* EventSystem::FindHandler(GameObject* go) {
  // A component that is disabled or pending destruction is passed over, and the search goes on to
  // its siblings and then to the parent.
  for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (!c->IsDestroyPending() && c->enabled() && AsHandler(c.get())) return c.get();
  return nullptr;
}

void EventSystem::Process() {
  // Fingers in platform order; each changes phase at most once per input step.
  for (const Touch& touch : Input::touches()) {
    if (touch.began())
      PointerDown(touch.fingerId, touch.position);
    else if (touch.ended())
      PointerUp(touch.fingerId, touch.position, touch.phase == TouchPhase::Canceled);
  }
}

void EventSystem::PointerDown(int fingerId, Vector2 position) {
  Graphic* hit = Raycast(position);
  Component* handler = hit ? FindHandler(hit->gameObject()) : nullptr;
  if (!handler) return;
  presses_.push_back({fingerId, handler, position});
  PointerEventData e{fingerId, position, position, hit->gameObject()};
  AsHandler(handler)->OnPointerDown(e);
}

// A canceled touch still delivers the up, so a handler can drop its pressed state, but it never
// becomes a click.
void EventSystem::PointerUp(int fingerId, Vector2 position, bool canceled) {
  auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; });
  if (it == presses_.end()) return;
  // Copied and erased before any callback, because a handler that triggers OnDisable clears
  // presses_ and would leave the iterator dangling.
  const Press press = *it;
  presses_.erase(it);
  Component* handler = press.handler.Get();
  if (!handler || handler->IsDestroyPending()) return;
  Graphic* hit = Raycast(position);
  PointerEventData e{fingerId, position, press.pressPosition, hit ? hit->gameObject() : nullptr};
  AsHandler(handler)->OnPointerUp(e);
  // The up handler may have destroyed or disabled the handler.
  if (canceled || !press.handler || handler->IsDestroyPending() || !handler->isActiveAndEnabled()) return;
  // The handlers are compared, not the graphics: pressing a button's label and lifting on its
  // background still clicks.
  if (hit && FindHandler(hit->gameObject()) == handler) AsHandler(handler)->OnPointerClick(e);
}

void EventSystem::OnDisable() { presses_.clear(); }

UISystem::UISystem() : registered_(&State().system) {
  assert(!*registered_ && "Only one UISystem may exist in an engine");
  *registered_ = this;
}

UISystem::~UISystem() {
  if (*registered_ == this) *registered_ = nullptr;
}

UISystem* UISystem::current() { return State().system; }

void UISystem::OnInput() {
  if (EventSystem* es = EventSystem::current()) es->Process();
}

void UISystem::BuildDrawList(UiDrawList& list, int /*screenWidth*/, int /*screenHeight*/) const {
  list.Clear();
  // A label faded out to nothing is skipped; its glyph atlas was made with the scene's warm-up
  // (BuildWarmUpList), so the frame it fades in lays it out from an atlas already there.
  UiWalk::ForEach([&list](Graphic& g, const UiSpace& space, const UiGroupState& groups) {
    if (groups.alpha > 0.0f) g.Populate(list, space, groups.alpha);
  });
}

void UISystem::BuildWarmUpList(UiDrawList& list, int /*screenWidth*/, int /*screenHeight*/) const {
  // Everything drawn at once first, hidden panels too, and room for as much again (labels empty
  // until play fills them, texts that grow): what the frame's own list may come to need (the
  // renderer reserves as much).
  list.Clear();
  UiWalk::ForEachIncludingHidden([&list](Graphic& g, const UiSpace& space) {
    g.WarmUp(list, space);
    g.Populate(list, space, 1.0f);
  });
  list.vertices.reserve(list.vertices.size() * 2);
  list.indices.reserve(list.indices.size() * 2);
  list.commands.reserve(list.commands.size() * 2);
  list.Clear();
  UiWalk::ForEachIncludingHidden([&list](Graphic& g, const UiSpace& space) { g.WarmUp(list, space); });
  // Plain colour too (no texture): a draw the driver compiles for as well.
  UiMesh::Quad(list, nullptr, {0, 0, 1, 1}, {}, Color(1, 1, 1, 0));
}

}  // namespace engine
