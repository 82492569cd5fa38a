// Materials, property blocks, global values, instances, queues and cameras on the null backend:
// everything the game relies on, without a GPU.
#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <memory>
#include <string>
#include <thread>

#include "engine/StandardEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/GizmoSettings.h"
#include "engine/render/Gizmos.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// These tests reach render state mostly through static calls that act on the current thread's
// engine, so an engine has to exist before any of those calls. Shader, material and mesh tests
// hold a bare engine and query it directly. The render system tests hold a full host with a camera
// instead: they add renderers, run a frame, then read the draw list, counters and visibility flags
// which that frame left behind. Expected counts and orders follow from the positions, queues and
// property values set in the test.
constexpr const char* kToon = "Shader Graphs/Toon-v4";
constexpr const char* kToonTransparent = "Shader Graphs/Toon-v4-Transparent";

// Shaders, materials and meshes belong to an engine.
class WithEngine : public ::testing::Test {
 protected:
  // Googletest builds a new fixture object for each test, so globals and cached meshes from one
  // test don't leak into the next.
  Engine engine_;
};
using ShaderTest = WithEngine;
using MaterialTest = WithEngine;
using MeshTest = WithEngine;

TEST_F(ShaderTest, ToonPairExposesEveryToonAndOutlineProperty) {
  for (const char* name : {kToon, kToonTransparent}) {
    Shader* s = Shader::Find(name);
    // An assertion rather than an expectation, because the lines below dereference the shader.
    ASSERT_NE(s, nullptr) << name;
    EXPECT_TRUE(s->hasOutlinePass());
    for (const char* prop : {"_tint", "_tex", "_alphaOverride", "_exposure", "_alpha", "_pulse", "_pulseColor",
                             "_outlineColor", "_outlineThickness", "_outlineAlpha"})
      EXPECT_NE(s->FindProperty(Shader::PropertyToID(prop)), nullptr) << name << " " << prop;
  }
  // The draw order relies on this gap: with 3000 above 2000, the transparent variant comes after
  // opaque surfaces.
  EXPECT_EQ(Shader::Find(kToon)->renderQueue(), 2000);
  EXPECT_EQ(Shader::Find(kToonTransparent)->renderQueue(), 3000);
  Shader* standard = Shader::Find("Standard");
  ASSERT_NE(standard, nullptr);
  EXPECT_NE(standard->FindProperty(Shader::PropertyToID("_BaseMap")), nullptr);
  EXPECT_NE(standard->FindProperty(Shader::PropertyToID("_BaseColor")), nullptr);
  EXPECT_EQ(Shader::Find("No/Such Shader"), nullptr);
}

TEST_F(ShaderTest, PropertyIdsAreStablePerNameAndDistinct) {
  const int a = Shader::PropertyToID("_tint"), b = Shader::PropertyToID("_tint"), c = Shader::PropertyToID("_tex");
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(Shader::PropertyName(a), "_tint");
}

// Both engines are alive at once, one per thread, and the same static calls must reach different
// state. Property ids of built-in names are the exception and must match.
TEST_F(ShaderTest, AnEngineOnAnotherThreadHasItsOwnRenderStateAndTheSameBuiltinIds) {
  const int fog = Shader::PropertyToID("_kavriAmbiance_fogColor");
  Shader::SetGlobalColor(fog, Color::red());
  GizmoSettings::forced() = true;
  Gizmos::color() = Color::green();
  const Shader* toon = Shader::Find(kToon);
  const Mesh* box = Mesh::Box();
  const Texture2D* white = Texture2D::whiteTexture();
  // The two flags start true, the opposite of what is expected, so their checks can pass only if
  // the thread wrote them. The pointers are compared by address after the second engine is gone
  // and must not be dereferenced.
  struct Seen {
    int fog = 0;
    bool fogSet = true, gizmosShown = true;
    Color gizmoColor;
    const Shader* toon = nullptr;
    const Mesh* box = nullptr;
    const Texture2D* white = nullptr;
  } other;
  // The results are copied out while the second engine still lives. Joining at once means that
  // nothing here reads them before they are complete.
  std::thread([&other] {
    Engine second;
    other = {Shader::PropertyToID("_kavriAmbiance_fogColor"),
             Shader::HasGlobal(Shader::PropertyToID("_kavriAmbiance_fogColor")),
             GizmoSettings::visible(),
             Gizmos::color(),
             Shader::Find(kToon),
             Mesh::Box(),
             Texture2D::whiteTexture()};
  }).join();
  EXPECT_EQ(other.fog, fog) << "a built-in property has one id in every engine";
  EXPECT_FALSE(other.fogSet);
  EXPECT_FALSE(other.gizmosShown);
  EXPECT_EQ(other.gizmoColor, Color::white());
  // Made while this engine's were alive, so distinct addresses mean distinct objects.
  EXPECT_NE(other.toon, toon);
  EXPECT_NE(other.box, box);
  EXPECT_NE(other.white, white);
  // The second engine has started and ended by now, and neither step may have touched this
  // thread's values.
  EXPECT_EQ(Shader::GetGlobalColor(fog), Color::red());
  EXPECT_EQ(Gizmos::color(), Color::green());
}

