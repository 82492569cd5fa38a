#pragma once
// The riders' screen: a card for the plain rider and one for each figure of the unlock screen,
// with its picture and name; a figure not filled yet is greyed and does not take taps, the one
// riding says so. Like the stage map it only shows what it is given and says what was picked:
// which figures are open, and what a pick does, belong to whoever opens it. It is brought up from
// the unlock card and from the stage map (their RIDERS buttons).
//   picker->Open({{"RIDER", "silhouette", color, true, true}, {"BEAR", "textures/bear.png", c, false, false}});
//   picker->LookPicked.Subscribe(this, std::function<void(int)>([](int look) { ... }));
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "game/base/MonoSingleton.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

class RiderPickerScreen : public MonoSingleton<RiderPickerScreen> {
  PF_COMPONENT(RiderPickerScreen)

 public:
  /// One look's card, in the order given (its place is what a pick names).
  struct Entry {
    std::string name;     ///< under the picture
    std::string picture;  ///< a sprite
    engine::Color color;  ///< the picture's colour when open
    bool open = false;    ///< false: greyed, not tappable
    bool riding = false;  ///< the look being worn
  };

  engine::Ref<engine::RectTransform> row;  ///< the area the cards fill, side by side (two rows when upright)

  /// An open card was tapped (its place in the entries).
  engine::Event<int> LookPicked;
  /// A RIDERS button was tapped: whoever owns the rules opens the screen with the entries.
  engine::Event<> OpenAsked;

  void Open(const std::vector<Entry>& entries);
  void Close();
  bool isOpen() const;
  /// Scene-bound taps: the RIDERS buttons and BACK.
  void OnTapOpen() { OpenAsked.Raise(); }
  void OnTapClose() { Close(); }

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  /// Registers, then hides: the screen stands active in the scene so that its slot is filled.
  void Awake() override;

 private:
  void AddCard(const Entry& e, int slot, int columns, int rows);
};

}  // namespace game
