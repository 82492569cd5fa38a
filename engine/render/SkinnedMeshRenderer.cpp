/*
 * Draws a character as rigid primitives, one per bone entry, through the Renderer interface.
 * Submit is the per-frame path: it resolves the primitive meshes and builds the material on first
 * use, then adds one draw per visible piece, with all pieces sharing one material and property
 * block. PieceMatrix and PieceVisible read the bones live, so both drawing and bounds follow the
 * current pose. Validate keeps bones and meshes the same length, while the other lists may run
 * short and fall back to defaults.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Pieces whose bone's world scale falls below this are hidden (a cut limb has scale 0).
constexpr float kHiddenScale = 1e-6f;

// Maps the three numbers of a size to what each kind reads. A Torus of [0.5, 0.1, 0] gets radius
// 0.5 and tube radius 0.1, while a Capsule of the same size gets radius 0.5 and height 0.1. A
// Sphere takes the last branch too.
Mesh::Params ParamsFor(const std::string& kind, Vector3 size) {
  Mesh::Params p;
  if (kind == "Box" || kind == "Quad") {
    p.size = size;
  } else if (kind == "Torus") {
    p.radius = size.x;
    p.tubeRadius = size.y;
  } else {
    p.radius = size.x;
    p.height = size.y;
  }
  return p;
}

// Must agree with the list in Validate's error text. A new kind may also need its own branch in
// ParamsFor, or its size is read as radius and height.
bool KnownKind(const std::string& kind) {
  return kind == "Box" || kind == "Sphere" || kind == "Capsule" || kind == "Cylinder" || kind == "Torus" ||
         kind == "Cone" || kind == "Quad";
}

}  // namespace

void SkinnedMeshRenderer::Fields(FieldVisitor& v) {
  v("bones", bones);
  v("meshes", meshes);
  v("sizes", sizes);
  v("offsets", offsets);
  v("rotations", rotations);
  VisitMaterialFields(v);
}

bool SkinnedMeshRenderer::Validate(std::string& error) {
  if (meshes.size() != bones.size()) {
    error = "SkinnedMeshRenderer: " + std::to_string(bones.size()) + " bones but " + std::to_string(meshes.size()) +
            " meshes (one mesh per bone entry)";
    return false;
  }
  for (size_t i = 0; i < meshes.size(); ++i)
    if (!KnownKind(meshes[i])) {
      error = "SkinnedMeshRenderer: meshes[" + std::to_string(i) + "] is \"" + meshes[i] +
              "\", not one of Box, Sphere, Capsule, Cylinder, Torus, Cone, Quad";
      return false;
    }
  for (const Vector3& s : sizes)
    if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.z)) {
      error = "SkinnedMeshRenderer: a size is not a finite number";
      return false;
    }
  return true;
}

// Submit calls this once, so later edits to meshes or sizes do not reach resolved_. An entry
// without a size is built as [1, 1, 1].
void SkinnedMeshRenderer::ResolveMeshes() {
  meshesResolved_ = true;
  resolved_.assign(meshes.size(), nullptr);
  for (size_t i = 0; i < meshes.size(); ++i) {
    const Vector3 size = i < sizes.size() ? sizes[i] : Vector3::one();
    resolved_[i] = Mesh::Primitive(meshes[i], ParamsFor(meshes[i], size));
  }
}

void SkinnedMeshRenderer::PrepareMaterials() {
  if (prepared_) return;
  prepared_ = true;
  // A material assigned beforehand wins, and the serialized material fields are then not applied
  // to it.
  if (materialCount() > 0 && sharedMaterial()) return;  // set from code
  auto m = std::make_unique<Material>(Shader::Find(shader));
  m->name = gameObject()->name;
  ApplyTo(*m, /*onlyDeclared=*/false);
  SetSharedMaterial(AdoptMaterial(std::move(m)));
}

Matrix4x4 SkinnedMeshRenderer::PieceMatrix(int i) const {
  const size_t k = static_cast<size_t>(i);
  const Transform* bone = bones[k].Get();
  const Vector3 offset = k < offsets.size() ? offsets[k] : Vector3::zero();
  const Quaternion rotation = k < rotations.size() ? rotations[k] : Quaternion::identity();
  const Matrix4x4 local = Matrix4x4::TRS(offset, rotation, Vector3::one());
  // The bone matrix stands on the left, so the offset is turned and scaled with the bone: at bone
  // scale 2, an offset of 0.3 lies 0.6 away.
  return bone ? bone->localToWorldMatrix() * local : local;
}

bool SkinnedMeshRenderer::PieceVisible(int i) const {
  const Transform* bone = bones[static_cast<size_t>(i)].Get();
  if (!bone) return false;
  const Vector3 s = bone->lossyScale();
  // One flattened axis is enough to hide a piece. The absolute value keeps mirrored bones, whose
  // scale is negative, visible.
  return std::fabs(s.x) > kHiddenScale && std::fabs(s.y) > kHiddenScale && std::fabs(s.z) > kHiddenScale;
}

Bounds SkinnedMeshRenderer::bounds() const {
  bool any = false;
  // This zero-size box at the object's own position is the answer when no piece is visible. The
  // first visible piece replaces it, so the position does not stretch the result.
  Bounds b(transform()->position(), Vector3::zero());
  for (int i = 0; i < pieceCount(); ++i) {
    if (!PieceVisible(i)) continue;
    const size_t k = static_cast<size_t>(i);
    // Before the first Submit no mesh is resolved, so each visible piece counts only as the point
    // at its origin.
    const Mesh* mesh = meshesResolved_ && k < resolved_.size() ? resolved_[k] : nullptr;
    Bounds piece = mesh ? mesh->bounds().Transformed(PieceMatrix(i))
                        : Bounds(PieceMatrix(i).MultiplyPoint3x4(Vector3::zero()), Vector3::zero());
    if (!any) {
      b = piece;
      any = true;
    } else {
      b.Encapsulate(piece);
    }
  }
  return b;
}

void SkinnedMeshRenderer::Submit(DrawList& list) {
  // Prefab assets (the loose limb templates) are active but belong to no loaded scene.
  if (gameObject()->scene() == &Engine::Get().sceneManager().assetScene()) return;
  if (!meshesResolved_) ResolveMeshes();
  PrepareMaterials();
  const Material* mat = sharedMaterial();
  if (!mat) return;
  const MaterialPropertyBlock* block = propertyBlockOrNull();
  for (int i = 0; i < pieceCount(); ++i) {
    const size_t k = static_cast<size_t>(i);
    // The size check covers bone entries added after the meshes were resolved.
    if (k >= resolved_.size() || !resolved_[k] || !PieceVisible(i)) continue;
    list.Add(resolved_[k], mat, PieceMatrix(i), block, this);
  }
}

}  // namespace engine
