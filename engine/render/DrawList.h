#pragma once
// The frame's list of things to draw. Every renderer (mesh renderers, and the other kinds built
// on the extension hook: skinned meshes, line renderers, particles, debug gizmos) adds items to
// it when the render system collects the frame.
//   class MyRenderer : public Renderer {
//     void Submit(DrawList& list) override {
//       list.Add(mesh, sharedMaterial(), transform()->localToWorldMatrix(), propertyBlockOrNull());
//     }
//   };
// or, for something that is not a component (gizmos):
//   struct Gizmos : DrawSource { void Submit(DrawList& l) override { l.AddLine(a, b, c); } };
//   DrawSource::Add(&gizmos);  ... DrawSource::Remove(&gizmos);
// Items hold plain pointers: mesh, material and block must stay alive until the frame is drawn
// (the end of RenderSystem::OnRender). The list keeps its capacity, so a steady frame does not
// allocate.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace engine {

class Mesh;
class Material;
class MaterialPropertyBlock;
class Renderer;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  Matrix4x4 localToWorld;
  const MaterialPropertyBlock* properties = nullptr;  ///< overrides, or null
  const Renderer* renderer = nullptr;                 ///< who submitted it, or null
  int queue = 2000;                                   ///< the material's render queue (filled by Add)
  float viewDepth = 0.0f;                             ///< distance along the camera's forward axis (filled when sorted)
  uint32_t sequence = 0;                              ///< submission order, breaks ties when sorting
};

struct DrawLine {
  Vector3 a, b;  ///< world space
  Color color;
  bool depthTest = true;
};

class DrawList {
 public:
  /// A mesh drawn with `material` at `localToWorld`. Null mesh or material are skipped.
  void Add(const Mesh* mesh, const Material* material, const Matrix4x4& localToWorld,
           const MaterialPropertyBlock* properties = nullptr, const Renderer* renderer = nullptr);
  /// A one-pixel line in world space, unlit.
  void AddLine(Vector3 a, Vector3 b, Color color, bool depthTest = true);
  void Clear();

  const std::vector<DrawItem>& items() const { return items_; }
  std::vector<DrawItem>& items() { return items_; }
  const std::vector<DrawLine>& lines() const { return lines_; }

 private:
  std::vector<DrawItem> items_;
  std::vector<DrawLine> lines_;
};

/// Something that is not a renderer component but adds to every frame's draw list.
class DrawSource {
 public:
  virtual ~DrawSource() = default;
  virtual void Submit(DrawList& list) = 0;
  /// Registers a source (not owned) with the current engine; sources are asked in the order added.
  static void Add(DrawSource* source);
  static void Remove(DrawSource* source);
  static const std::vector<DrawSource*>& All();
};

}  // namespace engine
