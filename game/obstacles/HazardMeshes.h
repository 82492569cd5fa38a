#pragma once
// Procedural meshes of the hazards, registered by name so that scene files can use them in a
// MeshFilter ("mesh": "Hazard/SawBlade"):
//   "Hazard/SawBlade"  a flat blade of radius 0.4 with 14 deep raked teeth out to 0.58, 0.05
//                      thick, in the xy plane (teeth a third of the radius deep read as teeth
//                      on a phone; it spins about its forward axis, as a Rotater turns it)
//   "Hazard/Cutter"    four long hooked blades out to 0.6 around a hub, 0.08 thick, xy plane
//   "Hazard/Rock"      a lumpy, flat-shaded boulder about 1 unit across
// Each engine builds its own once, and they live as long as it.
#include <string>
#include <vector>

namespace engine {
class Mesh;
}

namespace game {

class HazardMeshes {
 public:
  /// Builds the current engine's meshes (on its first call) and registers them under their names.
  static void Register();
  /// The names, in a fixed order.
  static const std::vector<std::string>& Names();
};

}  // namespace game
