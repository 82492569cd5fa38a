/*
 * Turns an image's rectangle, colour and fill settings into triangles in the draw list. Populate
 * picks the path: sliced sprites with a border become nine quads, filled images a cut quad or a
 * radial fan, and the rest a single quad. WarmUp and Populate both get their sprite through
 * Sprite(), which remembers the last lookup. Drawing relies on the ranges Validate checks, above
 * all fillOrigin, which indexes a table.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/UiMesh.h"
#include "engine/ui/UiSprites.h"

namespace engine {

void Graphic::Fields(FieldVisitor& v) {
  v("color", color);
  v("raycastTarget", raycastTarget);
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v("sprite", sprite);
  v("imageType", type);
  v("fillMethod", fillMethod);
  v("fillOrigin", fillOrigin);
  v("fillAmount", fillAmount);
  v("fillClockwise", fillClockwise);
  v("pixelsPerUnitMultiplier", pixelsPerUnitMultiplier);
}

bool Image::Validate(std::string& error) {
  if (!UiSprites::Check(sprite, error)) return false;
  if (type < ImageType::Simple || type > ImageType::Filled) {
    error = "type must be 0 (simple), 1 (sliced) or 2 (filled)";
    return false;
  }
  if (fillMethod < FillMethod::Horizontal || fillMethod > FillMethod::Radial360) {
    error = "fillMethod must be 0 (horizontal), 1 (vertical) or 2 (radial 360)";
    return false;
  }
  // fillMethod has passed its range check by now, so it can set the limit: four sides for
  // Radial360, two ends otherwise.
  const int origins = fillMethod == FillMethod::Radial360 ? 4 : 2;
  if (fillOrigin < 0 || fillOrigin >= origins) {
    error = "fillOrigin must be from 0 to " + std::to_string(origins - 1) + " for this fill method";
    return false;
  }
  if (!std::isfinite(fillAmount)) {
    error = "fillAmount must be a number from 0 to 1";
    return false;
  }
  if (!(pixelsPerUnitMultiplier > 0)) {
    error = "pixelsPerUnitMultiplier must be positive";
    return false;
  }
  return true;
}

const UiSprite* Image::Sprite() {
  // Looked up again only when the name changes. resolved_ tells a lookup that gave null from one
  // not yet made, so a null result is kept too.
  if (!resolved_ || loadedName_ != sprite) {
    loadedName_ = sprite;
    loaded_ = UiSprites::Get(sprite);
    resolved_ = true;
  }
  return loaded_;
}

void Image::WarmUp(UiDrawList& list, const UiSpace&) {
  if (const UiSprite* s = Sprite()) UiMesh::Touch(list, &s->texture);
}

void Image::Populate(UiDrawList& list, const UiSpace& space, float alpha) {
  const Color c = DrawColor(alpha);
  if (c.a <= 0.0f) return;
  const UiSprite* s = Sprite();
  const UiTexture* tex = s ? &s->texture : nullptr;
  const UiRect r = space.ScreenRect();
  switch (type) {
    case ImageType::Sliced:
      if (s && s->border > 0) {
        PopulateSliced(list, *s, space, c);
        return;
      }
      break;
    case ImageType::Filled:
      PopulateFilled(list, tex, r, c);
      return;
    case ImageType::Simple:
      break;
  }
  UiMesh::Quad(list, tex, r, {}, c);
}

void Image::PopulateSliced(UiDrawList& list, const UiSprite& s, const UiSpace& space, Color c) {
  const UiRect r = space.ScreenRect();
  // Border size on screen: sprite texels / multiplier reference px, times the canvas scale; shrunk
  // together when the rectangle is smaller than two borders.
  float bx = static_cast<float>(s.border) / pixelsPerUnitMultiplier * Mathf::Abs(space.scale.x);
  float by = static_cast<float>(s.border) / pixelsPerUnitMultiplier * Mathf::Abs(space.scale.y);
  bx = Mathf::Min(bx, r.width() * 0.5f);
  by = Mathf::Min(by, r.height() * 0.5f);
  // These shares use the full border even when bx or by was capped, so a capped corner is
  // squeezed, not cropped. A border of 16 in a 64-texel width puts the columns at 0, 0.25, 0.75
  // and 1.
  const float ub = static_cast<float>(s.border) / static_cast<float>(s.texture.width);
  const float vb = static_cast<float>(s.border) / static_cast<float>(s.texture.height);
  const float xs[4] = {r.xMin, r.xMin + bx, r.xMax - bx, r.xMax};
  const float ys[4] = {r.yMin, r.yMin + by, r.yMax - by, r.yMax};
  const float us[4] = {0.0f, ub, 1.0f - ub, 1.0f};
  const float vs[4] = {1.0f, 1.0f - vb, vb, 0.0f};  // v runs down the image
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      UiMesh::Quad(list, &s.texture, {xs[i], ys[j], xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1], us[i + 1], vs[j]}, c);
}

void Image::PopulateFilled(UiDrawList& list, const UiTexture* tex, const UiRect& r, Color c) {
  const float f = Mathf::Clamp01(fillAmount);
  if (f <= 0.0f) return;
  if (fillMethod == FillMethod::Radial360) {
    PopulateRadial(list, tex, r, c);
    return;
  }
  // Rectangle and texture coordinates are cut by the same share, so the image is revealed, not
  // squeezed. At f = 0.25 from the left, a 200-pixel width keeps 50 pixels and u ends at 0.25;
  // from the bottom, v starts at 0.75, as v grows downwards.
  UiRect part = r;
  UiUv uv;
  if (fillMethod == FillMethod::Horizontal) {
    if (fillOrigin == 0) {
      part.xMax = r.xMin + r.width() * f;
      uv.u1 = f;
    } else {
      part.xMin = r.xMax - r.width() * f;
      uv.u0 = 1.0f - f;
    }
  } else {
    if (fillOrigin == 0) {
      part.yMax = r.yMin + r.height() * f;
      uv.vTop = 1.0f - f;
    } else {
      part.yMin = r.yMax - r.height() * f;
      uv.vBottom = f;
    }
  }
  UiMesh::Quad(list, tex, part, uv, c);
}

void Image::PopulateRadial(UiDrawList& list, const UiTexture* tex, const UiRect& r, Color c) {
  // A fan from the centre over the part of the rectangle swept from the origin's direction by
  // fillAmount × 360°: the outline is the ray's exit point at both ends plus the corners between.
  const Vector2 centre = r.center();
  const float hw = r.width() * 0.5f, hh = r.height() * 0.5f;
  if (hw <= 0 || hh <= 0) return;
  // Bottom, right, top, left. Angles grow anticlockwise with y up, hence the -1 for clockwise.
  const float startDeg[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float start = startDeg[fillOrigin] * Mathf::Deg2Rad;
  const float sweep = Mathf::Clamp01(fillAmount) * 2.0f * Mathf::PI;
  auto edgePoint = [&](float a) {
    const float dx = Mathf::Cos(a), dy = Mathf::Sin(a);
    // The ray leaves at the nearer side. For hw = 100, hh = 50 and 45°, t is about 70.7, an offset
    // of (50, 50). The threshold avoids dividing by a component near zero.
    const float t = Mathf::Min(Mathf::Abs(dx) > 1e-6f ? hw / Mathf::Abs(dx) : Mathf::Infinity,
                               Mathf::Abs(dy) > 1e-6f ? hh / Mathf::Abs(dy) : Mathf::Infinity);
    return Vector2{centre.x + dx * t, centre.y + dy * t};
  };
  // Corners by how far along the sweep they lie.
  struct Corner {
    float along;
    Vector2 p;
  } corners[4];
  int n = 0;
  const Vector2 cs[4] = {{r.xMax, r.yMax}, {r.xMin, r.yMax}, {r.xMin, r.yMin}, {r.xMax, r.yMin}};
  for (const Vector2& p : cs) {
    float along = (std::atan2(p.y - centre.y, p.x - centre.x) - start) * dir;
    // fmod keeps the sign, so negatives gain a full turn. Clockwise from the top of a square, the
    // top right corner lies at 45° and the top left at -45°, which becomes 315°; a quarter fill
    // takes only the first.
    along = std::fmod(along, 2.0f * Mathf::PI);
    if (along < 0) along += 2.0f * Mathf::PI;
    if (along > 0 && along < sweep) corners[n++] = {along, p};
  }
  // At most four: an insertion sort (std::sort's unrolled small-array path trips GCC's bounds check).
  for (int i = 1; i < n; ++i)
    for (int j = i; j > 0 && corners[j].along < corners[j - 1].along; --j) std::swap(corners[j], corners[j - 1]);
  // Six is the most: two ray ends and four corners. A full fill uses them all, with both ends on
  // the same point.
  Vector2 outline[6];
  int count = 0;
  outline[count++] = edgePoint(start);
  for (int i = 0; i < n; ++i) outline[count++] = corners[i].p;
  outline[count++] = edgePoint(start + dir * sweep);
  UiMesh::Fan(list, tex, centre, outline, count, r, c);
}

}  // namespace engine