TEST_F(ShaderTest, GlobalsKeepTheirValuesAndUnsetOnesReadZero) {
  const int fog = Shader::PropertyToID("_kavriAmbiance_fogColor");
  EXPECT_FALSE(Shader::HasGlobal(fog));
  // Reading an unset global is allowed and yields zeros, including zero alpha, so HasGlobal is
  // what tells unset from a stored zero.
  EXPECT_EQ(Shader::GetGlobalColor(fog), Color(0, 0, 0, 0));
  Shader::SetGlobalColor(fog, Color(0.1f, 0.2f, 0.3f, 0.4f));
  Shader::SetGlobalFloat("_kavriAmbiance_linearFogStart", 42.0f);
  Shader::SetGlobalVector("_someVector", Vector4(1, 2, 3, 4));
  Shader::SetGlobalTexture("_someTexture", Texture2D::whiteTexture());
  // Written by id and read by name: both overloads must lead to the same slot.
  EXPECT_EQ(Shader::GetGlobalColor("_kavriAmbiance_fogColor"), Color(0.1f, 0.2f, 0.3f, 0.4f));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_kavriAmbiance_linearFogStart"), 42.0f);
  EXPECT_EQ(Shader::GetGlobalVector("_someVector"), Vector4(1, 2, 3, 4));
  EXPECT_EQ(Shader::GetGlobalTexture("_someTexture"), Texture2D::whiteTexture());
  // After a reset the names are unset again, not merely zeroed, which is why HasGlobal is checked
  // as well as the value.
  Shader::ResetGlobals();
  EXPECT_FALSE(Shader::HasGlobal(fog));
  EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_kavriAmbiance_linearFogStart"), 0.0f);
}

TEST_F(MaterialTest, StartsWithTheShaderDefaultsAndKeepsValuesAcrossShaderSwitches) {
  Material m(Shader::Find(kToon));
  EXPECT_EQ(m.GetColor("_tint"), Color::white());
  EXPECT_FLOAT_EQ(m.GetFloat("_alpha"), 1.0f);
  EXPECT_FLOAT_EQ(m.GetFloat("_pulse"), 0.0f);
  EXPECT_EQ(m.renderQueue(), 2000);
  EXPECT_TRUE(m.HasProperty("_outlineThickness"));
  // A property of the Standard shader is not reported by a toon material.
  EXPECT_FALSE(m.HasProperty("_BaseColor"));

  // A value set on the material has to outlive the shader that was active when it was set, so 0.25
  // must still be there after the switch instead of the default 1.
  m.SetFloat("_alpha", 0.25f);
  m.SetShader(Shader::Find(kToonTransparent));
  EXPECT_FLOAT_EQ(m.GetFloat("_alpha"), 0.25f);
  EXPECT_EQ(m.renderQueue(), 3000) << "no queue of its own: the shader's";
  m.SetRenderQueue(2450);
  m.SetShader(Shader::Find(kToon));
  EXPECT_EQ(m.renderQueue(), 2450) << "an explicit queue survives a shader switch";
  // Minus one removes the material's own queue, so the toon shader's 2000 shows through again.
  m.SetRenderQueue(-1);
  EXPECT_EQ(m.renderQueue(), 2000);

  m.SetColor(Color::red());
  EXPECT_EQ(m.GetColor("_tint"), Color::red()) << "the colour shortcut is the toon tint";
  m.SetInt("_count", 3);
  EXPECT_EQ(m.GetInt("_count"), 3);
  // A name without a value reads as zero instead of failing.
  EXPECT_FLOAT_EQ(m.GetFloat("_neverSet"), 0.0f);
  // An unset texture reads as null. On the toon shader the main texture is the one stored under
  // _tex, so setting that name changes both.
  EXPECT_EQ(m.GetTexture("_tex"), nullptr);
  m.SetTexture("_tex", Texture2D::whiteTexture());
  EXPECT_EQ(m.mainTexture(), Texture2D::whiteTexture());
}

