// The GL backend on a real (software) context: SDL's offscreen driver gives an EGL context with
// no display. The tests skip only when no context can be made at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenContext.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

constexpr int kSize = 64;

struct Pixel {
  int r, g, b, a;
};

class GLRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    if (!context_.Create(kSize, kSize, error)) GTEST_SKIP() << "no GL context: " << error;
    StartEngine();
  }
  void TearDown() override { StopEngine(); }

  // A fresh engine with its own renderer on the context, and a camera on a blue background.
  void StartEngine() {
    StopEngine();
    engine_ = std::make_unique<Engine>();
    render_ = std::make_unique<RenderSystem>();
    std::string error;
    ASSERT_TRUE(render_->UseGL(error)) << error;
    ASSERT_TRUE(render_->SetOffscreenTarget(kSize, kSize));
    render_->SetSceneScale(1.0f);  // every pixel drawn, whatever the rasteriser
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 0, -5});
    camera_ = cam->AddComponent<Camera>();
    camera_->clearFlags = CameraClearFlags::SolidColor;
    camera_->backgroundColor = Color(0, 0, 1, 1);
  }
  void StopEngine() {
    if (render_) render_->ReleaseGL();  // while the context is current
    render_.reset();
    engine_.reset();
  }

  MeshRenderer* AddBox(Vector3 pos, Vector3 size, const char* shader, Color color) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition(pos);
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box(size));
    auto* r = go->AddComponent<MeshRenderer>();
    r->material()->SetShader(Shader::Find(shader));
    r->material()->SetColor(color);
    return r;
  }

  Pixel At(int x, int yFromTop) {
    const size_t i = (static_cast<size_t>(yFromTop) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
  }

  void Draw() {
    render_->Render(kSize, kSize);
    ASSERT_TRUE(render_->ReadPixels(pixels_, width_, height_));
    ASSERT_EQ(width_, kSize);
    ASSERT_EQ(height_, kSize);
  }

  OffscreenContext context_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<RenderSystem> render_;
  Camera* camera_ = nullptr;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
};

TEST_F(GLRenderTest, ColouredBoxRendersOverTheBackgroundWithAnOutline) {
  MeshRenderer* box = AddBox({0, 0, 0}, {2, 2, 2}, "Shader Graphs/Toon-v4", Color::red());
  box->material()->SetFloat("_outlineThickness", 0.15f);
  box->material()->SetColor("_outlineColor", Color(0, 0, 0, 1));
  Draw();
  const Pixel centre = At(kSize / 2, kSize / 2), corner = At(1, 1);
  EXPECT_GT(centre.r, 100);
  EXPECT_LT(centre.g, 40);
  EXPECT_LT(centre.b, 40);
  EXPECT_EQ(corner.b, 255) << "background";
  EXPECT_EQ(corner.r, 0);
  // Walk right from the centre: red, then the dark hull, then the background.
  bool sawOutline = false;
  for (int x = kSize / 2; x < kSize; ++x) {
    Pixel p = At(x, kSize / 2);
    if (p.r < 30 && p.g < 30 && p.b < 30) sawOutline = true;
  }
  EXPECT_TRUE(sawOutline);
  EXPECT_EQ(render_->stats().outlineDraws, 1);

  // The renderer's property block wins over its material for the outline's colour.
  MaterialPropertyBlock block;
  block.SetColor("_outlineColor", Color::green());
  box->SetPropertyBlock(block);
  Draw();
  bool sawGreen = false;
  for (int x = kSize / 2; x < kSize; ++x) {
    Pixel p = At(x, kSize / 2);
    if (p.g > 200 && p.r < 40 && p.b < 40) sawGreen = true;
  }
  EXPECT_TRUE(sawGreen);
}

