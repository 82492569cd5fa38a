#include "engine/ui/UiSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/ContentPath.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Vector2.h"

#include <png.h>

namespace engine {
namespace {

// ---- signed distances in the sprite's own units ([-1, 1] across, y up; negative inside) ----

float Circle(Vector2 p, float r) { return p.magnitude() - r; }

// `q` is the point measured from the centre of the nearest corner's arc, folded into one quadrant
// by the absolute values. Outside the arc centres the length of `outside` counts, inside them the
// larger (negative) component. With half 0.98 and r 0.75, p = (0.98, 0) gives q = (0.75, -0.23)
// and a distance of 0.75 - 0.75 = 0: on the edge.
float RoundedBox(Vector2 p, Vector2 half, float r) {
  const Vector2 q{Mathf::Abs(p.x) - half.x + r, Mathf::Abs(p.y) - half.y + r};
  const Vector2 outside{Mathf::Max(q.x, 0.0f), Mathf::Max(q.y, 0.0f)};
  return outside.magnitude() + Mathf::Min(Mathf::Max(q.x, q.y), 0.0f) - r;
}

// Projects `p` onto the segment and clamps to its ends, which makes the ends round. `a` and `b`
// must differ, or the division is by zero.
float Capsule(Vector2 p, Vector2 a, Vector2 b, float r) {
  const Vector2 pa = p - a, ba = b - a;
  const float h = Mathf::Clamp01(Vector2::Dot(pa, ba) / Vector2::Dot(ba, ba));
  return (pa - ba * h).magnitude() - r;
}

// Distance to a closed polygon's outline, negative inside (even-odd crossing test for the sign).
float Polygon(Vector2 p, const Vector2* v, int n) {
  // Squared distances are compared, so one square root at the end is enough.
  float best = Mathf::Infinity;
  bool inside = false;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 e = v[j] - v[i], w = p - v[i];
    const float h = Mathf::Clamp01(Vector2::Dot(w, e) / Vector2::Dot(e, e));
    best = Mathf::Min(best, (w - e * h).sqrMagnitude());
    // Counts edges crossed by a ray towards +x. The strict comparisons give a corner shared by two
    // edges to one side only, and they rule out horizontal edges, so the division by the height
    // difference is never by zero.
    if ((v[i].y > p.y) != (v[j].y > p.y) && p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  const float d = Mathf::Sqrt(best);
  return inside ? -d : d;
}

// The outline of the joined shape stays exact; deep inside an overlap the value may be too small
// in size, which does no harm because Rasterise clamps there to full coverage.
float Union(float a, float b) { return Mathf::Min(a, b); }

float Hand(Vector2 p) {
  float d = RoundedBox(p - Vector2{-0.05f, -0.42f}, {0.42f, 0.45f}, 0.2f);  // palm
  d = Union(d, Capsule(p, {-0.28f, -0.1f}, {-0.28f, 0.78f}, 0.15f));        // pointing finger
  d = Union(d, Capsule(p, {0.0f, -0.1f}, {0.02f, 0.18f}, 0.13f));           // folded fingers
  d = Union(d, Capsule(p, {0.2f, -0.15f}, {0.22f, 0.1f}, 0.12f));
  return Union(d, Capsule(p, {-0.45f, -0.45f}, {-0.78f, -0.05f}, 0.13f));  // thumb
}

float Play(Vector2 p) {
  const Vector2 v[] = {{-0.55f, -0.75f}, {0.8f, 0.0f}, {-0.55f, 0.75f}};
  // Subtracting 0.05 moves the outline outwards by that much and rounds the corners.
  return Polygon(p, v, 3) - 0.05f;
}

float Arrow(Vector2 p) {
  const Vector2 head[] = {{0.05f, -0.62f}, {0.9f, 0.0f}, {0.05f, 0.62f}};
  return Union(RoundedBox(p - Vector2{-0.38f, 0.0f}, {0.46f, 0.2f}, 0.06f), Polygon(p, head, 3));
}

float Restart(Vector2 p) {
  // A ring open over 70° at the upper right, with an arrowhead at the open end.
  const float r = 0.62f, w = 0.15f;
  const float gapFrom = 20.0f * Mathf::Deg2Rad, gapTo = 90.0f * Mathf::Deg2Rad;
  float angle = std::atan2(p.y, p.x);
  float ring;
  // Both limits are positive and below 180°, so atan2's jump at ±180° never falls in the gap. In
  // the gap the nearer end of the ring counts, which gives the stroke round caps.
  if (angle > gapFrom && angle < gapTo) {
    const Vector2 a{r * Mathf::Cos(gapFrom), r * Mathf::Sin(gapFrom)}, b{r * Mathf::Cos(gapTo), r * Mathf::Sin(gapTo)};
    ring = Mathf::Min((p - a).magnitude(), (p - b).magnitude()) - w;
  } else {
    ring = Mathf::Abs(p.magnitude() - r) - w;
  }
  const Vector2 end{r * Mathf::Cos(gapFrom), r * Mathf::Sin(gapFrom)};
  const Vector2 head[] = {end + Vector2{-0.36f, 0.0f}, end + Vector2{0.36f, 0.0f}, end + Vector2{0.0f, 0.4f}};
  return Union(ring, Polygon(p, head, 3));
}

float Star(Vector2 p) {
  Vector2 v[10];
  for (int i = 0; i < 10; ++i) {
    // Corners lie 36° apart from straight up, alternating between radius 0.95 and 0.4; with the
    // shift of 0.05 the top tip is at y = 0.9.
    const float a = Mathf::PI * 0.5f + static_cast<float>(i) * Mathf::PI / 5.0f;
    const float r = (i % 2 == 0) ? 0.95f : 0.4f;
    v[i] = {r * Mathf::Cos(a), r * Mathf::Sin(a) - 0.05f};
  }
  return Polygon(p, v, 10);
}

float Silhouette(Vector2 p) {
  float d = Circle(p - Vector2{0.0f, 0.66f}, 0.22f);
  d = Union(d, RoundedBox(p - Vector2{0.0f, 0.12f}, {0.3f, 0.3f}, 0.12f));
  for (float s : {-1.0f, 1.0f}) {
    d = Union(d, Capsule(p, {0.32f * s, 0.34f}, {0.5f * s, -0.22f}, 0.1f));    // arms
    d = Union(d, Capsule(p, {0.14f * s, -0.2f}, {0.17f * s, -0.88f}, 0.12f));  // legs
  }
  return d;
}

float Check(Vector2 p) {
  return Union(Capsule(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.14f),
               Capsule(p, {-0.18f, -0.45f}, {0.65f, 0.52f}, 0.14f));
}

float Cross(Vector2 p) {
  return Union(Capsule(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.14f), Capsule(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.14f));
}

float Pause(Vector2 p) {
  return Union(RoundedBox(p - Vector2{-0.3f, 0.0f}, {0.16f, 0.62f}, 0.06f),
               RoundedBox(p - Vector2{0.3f, 0.0f}, {0.16f, 0.62f}, 0.06f));
}

// A loudspeaker: a box and a cone opening to the right.
float Speaker(Vector2 p) {
  const Vector2 cone[] = {{-0.45f, -0.2f}, {0.05f, -0.6f}, {0.05f, 0.6f}, {-0.45f, 0.2f}};
  return Union(RoundedBox(p - Vector2{-0.62f, 0.0f}, {0.18f, 0.2f}, 0.04f), Polygon(p - Vector2{0.0f, 0.0f}, cone, 4));
}

// The speaker with two sound waves.
float Sound(Vector2 p) {
  float d = Speaker(p);
  for (float r : {0.38f, 0.68f}) {
    const Vector2 q = p - Vector2{0.05f, 0.0f};
    const float arc = Mathf::Abs(q.magnitude() - r) - 0.07f;
    d = Union(d, q.x > 0.0f && Mathf::Abs(q.y) < 0.8f * q.x ? arc : 1.0f);
  }
  return d;
}

// The speaker struck out by a cross.
float Muted(Vector2 p) {
  const Vector2 q = p - Vector2{0.55f, 0.0f};
  return Union(Speaker(p - Vector2{-0.1f, 0.0f}), Union(Capsule(q, {-0.25f, -0.25f}, {0.25f, 0.25f}, 0.08f),
                                                        Capsule(q, {-0.25f, 0.25f}, {0.25f, -0.25f}, 0.08f)));
}

struct Shape {
  const char* name;
  float (*distance)(Vector2);
  int size;    // texels across
  int border;  // texels kept when sliced
};

float RoundedShape(Vector2 p) { return RoundedBox(p, {0.98f, 0.98f}, 0.75f); }
float CircleShape(Vector2 p) { return Circle(p, 0.97f); }
// A band 0.16 to either side of radius 0.8, so from 0.64 to 0.96.
float RingShape(Vector2 p) { return Mathf::Abs(p.magnitude() - 0.8f) - 0.16f; }

const Shape kShapes[] = {
    {"rounded", RoundedShape, 128, 48},
    {"circle", CircleShape, 128, 0},
    {"ring", RingShape, 128, 0},
    {"hand", Hand, 128, 0},
    {"play", Play, 128, 0},
    {"restart", Restart, 128, 0},
    {"arrow", Arrow, 128, 0},
    {"star", Star, 128, 0},
    {"silhouette", Silhouette, 256, 0},
    {"check", Check, 128, 0},
    {"cross", Cross, 128, 0},
    {"pause", Pause, 128, 0},
    {"sound", Sound, 128, 0},
    {"muted", Muted, 128, 0},
};

// White texels whose alpha is the shape's coverage: one texel of anti-aliasing across the edge.
void Rasterise(const Shape& s, UiSprite& out) {
  const int n = s.size;
  out.texture.width = out.texture.height = n;
  out.texture.pixels.assign(static_cast<size_t>(n) * n * 4, 255);
  const float texelsPerUnit = static_cast<float>(n) * 0.5f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Row 0 is the top of the image; the shape's y runs upwards.
      const Vector2 p{(static_cast<float>(x) + 0.5f) / texelsPerUnit - 1.0f,
                      1.0f - (static_cast<float>(y) + 0.5f) / texelsPerUnit};
      const float coverage = Mathf::Clamp01(0.5f - s.distance(p) * texelsPerUnit);
      out.texture.pixels[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(coverage * 255.0f + 0.5f);
    }
  out.border = s.border;
}

std::string ContentDir() {
  if (Engine::Exists() && !Engine::Get().sceneManager().contentDir().empty())
    return Engine::Get().sceneManager().contentDir();
  return "content";
}

// The name must be longer than the ending, so ".png" alone fails, and the subtraction stays in
// range. Capitals such as ".PNG" do not match.
bool IsPng(const std::string& name) { return name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0; }

}  // namespace

bool UiSprites::DecodePng(const std::string& bytes, UiTexture& out, std::string& error) {
  // libpng's simplified reader: it checks every chunk's length and CRC against the file, inflates
  // with zlib into a buffer sized by the picture, and keeps its error handling (a longjmp) inside
  // itself, so none of it crosses this code.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  // The header's size first: a small file may claim a picture of gigabytes.
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("not a readable PNG (") + image.message + ")";
    return false;
  }
  const int w = static_cast<int>(std::min<png_uint_32>(image.width, INT32_MAX));
  const int h = static_cast<int>(std::min<png_uint_32>(image.height, INT32_MAX));
  if (w < 1 || h < 1 || w > kMaxImageSide || h > kMaxImageSide) {
    png_image_free(&image);
    error = "the image is " + std::to_string(w) + "x" + std::to_string(h) + " pixels; at most " +
            std::to_string(kMaxImageSide) + "x" + std::to_string(kMaxImageSide) + " are allowed";
    return false;
  }
  // Straight (not premultiplied) 8-bit RGBA, top row first; 16-bit channels are taken as sRGB
  // like 8-bit ones, not as linear light.
  image.format = PNG_FORMAT_RGBA;
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {  // frees the image either way
    error = std::string("not a readable PNG (") + image.message + ")";
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels = std::move(rgba);
  return true;
}

namespace {

// The steps stop at the first failure, whose reason is left in `why`. `border` is not set, so a
// PNG keeps the default of 0.
bool LoadPng(const std::string& name, UiSprite& out, std::string& error) {
  std::string path, bytes, why;
  if (!ContentPath::Resolve(ContentDir(), name, path, why) ||
      !ContentPath::ReadFile(path, ContentPath::kMaxAssetBytes, bytes, why) ||
      !UiSprites::DecodePng(bytes, out.texture, why)) {
    error = "cannot read the image \"" + name + "\" (" + why + ")";
    return false;
  }
  return true;
}

const Shape* FindShape(const std::string& name) {
  for (const Shape& s : kShapes)
    if (name == s.name) return &s;
  return nullptr;
}

// Sprites live as long as their engine: draw lists point at their textures.
struct SpriteCache {
  std::map<std::string, std::unique_ptr<UiSprite>> sprites;
};
std::map<std::string, std::unique_ptr<UiSprite>>& Cache() {
  return EngineContext::Current().Get<SpriteCache>().sprites;
}

}  // namespace

const UiSprite* UiSprites::Get(const std::string& name) {
  if (name.empty() || name == "square") return nullptr;
  auto& cache = Cache();
  // A remembered failure is also found here and returns null without another message.
  if (auto it = cache.find(name); it != cache.end()) return it->second.get();
  auto sprite = std::make_unique<UiSprite>();
  if (const Shape* s = FindShape(name)) {
    Rasterise(*s, *sprite);
  } else if (std::string error; !IsPng(name) || !LoadPng(name, *sprite, error)) {
    Debug::LogError("UI sprite \"" + name + "\": " + (error.empty() ? "no such shape" : error));
    sprite.reset();  // remembered as missing, so the message comes once
  }
  // Taken before the move below, which empties `sprite`.
  const UiSprite* result = sprite.get();
  cache[name] = std::move(sprite);
  return result;
}

// Reports through `error` instead of the log, and does not cache a failure, so a later call tries
// the file again. A success is cached for Get.
bool UiSprites::Check(const std::string& name, std::string& error) {
  if (name.empty() || name == "square" || FindShape(name)) return true;
  if (!IsPng(name)) {
    error = "unknown sprite \"" + name + "\" (a shape name such as \"rounded\" or \"circle\", or a .png file)";
    return false;
  }
  // A null entry falls through and the file is tried again, so a picture added after a failed Get
  // can still be picked up.
  if (auto it = Cache().find(name); it != Cache().end() && it->second) return true;
  UiSprite probe;
  if (!LoadPng(name, probe, error)) return false;
  // Replaces at most a null entry, so no pointer handed out by Get is left dangling.
  Cache()[name] = std::make_unique<UiSprite>(std::move(probe));
  return true;
}

}  // namespace engine