TEST_F(MaterialTest, KeywordsAndCopiesAreIndependent) {
  Material m(Shader::Find(kToon));
  m.name = "Rider";
  m.EnableKeyword("_PULSE_ON");
  // Enabling a keyword twice keeps one entry, so a single disable is enough to turn it off.
  m.EnableKeyword("_PULSE_ON");
  EXPECT_EQ(m.shaderKeywords().size(), 1u);
  // Copying takes over keywords and values but gives the copy its own id and a name with a suffix.
  // Later changes to the copy must not reach the source.
  Material copy(m);
  EXPECT_EQ(copy.name, "Rider (Instance)");
  EXPECT_TRUE(copy.IsKeywordEnabled("_PULSE_ON"));
  copy.DisableKeyword("_PULSE_ON");
  copy.SetColor("_tint", Color::green());
  EXPECT_TRUE(m.IsKeywordEnabled("_PULSE_ON"));
  EXPECT_EQ(m.GetColor("_tint"), Color::white());
  EXPECT_NE(copy.GetInstanceID(), m.GetInstanceID());
}

TEST(PropertyBlockTest, RendererKeepsACopyOfTheBlock) {
  Engine engine;
  GameObject* go = GameObject::Create("Thing");
  auto* r = go->AddComponent<MeshRenderer>();
  MaterialPropertyBlock block;
  EXPECT_TRUE(block.isEmpty());
  block.SetFloat("_outlineThickness", 0.5f);
  block.SetColor("_outlineColor", Color::red());
  // The values are taken over at this call. Changing the block afterwards has no effect until it
  // is set again.
  r->SetPropertyBlock(block);
  block.SetFloat("_outlineThickness", 9.0f);  // not seen by the renderer
  MaterialPropertyBlock out;
  r->GetPropertyBlock(out);
  EXPECT_FLOAT_EQ(out.GetFloat("_outlineThickness"), 0.5f);
  EXPECT_EQ(out.GetColor("_outlineColor"), Color::red());
  EXPECT_TRUE(out.HasProperty("_outlineColor"));
  // A block reports just the names that were set on it. Shader defaults don't show up here.
  EXPECT_FALSE(out.HasProperty("_outlineAlpha"));
  // No material was assigned, so this reads the one the renderer starts with. The block overrides
  // values for drawing without writing them into the material.
  EXPECT_FLOAT_EQ(r->sharedMaterial()->GetFloat("_outlineThickness"), 0.03f) << "the material is untouched";
}

// ---- renderers and the null backend ----

class RenderSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<StandardEngine>(StandardEngine::kRender);  // no UI: nothing drawn over the scene
    engine_ = &host_->engine();
    GameObject* cam = GameObject::Create("Camera");
    // Ten units behind the origin and looking along positive z, so an object at height zero and
    // depth z lies z + 10 units ahead. The tests below derive their draw orders and culling from
    // this.
    cam->transform()->SetPosition({0, 0, -10});
    camera_ = cam->AddComponent<Camera>();
  }
  void TearDown() override {
    // The pointer leads into the host, so it is cleared before the host goes. Materials local to a
    // test body are already destroyed at this point, while the engine they belong to still exists.
    engine_ = nullptr;
    host_.reset();
  }

  // Places a box that uses the given material without taking ownership. The caller's material must
  // stay alive for as long as frames are drawn with it.
  MeshRenderer* Add(const char* name, Vector3 pos, Material* shared) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    return r;
  }

  // Names in the order the last frame sorted them, so a frame has to run before this says anything
  // about newly added objects.
  std::vector<std::string> DrawOrder() const {
    std::vector<std::string> names;
    for (const DrawItem& item : render().lastDrawList().items()) names.push_back(item.renderer->name());
    return names;
  }

  RenderSystem& render() const { return host_->render(); }

  std::unique_ptr<StandardEngine> host_;
  Engine* engine_ = nullptr;  // host_'s engine
  Camera* camera_ = nullptr;
};

TEST_F(RenderSystemTest, OwnMaterialIsMadeOnceOwnedAndGoesWithTheRenderer) {
  Material shared(Shader::Find(kToon));
  MeshRenderer* a = Add("A", {}, &shared);
  MeshRenderer* b = Add("B", {}, &shared);
  // The first request copies the shared material and puts the copy in the renderer's slot, which
  // is why the shared getter returns the copy from then on. The other renderer keeps the original.
  Material* own = a->material();
  EXPECT_NE(own, &shared);
  EXPECT_EQ(a->material(), own) << "made on the first request only";
  EXPECT_EQ(a->sharedMaterial(), own);
  EXPECT_EQ(own->instanceOwner(), a);
  own->SetColor("_tint", Color::red());
  EXPECT_EQ(shared.GetColor("_tint"), Color::white());
  EXPECT_EQ(b->sharedMaterial(), &shared);

  // A Ref compares equal to null once its object is destroyed, so it can be tested afterwards
  // where the raw pointer could not.
  Ref<Material> ref(own);
  GameObject::Destroy(a->gameObject());
  engine_->Frame(0.02f);
  EXPECT_TRUE(ref == nullptr) << "the instance is destroyed with its renderer";
}

TEST_F(RenderSystemTest, DestroyingAnInstanceEmptiesItsSlot) {
  Material shared(Shader::Find(kToon));
  MeshRenderer* r = Add("A", {}, &shared);
  Ref<Material> own(r->material());
  Material::Destroy(own.Get());
  EXPECT_TRUE(own == nullptr);
  // The slot becomes null and does not fall back to the material the instance was copied from.
  EXPECT_EQ(r->sharedMaterial(), nullptr);
  engine_->Frame(0.02f);
  EXPECT_EQ(render().stats().drawCalls, 1) << "only the sky: a renderer without a material draws nothing";
}

TEST_F(RenderSystemTest, NullFramesLeftUncollectedKeepTheLastListAndStats) {
  Material shared(Shader::Find(kToon));
  Add("A", {}, &shared);
  engine_->Frame(0.02f);
  ASSERT_EQ(render().lastDrawList().items().size(), 1u);
  const int drawCalls = render().stats().drawCalls;

  // With collection off, a frame on the null backend still advances the counter but leaves the
  // list and the statistics as they were. The second box therefore appears only after collection
  // is turned on again.
  render().collectWhenNull = false;
  Add("B", {1, 0, 0}, &shared);
  const uint64_t frames = render().frameCount();
  engine_->Frame(0.02f);
  EXPECT_EQ(render().frameCount(), frames + 1) << "the frame still counts";
  EXPECT_EQ(render().lastDrawList().items().size(), 1u) << "nothing collected";
  EXPECT_EQ(render().stats().drawCalls, drawCalls);

  render().collectWhenNull = true;
  engine_->Frame(0.02f);
  EXPECT_EQ(render().lastDrawList().items().size(), 2u);
}

