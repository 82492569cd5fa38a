/*
 * Turns the sorted draw list into batches of instances that share render state. Build reduces each
 * item to a key, a DrawBatch without a range, and Append extends the last batch when the key
 * matches or opens a new one. Opaque queues are collected and regrouped by AddSorted, one queue at
 * a time, surfaces before hulls; transparent items go to Append directly, since their order must
 * not change. The drawvalues helpers settle what an item really uses, with its property block
 * overriding its material.
 */
#include "engine/render/DrawBatches.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {

namespace drawvalues {

// The type has to match as well as the id: an entry of another type is passed over and the search
// moves on to the material, then to `fallback`.
Vector4 Resolve(const DrawItem& item, int id, ShaderPropertyType type, Vector4 fallback) {
  if (item.properties)
    if (const auto* e = item.properties->store().Find(id, type)) return e->value;
  if (const auto* e = item.material->store().Find(id, type)) return e->value;
  return fallback;
}

// A material without a shader, or with a model not listed here, is drawn in Error mode rather than
// dropped.
DrawMode ModeOf(const DrawItem& item) {
  const Shader* shader = item.material->shader();
  if (!shader) return DrawMode::Error;
  switch (shader->model()) {
    case ShaderModel::Toon:
      return DrawMode::Toon;
    case ShaderModel::Standard:
      return DrawMode::Standard;
    case ShaderModel::Unlit:
      return DrawMode::Unlit;
  }
  return DrawMode::Error;
}

const Texture* MainTexture(const DrawItem& item, DrawMode mode) {
  static const int kTex = Shader::PropertyToID("_tex"), kBaseMap = Shader::PropertyToID("_BaseMap");
  if (mode == DrawMode::Error || mode == DrawMode::Outline) return nullptr;
  const int id = mode == DrawMode::Toon ? kTex : kBaseMap;
  const Texture* t = nullptr;
  if (item.properties)
    if (const auto* e = item.properties->store().Find(id, ShaderPropertyType::Texture)) t = e->texture;
  // A block entry that holds a null texture does not hide the material's own.
  if (!t) t = item.material->GetTexture(id);
  // Untextured items all get the same white texture, so they can still share a batch.
  if (!t || t->width() <= 0 || t->height() <= 0) t = Texture2D::whiteTexture();
  return t;
}

bool DrawsOutline(const DrawItem& item) {
  static const int kThickness = Shader::PropertyToID("_outlineThickness");
  static const int kAlpha = Shader::PropertyToID("_outlineAlpha");
  const Shader* s = item.material->shader();
  // An unset alpha counts as 1, so a positive thickness is enough to turn the outline on.
  return s && s->hasOutlinePass() && item.mesh->topology == MeshTopology::Triangles &&
         Resolve(item, kThickness, ShaderPropertyType::Float, {}).x > 0.0f &&
         Resolve(item, kAlpha, ShaderPropertyType::Float, {1, 0, 0, 0}).x > 0.0f;
}

}  // namespace drawvalues

namespace {

// Compares state only; `first` and `count` describe the range and play no part.
bool SameState(const DrawBatch& a, const DrawBatch& b) {
  return a.mesh == b.mesh && a.texture == b.texture && a.mode == b.mode && a.outline == b.outline &&
         a.transparent == b.transparent && a.blend == b.blend && a.withHulls == b.withHulls;
}

// Outline and error keys have no texture; 0 gives them a place in the sort.
uint64_t Uid(const Texture* t) { return t ? t->uid() : 0; }

DrawBatch MainKey(const DrawItem& item) {
  DrawBatch k;
  k.mesh = item.mesh;
  k.mode = drawvalues::ModeOf(item);
  k.texture = drawvalues::MainTexture(item, k.mode);
  k.transparent = item.material->shader() && item.material->shader()->transparent();
  k.blend = k.transparent;
  return k;
}

DrawBatch HullKey(const DrawItem& item, bool transparent) {
  static const int kAlpha = Shader::PropertyToID("_outlineAlpha");
  DrawBatch k;
  k.mesh = item.mesh;
  k.mode = DrawMode::Outline;
  k.outline = true;
  k.transparent = transparent;
  // An opaque item's hull also has to blend when its outline alpha is below 1.
  k.blend = transparent || drawvalues::Resolve(item, kAlpha, ShaderPropertyType::Float, {1, 1, 1, 1}).x < 1.0f;
  return k;
}

}  // namespace

