#include "game/drawing/ComposeSpline.h"

#include "engine/core/Debug.h"
#include "engine/scene/Instantiate.h"

namespace game {

void ComposeSpline::Fields(engine::FieldVisitor& v) {
  v("splineCompPrefab", splineCompPrefab);
  v("points", points);
  v("targetSpline", targetSpline);
}

void ComposeSpline::CreateSpline(const std::vector<engine::Transform*>& pointList, engine::Transform* splineParent) {
  const engine::Spline* prefab = splineCompPrefab.Get();
  if (!prefab) {
    engine::Debug::LogError("ComposeSpline.CreateSpline: no spline template (splineCompPrefab)");
    return;
  }
  if (pointList.empty()) {
    engine::Debug::LogError("ComposeSpline.CreateSpline: the point list is empty");
    return;
  }
  for (size_t i = 0; i < pointList.size(); ++i)
    if (!pointList[i]) {
      engine::Debug::LogError("ComposeSpline.CreateSpline: point " + std::to_string(i) + " is missing");
      return;
    }

  engine::GameObject* clone =
      engine::Instantiate(prefab->gameObject(), pointList[0]->position(), engine::Quaternion::identity(), splineParent);
  engine::Spline* spline = clone->GetComponent<engine::Spline>();
  // The reference axis: world back when the path sets off to the right, world forward otherwise,
  // so that the normals point to the upper side of a path drawn in the x-y plane.
  engine::Vector3 axis = engine::Vector3::forward();
  for (size_t i = 0; i < pointList.size(); ++i) {
    const engine::Vector3 p = pointList[i]->position();
    engine::SplinePoint point;
    point.type = engine::SplinePointType::SmoothMirrored;
    point.position = p;
    point.color = engine::Color(0, 0, 0, 0);
    point.size = 1.0f;
    point.tangent = point.tangent2 = engine::Vector3::zero();
    if (i == 0) {
      point.normal = engine::Vector3::up();
    } else {
      const engine::Vector3 d = p - pointList[i - 1]->position();
      if (i == 1) axis = d.x > 0.0f ? engine::Vector3::back() : engine::Vector3::forward();
      point.normal = engine::Vector3::Cross(d, axis);  // not normalised: it keeps the step's length
    }
    spline->SetPoint(static_cast<int>(i), point, engine::Space::World);
  }
  spline->Rebuild();
}

}  // namespace game