TEST_F(GLRenderTest, OneInstancedDrawGivesEachObjectItsOwnValues) {
  // Same mesh, same material: one draw, while each box's colour (its block) and scale are its own.
  Material shared(Shader::Find("Shader Graphs/Toon-v4"));
  shared.SetFloat("_outlineThickness", 0.0f);
  const Color colors[3] = {Color::red(), Color::green(), Color::white()};
  MaterialPropertyBlock blocks[3];
  for (int i = 0; i < 3; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition({(i - 1) * 1.8f, 0, 0});
    go->transform()->SetLocalScale({1.2f, i == 2 ? 3.0f : 1.2f, 1.2f});  // the white one tall
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
    auto* r = go->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(&shared);
    blocks[i].SetColor("_tint", colors[i]);
    r->SetPropertyBlock(blocks[i]);
  }
  Draw();
  EXPECT_EQ(render_->stats().meshBatches, 1);
  const Pixel red = At(12, kSize / 2), green = At(kSize / 2, kSize / 2), white = At(52, kSize / 2);
  EXPECT_GT(red.r, 100);
  EXPECT_LT(red.g, 40);
  EXPECT_GT(green.g, 100);
  EXPECT_LT(green.r, 40);
  EXPECT_GT(white.r, 100);
  EXPECT_GT(white.g, 100);
  EXPECT_GT(white.b, 100);
  EXPECT_EQ(At(12, 18).b, 255) << "above the short boxes: background";
  EXPECT_EQ(At(12, 18).r, 0);
  EXPECT_GT(At(52, 18).r, 100) << "the tall box reaches up there";
}

TEST_F(GLRenderTest, SeeThroughBoxesDrawTheirHullsAndSurfacesInOneDraw) {
  Material glass(Shader::Find("Shader Graphs/Toon-v4-Transparent"));
  glass.SetColor(Color::red());
  glass.SetFloat("_alpha", 0.5f);
  glass.SetFloat("_outlineThickness", 0.2f);
  glass.SetColor("_outlineColor", Color(0, 0, 0, 1));
  for (float x : {-1.5f, 1.5f}) {
    GameObject* go = GameObject::Create("Glass");
    go->transform()->SetPosition({x, 0, 0});
    go->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Box());
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(&glass);
  }
  Draw();
  EXPECT_EQ(render_->stats().meshBatches, 1);
  EXPECT_EQ(render_->stats().outlineDraws, 2);
  // The left box's centre: the hull's inside at half strength, then the front surface: a quarter of
  // the blue is left (an eighth if a back face were drawn as well, all of it without the hull).
  const Pixel centre = At(16, kSize / 2);
  EXPECT_GT(centre.r, 100);
  EXPECT_GT(centre.b, 45);
  EXPECT_LT(centre.b, 85);
  EXPECT_LT(centre.g, 40);
  // Walking left out of the box: the half-dark hull, then the background.
  bool sawHull = false;
  for (int x = 16; x >= 0; --x) {
    const Pixel p = At(x, kSize / 2);
    if (p.r < 40 && p.b > 60 && p.b < 230) sawHull = true;
  }
  EXPECT_TRUE(sawHull);
  EXPECT_EQ(At(0, 2).b, 255);
}

TEST_F(GLRenderTest, TransparentBoxBlendsOverTheOpaqueOne) {
  AddBox({0, 0, 1}, {4, 4, 0.5f}, "Unlit/Color", Color::red());
  MeshRenderer* glass = AddBox({0, 0, -1}, {4, 4, 0.5f}, "Unlit/Transparent", Color(0, 1, 0, 0.5f));
  (void)glass;
  Draw();
  const Pixel centre = At(kSize / 2, kSize / 2);
  EXPECT_GT(centre.r, 60) << "the red behind shows through";
  EXPECT_GT(centre.g, 60) << "the green glass is on top";
  EXPECT_LT(centre.b, 40);
}

TEST_F(GLRenderTest, SkyGradientFillsTheBackgroundFromTheAmbianceValues) {
  camera_->clearFlags = CameraClearFlags::Skybox;
  camera_->fieldOfView = 90;
  Shader::SetGlobalColor("_kavriAmbiance_horizonColor", Color(1, 0, 0, 1));
  Shader::SetGlobalColor("_kavriAmbiance_skyColor", Color(0, 0, 1, 1));
  Shader::SetGlobalFloat("_kavriAmbiance_horizonLength", 0.5f);
  Shader::SetGlobalFloat("_kavriAmbiance_horizonShift", 0.0f);
  Draw();
  const Pixel top = At(kSize / 2, 1), middle = At(kSize / 2, kSize / 2 + 2);
  EXPECT_GT(top.b, 200);
  EXPECT_LT(top.r, 60);
  EXPECT_GT(middle.r, 200) << "the horizon colour at eye level";
}

