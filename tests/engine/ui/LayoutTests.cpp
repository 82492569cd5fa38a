// Layout (anchors, pivot, position, size, canvas scaling) and what images and labels put in the
// draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiFont.h"
#include "tests/support/TempDir.h"

namespace engine {
namespace {

void ExpectRect(const UiRect& r, float xMin, float yMin, float xMax, float yMax, const std::string& what) {
  EXPECT_NEAR(r.xMin, xMin, 0.01f) << what;
  EXPECT_NEAR(r.yMin, yMin, 0.01f) << what;
  EXPECT_NEAR(r.xMax, xMax, 0.01f) << what;
  EXPECT_NEAR(r.yMax, yMax, 0.01f) << what;
}

// Area covered by the list's triangles (screen px²).
float Area(const UiDrawList& list) {
  float a = 0;
  for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const UiVertex& p = list.vertices[list.indices[i]];
    const UiVertex& q = list.vertices[list.indices[i + 1]];
    const UiVertex& r = list.vertices[list.indices[i + 2]];
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUIComponents();
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
  RectTransform* Rect(Transform* parent, Vector2 amin, Vector2 amax, Vector2 pivot, Vector2 pos, Vector2 size) {
    auto* rt = GameObject::Create("Element", parent)->AddComponent<RectTransform>();
    rt->anchorMin = amin;
    rt->anchorMax = amax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  UiDrawList Draw() {
    UiDrawList list;
    ui_.BuildDrawList(list, Screen::width(), Screen::height());
    return list;
  }

  Engine engine_;  // on a 1080×1920 screen
  UISystem ui_;
  Canvas* canvas = nullptr;
};

TEST_F(LayoutTest, ScreenRectanglesFollowAnchorsPivotAndTheCanvasScale) {
  struct Case {
    const char* what;
    int w, h;
    Vector2 amin, amax, pivot, pos, size;
    UiRect expected;
  } cases[] = {
      {"centred", 1080, 1920, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {490, 910, 590, 1010}},
      {"stretched with a margin", 1080, 1920, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -20}, {10, 10, 1070, 1910}},
      {"top edge, pivot on top",
       1080,
       1920,
       {0.5f, 1},
       {0.5f, 1},
       {0.5f, 1},
       {0, -90},
       {560, 150},
       {260, 1680, 820, 1830}},
      {"bottom-left corner", 1080, 1920, {0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 50}, {20, 30, 120, 80}},
      // Half the reference on both axes: everything at half size.
      {"half-size screen", 540, 960, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -90}, {560, 150}, {130, 840, 410, 915}},
      // Landscape 1920×1080: the width ratio doubles what the height ratio halves; the log blend is 1.
      {"landscape", 1920, 1080, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {910, 490, 1010, 590}},
  };
  for (const Case& c : cases) {
    Screen::SetSize(c.w, c.h);
    RectTransform* rt = Rect(canvas->transform(), c.amin, c.amax, c.pivot, c.pos, c.size);
    const UiRect& e = c.expected;
    ExpectRect(rt->GetScreenRect(), e.xMin, e.yMin, e.xMax, e.yMax, c.what);
  }
}

// A notch at the top and a bar at the bottom: what is pinned to an edge moves inside them, what
// stretches over the screen still covers all of it.
TEST_F(LayoutTest, EdgePinnedElementsKeepInsideTheSafeInsetsAndStretchedOnesCoverTheScreen) {
  Screen::SetSafeInsets(30, 120, 40, 60);
  Transform* root = canvas->transform();
  RectTransform* top = Rect(root, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -10}, {200, 50});
  RectTransform* corner = Rect(root, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100});
  RectTransform* fill = Rect(root, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform* band = Rect(root, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80});  // across the top
  ExpectRect(top->GetScreenRect(), 435, 1920 - 120 - 10 - 50, 635, 1920 - 120 - 10,
             "pinned to the top, centred between the side insets");
  ExpectRect(corner->GetScreenRect(), 30, 60, 130, 160, "pinned to the lower-left corner");
  ExpectRect(fill->GetScreenRect(), 0, 0, 1080, 1920, "stretched over the screen");
  ExpectRect(band->GetScreenRect(), 0, 1920 - 120 - 80, 1080, 1920 - 120, "stretched across, pinned at the top");
  // Under a panel that covers the screen the same holds; under a pinned element, no second inset.
  RectTransform* badge = Rect(fill->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 40});
  RectTransform* label = Rect(top->transform(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 20});
  ExpectRect(badge->GetScreenRect(), 485, 1920 - 120 - 40, 585, 1920 - 120, "pinned inside a full-screen panel");
  ExpectRect(label->GetScreenRect(), 485, 1920 - 130 - 20, 585, 1920 - 130, "pinned inside a pinned element");
  // What is drawn is laid out the same way.
  badge->gameObject()->AddComponent<Image>();
  const UiDrawList list = Draw();
  float yMax = 0;
  for (const UiVertex& v : list.vertices) yMax = std::max(yMax, v.y);
  EXPECT_NEAR(yMax, 1920 - 120, 0.5f) << "the drawn badge keeps under the notch too";
  Screen::SetSafeInsets(0, 0, 0, 0);
}

