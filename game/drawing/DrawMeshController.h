#pragma once
// Turns the player's one stroke into the physical path. While the finger moves, a capsule node is
// laid one spacing behind it each frame (in the plane 11 units in front of the camera) and joined
// to the previous node by a box segment, up to the stage's ink; the stroke never starts over
// blocking geometry and never crosses it. When the finger lifts, the stroke is finished at the
// lift point (within the ink), then every node and segment becomes part of one rigid body, the
// "PathHolder", and DrawFinishedEvent tells the level flow. A screen that turns or changes size
// under a stroke moves the drawing plane's mapping under the finger: the stroke is taken back
// whole (its ink with it) and the finger draws again once lifted.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/base/MonoSingleton.h"
#include "game/input/InputManager.h"

namespace engine {
class Camera;
}

namespace game {

class DrawMeshController : public MonoSingleton<DrawMeshController> {
  PF_COMPONENT(DrawMeshController)

 public:
  /// Name of the body that gathers the finished stroke (looked up by name elsewhere).
  static inline const std::string pathHolderName = "PathHolder";
  /// Mass of the path holder, kg.
  static constexpr float kPathHolderMass = 500.0f;
  /// Rotation about x and y frozen (FreezeRotationX | FreezeRotationY).
  static constexpr int kPathHolderConstraints = 48;
  /// World units in front of the camera, along its view axis, of the drawing plane.
  static constexpr float kDrawDepth = 11.0f;
  /// World units a node placed against an obstacle is pushed out along the surface normal.
  static constexpr float kSurfacePushOut = 0.1f;
  /// At the lift, a finger nearer the last node than this (world units) adds no node there.
  static constexpr float kLiftNodeMin = 0.1f;

  /// The path spline's object (scene wiring; the drawing does not read it).
  engine::Ref<engine::GameObject> targetSpline;
  /// Template of a capsule node: a collider and, on it or a child, a visible mesh.
  engine::Ref<engine::Transform> nodeCapsule;
  /// Template of a box segment: its collider and mesh span one unit along local x, centred.
  engine::Ref<engine::Transform> nodeBox;
  /// Scene wiring; the drawing does not read it.
  engine::Ref<engine::Transform> startCapsule;
  /// Physics layers that block the stroke (the start test and the line casts).
  int layerMask = 0;
  /// True once the path holder has been made; from then on all touches are ignored.
  bool isDrawFinished = false;

  /// Raised once, when the stroke has been gathered under the path holder.
  engine::Event<> DrawFinishedEvent;

  /// Node spacing in world units.
  static constexpr float nodeDistance = 0.5f;

  /// The number of capsule nodes of the stroke.
  int GetNodeCapsulesCount() const { return static_cast<int>(validCapsules.size()); }
  /// The world point under the finger, kDrawDepth in front of the camera.
  engine::Vector3 GetFingerWorldPos() const;
  /// Clones the node template at `pos` and appends it to the stroke.
  void AddNodeCapsule(engine::Vector3 pos);
  /// Clones the segment template between two node positions and appends it to the stroke.
  void AddNodeBox(engine::Vector3 lastNodePos, engine::Vector3 newNodePos);
  /// Touch handlers (the touch record is not used: positions come from the touch manager).
  void OnTouchContinue(TouchData data);
  void OnTouchEnd(TouchData data);
  /// Takes the stroke being drawn back: its nodes and segments go (so their ink is free again),
  /// and the touch draws nothing more until the finger lifts. Nothing once the path is finished.
  void CancelStroke();
  /// True from a cancelled stroke until its finger lifts.
  bool StrokeCancelled() const { return strokeCancelled; }
  /// Switches off the visible mesh of every node, then every segment; the colliders stay.
  void HideValidPreviewMeshes();

  const std::vector<engine::Ref<engine::Transform>>& ValidCapsules() const { return validCapsules; }
  const std::vector<engine::Ref<engine::Transform>>& ValidBoxes() const { return validBoxes; }
  bool TryingToDraw() const { return tryingToDraw; }

  void Fields(engine::FieldVisitor& v) override;
  bool Validate(std::string& error) override;
  void Awake() override;
  void Start() override;

 private:
  /// The first node of the stroke, when the pointer is clear of blocking geometry.
  bool TryStartStroke();
  /// At the lift: nodes up to the finger's point, the last one on it, while ink remains.
  void EndAtLiftPoint();
  void BuildPathHolder();
  engine::Transform* Clone(const engine::Transform* tmpl, engine::Vector3 position, engine::Quaternion rotation) const;

  bool tryingToDraw = true;
  bool strokeCancelled = false;
  int strokeScreenWidth = 0, strokeScreenHeight = 0;  // the screen the stroke was started on
  engine::Vector3 lastValidFingerPos;
  engine::Ref<engine::Camera> cam;
  std::vector<engine::Ref<engine::Transform>> validCapsules;
  std::vector<engine::Ref<engine::Transform>> validBoxes;
};

}  // namespace game
