/*
 * Exercises the Spline component on a real Engine. Points go in through SetPoint in world or
 * object space, a rebuild turns them into a curve, and Evaluate reads that curve at a fraction of
 * its run. Setting a point or changing the type or transform does not alter what Evaluate returns
 * until the next rebuild. That rebuild comes from a direct Rebuild call, from the late update of a
 * frame or, for a loaded spline, from its creation.
 */
#include "engine/spline/Spline.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/EngineComponents.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneLoader.h"

namespace engine {
namespace {

SplinePoint At(Vector3 p) {
  SplinePoint s;
  s.position = p;
  return s;
}

class SplineTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterEngineComponents(); }
  // The space is set before the caller adds points, because SetPoint converts positions into that
  // space as it stores them.
  Spline* Make(Space space, Vector3 at = {}) {
    GameObject* go = GameObject::Create("Spline");
    go->transform()->SetPosition(at);
    auto* s = go->AddComponent<Spline>();
    s->space = space;
    return s;
  }
  // Uses EXPECT rather than ASSERT, so a bad x does not hide y and z. A failure is reported at
  // these lines, not at the caller's.
  static void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
  }
  Engine engine_;
};

TEST_F(SplineTest, SettingAPointGrowsTheListAndOutOfRangeCallsAreRefused) {
  Spline* s = Make(Space::World);
  SplineSample sample;
  std::string error;
  EXPECT_FALSE(s->Evaluate(0.5, sample, &error)) << "no points, nothing to sample";
  EXPECT_NE(error.find("no points"), std::string::npos);

  // Setting index 3 on an empty spline makes the count 4, with the gap filled by points at the
  // origin.
  ASSERT_TRUE(s->SetPoint(3, At({3, 0, 0})));
  EXPECT_EQ(s->pointCount(), 4) << "points 0..2 appear to hold index 3";
  SplinePoint p;
  ASSERT_TRUE(s->GetPoint(1, p));
  EXPECT_EQ(p.position, Vector3::zero());
  EXPECT_FALSE(s->GetPoint(4, p, Space::World, &error));
  EXPECT_NE(error.find("index 4 is outside 0..3"), std::string::npos) << error;
  // SetPoint grows the list for a large index, so a negative one is the index it has to refuse.
  EXPECT_FALSE(s->SetPoint(-1, At({}), Space::World, &error));
  EXPECT_NE(error.find("negative"), std::string::npos);
  // Index 0 exists by now, so the NaN alone is the reason for the refusal.
  EXPECT_FALSE(s->SetPoint(0, At({NAN, 0, 0}), Space::World, &error));
  EXPECT_EQ(s->pointCount(), 4) << "a refused call changes nothing";
}