// The sky's mesh against the gradient worked out at each pixel's centre: a ramp a few pixels
// short, a long one, the camera pitched, rolled and upside down (the ramp falls as y rises).
TEST_F(GLRenderTest, SkyMeshMatchesTheGradientAtEveryPixel) {
  struct Case {
    const char* what;
    float pitch, roll, length, shift;
  };
  const Case cases[] = {
      {"a short ramp at eye level", 0, 0, 0.05f, 0.0f},
      {"a long ramp, shifted", 0, 0, 0.8f, -0.2f},
      {"looking up", -25, 0, 0.3f, 0.0f},
      {"rolled", 0, 30, 0.2f, 0.05f},
      {"upside down", 0, 180, 0.3f, 0.1f},
      {"ramp off the screen", 0, 0, 0.1f, 0.9f},
  };
  const Color horizon = Color(0.95f, 0.6f, 0.1f).linear(), sky = Color(0.05f, 0.1f, 0.45f).linear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    camera_->clearFlags = CameraClearFlags::Skybox;
    camera_->fieldOfView = 70;
    camera_->transform()->SetEulerAngles({c.pitch, 0, c.roll});
    Shader::SetGlobalColor("_kavriAmbiance_horizonColor", horizon);
    Shader::SetGlobalColor("_kavriAmbiance_skyColor", sky);
    Shader::SetGlobalFloat("_kavriAmbiance_horizonLength", c.length);
    Shader::SetGlobalFloat("_kavriAmbiance_horizonShift", c.shift);
    Draw();
    const Matrix4x4 inv = (camera_->ProjectionFor(1.0f) * camera_->worldToCameraMatrix()).inverse();
    auto unproject = [&](float x, float y, float z) {
      float v[4];
      for (int r = 0; r < 4; ++r) v[r] = inv.at(r, 0) * x + inv.at(r, 1) * y + inv.at(r, 2) * z + inv.at(r, 3);
      return Vector3(v[0], v[1], v[2]) / v[3];
    };
    int worst = 0, colours = 0, lastR = -1;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const float nx = (x + 0.5f) / kSize * 2 - 1, ny = 1 - (y + 0.5f) / kSize * 2;  // y counted from the top
        const Vector3 ray = (unproject(nx, ny, 1) - unproject(nx, ny, -1)).normalized();
        const float t = std::clamp((ray.y - c.shift) / c.length, 0.0f, 1.0f);
        const Color want = Color::LerpUnclamped(horizon, sky, t).gamma();
        const Pixel got = At(x, y);
        worst = std::max({worst, std::abs(got.r - int(std::lround(want.r * 255))),
                          std::abs(got.g - int(std::lround(want.g * 255))),
                          std::abs(got.b - int(std::lround(want.b * 255)))});
        if (got.r != lastR) ++colours;
        lastR = got.r;
      }
    EXPECT_LE(worst, 4) << "levels off the per-pixel gradient";
    if (c.shift < 0.5f) EXPECT_GT(colours, 2) << "the ramp is on the screen";
  }
}

