#pragma once
// Builds a smooth spline through an ordered list of scene transforms: a clone of a spline
// template, one control point per transform, rebuilt at once so that it can be sampled as soon as
// the call returns. Callers hold the list (the drawn path's capsule nodes, for one).
#include <vector>

#include "engine/spline/Spline.h"
#include "game/base/MonoSingleton.h"

namespace game {

class ComposeSpline : public MonoSingleton<ComposeSpline> {
  PF_COMPONENT(ComposeSpline)

 public:
  /// The spline object each call clones.
  engine::Ref<engine::Spline> splineCompPrefab;
  /// Set in the scene; not read here.
  std::vector<engine::Ref<engine::Transform>> points;
  /// Set in the scene; not read here.
  engine::Ref<engine::Spline> targetSpline;

  void Fields(engine::FieldVisitor& v) override;

  /// Clones the template at the first transform, under `splineParent` (null: the scene root), and
  /// sets one smooth point per transform. An empty list, a missing entry or a missing template is
  /// refused with an error in the log, before anything is created.
  void CreateSpline(const std::vector<engine::Transform*>& pointList, engine::Transform* splineParent);
};

}  // namespace game
