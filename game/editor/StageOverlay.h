#pragma once
// What the physics sees, drawn over any run while debug drawing is on (F1, or --gizmos): every
// collider (statics grey, bodies green, triggers yellow, as the physics draws them), the finish
// volume in magenta, the layer that breaks a vehicle in red, and the region the drawing camera
// must show as a cyan frame on the track plane. And the warnings where a stage cannot work as
// meant, read from its document.
#include <string>
#include <vector>

#include "engine/render/Gizmos.h"
#include "game/editor/StageDocument.h"

namespace game {

/// Draws the overlay of the running scene; one is registered per engine by the game's host.
class StageOverlay final : public engine::GizmoDrawer {
 public:
  void OnDrawGizmos() override;
};

struct DocumentWarning {
  int piece = -1;    ///< the root object it concerns (−1: the stage)
  std::string text;  ///< what is wrong, as the panel says it
  PlaneBox where;    ///< drawn beside the piece
};

/// The world's bounds in the track plane: a piece outside them is never met (units).
constexpr float kWorldHalfWidth = 30.0f, kWorldBottom = -15.0f, kWorldTop = 20.0f;

/// Where the stage cannot work as meant: the finish off the drawing region, the start platform
/// overlapping another piece, a hazard under the HUD (the top and bottom bands of the drawing
/// region, where the ink bar and the Start and Jump buttons stand), a piece outside the world.
std::vector<DocumentWarning> DocumentWarnings(const StageDocument& doc);

}  // namespace game
