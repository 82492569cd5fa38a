#pragma once
// First meetings: the first time a stage holds a mechanic the player has not met (Jump, the timing
// of Start, boost pads, lasers, TNT, rocks, saws, cutters), a one-line card with a small picture
// says what it does. The cards show while the player looks at the stage before drawing; the first
// touch puts them away and goes on to draw (they never catch a touch), and a card once shown is
// never shown again: each mechanic has a key of its own in the settings store.
//
// The panel's children are the cards, one per mechanic, named as in `Names()`, inactive in the
// prefab; the panel stacks the ones it shows from its top down: over the bottom of a portrait
// screen (the pit below the track), at the top of a wide one, whose bottom is the track itself.
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/input/InputManager.h"

namespace engine {
class Scene;
}

namespace game {

enum class Mechanic : int { Jump, StartTiming, Boost, Laser, TNT, Rocks, Saws, Cutters, Count };

class FirstMeetings final : public engine::MonoBehaviour {
  PF_COMPONENT(FirstMeetings)

 public:
  static constexpr int kMechanics = static_cast<int>(Mechanic::Count);
  /// Most cards on screen at once; the rest wait for a later stage that holds them.
  static constexpr int kMaxShown = 2;
  /// Height of one card's slot in reference pixels (the card and the gap below it).
  float slotHeight = 190.0f;

  /// The card (child) names, in the order the cards are shown.
  static const std::array<const char*, kMechanics>& Names();
  /// The settings key that records the card as seen.
  static std::string SeenKey(Mechanic m);
  /// Which mechanics the loaded stage `scene` holds (the Jump button belongs to every stage's
  /// interface, so it counts wherever a vehicle rides).
  static std::array<bool, kMechanics> Present(const engine::Scene& scene);
  /// The cards to show now: present, not seen yet, in order, at most kMaxShown.
  static std::vector<Mechanic> Due(const std::array<bool, kMechanics>& present);

  /// The cards shown on this load, in their order on screen.
  const std::vector<Mechanic>& Shown() const { return shown_; }
  /// Whether any card is still up.
  bool Showing() const { return showing_; }

  void Fields(engine::FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnTouchStart(InputManager::TouchData data);
  void Dismiss();

  std::vector<Mechanic> shown_;
  bool showing_ = false;
};

}  // namespace game