// Half-size scene: the picture keeps its size, the scene's pixels come in 2×2 blocks, and the UI
// (a plain rectangle, then a textured one) is drawn over it at full size, edges on odd pixels.
TEST_F(GLRenderTest, HalfSizeSceneIsStretchedUnderFullSizeUi) {
  render_->SetSceneScale(0.5f);
  EXPECT_EQ(render_->sceneScale(), 0.5f);
  camera_->clearFlags = CameraClearFlags::Skybox;
  camera_->fieldOfView = 90;
  Shader::SetGlobalColor("_kavriAmbiance_horizonColor", Color(1, 0, 0, 1));
  Shader::SetGlobalColor("_kavriAmbiance_skyColor", Color(0, 0, 1, 1));
  Shader::SetGlobalFloat("_kavriAmbiance_horizonLength", 1.0f);
  Shader::SetGlobalFloat("_kavriAmbiance_horizonShift", 0.0f);
  AddBox({0.7f, 0.3f, 0}, {1.3f, 1.1f, 1}, "Unlit/Color", Color::green());
  UiTexture yellow;
  yellow.width = yellow.height = 1;
  yellow.pixels = {255, 255, 0, 255};
  render_->SetUiBuilder([&](UiDrawList& list, int, int h) {
    const Color white = Color::white();
    const float x0 = 0, x1 = 7, x2 = 13;  // a white strip 7 px wide, a yellow one 6 px wide
    list.vertices = {{x0, 0, 0, 0, white},        {x1, 0, 1, 0, white},       {x1, float(h), 1, 1, white},
                     {x0, float(h), 0, 1, white}, {x1, 0, 0, 0, white},       {x2, 0, 1, 0, white},
                     {x2, float(h), 1, 1, white}, {x1, float(h), 0, 1, white}};
    list.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
    list.commands = {{nullptr, 0, 6}, {&yellow, 6, 6}};
  });
  Draw();
  const Pixel white = At(6, 20), yellowPixel = At(7, 20), yellowEnd = At(12, 20), scene = At(13, 20);
  EXPECT_TRUE(white.r == 255 && white.g == 255 && white.b == 255);
  EXPECT_TRUE(yellowPixel.r == 255 && yellowPixel.g == 255 && yellowPixel.b == 0);
  EXPECT_TRUE(yellowEnd.r == 255 && yellowEnd.g == 255 && yellowEnd.b == 0);
  EXPECT_FALSE(scene.r == 255 && scene.g == 255) << "the scene again past the UI";
  int greens = 0, split = 0;
  for (int y = 0; y < kSize; y += 2)
    for (int x = 14; x < kSize; x += 2) {
      const Pixel a = At(x, y);
      greens += a.g > 200 && a.r < 40;
      for (const Pixel& b : {At(x + 1, y), At(x, y + 1), At(x + 1, y + 1)})
        split += a.r != b.r || a.g != b.g || a.b != b.b;
    }
  EXPECT_GT(greens, 10) << "the box is drawn";
  EXPECT_EQ(split, 0) << "each scene pixel covers a 2x2 block";
}

// With the scene drawn smaller, a plain full-screen panel at the bottom of the UI is drawn into the
// scene's target before the stretch: the picture must be the one drawn with it over the stretched
// scene (the same panel reaching a pixel past the screen is not taken into the scene's target).
TEST_F(GLRenderTest, FullScreenPanelUnderTheUiGivesTheSamePictureDrawnWithTheSmallerScene) {
  render_->SetSceneScale(0.5f);
  AddBox({0.4f, 0.2f, 0}, {1.3f, 1.1f, 1}, "Shader Graphs/Toon-v4", Color(0.9f, 0.4f, 0.2f));
  std::vector<uint8_t> pictures[2];
  for (int past = 0; past < 2; ++past) {
    render_->SetUiBuilder([past](UiDrawList& list, int w, int h) {
      const Color dim(0.05f, 0.1f, 0.2f, 0.6f), white = Color::white();
      const float right = static_cast<float>(w + past), top = static_cast<float>(h);
      list.vertices = {{0, 0, 0, 0, dim},   {right, 0, 1, 0, dim}, {right, top, 1, 1, dim}, {0, top, 0, 1, dim},
                       {5, 5, 0, 0, white}, {20, 5, 1, 0, white},  {20, 9, 1, 1, white},    {5, 9, 0, 1, white}};
      list.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
      list.commands = {{nullptr, 0, 6}, {nullptr, 6, 6}};
    });
    Draw();
    pictures[past] = pixels_;
  }
  EXPECT_EQ(pictures[0], pictures[1]);
  EXPECT_LT(At(kSize - 2, 2).b, 200) << "the sky behind is dimmed";
}

