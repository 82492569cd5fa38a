#pragma once
// A mesh on a game object (MeshFilter) and the renderer that draws it (MeshRenderer).
//   auto* f = go->AddComponent<MeshFilter>();  f->SetSharedMesh(Mesh::Box({2, 1, 1}));
//   auto* r = go->AddComponent<MeshRenderer>(); r->SetSharedMaterial(mat);
//
// In a scene file a mesh is named by kind with its size parameters, and the material by its
// shader with its values (all fields optional; shown with their defaults):
//   {"type": "MeshFilter", "mesh": "Box", "size": [1, 1, 1], "radius": 0.5, "height": 2,
//    "tubeRadius": 0.15, "segments": 16, "rings": 10}
//     mesh: "Box" (size), "Sphere" (radius, segments, rings), "Capsule" (radius, height, segments,
//     rings), "Cylinder" (radius, height, segments), "Torus" (radius, tubeRadius, segments,
//     rings = tube segments), "Cone" (radius, height, segments), "Quad" (size x, y), a built-in
//     resource path such as "GizmoMesh/Arrow", or "" for none.
//   {"type": "MeshRenderer", "shader": "Shader Graphs/Toon-v4", "renderQueue": -1,
//    "color": [1, 1, 1, 1], "exposure": 1, "alpha": 1, "outlineColor": [0, 0, 0, 1],
//    "outlineThickness": 0.03, "outlineAlpha": 1, "pulseColor": [1, 1, 1, 1],
//    "properties": ["_exposure 1.2", "_pulseColor #FF0000FF", "_tint 1 0.5 0 1"],
//    "keywords": ["_ALPHATEST_ON"]}
//     color goes to the shader's main colour ("_tint" on the toon shaders, "_BaseColor" on the
//     others); exposure, alpha, the outline values and the pulse colour are the toon values
//     ("_exposure", "_alpha", "_outlineColor", "_outlineThickness", "_outlineAlpha",
//     "_pulseColor"). properties sets any other value: a name, then one number (a float), a
//     "#RRGGBB(AA)" colour, or four numbers (a colour or vector). renderQueue −1 keeps the
//     shader's queue. An unknown shader name draws in the error colour (magenta).
// Each scene renderer owns the material built from its fields.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ToonMaterialFields.h"

namespace engine {

class MeshFilter final : public Component {
  PF_COMPONENT(MeshFilter)

 public:
  /// The mesh drawn by this object's renderer, or null.
  Mesh* sharedMesh() const;
  /// A shared mesh (primitives, built-in resources); not owned.
  void SetSharedMesh(Mesh* mesh);
  /// A mesh of this filter's own (freed with it).

  // ---- serialized: the procedural mesh (see the comment at the top) ----
  std::string mesh;
  Vector3 size = Vector3::one();
  float radius = 0.5f;
  float height = 2.0f;
  float tubeRadius = 0.15f;
  int segments = 16;
  int rings = 10;

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;

 private:
  void Resolve() const;
  mutable Mesh* mesh_ = nullptr;
  mutable bool resolved_ = false;
  std::unique_ptr<Mesh> owned_;
};

class MeshRenderer final : public Renderer, public ToonMaterialFields {
  PF_COMPONENT(MeshRenderer)

 public:
  // ---- serialized: the material (see the comment at the top), with ToonMaterialFields ----
  std::vector<std::string> properties;
  std::vector<std::string> keywords;

  Bounds bounds() const override;
  void Submit(DrawList& list) override;
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;

  /// Builds a material from the serialized fields (shared by scene loading and tests). False with
  /// a message for a malformed "properties" entry.
  static bool ParseProperty(const std::string& entry, Material& into, std::string& error);

 protected:
  void PrepareMaterials() override;

 private:
  MeshFilter* filter() const;
  bool prepared_ = false;
};

}  // namespace engine
