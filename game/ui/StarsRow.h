#pragma once
// The row of three stars on the win panel (and the line under it): earned stars in gold, the
// others as dim outlines of the same shape.
//   row->SetStars(2, "INK 9 · BEST 7");
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class StarsRow : public engine::MonoBehaviour {
  PF_COMPONENT(StarsRow)

 public:
  std::vector<engine::Ref<engine::Image>> stars;  ///< the three star images, left to right
  engine::Ref<engine::Text> detailText;           ///< the line under the stars (may be unset)

  /// Shows `count` (0..3) stars earned and `detail` under them.
  void SetStars(int count, const std::string& detail);
  /// Stars shown now.
  int shown() const { return shown_; }

  void Fields(engine::FieldVisitor& v) override;

 private:
  int shown_ = 0;
};

}  // namespace game