// An opaque fade over the whole screen starts the frame from itself (the scene and the UI under it
// are not drawn): what is drawn over it still shows, and a fade short of opaque still lets the
// scene through, at either scene size.
TEST_F(GLRenderTest, OpaqueFadeHidesEverythingUnderItAndNothingOverIt) {
  AddBox({0, 0, 0}, {10, 10, 1}, "Unlit/Color", Color::red());
  struct Case {
    float sceneScale, fadeAlpha;
    bool sceneShows;
  };
  for (const Case c : {Case{1.0f, 1.0f, false}, Case{0.5f, 1.0f, false}, Case{1.0f, 0.5f, true}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.sceneScale << " fade " << c.fadeAlpha);
    render_->SetSceneScale(c.sceneScale);
    render_->SetUiBuilder([&c](UiDrawList& list, int w, int h) {
      const Color green = Color(0, 1, 0, 1), fade(0, 0, 0, c.fadeAlpha), white = Color::white();
      const float fw = static_cast<float>(w), fh = static_cast<float>(h);
      list.vertices = {{0, 0, 0, 0, green},         {fw, 0, 1, 0, green}, {fw, fh * 0.5f, 1, 1, green},
                       {0, fh * 0.5f, 0, 1, green}, {0, 0, 0, 0, fade},   {fw, 0, 1, 0, fade},
                       {fw, fh, 1, 1, fade},        {0, fh, 0, 1, fade},  {5, 5, 0, 0, white},
                       {20, 5, 1, 0, white},        {20, 9, 1, 1, white}, {5, 9, 0, 1, white}};
      list.indices = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
      list.commands = {{nullptr, 0, 6}, {nullptr, 6, 6}, {nullptr, 12, 6}};
    });
    Draw();
    const Pixel top = At(kSize / 2, 4), bottom = At(kSize / 2, kSize - 4), over = At(10, kSize - 7);
    if (c.sceneShows) {
      EXPECT_GT(top.r, 100) << "the red scene through the fade";
      EXPECT_GT(bottom.g, 100) << "the green panel through the fade";
    } else {
      for (const Pixel p : {top, bottom}) {
        EXPECT_EQ(p.r, 0);
        EXPECT_EQ(p.g, 0);
        EXPECT_EQ(p.b, 0);
      }
    }
    EXPECT_EQ(over.r, 255) << "what is drawn over the fade";
    EXPECT_EQ(over.g, 255);
  }
}