TEST_F(SplineTest, SamplingReadsTheLastRebuildAndPassesThroughThePoints) {
  Spline* s = Make(Space::World);
  s->SetPoint(0, At({0, 0, 0}));
  s->SetPoint(1, At({2, 0, 0}));
  s->Rebuild();
  // Added after the rebuild on purpose: the end of the curve stays at (2,0,0) until a frame picks
  // the change up.
  s->SetPoint(2, At({4, 2, 0}));
  SplineSample sample;
  ASSERT_TRUE(s->Evaluate(1.0, sample));
  ExpectNear(sample.position, {2, 0, 0});  // the curve as rebuilt, before point 2
  EXPECT_TRUE(s->dirty());
  engine_.RunFrames(1, 1 / 60.0f);
  EXPECT_FALSE(s->dirty()) << "a changed spline rebuilds itself at its late update";
  ASSERT_EQ(s->builtPointCount(), 3);

  // Despite its name, percent is a fraction from 0 to 1. Values outside are clamped, so -3 reads
  // as 0 and 7 as 1. With three points, 0.5 falls exactly on the middle one.
  struct Case {
    double percent;
    Vector3 position;
  } cases[] = {{0.0, {0, 0, 0}}, {0.5, {2, 0, 0}}, {1.0, {4, 2, 0}}, {-3.0, {0, 0, 0}}, {7.0, {4, 2, 0}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(s->Evaluate(c.percent, sample));
    ExpectNear(sample.position, c.position);
  }
  // Between the points the curve bends smoothly: the tangent at the middle point is the average
  // direction of its two neighbours (Catmull-Rom), and the length exceeds the straight chords'.
  s->Evaluate(0.5, sample);
  // The two chords are (2,0,0) and (2,2,0); their average (2,1,0) points the same way as (4,2,0).
  ExpectNear(sample.tangent, Vector3(4, 2, 0).normalized());
  // The chords add up to about 4.83. The upper bound catches a curve that swings far off them.
  EXPECT_GT(s->length(), 2.0f + std::sqrt(8.0f) - 1e-3f);
  EXPECT_LT(s->length(), 5.5f);
}

TEST_F(SplineTest, LocalSplinesKeepPointsOnTheirObjectAndMirrorTangents) {
  Spline* s = Make(Space::Self, {5, 0, 0});
  SplinePoint p = At({6, 1, 0});
  p.type = SplinePointType::SmoothMirrored;
  p.tangent = {0, 0, 1};
  p.tangent2 = {7, 7, 7};  // overwritten: the second handle mirrors the first
  s->SetPoint(0, p, Space::World);
  EXPECT_EQ(s->points()[0].position, Vector3(1, 1, 0)) << "stored in the object's space";
  EXPECT_EQ(s->points()[0].tangent2, Vector3(0, 0, -1));
  s->SetPoint(1, At({2, 1, 0}), Space::Self);
  // Moved after both points were stored: local x of 1 and 2 must now come out as world 11 and 12,
  // which needs the rebuild below.
  s->transform()->SetPosition({10, 0, 0});
  s->Rebuild();
  SplineSample sample;
  s->Evaluate(0, sample);
  ExpectNear(sample.position, {11, 1, 0});
  s->Evaluate(1, sample);
  ExpectNear(sample.position, {12, 1, 0});
  SplinePoint back;
  s->GetPoint(1, back, Space::World);
  ExpectNear(back.position, {12, 1, 0});
}

TEST_F(SplineTest, BezierHandlesShapeTheCurveAndLinearIsStraight) {
  Spline* s = Make(Space::World);
  s->splineType = SplineType::Bezier;
  SplinePoint a = At({0, 0, 0}), b = At({3, 0, 0});
  // Broken lets the two handles of a point differ; a mirrored point would overwrite the second
  // one.
  a.type = b.type = SplinePointType::Broken;
  a.tangent2 = {0, 3, 0};  // leave upwards
  b.tangent = {0, 3, 0};   // arrive from above
  s->SetPoint(0, a);
  s->SetPoint(1, b);
  s->Rebuild();
  SplineSample mid;
  s->Evaluate(0.5, mid);
  // Handles are offsets from their point, so b's sits at (3,3). The weights are 1/8, 3/8, 3/8,
  // 1/8: x = (9 + 3) / 8 = 1.5 and y = (9 + 9) / 8 = 2.25.
  ExpectNear(mid.position, {1.5f, 2.25f, 0});  // cubic Bézier (0,0) (0,3) (3,3) (3,0) at t = 0.5
  ExpectNear(mid.tangent, {1, 0, 0});
  s->splineType = SplineType::Linear;
  s->Rebuild();
  s->Evaluate(0.5, mid);
  ExpectNear(mid.position, {1.5f, 0, 0});
}

TEST_F(SplineTest, DrawsItsSamplesWithALineRendererWhenAsked) {
  Spline* s = Make(Space::World);
  auto* line = s->gameObject()->AddComponent<LineRenderer>();
  s->samplesPerSegment = 4;
  for (int i = 0; i < 3; ++i) s->SetPoint(i, At({static_cast<float>(i), 0, 0}));
  s->Rebuild();
  EXPECT_EQ(line->positionCount(), 0) << "not drawn unless asked";
  s->drawLine = true;
  s->Rebuild();
  // Two segments of 4 samples plus the closing end point make 9, so index 8 is the last control
  // point.
  ASSERT_EQ(line->positionCount(), 9);
  ExpectNear(line->GetPosition(8), {2, 0, 0});
}

TEST_F(SplineTest, PointsLoadFromASceneFileAndBadOnesAreRefused) {
  Scene& scene = engine_.sceneManager().GetActiveScene();
  std::string error;
  ASSERT_TRUE(SceneLoader::LoadSceneFromText(".", "scenes/Path.json", R"({"objects": [{"name": "Path",
      "components": [{"type": "Spline", "space": 0, "points": [
        {"position": [0, 0, 0], "color": [1, 0, 0, 1]}, {"position": [2, 0, 0], "size": 3}]}]}]})",
                                             scene, error))
      << error;
  Spline* s = GameObject::Find("Path")->GetComponent<Spline>();
  ASSERT_EQ(s->builtPointCount(), 2) << "built when created";
  SplineSample sample;
  s->Evaluate(0.5, sample);
  // The first point gives no size and counts as 1, so halfway to 3 is 2. The second gives no
  // colour, and its default red is 1 as well.
  EXPECT_NEAR(sample.size, 2.0f, 1e-5f);
  EXPECT_NEAR(sample.color.r, 1.0f, 1e-5f);

  // Each message has to lead to the faulty element by its path in the file, including the index of
  // the point.
  struct Case {
    const char* points;
    const char* mustMention;
  } cases[] = {{R"([{"type": 5}])", "points/0/type 5"},
               {R"([{"position": [0, 0, 0]}, "here"])", "/objects/0/components/0/points/1: wrong value type"},
               {R"([{"normal": "up"}])", "/objects/0/components/0/points/0/normal"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.points);
    const std::string text =
        std::string(R"({"objects": [{"name": "Bad", "components": [{"type": "Spline", "points": )") + c.points +
        "}]}]}";
    EXPECT_FALSE(SceneLoader::LoadSceneFromText(".", "scenes/Path.json", text, scene, error));
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
    // A refused load must not leave a half-made object in the scene.
    EXPECT_EQ(GameObject::Find("Bad"), nullptr);
  }
}

}  // namespace
}  // namespace engine
