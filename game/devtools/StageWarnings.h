#pragma once
// What keeps a stage from working as meant, read off the live scene as the player sees it while
// drawing: the finish off the screen, a solid piece inside the start platform, a hazard under the
// interface (the level badge, the ink bar, Restart), a piece far outside the stage. The overlay
// draws each warning at its object; `pathfall check` prints them; the editor can ask for them on
// the scene it shows.
//
//   for (const StageWarning& w : FindStageWarnings(scene, Camera::main()))
//     Debug::LogWarning(w.object + ": " + w.message);
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/render/Bounds.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class Scene;
}  // namespace engine

namespace game {

enum class StageWarningKind : int {
  FinishOffScreen = 0,  ///< the finish volume's centre is not on the screen while drawing
  StartOverlap = 1,     ///< a solid piece reaches into the start platform
  HazardUnderHud = 2,   ///< a hazard is drawn under the level badge, the ink bar or Restart
  OutsideWorld = 3,     ///< a piece lies wholly outside the world's bounds
};

/// "finish-off-screen", "start-overlap", "hazard-under-hud", "outside-world"; "" outside the enumeration.
const char* StageWarningKindName(StageWarningKind kind);

struct StageWarning {
  StageWarningKind kind = StageWarningKind::FinishOffScreen;
  std::string object;    ///< the name of the object it concerns
  std::string message;   ///< what is wrong, for a stage maker
  engine::Bounds where;  ///< world box of the object (its colliders, else its meshes)
};

/// A box in screen pixels from the bottom-left; empty until something is added.
struct ScreenBox {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  bool empty() const { return x1 < x0; }
  bool Overlaps(const ScreenBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

/// Whether `go` is a hazard: obstacles (spikes, lava, water, rocks, cutters), saws, spinning blades,
/// lasers and TNT.
bool IsHazard(const engine::GameObject& go);
/// A hazard within a hazard (the blade of a saw) belongs to its parent's measure.
bool IsHazardRoot(const engine::GameObject& go);
/// The screen box of everything `go` and its children draw as meshes (a laser's beam, a line that
/// runs across the stage by design, is left out).
/// The pieces a player must see while drawing: every hazard root, and what holds a hazard up (the
/// housing a laser hangs from, the shelf rocks wait under: a solid, unmoving block just over a
/// hazard and across it), each once.
std::vector<const engine::GameObject*> HazardPieces(const engine::Scene& scene);
/// Whether `go` holds a hazard up (see HazardPieces).
bool HoldsHazardUp(const engine::GameObject& go, const engine::GameObject& hazard);

ScreenBox MeshScreenBox(const engine::GameObject& go, const engine::Camera& camera);
/// The interface the stage must keep clear while drawing, by object name ("LevelBadge",
/// "InkBarBack", "TopRetryButton") with its screen rectangle; those the scene lacks are missing.
std::vector<std::pair<std::string, ScreenBox>> HudRects(const engine::Scene& scene);

/// The world box of a collider's shape (box, sphere, capsule, or a mesh's points).
engine::Bounds ColliderBounds(const engine::Collider& collider);
/// The world box of the colliders of `go` and its active children; false when it has none.
bool CollidersBounds(const engine::GameObject& go, engine::Bounds& out);

/// How far (world units) a piece may lie beyond the drawing region before it is outside the world:
/// further out than the ride camera ever looks, and further than any stage places scenery that
/// collides.
inline constexpr float kWorldMargin = 12.0f;
/// How deep (world units) a piece may touch the start platform: its shelf is laid edge to edge.
inline constexpr float kStartTouch = 0.05f;

/// Every warning of the scene's stage, in scene order, as `camera` (the drawing view) shows it.
/// A scene without a start platform, a finish, an interface or a drawing view skips the checks
/// that need it; a null camera skips the screen checks.
std::vector<StageWarning> FindStageWarnings(const engine::Scene& scene, const engine::Camera* camera);

}  // namespace game
