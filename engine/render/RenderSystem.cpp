#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/GLBackendInternal.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

namespace {

// Whether a world-space box lies at least partly inside the clip volume of `viewProj`.
bool InsideView(const Bounds& b, const Matrix4x4& viewProj) {
  const Vector3 lo = b.min(), hi = b.max();
  int outside[6] = {0, 0, 0, 0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const Vector3 p{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
    const float x = viewProj.at(0, 0) * p.x + viewProj.at(0, 1) * p.y + viewProj.at(0, 2) * p.z + viewProj.at(0, 3);
    const float y = viewProj.at(1, 0) * p.x + viewProj.at(1, 1) * p.y + viewProj.at(1, 2) * p.z + viewProj.at(1, 3);
    const float z = viewProj.at(2, 0) * p.x + viewProj.at(2, 1) * p.y + viewProj.at(2, 2) * p.z + viewProj.at(2, 3);
    const float w = viewProj.at(3, 0) * p.x + viewProj.at(3, 1) * p.y + viewProj.at(3, 2) * p.z + viewProj.at(3, 3);
    outside[0] += x < -w;
    outside[1] += x > w;
    outside[2] += y < -w;
    outside[3] += y > w;
    outside[4] += z < -w;
    outside[5] += z > w;
  }
  for (int n : outside)
    if (n == 8) return false;  // every corner beyond one plane
  return true;
}

// Whether the matrix squashes space flat (a zero scale on some axis).
bool Degenerate(const Matrix4x4& m) {
  const float det = m.at(0, 0) * (m.at(1, 1) * m.at(2, 2) - m.at(1, 2) * m.at(2, 1)) -
                    m.at(0, 1) * (m.at(1, 0) * m.at(2, 2) - m.at(1, 2) * m.at(2, 0)) +
                    m.at(0, 2) * (m.at(1, 0) * m.at(2, 1) - m.at(1, 1) * m.at(2, 0));
  return Mathf::Abs(det) < 1e-12f;
}

// The largest length the matrix gives one of its axes.
float MaxAxisScale(const Matrix4x4& m) {
  float most = 0;
  for (int c = 0; c < 3; ++c) most = Mathf::Max(most, Vector3(m.at(0, c), m.at(1, c), m.at(2, c)).magnitude());
  return most;
}

}  // namespace

RenderSystem::RenderSystem() : ui_(std::make_unique<UiDrawList>()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::SetUiBuilder(UiBuilder builder) { uiBuilder_ = std::move(builder); }
void RenderSystem::SetUiWarmUp(UiBuilder builder) { uiWarmUp_ = std::move(builder); }

int RenderSystem::programsCompiled() const { return gl_ ? gl_->programsCompiled() : 0; }

bool RenderSystem::UseGL(std::string& error) {
  if (gl_) return true;
  gl_ = GLBackend::Create(error);
  if (gl_) ApplySceneScale();
  return gl_ != nullptr;
}

void RenderSystem::SetSceneScale(float scale) {
  sceneScaleSetting_ = scale;
  if (gl_) ApplySceneScale();
}

void RenderSystem::ApplySceneScale() {
  float scale = sceneScaleSetting_;
  if (scale == kAutoSceneScale) scale = gl_->softwareRenderer() ? kSoftwareSceneScale : 1.0f;
  gl_->SetSceneScale(scale);
}

float RenderSystem::sceneScale() const { return gl_ ? gl_->sceneScale() : 1.0f; }

bool RenderSystem::softwareRenderer() const { return gl_ && gl_->softwareRenderer(); }

void RenderSystem::ReleaseGL() { gl_.reset(); }

void RenderSystem::SetDrawableSize(int width, int height) {
  drawableWidth_ = width;
  drawableHeight_ = height;
}

bool RenderSystem::SetOffscreenTarget(int width, int height) { return gl_ && gl_->SetOffscreenTarget(width, height); }

void RenderSystem::OnRender() {
  Render(drawableWidth_ > 0 ? drawableWidth_ : Screen::width(),
         drawableHeight_ > 0 ? drawableHeight_ : Screen::height());
}

void RenderSystem::Collect(const Camera* camera, float aspect, int height) {
  list_.Clear();
  for (Renderer* r : Renderer::All()) r->visible_ = false;
  if (!camera) return;
  // Prefab assets live in the asset scene to be cloned; they are never drawn themselves.
  const Scene* assets = &Engine::Get().sceneManager().assetScene();
  for (Renderer* r : Renderer::All())
    if (r->gameObject() && !r->IsDestroyPending() && r->isActiveAndEnabled() && r->gameObject()->scene() != assets)
      r->Submit(list_);
  for (DrawSource* s : DrawSource::All()) s->Submit(list_);

  // Cull what the camera cannot see; what is left marks its renderer visible.
  const Matrix4x4 projection = camera->ProjectionFor(aspect);
  const Matrix4x4 viewProj = projection * camera->worldToCameraMatrix();
  const Vector3 eye = camera->transform()->position(), forward = camera->transform()->forward();
  // Screen pixels per world unit at unit depth (perspective) or anywhere (orthographic).
  const float pixelsPerUnit = Mathf::Abs(projection.at(1, 1)) * 0.5f * static_cast<float>(height);
  auto& items = list_.items();
  size_t kept = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    DrawItem& item = items[i];
    const Bounds world = item.mesh->bounds().Transformed(item.localToWorld);
    // A zero scale hides an object: it has no surface, and its outline must not show either.
    if (Degenerate(item.localToWorld) || !InsideView(world, viewProj)) {
      ++stats_.culledItems;
      continue;
    }
    item.viewDepth = Vector3::Dot(world.center - eye, forward);
    // A round mesh far enough away is drawn with the fewer segments its size on screen needs,
    // judged where it comes nearest the camera.
    const float nearest = camera->orthographic ? 1.0f : item.viewDepth - world.extents.magnitude();
    if (nearest > 0.0f)
      item.mesh = item.mesh->ForScreenScale(pixelsPerUnit * MaxAxisScale(item.localToWorld) / nearest);
    if (item.renderer) const_cast<Renderer*>(item.renderer)->visible_ = true;
    items[kept++] = item;
  }
  items.resize(kept);
}

void RenderSystem::Sort() { SortItems(list_); }

void RenderSystem::SortItems(DrawList& list) {
  // Opaque queues first, each queue front to back (less overdraw); transparent queues after,
  // each back to front so blending composes. Ties keep submission order.
  std::sort(list.items().begin(), list.items().end(), [](const DrawItem& a, const DrawItem& b) {
    const bool ta = a.queue >= RenderQueue::kFirstTransparent, tb = b.queue >= RenderQueue::kFirstTransparent;
    if (ta != tb) return tb;
    if (a.queue != b.queue) return a.queue < b.queue;
    if (a.viewDepth != b.viewDepth) return ta ? a.viewDepth > b.viewDepth : a.viewDepth < b.viewDepth;
    return a.sequence < b.sequence;
  });
}

void RenderSystem::CountDraws() {
  batches_.Build(list_);
  for (const DrawItem& item : list_.items()) {
    const bool transparent = item.queue >= RenderQueue::kFirstTransparent;
    (transparent ? stats_.transparentItems : stats_.opaqueItems)++;
  }
  for (const DrawBatch& b : batches_.batches())
    stats_.triangles += static_cast<int>(b.count * (b.mesh->triangles.size() / 3));
  stats_.outlineDraws = batches_.outlinedItems();
  stats_.meshBatches = static_cast<int>(batches_.batches().size());
  stats_.drawCalls += stats_.meshBatches;
  stats_.lines = static_cast<int>(list_.lines().size());
  if (stats_.lines > 0) ++stats_.drawCalls;
}

void RenderSystem::Render(int width, int height) {
  if (gl_ && gl_->targetWidth() > 0) {  // an offscreen target has its own size
    width = gl_->targetWidth();
    height = gl_->targetHeight();
  }
  ++frames_;
  if ((!gl_ && !collectWhenNull) || skipDrawing) return;  // nothing will look at this frame
  ++drawnFrames_;
  lastWidth_ = width;
  lastHeight_ = height;
  stats_ = RenderStats{};
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  const Camera* camera = Camera::main();
  const FrameView view = ViewOf(camera, aspect);
  // A scene loaded since the last frame drawn: everything it can show is made now, behind its
  // opening, before the frame itself is drawn over it.
  const bool loaded = warmedLoad_ != Engine::Get().sceneManager().loadCount();
  if (gl_ && (warmUpRequested_ || (loaded && warmUpOnLoad))) {
    warmUpRequested_ = false;
    warmedLoad_ = Engine::Get().sceneManager().loadCount();
    WarmUp(view, width, height);
  }
  Collect(camera, aspect, height);
  Sort();
  CountDraws();
  if (camera && camera->clearFlags == CameraClearFlags::Skybox) ++stats_.drawCalls;  // the sky gradient
  // The UI's list first: a backend drawing the scene smaller may draw the UI's full-screen plain
  // panels at the bottom with it.
  const bool withUi = drawUi && uiBuilder_;
  if (withUi) {
    UiDrawList& ui = *ui_;
    ui.Clear();
    uiBuilder_(ui, width, height);
    stats_.uiTriangles = static_cast<int>(ui.indices.size() / 3);
    for (size_t i = 0; i + 2 < ui.indices.size(); i += 3) {
      const UiVertex &a = ui.vertices[ui.indices[i]], &b = ui.vertices[ui.indices[i + 1]],
                     &c = ui.vertices[ui.indices[i + 2]];
      stats_.uiPixels += 0.5 * std::abs(static_cast<double>((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)));
    }
    stats_.drawCalls += static_cast<int>(ui.commands.size());
  }
  if (gl_) gl_->DrawScene(list_, batches_, view, width, height, stats_, withUi ? ui_.get() : nullptr);
  if (gl_ && withUi) gl_->DrawUi(*ui_, width, height, stats_);
}

FrameView RenderSystem::ViewOf(const Camera* camera, float aspect) {
  FrameView view;
  if (!camera) return view;
  view.hasCamera = true;
  view.view = camera->worldToCameraMatrix();
  view.projection = camera->ProjectionFor(aspect);
  view.cameraPosition = camera->transform()->position();
  view.cameraForward = camera->transform()->forward();
  view.clearFlags = static_cast<int>(camera->clearFlags);
  view.background = camera->backgroundColor;
  return view;
}

void RenderSystem::WarmUp(const FrameView& frameView, int width, int height) {
  // Every renderer, shown or hidden, and the prefabs' own (cloned in play): their materials, the
  // GPU copies of their meshes and of every coarser level of those, the programs their draws
  // need under this scene's ambiance, and the driver's own state for each draw.
  // Drawn from the frame's own lists, which keep the room it took: a frame of play with
  // everything on screen does not grow them. The frame collects into them afresh afterwards.
  DrawList& list = list_;
  list.Clear();
  for (Renderer* r : Renderer::All())
    if (!r->IsDestroyPending()) r->SubmitForWarmUp(list);
  for (DrawSource* s : DrawSource::All()) s->Submit(list);
  std::vector<const Mesh*> levels;
  for (size_t i = 0, n = list.items().size(); i < n; ++i) {
    levels.clear();
    list.items()[i].mesh->BuildDetailLevels(levels);
    for (const Mesh* level : levels) {
      DrawItem coarser = list.items()[i];
      coarser.mesh = level;
      list.items().push_back(coarser);
    }
  }
  SortItems(list);
  batches_.Build(list);
  // With no camera yet, a view from the origin: the programs are made all the same.
  FrameView view = frameView;
  view.hasCamera = true;
  if (!frameView.hasCamera) view.clearFlags = static_cast<int>(CameraClearFlags::SolidColor);
  UiDrawList ui;
  if (uiWarmUp_) uiWarmUp_(ui, width, height);
  RenderStats ignored;
  gl_->WarmUp(list, batches_, ui, view, width, height, ignored);
  ui_->vertices.reserve(ui.vertices.capacity());
  ui_->indices.reserve(ui.indices.capacity());
  ui_->commands.reserve(ui.commands.capacity());
  ++warmUps_;
}

void RenderSystem::Finish() {
  if (gl_) gl_->Finish();
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!gl_ || lastWidth_ <= 0 || lastHeight_ <= 0) return false;
  width = lastWidth_;
  height = lastHeight_;
  return gl_->ReadPixels(width, height, rgba);
}

}  // namespace engine