void DrawBatches::Clear() {
  batches_.clear();
  instances_.clear();
  hull_.clear();
  main_.clear();
  hulls_.clear();
  firstTransparent_ = 0;
  outlined_ = 0;
}

void DrawBatches::Append(const DrawBatch& key, uint32_t item, bool hull) {
  if (batches_.empty() || !SameState(batches_.back(), key)) {
    DrawBatch& b = batches_.emplace_back(key);
    b.first = static_cast<uint32_t>(instances_.size());
    b.count = 0;
  }
  // Starting empty, keys A, A, B give A with first 0 and count 2, then B with first 2 and count 1.
  ++batches_.back().count;
  instances_.push_back(item);
  hull_.push_back(hull ? 1 : 0);
}

void DrawBatches::AddSorted(std::vector<Entry>& entries) {
  // Stable ids rather than addresses, so the order (and any tie between coplanar surfaces) is the
  // same in every run; the item index last keeps each group in the list's front-to-back order.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // The sort must cover all that SameState compares, or equal keys end up apart and a group
    // splits. `outline` follows from the mode, and withHulls is not set on this path.
    if (a.key.mode != b.key.mode) return a.key.mode < b.key.mode;
    // Returning b's flag puts the entries without blending first.
    if (a.key.blend != b.key.blend) return b.key.blend;
    if (a.key.transparent != b.key.transparent) return b.key.transparent;
    const uint64_t ta = Uid(a.key.texture), tb = Uid(b.key.texture);
    if (ta != tb) return ta < tb;
    if (a.key.mesh->uid() != b.key.mesh->uid()) return a.key.mesh->uid() < b.key.mesh->uid();
    return a.item < b.item;
  });
  // Marks where this pass's new batches begin, so the last sort leaves earlier queues and passes
  // in place.
  const size_t start = batches_.size();
  for (const Entry& e : entries) Append(e.key, e.item, e.key.outline);
  // The groups themselves in the order of their nearest item: what is in front is drawn first,
  // and the depth test skips shading what it hides (the ground slab last among its neighbours).
  std::sort(batches_.begin() + static_cast<long>(start), batches_.end(),
            [&](const DrawBatch& a, const DrawBatch& b) { return instances_[a.first] < instances_[b.first]; });
}

void DrawBatches::Build(const DrawList& list) {
  Clear();
  const auto& items = list.items();
  const uint32_t n = static_cast<uint32_t>(items.size());
  uint32_t i = 0;
  // Opaque queues one at a time: a later queue still draws after an earlier one.
  while (i < n && items[i].queue < RenderQueue::kFirstTransparent) {
    // The list must already be sorted by queue: the inner loop takes a run of equal queues and
    // leaves `i` at the start of the next.
    const int queue = items[i].queue;
    main_.clear();
    hulls_.clear();
    for (; i < n && items[i].queue == queue; ++i) {
      const DrawBatch key = MainKey(items[i]);
      main_.push_back({key, i});
      if (drawvalues::DrawsOutline(items[i])) {
        hulls_.push_back({HullKey(items[i], key.transparent), i});
        ++outlined_;
      }
    }
    AddSorted(main_);
    AddSorted(hulls_);
  }
  firstTransparent_ = batches_.size();
  for (; i < n; ++i) {
    // No regrouping from here on, as blending depends on the back-to-front order. Equal keys with
    // another state between them stay separate draws.
    DrawBatch key = MainKey(items[i]);
    const bool outline = drawvalues::DrawsOutline(items[i]);
    outlined_ += outline;
    if (outline && key.transparent) {
      // A see-through surface shows its hull behind it, so the hull goes first, in the same draw.
      key.withHulls = true;
      // Two such neighbours, items 5 and 6 with equal state, give instances 5, 5, 6, 6 with hull
      // flags 1, 0, 1, 0 in one batch of four.
      Append(key, i, true);
      Append(key, i, false);
      continue;
    }
    Append(key, i, false);
    // Reached only when the shader is not transparent, hence the false. The surface goes first
    // here and the hull becomes a separate outline batch.
    if (outline) Append(HullKey(items[i], false), i, true);
  }
}

}  // namespace engine