TEST_F(GLRenderTest, UiTrianglesAreDrawnOverTheSceneInScreenPixels) {
  AddBox({0, 0, 0}, {10, 10, 1}, "Unlit/Color", Color::red());
  render_->SetUiBuilder([](UiDrawList& list, int w, int h) {
    // A white rectangle over the left half of the screen.
    const Color white = Color::white();
    list.vertices = {
        {0, 0, 0, 0, white}, {w * 0.5f, 0, 1, 0, white}, {w * 0.5f, float(h), 1, 1, white}, {0, float(h), 0, 1, white}};
    list.indices = {0, 1, 2, 0, 2, 3};
    list.commands = {{nullptr, 0, 6}};
  });
  Draw();
  const Pixel left = At(8, kSize / 2), right = At(kSize - 8, kSize / 2);
  EXPECT_EQ(left.r, 255);
  EXPECT_EQ(left.g, 255);
  EXPECT_GT(right.r, 200);
  EXPECT_LT(right.g, 40);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Both fogs, at full strength, turn a box far inside them into the fog colour; with the fog's
// alpha at 0 it stays as it is.
TEST_F(GLRenderTest, LinearAndVerticalFogTakeOverWithDistanceAndDepth) {
  AddBox({0, 0, 0}, {3, 3, 1}, "Unlit/Color", Color::red());
  struct Case {
    const char* what;
    float fogAlpha, linearStart, verticalStart;
    bool fogged;
  } cases[] = {
      {"no fog", 0.0f, 0.0f, -100.0f, false},
      {"linear fog", 1.0f, 0.0f, -100.0f, true},
      {"vertical fog", 1.0f, 1000.0f, 100.0f, true},
  };
  for (const Case& c : cases) {
    Shader::SetGlobalColor("_kavriAmbiance_fogColor", Color(0, 1, 0, c.fogAlpha));
    Shader::SetGlobalFloat("_kavriAmbiance_linearFogStart", c.linearStart);
    Shader::SetGlobalFloat("_kavriAmbiance_linearFogDepth", 1.0f);
    Shader::SetGlobalFloat("_kavriAmbiance_linearFogBlend", 1.0f);
    Shader::SetGlobalFloat("_kavriAmbiance_verticalFogStartHeight", c.verticalStart);
    Shader::SetGlobalFloat("_kavriAmbiance_verticalFogDepth", 1.0f);
    Shader::SetGlobalFloat("_kavriAmbiance_verticalFogBlend", 1.0f);
    Draw();
    const Pixel p = At(kSize / 2, kSize / 2);
    EXPECT_EQ(p.g > 200 && p.r < 40, c.fogged) << c.what << ": " << p.r << " " << p.g << " " << p.b;
    EXPECT_EQ(p.r > 200 && p.g < 40, !c.fogged) << c.what;
  }
}

// Part way into the linear fog the colour is mixed by the fog's curve: the fraction of the fog's
// depth covered, raised to the blend (an exponent of one takes the shader's shorter path).
TEST_F(GLRenderTest, LinearFogMixesByItsCurveWhateverTheBlend) {
  AddBox({0, 0, 0}, {3, 3, 1}, "Unlit/Color", Color::red());
  Shader::SetGlobalColor("_kavriAmbiance_fogColor", Color(0, 1, 0, 1));
  Shader::SetGlobalFloat("_kavriAmbiance_linearFogStart", 0.0f);
  Shader::SetGlobalFloat("_kavriAmbiance_linearFogDepth", 9.0f);  // the front face is 4.5 away: half way
  Shader::SetGlobalFloat("_kavriAmbiance_verticalFogStartHeight", -100.0f);
  auto gamma = [](float c) { return static_cast<int>(std::lround(255.0f * Color::ToGamma(c))); };
  for (const float blend : {1.0f, 2.0f, 0.5f}) {
    Shader::SetGlobalFloat("_kavriAmbiance_linearFogBlend", blend);
    Draw();
    const float fog = std::pow(0.5f, blend);
    const Pixel p = At(kSize / 2, kSize / 2);
    EXPECT_NEAR(p.r, gamma(1.0f - fog), 2) << "blend " << blend;
    EXPECT_NEAR(p.g, gamma(fog), 2) << "blend " << blend;
  }
}

// A textured surface shows its texture times its colour; an untextured one its colour alone.
TEST_F(GLRenderTest, TexturedAndPlainSurfacesDrawTogether) {
  Texture2D texture(2, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) texture.SetPixel(x, y, Color(0, 1, 1, 1));
  texture.Apply();
  AddBox({-1, 0, 0}, {1.5f, 3, 1}, "Unlit/Color", Color(1, 1, 0, 1))->material()->SetMainTexture(&texture);
  AddBox({1, 0, 0}, {1.5f, 3, 1}, "Unlit/Color", Color(1, 1, 0, 1));
  Draw();
  const Pixel textured = At(kSize / 2 - 12, kSize / 2), plain = At(kSize / 2 + 12, kSize / 2);
  EXPECT_TRUE(textured.r < 30 && textured.g > 225 && textured.b < 30)
      << textured.r << " " << textured.g << " " << textured.b;
  EXPECT_TRUE(plain.r > 225 && plain.g > 225 && plain.b < 30) << plain.r << " " << plain.g << " " << plain.b;
}

// A face towards the light, its colour from each mode's sums done here in floats: the instance's
// values (mask, exposure, pulse, light, shadow tint) each belong at one place in the order.
TEST_F(GLRenderTest, SurfaceColourIsTheSumOfItsValuesInOrder) {
  struct Case {
    const char* shader;
    Color tint, mask;
    float exposure, pulse;
    Color pulseColor, shadow;
  };
  const Color none(0, 0, 0, 0), grey(0.5f, 0.5f, 0.5f, 1);
  const Case cases[] = {
      {"Shader Graphs/Toon-v4", Color(0.8f, 0.3f, 0.2f), none, 1, 0, grey, none},
      {"Shader Graphs/Toon-v4", Color(0.8f, 0.3f, 0.2f), Color(0.1f, 0.9f, 0.4f, 0.5f), 1, 0, grey, none},
      {"Shader Graphs/Toon-v4", Color(0.4f, 0.5f, 0.6f), none, 1.6f, 0.6f, Color(1, 1, 0.2f, 1), none},
      {"Shader Graphs/Toon-v4", Color(0.9f, 0.6f, 0.1f), Color(0.2f, 0.2f, 0.9f, 0.3f), 0.7f, 1, Color(0, 1, 1, 0.5f),
       none},
      {"Standard", Color(0.7f, 0.7f, 0.3f), none, 1, 0, grey, Color(0.2f, 0.3f, 0.8f, 0.6f)},
      {"Unlit/Color", Color(0.3f, 0.6f, 0.9f), none, 1, 0, grey, none},
  };
  // Without a light the renderer lights from this direction, in white.
  const float ndl = Vector3::Dot(Vector3(0, 0, -1), Vector3(0.35f, 0.8f, -0.5f).normalized());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shader) + " exposure " + std::to_string(c.exposure) + " pulse " +
                 std::to_string(c.pulse));
    StartEngine();  // one engine at a time
    Shader::SetGlobalColor("_kavriAmbiance_shadowColor", c.shadow);
    MeshRenderer* box = AddBox({0, 0, 0}, {2, 2, 2}, c.shader, c.tint);
    Material* m = box->material();
    m->SetFloat("_outlineThickness", 0.0f);
    m->SetColor("_alphaOverride", c.mask);
    m->SetFloat("_exposure", c.exposure);
    m->SetFloat("_pulse", c.pulse);
    m->SetColor("_pulseColor", c.pulseColor);
    Draw();
    const Pixel got = At(kSize / 2, kSize / 2);
    const Color tint = c.tint.linear(), mask = c.mask.linear(), pulse = c.pulseColor.linear();
    const float want[3] = {tint.r, tint.g, tint.b}, maskRgb[3] = {mask.r, mask.g, mask.b},
                pulseRgb[3] = {pulse.r, pulse.g, pulse.b}, shadowRgb[3] = {c.shadow.r, c.shadow.g, c.shadow.b};
    const int gotRgb[3] = {got.r, got.g, got.b};
    const std::string name = c.shader;
    for (int ch = 0; ch < 3; ++ch) {
      float v = want[ch];
      if (name == "Shader Graphs/Toon-v4") {
        const float k = std::clamp(c.pulse, 0.0f, 1.0f) * c.pulseColor.a * 0.75f;
        v = (v * (1 - c.mask.a) + maskRgb[ch] * c.mask.a) * c.exposure;  // the band: fully lit
        v = v * (1 - k) + pulseRgb[ch] * k;
      } else if (name == "Standard") {
        const float shadowTint = 0.45f + (shadowRgb[ch] - 0.45f) * c.shadow.a;
        v *= shadowTint + (1 - shadowTint) * ndl;
      }
      const int expected = static_cast<int>(std::lround(std::clamp(Color::ToGamma(v), 0.0f, 1.0f) * 255));
      EXPECT_NEAR(gotRgb[ch], expected, 1) << "channel " << ch;
    }
  }
}

