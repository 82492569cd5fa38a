/*
 * Collects the meshes and lines to draw in a frame, and keeps the current engine's list of extra
 * draw sources. Add copies the matrix and queue but only points to the mesh, material and
 * properties.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

#include "engine/core/EngineContext.h"
#include "engine/render/Material.h"

namespace engine {

void DrawList::Add(const Mesh* mesh, const Material* material, const Matrix4x4& localToWorld,
                   const MaterialPropertyBlock* properties, const Renderer* renderer) {
  if (!mesh || !material) return;
  DrawItem& item = items_.emplace_back();
  item.mesh = mesh;
  item.material = material;
  item.localToWorld = localToWorld;
  item.properties = properties;
  item.renderer = renderer;
  // Read now, so a later change to the material's queue does not affect this item.
  item.queue = material->renderQueue();
  item.viewDepth = 0.0f;
  item.sequence = static_cast<uint32_t>(items_.size() - 1);
}

void DrawList::AddLine(Vector3 a, Vector3 b, Color color, bool depthTest) {
  lines_.push_back({a, b, color, depthTest});
}

void DrawList::Clear() {
  items_.clear();
  lines_.clear();
}

namespace {
struct DrawSourceState {
  std::vector<DrawSource*> sources;  // the engine's sources, in the order added
};
std::vector<DrawSource*>& Sources() { return EngineContext::Current().Get<DrawSourceState>().sources; }
}  // namespace

void DrawSource::Add(DrawSource* source) {
  auto& s = Sources();
  // Adding a source again keeps its first place, so it is not listed twice.
  if (std::find(s.begin(), s.end(), source) == s.end()) s.push_back(source);
}

void DrawSource::Remove(DrawSource* source) {
  auto& s = Sources();
  s.erase(std::remove(s.begin(), s.end(), source), s.end());
}

// The live list, not a copy: adding or removing a source while looping over it can invalidate the
// loop.
const std::vector<DrawSource*>& DrawSource::All() { return Sources(); }

}  // namespace engine