TEST_F(LayoutTest, ChildrenArePlacedInTheirParentsRectangleAndScaledAboutThePivot) {
  RectTransform* parent = Rect(canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 400});
  RectTransform* child = Rect(parent->transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 50});
  ExpectRect(child->GetScreenRect(), 400, 550, 500, 600, "top-right of the parent");
  child->transform()->SetLocalScale({2, 2, 1});
  ExpectRect(child->GetScreenRect(), 300, 500, 500, 600, "doubled about its top-right pivot");
  // The local position a tween moves is the pivot relative to the parent's pivot.
  EXPECT_NEAR(child->localPosition().x, 400, 0.01f);
  child->SetLocalPosition({250, 400, 0});
  EXPECT_NEAR(child->anchoredPosition.x, -150, 0.01f);
  EXPECT_NEAR(child->GetScreenRect().xMax, 350, 0.01f);
}

TEST_F(LayoutTest, FilledImagesCoverTheirShareOfTheRectangle) {
  RectTransform* rt = Rect(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  auto* image = rt->gameObject()->AddComponent<Image>();
  image->type = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    float amount;
  } cases[] = {
      {FillMethod::Horizontal, 0, 0.25f}, {FillMethod::Horizontal, 1, 0.6f}, {FillMethod::Vertical, 0, 0.5f},
      {FillMethod::Vertical, 1, 1.0f},    {FillMethod::Radial360, 0, 0.5f},  {FillMethod::Radial360, 2, 0.125f},
      {FillMethod::Radial360, 1, 0.9f},   {FillMethod::Radial360, 3, 0.0f},
  };
  for (const Case& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillAmount = c.amount;
    const float area = Area(Draw());
    // Radial fills sweep angles, not area: only the halves and the whole are exact on a rectangle.
    if (c.method != FillMethod::Radial360 || c.amount == 0.5f || c.amount == 0.0f)
      EXPECT_NEAR(area, 20000.0f * c.amount, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
    else
      EXPECT_GT(area, 0.0f);
  }
  // Radial from the top, an eighth of the turn: the triangle from the centre to the top edge's corner.
  image->fillOrigin = 2;
  image->fillAmount = 0.125f;
  EXPECT_NEAR(Area(Draw()), 0.5f * 50.0f * 50.0f, 1.0f);
}

TEST_F(LayoutTest, GroupsFadeWhatTheyHoldAndLabelsDrawInsideTheirRectangle) {
  GameObject* panel = GameObject::Create("Panel", canvas->transform());
  auto* group = panel->AddComponent<CanvasGroup>();
  RectTransform* rt = Rect(panel->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 150});
  auto* text = rt->gameObject()->AddComponent<Text>();
  text->text = "LEVEL 7";
  text->fontSize = 84;
  std::string error;
  ASSERT_TRUE(text->Validate(error)) << error;  // DejaVu Sans is there

  group->alpha = 0.5f;
  UiDrawList list = Draw();
  ASSERT_EQ(list.vertices.size(), 6u * 4u);  // six glyphs with ink, a quad each
  ASSERT_EQ(list.commands.size(), 1u);
  ASSERT_NE(list.commands[0].texture, nullptr);
  const UiRect r = rt->GetScreenRect();
  float left = 1e9f, right = -1e9f;
  for (const UiVertex& v : list.vertices) {
    EXPECT_NEAR(v.color.a, 0.5f, 1e-6f);
    EXPECT_GE(v.x, r.xMin);
    EXPECT_LE(v.x, r.xMax);
    EXPECT_GE(v.y, r.yMin);
    EXPECT_LE(v.y, r.yMax);
    left = std::fmin(left, v.x);
    right = std::fmax(right, v.x);
  }
  EXPECT_NEAR((left + right) * 0.5f, r.center().x, 4.0f);  // centred
  // Nested groups multiply; one that ignores its parents starts afresh.
  auto* inner = rt->gameObject()->AddComponent<CanvasGroup>();
  inner->alpha = 0.5f;
  EXPECT_NEAR(Draw().vertices[0].color.a, 0.25f, 1e-6f);
  inner->ignoreParentGroups = true;
  EXPECT_NEAR(Draw().vertices[0].color.a, 0.5f, 1e-6f);
  inner->ignoreParentGroups = false;
  group->alpha = 0.0f;
  EXPECT_TRUE(Draw().vertices.empty());
}

