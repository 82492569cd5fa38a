/*
 * Keeps the current engine's list of cameras, picks the main one, and converts points between
 * world, viewport and screen pixels. Cameras enter the list when constructed and leave it when
 * destroyed; main and GetAllCameras filter it on each call. Screen conversions go through the
 * viewport ones, and rays are built from ScreenToWorldPoint, so the view's shape is worked out in
 * the viewport pair and must agree with ProjectionFor.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace engine {

namespace {
// The engine's cameras in the order made; `nextOrder` breaks ties between equal depths.
struct CameraState {
  // Not owned.
  std::vector<Camera*> cameras;
  uint64_t nextOrder = 1;
};
CameraState& State() { return EngineContext::Current().Get<CameraState>(); }
std::vector<Camera*>& Cameras() { return State().cameras; }
}  // namespace

Camera::Camera() : order_(State().nextOrder++) { Cameras().push_back(this); }

// Searches the current engine's list, so the engine that was current at construction must be
// current here too, or the pointer stays in the other list.
Camera::~Camera() {
  auto& c = Cameras();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

void Camera::Fields(FieldVisitor& v) {
  v("orthographic", orthographic);
  v("fieldOfView", fieldOfView);
  v("orthographicSize", orthographicSize);
  v("nearClipPlane", nearClipPlane);
  v("farClipPlane", farClipPlane);
  v("clearFlags", clearFlags);
  v("backgroundColor", backgroundColor);
  v("depth", depth);
}

// Among usable cameras with depths 0, -1 and -1, the earlier made of the two at -1 wins. Null if
// none is usable.
Camera* Camera::main() {
  Camera* best = nullptr;
  for (Camera* c : Cameras()) {
    if (!c->gameObject() || c->IsDestroyPending() || !c->isActiveAndEnabled()) continue;
    if (!best || c->depth < best->depth || (c->depth == best->depth && c->order_ < best->order_)) best = c;
  }
  return best;
}

void Camera::GetAllCameras(std::vector<Camera*>& out) {
  out.clear();
  for (Camera* c : Cameras())
    if (c->gameObject() && !c->IsDestroyPending() && c->isActiveAndEnabled()) out.push_back(c);
  // Same filter and order as main(), so the first entry is the main camera. std::sort may reorder
  // equals, which is why order_ is compared as well.
  std::sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->order_ < b->order_;
  });
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
  // A screen of no height counts as square, avoiding a division by zero.
  return Screen::height() > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()) : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  // View space keeps the world's handedness: x right, y up, z forward (no scale).
  const Transform* t = transform();
  // The transform's scale is left out so that view depths stay in world units.
  return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).inverse();
}

Matrix4x4 Camera::ProjectionFor(float a) const {
  if (orthographic) {
    // Size 5 at aspect 2 shows x from -10 to 10 and y from -5 to 5.
    const float h = orthographicSize, w = orthographicSize * a;
    return Matrix4x4::Ortho(-w, w, -h, h, nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
  // A point at view depth z: x and y scale with the view's half extents at that depth.
  const float halfH = orthographic ? orthographicSize
                                   : vp.z * Mathf::Sin(fieldOfView * 0.5f * Mathf::Deg2Rad) /
                                         Mathf::Cos(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const float halfW = halfH * aspect();
  const Vector3 local{(vp.x * 2.0f - 1.0f) * halfW, (vp.y * 2.0f - 1.0f) * halfH, vp.z};
  return transform()->position() + transform()->rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 px) const {
  // At least 1, so an empty screen does not divide by zero.
  const float w = static_cast<float>(Mathf::Max(pixelWidth(), 1)), h = static_cast<float>(Mathf::Max(pixelHeight(), 1));
  return ViewportToWorldPoint({px.x / w, px.y / h, px.z});
}

// The reverse of ViewportToWorldPoint. In perspective a point behind the camera has a negative
// halfH, which mirrors x and y, so check that z is positive before using them.
Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  const Vector3 local = Quaternion::Inverse(transform()->rotation()) * (world - transform()->position());
  const float tanHalf =
      Mathf::Sin(fieldOfView * 0.5f * Mathf::Deg2Rad) / Mathf::Cos(fieldOfView * 0.5f * Mathf::Deg2Rad);
  float halfH = orthographic ? orthographicSize : local.z * tanHalf;
  if (Mathf::Abs(halfH) < 1e-12f) halfH = 1e-12f;  // a point in the camera's plane: far off screen
  const float halfW = halfH * aspect();
  return {local.x / halfW * 0.5f + 0.5f, local.y / halfH * 0.5f + 0.5f, local.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 vp = WorldToViewportPoint(world);
  return {vp.x * static_cast<float>(pixelWidth()), vp.y * static_cast<float>(pixelHeight()), vp.z};
}

Ray Camera::ScreenPointToRay(Vector3 px) const {
  const Vector3 nearPoint = ScreenToWorldPoint({px.x, px.y, nearClipPlane});
  if (orthographic) return Ray(nearPoint, transform()->forward());
  // A second point one unit deeper on the same pixel gives the direction. In orthographic view
  // rays are parallel and only the start differs.
  const Vector3 farPoint = ScreenToWorldPoint({px.x, px.y, nearClipPlane + 1.0f});
  return Ray(nearPoint, farPoint - nearPoint);
}

}  // namespace engine