TEST_F(RenderSystemTest, OpaqueFrontToBackThenTransparentBackToFront) {
  Material opaque(Shader::Find(kToon));
  Material glass(Shader::Find(kToonTransparent));
  Material late(Shader::Find(kToon));
  // Still below the transparent range, so it counts as opaque, but above the shader's 2000.
  late.SetRenderQueue(2450);
  Add("OpaqueFar", {0, 0, 5}, &opaque);
  Add("GlassNear", {0, 0, 0}, &glass);
  Add("OpaqueNear", {0, 0, 0}, &opaque);
  Add("GlassFar", {0, 0, 5}, &glass);
  // At 8 units this is the nearest object of all, yet it draws after both other opaque boxes at 10
  // and 15 units, because the queue is compared before the distance.
  Add("AlphaTest", {0, 0, -2}, &late);
  engine_->Frame(0.02f);
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"OpaqueNear", "OpaqueFar", "AlphaTest", "GlassFar", "GlassNear"}));
  EXPECT_EQ(render().stats().opaqueItems, 3);
  EXPECT_EQ(render().stats().transparentItems, 2);
}

TEST_F(RenderSystemTest, CountsDrawCallsOutlinesAndSkipsWhatIsNotDrawn) {
  Material toon(Shader::Find(kToon));
  Material plain(Shader::Find("Standard"));
  Material noOutline(Shader::Find(kToon));
  // Zero thickness drops the outline while the box itself is still drawn.
  noOutline.SetFloat("_outlineThickness", 0.0f);
  Add("Toon", {}, &toon);
  Add("Plain", {1, 0, 0}, &plain);
  Add("Thin", {-1, 0, 0}, &noOutline);
  MeshRenderer* hidden = Add("Hidden", {0, 1, 0}, &toon);
  // An inactive object and a disabled renderer are left out before culling, so neither adds to the
  // culled count.
  hidden->gameObject()->SetActive(false);
  MeshRenderer* off = Add("Off", {0, -1, 0}, &toon);
  off->SetEnabled(false);
  // This lies 20 units behind the camera. Together with the flat box it makes up the two culled
  // items.
  MeshRenderer* behind = Add("Behind", {0, 0, -30}, &toon);
  MeshRenderer* flat = Add("Flat", {0, 0, 3}, &toon);
  flat->transform()->SetLocalScale({1, 0, 1});  // hidden by a zero scale: no surface, no outline
  MeshRenderer* blocked = Add("Blocked", {2, 0, 0}, &toon);
  MaterialPropertyBlock block;
  // The block's value wins over the material's for this renderer alone. The first box uses the
  // same material and keeps its outline.
  block.SetFloat("_outlineAlpha", 0.0f);
  blocked->SetPropertyBlock(block);
  engine_->Frame(0.02f);
  const RenderStats& s = render().stats();
  // Toon, Plain, Thin and Blocked remain. Three of them share a batch although their materials or
  // blocks differ.
  EXPECT_EQ(s.opaqueItems, 4);
  EXPECT_EQ(s.outlineDraws, 1) << "only the toon box whose outline is neither thin nor transparent";
  EXPECT_EQ(s.culledItems, 2);
  EXPECT_EQ(s.meshBatches, 3) << "the three toon boxes in one draw, the plain one, the outline";
  EXPECT_EQ(s.drawCalls, 3 + 1) << "the batches, the sky";
  // Each box has 12 triangles and the outline hull repeats one box, giving 60. The sky is a draw
  // call but adds nothing to this count.
  EXPECT_EQ(s.triangles, 5 * 12) << "four boxes and one hull";
  EXPECT_FALSE(behind->isVisible());
  EXPECT_FALSE(flat->isVisible());
  EXPECT_TRUE(blocked->isVisible());
  EXPECT_FALSE(hidden->isVisible());
}

TEST_F(RenderSystemTest, DrawSourcesAndUiAreCounted) {
  struct Lines : DrawSource {
    void Submit(DrawList& list) override {
      list.AddLine({0, 0, 0}, {1, 0, 0}, Color::red());
      // The last argument differs from the first line's, yet both lines are expected in one batch.
      list.AddLine({0, 0, 0}, {0, 1, 0}, Color::green(), false);
    }
  } lines;
  DrawSource::Add(&lines);
  // The host was started without a UI, so this builder supplies all the UI there is. Its single
  // command covers three indices, which gives one triangle and one draw call.
  render().SetUiBuilder([](UiDrawList& list, int, int) {
    const Color c = Color::white();
    list.vertices = {{0, 0, 0, 0, c}, {1, 0, 0, 0, c}, {1, 1, 0, 0, c}};
    list.indices = {0, 1, 2};
    list.commands = {{nullptr, 0, 3}};
  });
  engine_->Frame(0.02f);
  // The source is registered by pointer and lives on this stack frame, so it must be removed
  // before the test returns. The statistics of the finished frame stay readable.
  DrawSource::Remove(&lines);
  EXPECT_EQ(render().stats().lines, 2);
  EXPECT_EQ(render().stats().uiTriangles, 1);
  EXPECT_EQ(render().stats().drawCalls, 1 + 1 + 1) << "the sky, one batch of lines, one UI command";
}

