#pragma once
// Base of everything that draws: materials, the renderer's own material instances, property
// blocks, world bounds, and the hook through which each kind adds its draw items to the frame.
//   Renderer* r = GetComponent<Renderer>();
//   r->sharedMaterial();           // the material asset, shared with other renderers
//   r->material()->SetFloat(...);  // this renderer's own copy, made on first request
//   r->SetPropertyBlock(block);    // per-renderer overrides, copied in
// A new kind of renderer derives from Renderer and implements Submit (see DrawList.h); the
// render system calls Submit on every renderer that is active and enabled, once a frame.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/render/Bounds.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

class Renderer : public Component {
 public:
  Renderer();
  ~Renderer() override;

  // ---- materials ----
  /// The first material slot, or null (also once that material is destroyed).
  Material* sharedMaterial() const;
  void SetSharedMaterial(Material* m);
  int materialCount() const { return static_cast<int>(slots_.size()); }

  /// This renderer's own copy of the first slot's material: made (and put in the slot) on the
  /// first request, owned by this renderer and destroyed with it. A slot that already holds one
  /// of this renderer's instances is returned as it is.
  Material* material();
  /// Takes ownership of a material (one loaded from a scene file); it is freed with the renderer.
  Material* AdoptMaterial(std::unique_ptr<Material> m);

  // ---- property blocks ----
  /// Copies `block` in; its values win over the materials' when this renderer draws.
  void SetPropertyBlock(const MaterialPropertyBlock& block);
  /// Copies this renderer's block (empty if none was set) into `out`.
  void GetPropertyBlock(MaterialPropertyBlock& out) const;
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  /// The block to hand to DrawList::Add: null when empty.
  const MaterialPropertyBlock* propertyBlockOrNull() const { return block_.isEmpty() ? nullptr : &block_; }

  // ---- bounds and visibility ----
  /// World-space bounds (local bounds through the transform). Renderers without a mesh return
  /// a zero-size box at their position.
  virtual Bounds bounds() const;
  /// Drawn by the last frame's camera (inside its view, active and enabled).
  bool isVisible() const { return visible_; }

  /// A clone builds its material now, inside Instantiate, not at its first frame drawn.
  void OnCloned() override { PrepareMaterials(); }

  // ---- the extension hook ----
  /// Adds this renderer's draw items for the frame.
  virtual void Submit(DrawList& list) = 0;
  /// Adds the items this renderer can draw at all, for the renderer's warm-up behind a scene's
  /// opening (drawn once, out of sight, so that programs, materials and GPU buffers are made
  /// before play); called whether or not the renderer is active. By default what Submit adds.
  virtual void SubmitForWarmUp(DrawList& list) {
    PrepareMaterials();
    Submit(list);
  }

  /// Every renderer that exists (active or not), in creation order.
  static const std::vector<Renderer*>& All();

 protected:
  /// Called before any material access, so a derived renderer can build its material from its
  /// serialized fields the first time it is needed.
  virtual void PrepareMaterials() {}
  /// A material on the shader named `shaderName`, named after this object, for PrepareMaterials
  /// to fill in. An unknown name is warned about on the debug log and draws in magenta.
  std::unique_ptr<Material> MaterialFromShaderName(const std::string& shaderName) const;
  /// Materials of the slots, without preparing (for Submit).
  const std::vector<Ref<Material>>& slots() const { return slots_; }

 private:
  friend class Material;
  friend class RenderSystem;
  void ForgetMaterial(Material* m);
  Material* MakeInstance(size_t slot);

  std::vector<Ref<Material>> slots_;
  std::vector<std::unique_ptr<Material>> instances_;
  std::vector<std::unique_ptr<Material>> adopted_;
  MaterialPropertyBlock block_;
  bool visible_ = false;
};

}  // namespace engine
