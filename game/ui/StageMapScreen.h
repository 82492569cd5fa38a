#pragma once
// The stage map: a grid of the build's stages, each a button with its number and the stars it was
// won with; a stage not reached yet is greyed and does not take taps. It only shows what it is
// given and says which stage was picked: the rules (what is reached, what a pick does) belong to
// whoever opens it.
//   map->Open({{1, 3, true}, {2, 0, true}, {3, 0, false}}, true);
//   map->StagePicked.Subscribe(this, std::function<void(int)>([](int buildIndex) { ... }));
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class StageMapScreen : public engine::MonoBehaviour {
  PF_COMPONENT(StageMapScreen)

 public:
  /// One stage's button.
  struct Entry {
    int buildIndex = 0;    ///< what a tap picks, and the number on the button
    int stars = 0;         ///< 0..3 earned
    bool reached = false;  ///< false: greyed, not tappable
  };

  engine::Ref<engine::RectTransform> grid;  ///< the area the buttons fill, row by row from the top
  engine::Ref<engine::Text> ghostLabel;     ///< the ghost toggle's caption
  int columns = 4;                          ///< buttons per row on an upright screen (7/4 as many when wide)

  /// A reached stage's button was tapped (its build index).
  engine::Event<int> StagePicked;
  /// The ghost toggle was tapped.
  engine::Event<> GhostToggled;

  /// Shows the screen with these stages and the ghost toggle's state.
  void Open(const std::vector<Entry>& entries, bool ghostOn);
  void Close();
  /// The toggle's caption follows the setting.
  void ShowGhostState(bool ghostOn);
  bool isOpen() const;
  /// Scene-bound taps: the Back and Ghost buttons.
  void OnTapClose() { Close(); }
  void OnTapGhost() { GhostToggled.Raise(); }

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;

 private:
  void AddButton(const Entry& e, int slot, int rows);

  int shownColumns_ = 4;
};

}  // namespace game