TEST_F(RenderSystemTest, CameraConversionsAgreeWithEachOther) {
  camera_->transform()->SetPosition({1, 2, -10});
  // With the camera moved and turned about two axes, the round trip also covers its position and
  // rotation.
  camera_->transform()->SetEulerAngles({20, 30, 0});
  // The z of a pixel is its distance from the camera, and the trip back must return it. The cases
  // cover the centre of a 1080 by 1920 screen, a corner, the right edge and an orthographic view.
  struct Case {
    bool ortho;
    Vector3 pixel;
  } cases[] = {{false, {540, 960, 5}}, {false, {0, 0, 12}}, {false, {1080, 300, 0.5f}}, {true, {200, 1700, 7}}};
  for (const Case& c : cases) {
    camera_->orthographic = c.ortho;
    const Vector3 world = camera_->ScreenToWorldPoint(c.pixel);
    const Vector3 back = camera_->WorldToScreenPoint(world);
    EXPECT_NEAR(back.x, c.pixel.x, 0.05f);
    EXPECT_NEAR(back.y, c.pixel.y, 0.05f);
    EXPECT_NEAR(back.z, c.pixel.z, 1e-3f);
    const Ray ray = camera_->ScreenPointToRay(c.pixel);
    // The world point lies on the ray through its pixel.
    const Vector3 toPoint = world - ray.origin;
    // Subtracting the part along the ray leaves the point's offset sideways from it. This works
    // because the direction has unit length.
    const Vector3 off = toPoint - ray.direction * Vector3::Dot(toPoint, ray.direction);
    EXPECT_LT(off.magnitude(), 1e-3f);
  }
  // The last case left the camera orthographic.
  camera_->orthographic = false;
  const Ray centre = camera_->ScreenPointToRay({540, 960, 0});
  EXPECT_LT((centre.direction - camera_->transform()->forward()).magnitude(), 1e-4f);
  EXPECT_EQ(Camera::main(), camera_);
}

TEST_F(RenderSystemTest, MainCameraIsTheActiveOneOfLowestDepth) {
  GameObject* other = GameObject::Create("Other");
  auto* second = other->AddComponent<Camera>();
  // Lower than the fixture camera's depth, so the newer camera becomes the main one until its
  // object is made inactive.
  second->depth = -1;
  EXPECT_EQ(Camera::main(), second);
  other->SetActive(false);
  EXPECT_EQ(Camera::main(), camera_);
}

TEST_F(RenderSystemTest, FarRoundMeshesDrawWithFewerSegments) {
  Material toon(Shader::Find(kToon));
  Mesh* sphere = Mesh::Sphere(0.5f, 32, 16);
  MeshRenderer* near = Add("Near", {0, 0, -7}, &toon);
  MeshRenderer* far = Add("Far", {0, 0, 200}, &toon);
  // Both renderers get the same mesh in place of the box, so a difference in the drawn mesh comes
  // from distance alone: 3 units against 210.
  for (MeshRenderer* r : {near, far}) r->GetComponent<MeshFilter>()->SetSharedMesh(sphere);
  engine_->Frame(0.02f);
  const Mesh* nearMesh = nullptr;
  const Mesh* farMesh = nullptr;
  // The draw list holds the mesh actually chosen for drawing, which can differ from the one in the
  // filter.
  for (const DrawItem& item : render().lastDrawList().items()) (item.renderer == near ? nearMesh : farMesh) = item.mesh;
  EXPECT_EQ(nearMesh, sphere);
  ASSERT_NE(farMesh, nullptr);
  EXPECT_LT(farMesh->triangles.size(), sphere->triangles.size() / 4);
  EXPECT_TRUE(far->isVisible());
}

