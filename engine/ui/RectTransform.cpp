/*
 * Turns anchors, pivot, offset and size into rectangles in screen pixels. Each query climbs the
 * parents to the root canvas, then composes the spaces back down with ChildSpace, so a result
 * reflects the fields as they stand at the call. Positions are read and written against the same
 * anchor reference, which is found by the same walk from the parent.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIModule.h"

namespace engine {
namespace {

constexpr int kMaxDepth = 64;

// The whole screen in pixels, for elements that are not on any canvas.
UiSpace ScreenSpace() {
  const float w = static_cast<float>(UI::screenWidth()), h = static_cast<float>(UI::screenHeight());
  UiSpace s;
  // Local zero is the middle of the screen: at 1080×1920 the origin is (540, 960) and the
  // rectangle runs from (-540, -960) to (540, 960).
  s.origin = {w * 0.5f, h * 0.5f};
  s.rect = {-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f};
  return s;
}

// The space that `from`'s rectangle is laid out in: walks up to the root canvas, then back down
// through the RectTransforms on the way.
UiSpace SpaceAbove(const Transform* from) {
  const RectTransform* chain[kMaxDepth];
  int n = 0;
  const Canvas* root = nullptr;
  for (const Transform* t = from; t; t = t->parent()) {
    const GameObject* go = t->gameObject();
    // This test comes before the RectTransform is stored, so the root canvas's own rectangle stays
    // out of the chain; RootSpace supplies it instead. A canvas that is not a root counts as an
    // ordinary rectangle.
    if (const Canvas* c = go->GetComponent<Canvas>(); c && c->isRootCanvas()) {
      root = c;
      break;
    }
    // An ancestor without a RectTransform is skipped, so its children are laid out in the next
    // rectangle up.
    if (const RectTransform* rt = go->GetComponent<RectTransform>(); rt && n < kMaxDepth) chain[n++] = rt;
  }
  UiSpace space = root ? root->RootSpace() : ScreenSpace();
  bool wholeScreen = root != nullptr;  // the parent's rectangle is the canvas's whole screen
  // The chain was filled from the element upwards, so it is read backwards to apply the outermost
  // rectangle first.
  for (int i = n - 1; i >= 0; --i) {
    // The safe margins apply only while every rectangle since the canvas fills its parent. After
    // the first that does not, descendants use their parent's plain rectangle.
    space = RectTransform::ChildSpace(wholeScreen ? RectTransform::SafeSpaceFor(space, *chain[i]) : space, *chain[i]);
    wholeScreen = wholeScreen && chain[i]->FillsParent();
  }
  return space;
}

}  // namespace

UiRect UiSpace::ScreenRect() const {
  // A negative scale swaps the corners, hence the Min and Max: origin 100, scale -1 and a local
  // range of -50 to 50 give 150 and 50, returned as 50 to 150.
  Vector2 a = ToScreen({rect.xMin, rect.yMin}), b = ToScreen({rect.xMax, rect.yMax});
  return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
}

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin);
  v("anchorMax", anchorMax);
  v("pivot", pivot);
  v("anchoredPosition", anchoredPosition);
  v("sizeDelta", sizeDelta);
}

Vector2 RectTransform::AnchorReference(const UiRect& pr) const {
  // The anchors' box in the parent, and the point in it that the pivot fraction picks.
  const Vector2 ps = pr.size();
  const Vector2 amin{pr.xMin + anchorMin.x * ps.x, pr.yMin + anchorMin.y * ps.y};
  const Vector2 amax{pr.xMin + anchorMax.x * ps.x, pr.yMin + anchorMax.y * ps.y};
  // With a parent from -540 to 540, anchors 0 and 1 and pivot 0.25, the reference is -540 + 0.25 ×
  // 1080 = -270. When both anchors are equal the pivot has no effect here.
  return amin + Vector2::Scale(pivot, amax - amin);
}

UiSpace RectTransform::ChildSpace(const UiSpace& parent, const RectTransform& child) {
  const UiRect& pr = parent.rect;
  const Vector2 ps = pr.size();
  // size = (anchorMax − anchorMin) ⊙ parentSize + sizeDelta
  const Vector2 span = Vector2::Scale(child.anchorMax - child.anchorMin, ps);
  // Anchors 0 and 1 in a parent 1080 wide with a sizeDelta of -40 give 1040; with equal anchors
  // the span is zero and sizeDelta is the whole size.
  const Vector2 size = span + child.sizeDelta;
  const Vector2 pos = child.AnchorReference(pr) + child.anchoredPosition;
  const Vector3 ls = child.transform()->localScale();
  UiSpace s;
  // The pivot is placed with the parent's scale alone. The child's own scale enters only below, so
  // it resizes the element about the pivot without moving it.
  s.origin = parent.ToScreen(pos);
  s.scale = {parent.scale.x * ls.x, parent.scale.y * ls.y};
  s.rect = {-child.pivot.x * size.x, -child.pivot.y * size.y, (1.0f - child.pivot.x) * size.x,
            (1.0f - child.pivot.y) * size.y};
  return s;
}

bool RectTransform::FillsParent() const {
  return anchorMin.x == 0.0f && anchorMin.y == 0.0f && anchorMax.x == 1.0f && anchorMax.y == 1.0f &&
         sizeDelta.x == 0.0f && sizeDelta.y == 0.0f && anchoredPosition.x == 0.0f && anchoredPosition.y == 0.0f;
}

UiSpace RectTransform::SafeSpaceFor(const UiSpace& canvasSpace, const RectTransform& child) {
  UiSpace s = canvasSpace;
  // The insets are screen pixels and the rectangle is in reference pixels, so they are divided by
  // the scale: 90 pixels at scale 1.5 take off 60. A zero scale counts as 1 to avoid dividing by
  // zero.
  const float sx = s.scale.x != 0.0f ? s.scale.x : 1.0f, sy = s.scale.y != 0.0f ? s.scale.y : 1.0f;
  if (child.anchorMin.x == child.anchorMax.x) {
    s.rect.xMin += static_cast<float>(Screen::safeLeft()) / sx;
    s.rect.xMax -= static_cast<float>(Screen::safeRight()) / sx;
  }
  if (child.anchorMin.y == child.anchorMax.y) {
    s.rect.yMin += static_cast<float>(Screen::safeBottom()) / sy;
    s.rect.yMax -= static_cast<float>(Screen::safeTop()) / sy;
  }
  return s;
}

UiSpace RectTransform::ComputeSpace() const { return SpaceAbove(transform()); }

UiRect RectTransform::GetScreenRect() const { return ComputeSpace().ScreenRect(); }

// A root canvas is placed by the screen, not by a parent rectangle.
static bool IsPlacedByScreen(const RectTransform& rt) {
  const Canvas* own = rt.gameObject()->GetComponent<Canvas>();
  return !rt.transform()->parent() || (own && own->isRootCanvas());
}

Vector3 RectTransform::localPosition() const {
  if (IsPlacedByScreen(*this)) return transform()->localPosition();
  // SetLocalPosition subtracts this same reference, so the two must change together.
  const Vector2 p = AnchorReference(SpaceAbove(transform()->parent()).rect) + anchoredPosition;
  return {p.x, p.y, transform()->localPosition().z};
}

void RectTransform::SetLocalPosition(Vector3 p) {
  if (IsPlacedByScreen(*this)) {
    transform()->SetLocalPosition(p);
    return;
  }
  anchoredPosition = Vector2{p.x, p.y} - AnchorReference(SpaceAbove(transform()->parent()).rect);
  const Vector3 lp = transform()->localPosition();
  // The Transform is written only when z changes, and keeps its own x and y; the layout position
  // lives in anchoredPosition.
  if (lp.z != p.z) transform()->SetLocalPosition({lp.x, lp.y, p.z});
}

Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  // The climb does not stop at the first canvas, so the outermost one wins.
  for (const Transform* t = transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace engine
