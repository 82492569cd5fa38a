#pragma once
// How hard the stage being edited is: a search of random plays run in the background on the
// stage as it stands, restarted whenever it changes. The editor only asks; the host (which has
// the solver) provides the search.
#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace game {

class WinRateSource {
 public:
  virtual ~WinRateSource() = default;
  /// The stage changed: search this stage's text anew; a search still running is dropped without
  /// waiting for it.
  virtual void Restart(const std::string& stageText) = 0;
  /// The panel's line: the share of the attempts won with Jump and without, "searching..." while
  /// it runs, "no win found in N attempts" when none won.
  virtual std::string Text() = 0;
  /// The first winning attempt's stroke in the track plane (world units), empty while none has won.
  virtual std::vector<engine::Vector2> FirstWinStroke() { return {}; }
};

}  // namespace game
