#pragma once
// A mesh made of rigid pieces, each bound to a bone of a skeleton: piece i is `meshes[i]` (a
// procedural primitive of `sizes[i]`) placed at `offsets[i]` / `rotations[i]` in the local space
// of `bones[i]`. Each piece follows its bone's whole world matrix, scale included, so scaling a
// bone to zero hides its pieces and every piece bound below it.
//
// In a scene file (all lists but `bones` and `meshes` may be shorter; missing entries are
// zero offset, no rotation and size [1, 1, 1]):
//   {"type": "SkinnedMeshRenderer", "shader": "Shader Graphs/Toon-v4", "color": [1, 0.6, 0.2, 1],
//    "bones": ["Hips", "Hips/Chest"], "meshes": ["Box", "Capsule"],
//    "sizes": [[0.4, 0.3, 0.25], [0.2, 0.6, 0]], "offsets": [[0, 0, 0], [0, 0.3, 0]],
//    "rotations": [[0, 0, 0], [0, 0, 90]]}
// Sizes per kind: Box the size; Sphere x = radius; Capsule, Cylinder and Cone x = radius and
// y = height; Torus x = radius and y = tube radius. The material fields are those of MeshRenderer.
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/ToonMaterialFields.h"

namespace engine {

class SkinnedMeshRenderer final : public Renderer, public ToonMaterialFields {
  PF_COMPONENT(SkinnedMeshRenderer)

 public:
  // ---- serialized: the pieces ----
  std::vector<Ref<Transform>> bones;
  std::vector<std::string> meshes;
  std::vector<Vector3> sizes;
  std::vector<Vector3> offsets;
  std::vector<Quaternion> rotations;

  // ---- serialized: the material, in ToonMaterialFields ----

  int pieceCount() const { return static_cast<int>(bones.size()); }
  /// World matrix of piece `i` this frame (its bone's matrix times its own offset).
  Matrix4x4 PieceMatrix(int i) const;
  /// False for a piece whose bone is gone or scaled to (about) nothing; such pieces are not drawn.
  bool PieceVisible(int i) const;

  Bounds bounds() const override;
  void Submit(DrawList& list) override;
  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& error) override;

 protected:
  void PrepareMaterials() override;

 private:
  void ResolveMeshes();
  std::vector<Mesh*> resolved_;
  bool meshesResolved_ = false;
  bool prepared_ = false;
};

}  // namespace engine