// Labels keep their screen quads: moved, recoloured or rewritten they are drawn anew, and the
// scene's warm-up bakes the glyph atlas of every label, hidden or still empty, before play.
TEST_F(LayoutTest, LabelsRedrawWhatChangedAndTheWarmUpBakesEveryLabelsAtlas) {
  RectTransform* rt = Rect(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {560, 150});
  auto* label = rt->gameObject()->AddComponent<Text>();
  label->text = "AB";
  label->fontSize = 84;
  const UiDrawList first = Draw();
  ASSERT_EQ(first.vertices.size(), 8u);
  rt->anchoredPosition = {10, -4};
  label->color = Color(1, 0, 0, 1);
  const UiDrawList moved = Draw();
  ASSERT_EQ(moved.vertices.size(), 8u);
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_NEAR(moved.vertices[i].x, first.vertices[i].x + 10, 1e-3f);
    EXPECT_NEAR(moved.vertices[i].y, first.vertices[i].y - 4, 1e-3f);
    EXPECT_EQ(moved.vertices[i].color, Color(1, 0, 0, 1));
  }
  label->text = "ABC";
  EXPECT_EQ(Draw().vertices.size(), 12u);

  // A panel not shown yet, and a label play fills in later, each at a size of its own.
  GameObject* panel = GameObject::Create("Panel", canvas->transform());
  auto* later =
      Rect(panel->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<Text>();
  later->text = "LATER";
  later->fontSize = 37;
  panel->SetActive(false);
  auto* empty =
      Rect(canvas->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject()->AddComponent<Text>();
  empty->fontSize = 41;
  UiDrawList warm;
  ui_.BuildWarmUpList(warm, Screen::width(), Screen::height());
  UiFont* font = UiFont::Get("");
  ASSERT_NE(font, nullptr);
  for (int size : {84, 37, 41}) {
    const UiTexture* atlas = &font->AtlasFor(size)->texture;
    EXPECT_EQ(std::count_if(warm.commands.begin(), warm.commands.end(),
                            [&](const UiDrawCommand& c) { return c.texture == atlas; }),
              1)
        << size << " px: its atlas is in the warm-up's list";
  }
  for (const UiVertex& v : warm.vertices) EXPECT_EQ(v.color.a, 0.0f) << "the warm-up's draws show nothing";
  const UiDrawList shown = Draw();
  for (const UiDrawCommand& c : shown.commands)
    EXPECT_NE(c.texture, &font->AtlasFor(37)->texture) << "the hidden panel is not drawn";
}

TEST_F(LayoutTest, SpritesAreShapesOrPngFilesFromTheContentFolder) {
  namespace fs = std::filesystem;
  const ::tests::TempDir temp("pathfall-ui-sprites");
  const fs::path dir = temp.path();
  fs::create_directories(dir / "textures");
  const unsigned char texels[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
  ASSERT_NE(stbi_write_png((dir / "textures" / "quad.png").c_str(), 2, 2, 4, texels, 8), 0);
  engine_.sceneManager().SetBuildList({}, dir.string());

  RectTransform* rt = Rect(canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
  auto* image = rt->gameObject()->AddComponent<Image>();
  struct Case {
    const char* sprite;
    bool valid;
    int width;  // texels of the drawn texture; 0: plain colour
  } cases[] = {
      {"", true, 0},         {"rounded", true, 128},         {"circle", true, 128},
      {"hand", true, 128},   {"textures/quad.png", true, 2}, {"textures/missing.png", false, 0},
      {"hexagon", false, 0},
  };
  for (const Case& c : cases) {
    image->sprite = c.sprite;
    std::string error;
    EXPECT_EQ(image->Validate(error), c.valid) << c.sprite << ": " << error;
    if (!c.valid) {
      EXPECT_NE(error.find(c.sprite), std::string::npos) << error;  // the message names the sprite
      continue;
    }
    UiDrawList list = Draw();
    ASSERT_EQ(list.commands.size(), 1u) << c.sprite;
    const UiTexture* tex = list.commands[0].texture;
    EXPECT_EQ(tex ? tex->width : 0, c.width) << c.sprite;
  }
  // The PNG's texels arrive as they are in the file, top row first.
  image->sprite = "textures/quad.png";
  const UiTexture* tex = Draw().commands[0].texture;
  EXPECT_EQ(std::vector<uint8_t>(tex->pixels.begin(), tex->pixels.end()), std::vector<uint8_t>(texels, texels + 16));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
