#pragma once
// The frame's draw list grouped into instanced draws. Each state change costs far more than the
// triangles behind it (a software rasteriser pays tens of microseconds per changed draw), so
// items that share a shading mode, a texture and a mesh become one instanced draw, their own
// values (matrix, colours, pulse, outline) travelling per instance:
//   DrawBatches batches;
//   batches.Build(list);  // list already sorted: opaque queues, then transparent back to front
//   for (const DrawBatch& b : batches.batches())
//     for (uint32_t i = b.first; i < b.first + b.count; ++i) use(list.items()[batches.instances()[i]]);
// Within an opaque queue the main pass comes first, grouped by mode, texture and mesh (each group
// keeps the list's front-to-back order, and the groups go in the order of their nearest item),
// then that queue's outlines as a pass of their own, grouped the same way.
// Transparent queues keep the list's back-to-front order exactly (a see-through item's hull, then
// the item); only neighbours with the same state merge. There the hull and the surface share one
// draw (instances alternate, each choosing its faces in the shader), so a run of see-through items
// sharing a mesh is still one draw. The null backend counts the same batches
// the GL backend draws. Vectors keep their capacity: a steady frame does not allocate.
#include <cstdint>
#include <vector>

#include "engine/math/Vector4.h"
#include "engine/render/DrawList.h"
#include "engine/render/Shader.h"

namespace engine {

class Texture;

/// Shading modes of the built-in mesh program.
enum class DrawMode : int { Toon = 0, Standard = 1, Unlit = 2, Outline = 3, Error = 4 };

struct DrawBatch {
  const Mesh* mesh = nullptr;
  const Texture* texture = nullptr;  ///< the main pass's texture (white when unset); null for outlines
  DrawMode mode = DrawMode::Error;
  bool outline = false;      ///< the inverted hull: front faces culled, pushed out along smoothed normals
  bool transparent = false;  ///< the shader's: alpha from the surface, depth left alone
  bool blend = false;        ///< blends with what is behind (transparent, or a see-through outline)
  bool withHulls = false;    ///< main pass whose instances include hulls (isHull), faces culled per instance
  uint32_t first = 0;        ///< into instances()
  uint32_t count = 0;        ///< instances drawn
};

class DrawBatches {
 public:
  /// Groups `list`'s items (sorted as the render system sorts them) into batches.
  void Build(const DrawList& list);
  void Clear();

  const std::vector<DrawBatch>& batches() const { return batches_; }
  /// Item indices into the list, batch after batch (an item with an outline appears twice).
  const std::vector<uint32_t>& instances() const { return instances_; }
  /// Whether instance `i` draws its item's hull (every instance of an outline batch).
  bool isHull(uint32_t i) const { return hull_[i] != 0; }
  /// Batches before this index draw the opaque queues (the sky goes between them and the rest).
  size_t firstTransparentBatch() const { return firstTransparent_; }
  /// Items that draw an inverted hull.
  int outlinedItems() const { return outlined_; }

 private:
  struct Entry {
    DrawBatch key;
    uint32_t item;
  };
  void AddSorted(std::vector<Entry>& entries);
  void Append(const DrawBatch& key, uint32_t item, bool hull);

  std::vector<DrawBatch> batches_;
  std::vector<uint32_t> instances_;
  std::vector<uint8_t> hull_;  // per instance
  std::vector<Entry> main_, hulls_;
  size_t firstTransparent_ = 0;
  int outlined_ = 0;
};

namespace drawvalues {
/// A value as the draw sees it: the item's property block first, then its material, else `fallback`.
Vector4 Resolve(const DrawItem& item, int id, ShaderPropertyType type, Vector4 fallback);
/// The main pass's texture: the block's, then the material's; white when unset or empty.
const Texture* MainTexture(const DrawItem& item, DrawMode mode);
DrawMode ModeOf(const DrawItem& item);
/// Whether the item draws its inverted hull (an outline shader, a positive thickness and alpha).
bool DrawsOutline(const DrawItem& item);
}  // namespace drawvalues

}  // namespace engine
