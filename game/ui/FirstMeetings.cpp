/*
 * On Start this finds which mechanics the loaded stage holds, drops those already recorded in
 * Prefs, then places and activates the child cards of the ones left, recording each as it goes up.
 * The next touch start deactivates the children. Mechanic values tie it together: they index the
 * presence flags and the names, and set which cards come first when more are due than fit.
 */
#include "game/ui/FirstMeetings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/obstacles/LaserController.h"
#include "game/obstacles/ObstacleController.h"
#include "game/obstacles/Rotater.h"
#include "game/obstacles/TNTController.h"
#include "game/vehicle/BoostController.h"
#include "game/vehicle/VehicleManager.h"

namespace game {

namespace {

template <class T>
bool Holds(const engine::GameObject& go) {
  return go.GetComponent<T>() != nullptr;
}

// A spinning blade is a cutter when it (or a piece below it) draws the cutter's hooked mesh;
// every other spinning blade is a saw.
bool DrawsCutter(engine::Transform* t) {
  // The search covers the whole subtree and stops at the first match, so the mesh may sit at any
  // depth below the spinning object.
  if (const auto* filter = t->gameObject()->GetComponent<engine::MeshFilter>())
    if (filter->mesh == "Hazard/Cutter") return true;
  for (int i = 0; i < t->childCount(); ++i)
    if (DrawsCutter(t->GetChild(i))) return true;
  return false;
}

}  // namespace

const std::array<const char*, FirstMeetings::kMechanics>& FirstMeetings::Names() {
  // The order must match the Mechanic enum, whose values index this array. Each name serves both
  // as the child looked up in Start and as part of the Prefs key, so renaming one also makes its
  // card count as unseen.
  static const std::array<const char*, kMechanics> names{"Jump", "StartTiming", "Boost", "Laser",
                                                         "TNT",  "Rocks",       "Saws",  "Cutters"};
  return names;
}

std::string FirstMeetings::SeenKey(Mechanic m) {
  return std::string("firstMeeting.") + Names()[static_cast<size_t>(m)];
}

std::array<bool, FirstMeetings::kMechanics> FirstMeetings::Present(const engine::Scene& scene) {
  std::array<bool, kMechanics> has{};
  // Marking is idempotent: ten lasers still ask for one card, and one object may mark several
  // mechanics.
  auto mark = [&](Mechanic m) { has[static_cast<size_t>(m)] = true; };
  for (const auto& o : scene.objects()) {
    const engine::GameObject& go = *o;
    if (Holds<VehicleManager>(go)) mark(Mechanic::Jump);
    if (Holds<Booster>(go)) mark(Mechanic::Boost);
    if (Holds<LaserController>(go)) mark(Mechanic::Laser);
    if (Holds<TNTController>(go)) mark(Mechanic::TNT);
    if (Holds<TNTController>(go)) mark(Mechanic::StartTiming);  // its fuse runs from Start
    if (const auto* obstacle = go.GetComponent<ObstacleController>()) {
      // A released obstacle falls or rolls on its own clock from Start.
      if (obstacle->type != ObstacleType::none) mark(Mechanic::StartTiming);
      if (obstacle->type == ObstacleType::rock) mark(Mechanic::Rocks);
      if (obstacle->type == ObstacleType::saw) mark(Mechanic::Saws);
    }
    if (Holds<Rotater>(go)) mark(DrawsCutter(go.transform()) ? Mechanic::Cutters : Mechanic::Saws);
  }
  return has;
}

std::vector<Mechanic> FirstMeetings::Due(const std::array<bool, kMechanics>& present) {
  std::vector<Mechanic> due;
  // Enum order is the priority. With nothing seen, a stage with a vehicle, a booster and TNT holds
  // Jump, StartTiming, Boost and TNT: the first two are shown now, and Boost and TNT come on the
  // next load of it.
  for (int i = 0; i < kMechanics && static_cast<int>(due.size()) < kMaxShown; ++i) {
    const auto m = static_cast<Mechanic>(i);
    if (present[static_cast<size_t>(i)] && engine::Prefs::GetInt(SeenKey(m), 0) == 0) due.push_back(m);
  }
  return due;
}

void FirstMeetings::Fields(engine::FieldVisitor& v) { v("slotHeight", slotHeight); }

void FirstMeetings::Start() {
  const engine::Scene* scene = gameObject()->scene();
  if (!scene) return;
  shown_ = Due(Present(*scene));
  for (size_t slot = 0; slot < shown_.size(); ++slot) {
    engine::Transform* card = transform()->Find(Names()[static_cast<size_t>(shown_[slot])]);
    // A mechanic without a child card is not recorded as seen, so it stays due on later loads.
    if (!card) continue;
    if (auto* rt = card->gameObject()->GetComponent<engine::RectTransform>()) {
      engine::Vector2 at = rt->anchoredPosition;
      // Only y changes: at the default height of 190 the first card stands at 0 and the second at
      // -190.
      at.y = -slotHeight * static_cast<float>(slot);
      rt->anchoredPosition = at;
    }
    card->gameObject()->SetActive(true);
    // Seen once it is up: a reload, a retry or the next launch does not bring it back.
    engine::Prefs::SetInt(SeenKey(shown_[slot]), 1);
  }
  showing_ = !shown_.empty();
  if (!showing_) return;
  if (InputManager* input = InputManager::instance().Get())
    input->TouchStartEvent.Subscribe(this, &FirstMeetings::OnTouchStart);
}

void FirstMeetings::OnDestroy() {
  // Dismiss leaves the subscription in place, so it lasts until here; touches in between end at
  // the showing_ check.
  if (InputManager* input = InputManager::instance().Get())
    input->TouchStartEvent.Unsubscribe(this, &FirstMeetings::OnTouchStart);
}

void FirstMeetings::OnTouchStart(InputManager::TouchData) { Dismiss(); }

void FirstMeetings::Dismiss() {
  if (!showing_) return;
  showing_ = false;
  for (int i = 0; i < transform()->childCount(); ++i) transform()->GetChild(i)->gameObject()->SetActive(false);
}

}  // namespace game
