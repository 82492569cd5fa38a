/*
 * Turns a list of points into a strip of quads that faces the viewer and queues it for drawing.
 * Submit builds the material on its first run, takes the viewpoint from the main camera, rebuilds
 * the ribbon and adds that one mesh to the draw list for each material slot. The ribbon's vertices
 * are already in world space, which is why they are drawn with the identity matrix.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace engine {

void LineRenderer::SetPositionCount(int count) { positions.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index < 0 || index >= positionCount()) return;
  positions[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return Vector3::zero();
  return positions[static_cast<size_t>(index)];
}

Vector3 LineRenderer::WorldPoint(int index) const {
  Vector3 p = GetPosition(index);
  return useWorldSpace ? p : transform()->TransformPoint(p);
}

Bounds LineRenderer::bounds() const {
  if (positions.empty()) return Renderer::bounds();
  Bounds b(WorldPoint(0), Vector3::zero());
  for (int i = 1; i < positionCount(); ++i) b.Encapsulate(WorldPoint(i));
  // The ribbon can turn any way round the line, so half of the wider end is added on all three
  // axes: widths 0.1 and 0.4 add 0.2.
  float w = Mathf::Max(startWidth, endWidth) * 0.5f;
  b.extents = b.extents + Vector3::one() * w;
  return b;
}

void LineRenderer::BuildRibbon(Vector3 viewer) {
  ribbon_.vertices.clear();
  ribbon_.normals.clear();
  ribbon_.uv.clear();
  ribbon_.colors.clear();
  ribbon_.triangles.clear();
  const int n = positionCount();
  // A loop needs three points and repeats the first one at the end: 4 points give 5 vertex pairs.
  // The repeat gets the same neighbours as point 0, so both ends of the seam have one tangent.
  const int points = loop && n > 2 ? n + 1 : n;
  if (n >= 2) {
    for (int i = 0; i < points; ++i) {
      const Vector3 p = WorldPoint(i % n);
      // The tangent at a point averages its two neighbouring segments.
      const Vector3 prev = WorldPoint(i > 0 ? (i - 1) % n : (loop && n > 2 ? n - 1 : 0));
      const Vector3 next = WorldPoint(i + 1 < points ? (i + 1) % n : (loop && n > 2 ? 1 : n - 1));
      Vector3 tangent = (next - prev).normalized();
      Vector3 toViewer = (viewer - p).normalized();
      Vector3 side = Vector3::Cross(tangent, toViewer).normalized();
      // The side vanishes when the line points straight at the viewer or both neighbours coincide.
      // World up then stands in for the view direction, and right is the last resort, for a
      // vertical line.
      if (side.sqrMagnitude() < 1e-8f) side = Vector3::Cross(tangent, Vector3::up()).normalized();
      if (side.sqrMagnitude() < 1e-8f) side = Vector3::right();
      const float t = static_cast<float>(i) / static_cast<float>(points - 1);
      const float half = (startWidth + (endWidth - startWidth) * t) * 0.5f;
      const Color c = Color::LerpUnclamped(startColor, endColor, t);
      ribbon_.vertices.push_back(p - side * half);
      ribbon_.vertices.push_back(p + side * half);
      ribbon_.normals.push_back(toViewer);
      ribbon_.normals.push_back(toViewer);
      ribbon_.uv.push_back({t, 0.0f});
      ribbon_.uv.push_back({t, 1.0f});
      ribbon_.colors.push_back(c);
      ribbon_.colors.push_back(c);
      if (i > 0) {
        // First vertex of the previous pair: at i = 2 the quad joins vertices 2 and 3 to 4 and 5.
        const uint32_t a = static_cast<uint32_t>(2 * (i - 1));
        // Both windings, so the ribbon shows from either side whatever the culling.
        for (uint32_t idx : {a, a + 2, a + 1, a + 1, a + 2, a + 3, a, a + 1, a + 2, a + 1, a + 3, a + 2})
          ribbon_.triangles.push_back(idx);
      }
    }
  }
  ribbon_.MarkChanged();
}

void LineRenderer::PrepareMaterials() {
  if (prepared_) return;
  // Set before the shader check, so an empty name also counts as done and leaves the slots as they
  // are.
  prepared_ = true;
  if (shader.empty()) return;
  auto m = MaterialFromShaderName(shader);
  if (renderQueue >= 0) m->SetRenderQueue(renderQueue);
  m->SetColor(color);
  SetSharedMaterial(AdoptMaterial(std::move(m)));
}

void LineRenderer::Submit(DrawList& list) {
  if (positionCount() < 2) return;
  PrepareMaterials();
  const Camera* cam = Camera::main();
  const Vector3 viewer = cam ? cam->transform()->position() : WorldPoint(0) - Vector3::forward() * 10.0f;
  BuildRibbon(viewer);
  for (const Ref<Material>& slot : slots())
    list.Add(&ribbon_, slot.Get(), Matrix4x4::identity(), propertyBlockOrNull(), this);
}

void LineRenderer::Fields(FieldVisitor& v) {
  v("positions", positions);
  v("useWorldSpace", useWorldSpace);
  v("loop", loop);
  v("startWidth", startWidth);
  v("endWidth", endWidth);
  v("startColor", startColor);
  v("endColor", endColor);
  v("shader", shader);
  v("color", color);
  v("renderQueue", renderQueue);
}

}  // namespace engine
