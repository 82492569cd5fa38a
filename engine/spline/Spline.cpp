/*
 * Stores editable control points and samples a smooth or straight curve through them. SetPoint
 * converts a point into the spline's own space and marks the spline dirty; Rebuild, called
 * directly, from Awake or from a dirty LateUpdate, copies the points to world space in built_ and
 * measures the curve. Evaluate reads built_ alone, so edits do not show in samples until a
 * rebuild. Rebuild itself samples through Evaluate, which is why built_ must be filled before the
 * length and the drawn line are worked out.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Hermite basis: the curve from p0 to p1 leaving with velocity m0 and arriving with m1.
Vector3 Hermite(Vector3 p0, Vector3 m0, Vector3 p1, Vector3 m1, float t) {
  // The four weights are 1, 0, 0, 0 at t = 0 and 0, 0, 1, 0 at t = 1, so the curve meets both
  // points exactly. Half way they are 0.5, 0.125, 0.5 and -0.125.
  const float t2 = t * t, t3 = t2 * t;
  return p0 * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) + p1 * (-2 * t3 + 3 * t2) + m1 * (t3 - t2);
}
// The derivative of Hermite by t within one segment. Its length depends on the spacing of the
// points, so Evaluate normalises it for the tangent.
Vector3 HermiteVelocity(Vector3 p0, Vector3 m0, Vector3 p1, Vector3 m1, float t) {
  const float t2 = t * t;
  return p0 * (6 * t2 - 6 * t) + m0 * (3 * t2 - 4 * t + 1) + p1 * (-6 * t2 + 6 * t) + m1 * (3 * t2 - 2 * t);
}

}  // namespace

void SplinePoint::Fields(FieldVisitor& v) {
  v("type", type);
  v("position", position);
  v("color", color);
  v("normal", normal);
  v("size", size);
  v("tangent", tangent);
  v("tangent2", tangent2);
}

void Spline::Fields(FieldVisitor& v) {
  v("space", space);
  v("splineType", splineType);
  v("drawLine", drawLine);
  v("samplesPerSegment", samplesPerSegment);
  v("points", points_, Limit{kMaxFilePoints});
}

bool Spline::Validate(std::string& error) {
  if (space != Space::World && space != Space::Self) {
    error = "Spline: space " + std::to_string(static_cast<int>(space)) + " is neither 0 (world) nor 1 (local)";
    return false;
  }
  if (static_cast<int>(splineType) < 0 || static_cast<int>(splineType) > 2) {
    error = "Spline: splineType " + std::to_string(static_cast<int>(splineType)) + " is not 0, 1 or 2";
    return false;
  }
  // At least one sample is needed for a segment to advance. With the file limit of 1024 points,
  // the upper bound keeps a rebuild to 1023 * 256 + 1 = 261889 samples.
  if (samplesPerSegment < 1 || samplesPerSegment > 256) {
    error = "Spline: samplesPerSegment " + std::to_string(samplesPerSegment) + " is outside 1..256";
    return false;
  }
  for (size_t i = 0; i < points_.size(); ++i) {
    const SplinePoint& p = points_[i];
    const int type = static_cast<int>(p.type);
    if (type < 0 || type > 2) {
      error = "Spline: points/" + std::to_string(i) + "/type " + std::to_string(type) + " is not 0, 1 or 2";
      return false;
    }
    if (!Finite(p.position) || !Finite(p.normal) || !Finite(p.tangent) || !Finite(p.tangent2) ||
        !std::isfinite(p.size)) {
      error = "Spline: points/" + std::to_string(i) + " has a value that is not a finite number";
      return false;
    }
  }
  return true;
}

void Spline::Awake() { Rebuild(); }

void Spline::LateUpdate() {
  if (dirty_) Rebuild();
}

// There are just two spaces, so once `in` differs from `space`, the latter alone tells which way
// to convert. `direction` selects the vector transform, which leaves out the object's position:
// for an unrotated, unscaled object at (10, 0, 0), the world point (12, 0, 0) becomes (2, 0, 0),
// while a tangent (2, 0, 0) stays as it is.
Vector3 Spline::ToOwn(Vector3 p, Space in, bool direction) const {
  if (in == space) return p;
  const Transform* t = transform();
  if (space == Space::Self)  // world → local
    return direction ? t->InverseTransformVector(p) : t->InverseTransformPoint(p);
  return direction ? t->TransformVector(p) : t->TransformPoint(p);  // local → world
}

// The reverse of ToOwn: the same tests with the transforms swapped. A change to one must be
// matched in the other, or points will not survive a SetPoint and GetPoint round trip.
Vector3 Spline::FromOwn(Vector3 p, Space in, bool direction) const {
  if (in == space) return p;
  const Transform* t = transform();
  if (space == Space::Self)  // local → world
    return direction ? t->TransformVector(p) : t->TransformPoint(p);
  return direction ? t->InverseTransformVector(p) : t->InverseTransformPoint(p);
}

bool Spline::SetPoint(int index, const SplinePoint& point, Space in, std::string* error) {
  if (index < 0) {
    if (error) *error = "Spline " + name() + ": point index " + std::to_string(index) + " is negative";
    return false;
  }
  if (!Finite(point.position) || !Finite(point.normal) || !Finite(point.tangent) || !Finite(point.tangent2) ||
      !std::isfinite(point.size)) {
    if (error) *error = "Spline " + name() + ": point " + std::to_string(index) + " has a non-finite value";
    return false;
  }
  // Growth comes after both checks, so a refused call leaves the list and the dirty flag as they
  // were.
  if (static_cast<size_t>(index) >= points_.size()) points_.resize(static_cast<size_t>(index) + 1);
  SplinePoint p = point;
  p.position = ToOwn(point.position, in, false);
  p.normal = ToOwn(point.normal, in, true);
  p.tangent = ToOwn(point.tangent, in, true);
  // Mirrors the tangent already converted to own space, so the caller's tangent2 is ignored for
  // this type: (1, 0, 0) gives (-1, 0, 0). This happens on setting; points read through Fields
  // keep the tangent2 they were given.
  p.tangent2 = p.type == SplinePointType::SmoothMirrored ? p.tangent * -1.0f : ToOwn(point.tangent2, in, true);
  points_[static_cast<size_t>(index)] = p;
  dirty_ = true;
  return true;
}

// Reads the stored points, not the built curve, so a change is visible here before the next
// rebuild. A refused index leaves `out` untouched.
bool Spline::GetPoint(int index, SplinePoint& out, Space in, std::string* error) const {
  if (index < 0 || static_cast<size_t>(index) >= points_.size()) {
    if (error)
      *error = "Spline " + name() + ": point index " + std::to_string(index) + " is outside 0.." +
               std::to_string(static_cast<int>(points_.size()) - 1);
    return false;
  }
  out = points_[static_cast<size_t>(index)];
  out.position = FromOwn(out.position, in, false);
  out.normal = FromOwn(out.normal, in, true);
  out.tangent = FromOwn(out.tangent, in, true);
  out.tangent2 = FromOwn(out.tangent2, in, true);
  return true;
}

void Spline::Rebuild() {
  built_.resize(points_.size());
  // Converts with the object's transform as it is at this moment; the samples stay in that
  // placement until the next rebuild.
  for (size_t i = 0; i < points_.size(); ++i) GetPoint(static_cast<int>(i), built_[i], Space::World);
  dirty_ = false;

  // Sample once for the length and, when asked, the drawn line.
  drawn_.clear();
  length_ = 0.0f;
  const int segments = std::max(0, builtPointCount() - 1);
  // The extra sample is the last point: 4 points at 8 samples per segment give 3 * 8 + 1 = 25. An
  // empty curve also counts 1 here, which is why the loop tests built_ as well, and a single point
  // avoids dividing 0 by 0 by asking for place 0.
  const int samples = segments * samplesPerSegment + 1;
  SplineSample s;
  for (int i = 0; i < samples && !built_.empty(); ++i) {
    Evaluate(samples == 1 ? 0.0 : static_cast<double>(i) / (samples - 1), s);
    // Sums straight steps between samples, so a bent curve measures slightly short and more
    // samples bring it closer. drawn_ is filled even without drawLine because it supplies the
    // previous sample.
    if (!drawn_.empty()) length_ += (s.position - drawn_.back()).magnitude();
    drawn_.push_back(s.position);
  }
  Draw();
}

void Spline::Draw() {
  if (!drawLine) return;
  if (LineRenderer* line = GetComponent<LineRenderer>()) {
    // The samples are already world positions; treated as local ones, they would have the object's
    // transform applied a second time.
    line->useWorldSpace = true;
    line->SetPositions(drawn_);
  }
}

bool Spline::Evaluate(double percent, SplineSample& out, std::string* error) const {
  if (built_.empty()) {
    if (error) *error = "Spline " + name() + ": the curve has no points to sample";
    return false;
  }
  const int n = builtPointCount();
  if (n == 1) {
    out = {built_[0].position, Vector3::zero(), built_[0].normal, built_[0].color, built_[0].size};
    return true;
  }
  // NaN would pass through clamp, and converting it to an integer below is undefined, so a
  // non-finite place counts as 0, infinity included.
  const double p = std::isfinite(percent) ? std::clamp(percent, 0.0, 1.0) : 0.0;
  const double along = p * (n - 1);
  // Places are spread evenly over the segments, not over distance. With 5 points, 0.625 gives
  // along = 2.5, so segment 2 at t = 0.5. At 1.0 along is 4, and the cap to n - 2 = 3 gives t = 1
  // on the last segment, keeping i + 1 in range.
  const int i = std::min(static_cast<int>(along), n - 2);
  const float t = static_cast<float>(along - i);
  const SplinePoint& a = built_[static_cast<size_t>(i)];
  const SplinePoint& b = built_[static_cast<size_t>(i + 1)];
  Vector3 m0, m1;
  switch (splineType) {
    case SplineType::CatmullRom: {
      // Ends take a mirrored neighbour, so the curve leaves the first point towards the second.
      const Vector3 before = i > 0 ? built_[static_cast<size_t>(i - 1)].position : a.position * 2.0f - b.position;
      const Vector3 after = i + 2 < n ? built_[static_cast<size_t>(i + 2)].position : b.position * 2.0f - a.position;
      // Half the step between a point's two neighbours. At the first point the mirrored neighbour
      // is 2a - b, which reduces this to b - a.
      m0 = (b.position - before) * 0.5f;
      m1 = (after - a.position) * 0.5f;
      break;
    }
    case SplineType::Bezier:
      // A cubic Bézier with handles a + tangent2 and b + tangent, as a Hermite curve.
      m0 = a.tangent2 * 3.0f;
      m1 = b.tangent * -3.0f;
      break;
    case SplineType::Linear:
      m0 = m1 = b.position - a.position;
      break;
  }
  if (splineType == SplineType::Linear) {
    out.position = Vector3::LerpUnclamped(a.position, b.position, t);
    out.tangent = (b.position - a.position).normalized();
  } else {
    out.position = Hermite(a.position, m0, b.position, m1, t);
    Vector3 v = HermiteVelocity(a.position, m0, b.position, m1, t);
    // Zero handles stall a Bézier at its ends: fall back on the chord there.
    if (v.sqrMagnitude() < 1e-12f) v = b.position - a.position;
    out.tangent = v.normalized();
  }
  // The blend is not normalised: half way between (0, 1, 0) and (1, 0, 0) it is (0.5, 0.5, 0),
  // about 0.71 long.
  out.normal = Vector3::LerpUnclamped(a.normal, b.normal, t);
  out.color = Color::LerpUnclamped(a.color, b.color, t);
  out.size = a.size + (b.size - a.size) * t;
  return true;
}

void RegisterSplineComponents() { ComponentRegistry::Get().Register<Spline>(); }

}  // namespace engine