TEST_F(GLRenderTest, TheWarmUpMakesWhatHiddenThingsDrawWithAndLeavesNothingOnScreen) {
  // What shows from the start: a red box. What shows only later: a see-through box on a hidden
  // object, a textured one on a disabled renderer, and smoke not yet puffed (each a program of
  // its own).
  AddBox({-1, 0, 0}, {1, 1, 1}, "Shader Graphs/Toon-v4", Color::red())->material()->SetFloat("_outlineThickness", 0);
  MeshRenderer* ghost = AddBox({1, 0, 0}, {1, 1, 1}, "Shader Graphs/Toon-v4-Transparent", Color(0, 1, 0, 0.5f));
  ghost->gameObject()->SetActive(false);
  Texture2D checks(2, 2);
  for (int i = 0; i < 4; ++i) checks.SetPixel(i % 2, i / 2, i % 3 ? Color::white() : Color::black());
  checks.Apply();
  MeshRenderer* textured = AddBox({0, 1.5f, 0}, {1, 1, 1}, "Standard", Color::white());
  textured->material()->SetTexture("_BaseMap", &checks);
  textured->SetEnabled(false);
  GameObject* smokeObject = GameObject::Create("Smoke");
  auto* smoke = smokeObject->AddComponent<ParticleSystem>();
  smoke->look = ParticleLook::Puff;
  smoke->maxParticles = 50;
  smoke->shader = "Unlit/Transparent";

  // The same first frame with and without the warm-up: nothing of it is left to be seen.
  Draw();
  const std::vector<uint8_t> plain = pixels_;
  const int beforeWarmUp = render_->programsCompiled();
  render_->RequestWarmUp();
  Draw();
  EXPECT_EQ(render_->warmUps(), 1);
  EXPECT_EQ(pixels_, plain) << "the warm-up's draws were left on screen";
  const int afterWarmUp = render_->programsCompiled();
  EXPECT_GT(afterWarmUp, beforeWarmUp) << "the hidden things' programs were made";

  // Shown in play, they are drawn with what the warm-up made.
  ghost->gameObject()->SetActive(true);
  textured->SetEnabled(true);
  smoke->Emit(20);
  Draw();
  EXPECT_EQ(render_->programsCompiled(), afterWarmUp) << "a program was compiled in play";
  EXPECT_GT(At(kSize / 2 + 14, kSize / 2).g, 100) << "the see-through box shows";
  EXPECT_EQ(render_->warmUps(), 1) << "one warm-up per request";
}

}  // namespace
}  // namespace engine
