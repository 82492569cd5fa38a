#pragma once
// The ghost of a stage's best ride: translucent copies of the vehicle's parts and of the rider's
// limbs that follow the poses kept with the best play, frame by frame from the moment the live
// Start is pressed. Nothing of it simulates or collides: it is drawn, and only drawn.
//
//   GhostRecorder rec(RideParts(vehicleRoot, rider));   // at Start
//   rec.Sample();                                        // each frame after it
//   auto* ghost = GameObject::Create("Ghost")->AddComponent<GhostRider>();
//   ghost->Build(track, RideParts(vehicleRoot, rider));
//   ghost->Begin();                                      // at Start: frame 0 shows samples[0]
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/progress/BestPlay.h"

namespace engine {
class Mesh;
class Transform;
}  // namespace engine

namespace game {

class Ragdoller;

namespace progress {

/// A part of the live ride whose pose the ghost keeps.
struct RidePart {
  std::string name;  ///< its path under the vehicle's root ("Bicycle/VehicleMesh/Frame")
  engine::Ref<engine::Transform> transform;
  engine::Mesh* mesh = nullptr;    ///< what the ghost draws for it
  engine::Vector3 meshOffset;      ///< where that mesh sits in the part's own frame
  engine::Vector3 scale{1, 1, 1};  ///< the part's scale in the world at the time of collection
};

/// The vehicle's drawn parts (its mesh renderers) and the rider's bodies (as capsules the size of
/// their colliders), in a fixed order.
std::vector<RidePart> RideParts(engine::Transform* vehicleRoot, const Ragdoller* rider);

/// Samples the parts' world poses into a track, one sample every `every` frames. The poses go
/// into one buffer taken whole when recording begins, so a frame of the ride allocates nothing;
/// the track is put together from it when asked for.
class GhostRecorder {
 public:
  explicit GhostRecorder(std::vector<RidePart> parts, int every = 2);
  /// Called once a frame from the frame of Start on; keeps every `every`-th.
  void Sample();
  /// The samples taken so far.
  GhostTrack track() const;
  size_t sampleCount() const { return parts_.empty() ? 0 : poses_.size() / parts_.size(); }

 private:
  std::vector<RidePart> parts_;
  std::vector<std::string> names_;
  std::vector<PartPose> poses_;  // sample k, part p at k·parts + p
  int every_ = 2;
  int frame_ = 0;
};

class GhostRider : public engine::MonoBehaviour {
  PF_COMPONENT(GhostRider)

 public:
  /// How see-through the ghost is: 0 invisible, 1 opaque.
  static constexpr float kAlpha = 0.35f;

  /// Makes one translucent object per part of `track` found among `live` (by name), each standing
  /// at its first recorded pose. Parts of the track the live ride lacks are left out.
  void Build(const GhostTrack& track, const std::vector<RidePart>& live);
  /// The live ride has started: the next frames follow the track.
  void Begin();
  /// Frames since Begin (−1 before it).
  int frame() const { return frame_; }
  /// The ghost's objects, one per shown part, in the track's order of parts.
  const std::vector<engine::Ref<engine::Transform>>& parts() const { return ghosts_; }
  /// For each shown part, its column in the track.
  const std::vector<int>& columns() const { return columns_; }

  void LateUpdate() override;

 private:
  void Pose(float sample);

  GhostTrack track_;
  std::vector<engine::Ref<engine::Transform>> ghosts_;
  std::vector<int> columns_;
  int frame_ = -1;
};

}  // namespace progress
}  // namespace game