// ---- meshes ----

TEST_F(MeshTest, PrimitivesWindFrontFacesConsistentlyAndHaveTheirSize) {
  // Expected bounds follow from the parameters below. The torus spans 2 × (0.5 + 0.15) = 1.3
  // across and 2 × 0.15 = 0.3 in height, and the capsule's height of 2 includes its round ends.
  struct Case {
    const char* kind;
    Vector3 size;
  } cases[] = {{"Box", {2, 1, 3}},      {"Sphere", {1, 1, 1}},         {"Capsule", {1, 2, 1}},
               {"Cylinder", {1, 2, 1}}, {"Torus", {1.3f, 0.3f, 1.3f}}, {"Cone", {1, 2, 1}},
               {"Quad", {1, 1, 0}}};
  Mesh::Params p;
  p.size = {2, 1, 3};
  p.radius = 0.5f;
  p.height = 2.0f;
  p.tubeRadius = 0.15f;
  for (const Case& c : cases) {
    // Quad comes last in the table, so replacing the size here cannot disturb the box.
    if (std::string(c.kind) == "Quad") p.size = {1, 1, 0};
    if (std::string(c.kind) == "Torus") p.radius = 0.5f;
    Mesh* m = Mesh::Primitive(c.kind, p);
    ASSERT_NE(m, nullptr) << c.kind;
    // The loop below looks up normals by vertex index and steps through triangles in threes, so it
    // needs both of these to hold.
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    ASSERT_EQ(m->triangles.size() % 3, 0u);
    // Every triangle winds clockwise seen from where its normals point.
    int wrong = 0, flat = 0;
    for (size_t i = 0; i < m->triangles.size(); i += 3) {
      const Vector3 a = m->vertices[m->triangles[i]], b = m->vertices[m->triangles[i + 1]],
                    cc = m->vertices[m->triangles[i + 2]];
      // The length of this cross product is twice the triangle's area, so the limit below treats
      // an area under about 5e-7 as flat.
      const Vector3 face = Vector3::Cross(b - a, cc - a);
      if (face.sqrMagnitude() < 1e-12f) {
        ++flat;  // covers no pixel: the builder should have dropped it
        continue;
      }
      // A triangle at right angles to its normal counts as wrong too, not just one that faces
      // away.
      if (Vector3::Dot(face, m->normals[m->triangles[i]]) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.kind;
    EXPECT_EQ(flat, 0) << c.kind;
    const Vector3 size = m->bounds().size();
    EXPECT_NEAR(size.x, c.size.x, 0.02f) << c.kind;
    EXPECT_NEAR(size.y, c.size.y, 0.02f) << c.kind;
    EXPECT_NEAR(size.z, c.size.z, 0.02f) << c.kind;
  }
  Mesh::Params box;
  box.size = {2, 1, 3};
  // This compares addresses: asking twice with equal parameters must return the same cached mesh.
  EXPECT_EQ(Mesh::Box({2, 1, 3}), Mesh::Primitive("Box", box)) << "equal parameters share one mesh";
  EXPECT_EQ(Mesh::Primitive("Teapot", p), nullptr);
}

TEST_F(MeshTest, RoundPrimitivesSeenSmallUseFewerSegmentsWithinAPixel) {
  Mesh::Params p;
  p.radius = 0.5f;
  p.height = 2.0f;
  p.tubeRadius = 0.15f;
  p.segments = 32;
  p.rings = 16;
  for (const char* kind : {"Sphere", "Capsule", "Cylinder", "Cone", "Torus"}) {
    const Mesh* full = Mesh::Primitive(kind, p);
    ASSERT_NE(full, nullptr);
    // A radius of 0.5 covers 2500 pixels here and would need over 100 segments to stay within a
    // pixel. With just 32 available, the full mesh is the best choice.
    EXPECT_EQ(full->ForScreenScale(5000.0f), full) << kind << ": large on screen keeps every segment";
    // A scale of zero asks for no reduction and returns the full mesh, not the coarsest one.
    EXPECT_EQ(full->ForScreenScale(0.0f), full) << kind;
    // Even at 200 the torus, the widest shape with an outer radius of 130 pixels, needs about 26
    // segments, so each of these scales must give a mesh with fewer than 32.
    for (float pixelsPerUnit : {200.0f, 40.0f, 2.0f}) {
      const Mesh* m = full->ForScreenScale(pixelsPerUnit);
      EXPECT_EQ(full->ForScreenScale(pixelsPerUnit), m) << kind << ": shared, not rebuilt";
      EXPECT_LT(m->triangles.size(), full->triangles.size()) << kind << " at " << pixelsPerUnit;
      EXPECT_EQ(m->resourceName(), kind);
      const Mesh::Params& q = m->primitiveParams();
      // At 2 pixels per unit the error limit alone would allow fewer, so a lower bound keeps the
      // shape round.
      EXPECT_GE(q.segments, 8);
      // The outline's chords stay within a pixel of the round shape.
      const float outer = (std::string(kind) == "Torus" ? p.radius + p.tubeRadius : p.radius) * pixelsPerUnit;
      // The gap between a circle and the middle of its chord is r × (1 − cos(π / n)). For the
      // sphere at 40 pixels per unit r is 20, so 8 segments miss by 1.52 pixels, while 12 miss by
      // 0.68 and pass.
      EXPECT_LE(outer * (1 - std::cos(Mathf::PI / static_cast<float>(q.segments))), 1.0f + 1e-4f) << kind;
      EXPECT_NEAR(m->bounds().size().y, full->bounds().size().y, 0.05f) << kind;
    }
  }
  // Shapes with flat sides, and meshes that are not shared primitives, are left alone.
  EXPECT_EQ(Mesh::Box()->ForScreenScale(1.0f), Mesh::Box());
  Mesh own;
  // Build fills a mesh that the caller owns and that is not in the shared set, so it has no
  // reduced versions and returns itself.
  Mesh::Build("Sphere", p, own);
  EXPECT_EQ(own.ForScreenScale(1.0f), &own);
}

TEST_F(MeshTest, EveryDetailLevelIsBuiltUpFrontAndNoneIsMadeLater) {
  Mesh::Params p;
  p.radius = 0.7f;
  p.height = 2.0f;
  p.tubeRadius = 0.2f;
  p.segments = 48;
  p.rings = 24;
  for (const char* kind : {"Sphere", "Capsule", "Cylinder", "Cone", "Torus"}) {
    const Mesh* full = Mesh::Primitive(kind, p);
    ASSERT_NE(full, nullptr);
    std::vector<const Mesh*> levels;
    // This collects the reduced meshes alone. The full mesh is left out of the list, so the sweep
    // below has to accept it separately.
    full->BuildDetailLevels(levels);
    EXPECT_GE(levels.size(), 5u) << kind << ": from 8 segments up to 48, in steps of 4";
    EXPECT_EQ(std::find(levels.begin(), levels.end(), full), levels.end()) << kind;
    // Whatever size it is seen at, the level handed out is one of those already made.
    for (float pixelsPerUnit = 0.01f; pixelsPerUnit < 1e5f; pixelsPerUnit *= 1.003f) {
      // The scale grows by 0.3 percent a step from 0.01 to 100000, over 5000 steps, so the sweep
      // passes finely through the points where the chosen level changes.
      const Mesh* m = full->ForScreenScale(pixelsPerUnit);
      // A level made on demand would have an address missing from the list. Stopping at the first
      // one keeps it to a single failure per kind.
      if (m != full && std::find(levels.begin(), levels.end(), m) == levels.end()) {
        ADD_FAILURE() << kind << ": a level made at " << pixelsPerUnit << " pixels per unit";
        break;
      }
    }
  }
  std::vector<const Mesh*> none;
  Mesh::Box()->BuildDetailLevels(none);
  EXPECT_TRUE(none.empty()) << "a box has one level";
}
}  // namespace
}  // namespace engine
