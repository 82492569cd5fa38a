/*
 * Appends quads and fans to a draw list as vertices and triangle indices. Each shape first calls
 * Use, which lengthens the last command or opens one that starts at the current end of the
 * indices, so Use must run before the shape's indices are pushed and its count must equal the
 * number that follow.
 */
#include "engine/ui/UiMesh.h"

namespace engine {

void UiMesh::Use(UiDrawList& list, const UiTexture* texture, uint32_t indexCount) {
  // Only the last command is compared: textures A, B, A give three commands, which keeps the
  // shapes in paint order.
  if (!list.commands.empty() && list.commands.back().texture == texture) {
    list.commands.back().indexCount += indexCount;
    return;
  }
  list.commands.push_back({texture, static_cast<uint32_t>(list.indices.size()), indexCount});
}

void UiMesh::Quad(UiDrawList& list, const UiTexture* texture, const UiRect& r, const UiUv& uv, Color color) {
  if (r.width() <= 0 || r.height() <= 0) return;
  Use(list, texture, 6);
  const auto base = static_cast<uint32_t>(list.vertices.size());
  list.vertices.push_back({r.xMin, r.yMin, uv.u0, uv.vBottom, color});
  list.vertices.push_back({r.xMax, r.yMin, uv.u1, uv.vBottom, color});
  list.vertices.push_back({r.xMax, r.yMax, uv.u1, uv.vTop, color});
  list.vertices.push_back({r.xMin, r.yMax, uv.u0, uv.vTop, color});
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
}

void UiMesh::Quads(UiDrawList& list, const UiTexture* texture, const UiVertex* vertices, size_t count) {
  if (count == 0) return;
  Use(list, texture, static_cast<uint32_t>(count * 6));
  auto base = static_cast<uint32_t>(list.vertices.size());
  list.vertices.insert(list.vertices.end(), vertices, vertices + count * 4);
  for (size_t q = 0; q < count; ++q, base += 4)
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.indices.push_back(base + i);
}

// Zero alpha hides the quad, and a texture some command already names needs no second draw.
void UiMesh::Touch(UiDrawList& list, const UiTexture* texture) {
  if (!texture) return;
  for (const UiDrawCommand& c : list.commands)
    if (c.texture == texture) return;
  Quad(list, texture, {0, 0, 1, 1}, {0, 0, 0, 0}, Color(1, 1, 1, 0));
}

void UiMesh::Fan(UiDrawList& list, const UiTexture* texture, Vector2 centre, const Vector2* points, int count,
                 const UiRect& uvRect, Color color) {
  if (count < 2) return;
  Use(list, texture, static_cast<uint32_t>(count - 1) * 3);
  const auto base = static_cast<uint32_t>(list.vertices.size());
  // Screen y runs up while v runs down, hence the flip: in a uvRect from y 0 to 100, a point at y
  // 75 gets v 0.25.
  auto uvOf = [&](Vector2 p, float& u, float& v) {
    u = uvRect.width() > 0 ? (p.x - uvRect.xMin) / uvRect.width() : 0.0f;
    v = uvRect.height() > 0 ? 1.0f - (p.y - uvRect.yMin) / uvRect.height() : 0.0f;
  };
  float u, v;
  uvOf(centre, u, v);
  list.vertices.push_back({centre.x, centre.y, u, v, color});
  for (int i = 0; i < count; ++i) {
    uvOf(points[i], u, v);
    list.vertices.push_back({points[i].x, points[i].y, u, v, color});
  }
  // The outline is not closed here: 4 points give 3 triangles (9 indices), so a full ring must
  // repeat its first point at the end.
  for (int i = 0; i + 1 < count; ++i) {
    list.indices.push_back(base);
    list.indices.push_back(base + 1 + static_cast<uint32_t>(i));
    list.indices.push_back(base + 2 + static_cast<uint32_t>(i));
  }
}

}  // namespace engine
