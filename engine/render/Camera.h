#pragma once
// A camera: perspective or orthographic, looking along its transform's forward (+z) axis.
// Screen coordinates are pixels with the origin at the bottom left, over the `Screen` size.
//   Camera* cam = Camera::main();
//   Ray ray = cam->ScreenPointToRay(Input::mousePosition());
//   Vector3 p = cam->ScreenToWorldPoint({px.x, px.y, 10});  // 10 world units in front
//   Vector3 s = cam->WorldToScreenPoint(p);                  // s.z = depth in front, world units
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"

namespace engine {

enum class CameraClearFlags : int {
  Skybox = 0,      ///< the sky gradient of the ambiance values (background colour if none set)
  SolidColor = 1,  ///< backgroundColor
  Depth = 2,       ///< keep the colour, clear depth
  Nothing = 3,
};

class Camera final : public Component {
  PF_COMPONENT(Camera)

 public:
  Camera();
  ~Camera() override;

  bool orthographic = false;
  float fieldOfView = 60.0f;      ///< vertical, degrees
  float orthographicSize = 5.0f;  ///< half the view's height, world units
  float nearClipPlane = 0.3f;     ///< world units
  float farClipPlane = 1000.0f;   ///< world units
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1.0f);
  /// Cameras draw in increasing depth; the one with the lowest depth is the main camera.
  float depth = 0.0f;

  /// The active, enabled camera of lowest depth (the first made among equals), or null.
  static Camera* main();
  /// Every active and enabled camera, sorted by depth.
  static void GetAllCameras(std::vector<Camera*>& out);

  int pixelWidth() const;   ///< Screen::width()
  int pixelHeight() const;  ///< Screen::height()
  float aspect() const;     ///< width / height

  /// World to view space (x right, y up, z forward).
  Matrix4x4 worldToCameraMatrix() const;
  /// View space to GL clip space for a screen of that aspect (width / height).
  Matrix4x4 ProjectionFor(float aspect) const;

  /// The ray from the camera through pixel (x, y); z is ignored. It starts on the near plane.
  Ray ScreenPointToRay(Vector3 pixel) const;
  /// The world point at pixel (x, y) and `z` world units in front of the camera.
  Vector3 ScreenToWorldPoint(Vector3 pixel) const;
  /// Pixel (x, y) of a world point, and z = its distance in front of the camera (world units).
  Vector3 WorldToScreenPoint(Vector3 world) const;
  /// Viewport coordinates (0..1 across the screen) of a world point; z as above.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

  void Fields(FieldVisitor& v) override;

 private:
  uint64_t order_;  // creation order, breaks depth ties
};

}  // namespace engine
