/*
 * Exercises MotionCycle first on a small hand-built drive, then on complete rider assemblies
 * loaded from scenes. The cycle tests set an animator's motion value, run frames and compare the
 * resulting phase and poses with computed angles; their fixture leaves the drive inactive, so a
 * test makes its changes to fields or components before calling Activate(). The assembly test
 * selects a vehicle through a stored setting before each load, then tracks how far pins, held
 * limbs and joints move. The ride test presses Start and relates the pedalling to the ride.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/BlendedMovementAnimator.h"
#include "game/vehicle/MotionCycle.h"
#include "game/vehicle/RideFixture.h"
#include "game/vehicle/VehicleType.h"

namespace game {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// ---------------------------------------------------------------- the cycle on its own

class MotionCycleTest : public testing::GameTest {
 protected:
  // A rider's animator, and a cycle with a crank turning in place and two knees swinging 20° about
  // a hip, half a cycle apart.
  void SetUp() override {
    GameTest::SetUp();
    animator = GameObject::Create("Rider")->AddComponent<engine::Animator>();
    GameObject* drive = GameObject::Create("Drive");
    drive->SetActive(false);
    crank = GameObject::Create("Crank", drive->transform())->transform();
    crank->SetLocalPosition({0, 1, 0});
    kneeR = GameObject::Create("KneeR", drive->transform())->transform();
    kneeR->SetLocalPosition(kHip + Vector3(0, 0, 0.4f));
    kneeL = GameObject::Create("KneeL", drive->transform())->transform();
    kneeL->SetLocalPosition(kHip + Vector3(0, 0, 0.4f));
    cycle = drive->AddComponent<MotionCycle>();
    cycle->animator = animator;
    cycle->cyclesPerSecond = 1.0f;
    // The four lists run in parallel: entry i of each describes the same piece. A swing of 0 means
    // whole turns, as for the crank, while 20 rocks a knee 20° to either side of its rest place.
    // The pivots are in the same local space as the pieces' positions.
    cycle->pieces = {crank, kneeR, kneeL};
    cycle->pivots = {{0, 1, 0}, kHip, kHip};
    cycle->swings = {0.0f, 20.0f, 20.0f};
    cycle->phaseOffsets = {0.0f, 0.0f, 0.5f};
  }
  void Activate() { cycle->gameObject()->SetActive(true); }
  void SetMotion(float m) { animator->SetFloat(BlendedMovementAnimator::motionKey, m); }
  // The angle is unsigned and folds back beyond 180°, so it matches the phase only during the
  // first half turn. The rate test stays within that: its fastest case makes 0.4 turns, or 144°.
  float CrankAngle() const { return Quaternion::Angle(Quaternion::identity(), crank->localRotation()); }
  // Signed swing of a knee about the hip, degrees (positive turns forward → down about +x).
  static float KneeAngle(const Transform* knee) {
    // At rest d is (0, 0, 0.4), which gives 0°. After a 20° forward swing d is about (0, -0.137,
    // 0.376), and negating y makes that come out as +20.
    const Vector3 d = knee->localPosition() - kHip;
    return std::atan2(-d.y, d.z) * engine::Mathf::Rad2Deg;
  }

  static inline const Vector3 kHip{0, 1, -0.2f};
  engine::Animator* animator = nullptr;
  MotionCycle* cycle = nullptr;
  Transform* crank = nullptr;
  Transform* kneeR = nullptr;
  Transform* kneeL = nullptr;
};

TEST_F(MotionCycleTest, MotionAndAnimatorSpeedSetTheRate) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float motion, speed, turnsPerSecond;
  };
  // Motion is clamped to 0..1; a NaN or a negative value stands still.
  const Case cases[] = {{0.0f, 1.0f, 0.0f}, {0.25f, 1.0f, 0.25f}, {0.5f, 1.0f, 0.5f},
                        {1.0f, 1.0f, 1.0f}, {3.0f, 1.0f, 1.0f},   {-1.0f, 1.0f, 0.0f},
                        {nan, 1.0f, 0.0f},  {0.5f, 2.0f, 1.0f},   {1.0f, 0.0f, 0.0f}};
  Activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "motion " << c.motion << " speed " << c.speed);
    // Each case starts again from phase 0, but the crank is not turned back by hand. The standing
    // cases that follow a turning one still expect 0°, so the pose has to be set from the phase
    // and not added up frame by frame.
    cycle->phase = 0.0f;
    SetMotion(c.motion);
    animator->speed = c.speed;
    Frames(24, 1.0f / 60.0f);  // 0.4 s
    const float expected = 0.4f * c.turnsPerSecond;
    EXPECT_NEAR(cycle->phase, expected, 1e-4f);
    EXPECT_NEAR(CrankAngle(), 360.0f * expected, 0.05f);
    EXPECT_NEAR((crank->localPosition() - Vector3(0, 1, 0)).magnitude(), 0.0f, 1e-6f) << "turns in place";
  }
}

TEST_F(MotionCycleTest, NoMotionLeavesTheAuthoredPose) {
  const Vector3 knee = kneeR->localPosition();
  Activate();
  Frames(30);
  // Exact equality is meant: without motion the phase may not creep at all. KneeL rests here too
  // despite its offset, because half a cycle is another zero of the sine.
  EXPECT_EQ(cycle->phase, 0.0f);
  EXPECT_LT((kneeR->localPosition() - knee).magnitude(), 1e-6f);
  EXPECT_LT((kneeL->localPosition() - knee).magnitude(), 1e-6f);
  EXPECT_LT(CrankAngle(), 1e-3f);
}

TEST_F(MotionCycleTest, SwingsStayOnTheirArcAndOppositeHalvesMirror) {
  Activate();
  SetMotion(1.0f);
  // With one cycle per second the peaks fall on sampled frames: phase 0.25 at frame 15 gives +20°
  // and phase 0.75 at frame 45 gives -20°. Starting both at 0 is fine because the swing passes on
  // either side of it.
  float lo = 0.0f, hi = 0.0f;
  for (int i = 0; i < 90; ++i) {  // 1.5 cycles
    Frames(1, 1.0f / 60.0f);
    // A pinner on its arc keeps the held limb's length to its joint: nothing for the joint to fight.
    ASSERT_NEAR((kneeR->localPosition() - kHip).magnitude(), 0.4f, 1e-5f) << i;
    ASSERT_NEAR((kneeL->localPosition() - kHip).magnitude(), 0.4f, 1e-5f) << i;
    const float a = KneeAngle(kneeR);
    // The expected angle comes from the cycle's own phase, so this checks the shape of the swing
    // and not its rate. A phase of 1/12, for example, gives 20 * sin(30°) = 10°.
    EXPECT_NEAR(a, 20.0f * std::sin(2.0f * engine::Mathf::PI * cycle->phase), 0.01f) << i;
    // Half a cycle of offset adds 180° inside the sine, which flips its sign.
    EXPECT_NEAR(KneeAngle(kneeL), -a, 0.01f) << i;
    lo = std::min(lo, a);
    hi = std::max(hi, a);
  }
  EXPECT_NEAR(hi, 20.0f, 0.1f);
  EXPECT_NEAR(lo, -20.0f, 0.1f);
}

TEST_F(MotionCycleTest, MissingOrLostAnimatorIsHarmless) {
  const Vector3 knee = kneeR->localPosition();
  cycle->animator.Reset();
  Activate();
  Frames(30);
  EXPECT_EQ(cycle->phase, 0.0f);
  EXPECT_LT((kneeR->localPosition() - knee).magnitude(), 1e-6f);

  // The animator's object goes away mid-cycle: the pieces hold where they are.
  cycle->animator = animator;
  SetMotion(1.0f);
  // 0.2 s at full motion brings the phase to about 0.2, so there is a pose away from rest to hold.
  Frames(12, 1.0f / 60.0f);
  float held = cycle->phase;
  EXPECT_GT(held, 0.1f);
  GameObject::Destroy(animator->gameObject());
  Frames(1);  // gone at the end of this frame
  // Read again because the animator still exists during the frame just run and may have advanced
  // the phase once more.
  held = cycle->phase;
  Frames(30);
  EXPECT_EQ(cycle->animator.Get(), nullptr);
  EXPECT_EQ(cycle->phase, held);
  // The motion last read was 1, so the cycle has to drop it to 0 when the animator is gone and not
  // keep the old value.
  EXPECT_EQ(cycle->motion, 0.0f);
}

TEST_F(MotionCycleTest, BodiesAndThrownOffPiecesAreLeftAlone) {
  // A piece with a body would be teleported past the physics step: it is refused at once.
  kneeL->gameObject()->AddComponent<engine::Rigidbody>();
  const Vector3 knee = kneeL->localPosition();
  Activate();
  EXPECT_EQ(LogCount("'KneeL' carries a body and is not driven"), 1);
  SetMotion(1.0f);
  Frames(15, 1.0f / 60.0f);
  // A driven KneeL would be at -20° by now, about 0.14 from its rest place, far outside this
  // tolerance.
  EXPECT_LT((kneeL->localPosition() - knee).magnitude(), 1e-6f);
  EXPECT_GT(CrankAngle(), 10.0f) << "the others still turn";

  // A piece thrown off the vehicle (moved to another parent) stops being driven.
  crank->SetParent(nullptr, true);
  // World rotation is compared because the crank has changed parent. If it were still driven, the
  // next 15 frames would turn it by another 90°.
  const Quaternion thrown = crank->rotation();
  Frames(15, 1.0f / 60.0f);
  EXPECT_LT(Quaternion::Angle(crank->rotation(), thrown), 1e-3f);
}

TEST_F(MotionCycleTest, BadTuningIsRefused) {
  struct Case {
    const char* fields;
    const char* message;
  };
  // Each row is spliced into the component's JSON, and the load error has to contain the given
  // word. 1e40 is a valid double but too large for a float, whose limit is about 3.4e38.
  const Case cases[] = {{R"("cyclesPerSecond": -1)", "cyclesPerSecond"},
                        {R"("axis": [0, 0, 0])", "axis"},
                        {R"("pieces": ["Crank"], "swings": [1e40])", "swing"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    const std::string text = std::string(R"({"objects": [{"name": "Drive", "components": [{"type": "MotionCycle", )") +
                             c.fields + R"(}], "children": [{"name": "Crank"}]}]})";
    std::string error;
    engine::Scene& scene = scenes().GetActiveScene();
    EXPECT_FALSE(engine::SceneLoader::LoadSceneFromText(PATHFALL_CONTENT_DIR, "bad.json", text, scene, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

// ---------------------------------------------------------------- the assemblies

class AssemblyCycleTest : public testing::VehicleTest {
 protected:
  void SetUp() override {
    VehicleTest::SetUp();
    // The scene is only listed here. It is loaded inside the loop, because the type to ride has to
    // be stored before each load.
    scenes().SetBuildList({{"FourVehicles", "../tests/data/game/vehicle/FourVehicles.json"}}, PATHFALL_CONTENT_DIR);
  }
};

TEST_F(AssemblyCycleTest, EveryRiderSwingsItsPinnedLimbsWithoutStrainingItsJoints) {
  for (int type = 0; type < kVehicleTypeCount; ++type) {
    const std::string name = kVehicleTypeNames[type];
    SCOPED_TRACE(name);
    engine::Prefs::SetInt(VehicleManager::overrideKey, type);
    ASSERT_TRUE(scenes().LoadSceneNow(0)) << scenes().lastError();
    AddManagers();
    Frames(2);
    Ragdoller* rider = VehicleManager::instance()->activeRagdoller.Get();
    auto* cycle = Find(name + "/VehicleMesh/Drive")->GetComponent<MotionCycle>();
    ASSERT_NE(cycle, nullptr);
    ASSERT_NE(rider->animator, nullptr);
    EXPECT_EQ(cycle->animator.Get(), rider->animator.Get());

    // The vehicle stands still and the rider's motion is held at 1.
    rider->GetComponent<BlendedMovementAnimator>()->SetEnabled(false);
    // Written only once, so it has to last through all the measured frames; that is why the
    // component that owns this key is switched off first.
    rider->animator->SetFloat(BlendedMovementAnimator::motionKey, 1.0f);
    struct Held {
      DynamicPinner* pinner;
      Vector3 pin;  // the pinner's rest point
    };
    std::vector<Held> held;
    for (const auto& piece : cycle->pieces) {
      ASSERT_NE(piece, nullptr);
      // Pieces without a pinner hold no limb and are skipped. No frame has run since the motion
      // was set, so the place stored is still the rest point.
      if (auto* p = piece->gameObject()->GetComponent<DynamicPinner>()) held.push_back({p, piece->localPosition()});
    }
    ASSERT_FALSE(held.empty());
    // Every jointed limb's place on its parent limb: a joint pulled apart moves it.
    struct Limb {
      const Transform* limb;
      Vector3 anchor;
    };
    std::vector<Limb> limbs;
    for (const auto& body : rider->rigidbodies)
      if (body->transform() != rider->hips.Get())
        limbs.push_back({body->transform(), body->transform()->localPosition()});
    // The hips are left out as the root with no parent limb. The fixed count also stops the strain
    // check from passing on an empty or partial list.
    ASSERT_EQ(limbs.size(), 10u);
    float travel = 0.0f, lag = 0.0f, strain = 0.0f;
    for (int i = 0; i < 120; ++i) {
      Frames(1);
      for (const Held& h : held) {
        const Transform* pin = h.pinner->transform();
        const Transform* limb = h.pinner->body->transform();
        // Travel is measured in the pin's local space against its stored rest point, but lag in
        // world space, since pin and limb hang under different parents. All three results are
        // maxima: one pin moving far enough satisfies travel, while lag and strain bound the worst
        // limb in the worst frame.
        travel = std::max(travel, (pin->localPosition() - h.pin).magnitude());
        lag = std::max(lag, (limb->position() - pin->position()).magnitude());
      }
      for (const Limb& l : limbs) strain = std::max(strain, (l.limb->localPosition() - l.anchor).magnitude());
    }
    EXPECT_GT(travel, 0.08f) << "the pinned limbs move visibly";
    EXPECT_LT(lag, 0.06f) << "the held limbs follow their pinners";
    EXPECT_LT(strain, 0.006f) << "every joint stays together";
  }
}

using RideCycleTest = testing::RideTest;

TEST_F(RideCycleTest, RidingTurnsTheCrankAndTheFeetFollowThePedals) {
  auto* cycle = Find("Bicycle/VehicleMesh/Drive")->GetComponent<MotionCycle>();
  ASSERT_NE(cycle, nullptr);
  Transform* crank = Find("Bicycle/VehicleMesh/Drive/Crank")->transform();
  Transform* pedal = Find("Bicycle/VehicleMesh/Drive/Crank/PedalR")->transform();
  Transform* hips = Find("Bicycle/VehicleMesh/Rider/Hips")->transform();
  // The right shin, held at the knee; its foot end rides the pedal.
  Transform* shin = Find("Bicycle/VehicleMesh/Pinners/PinLowerLegR")->GetComponent<DynamicPinner>()->body->transform();

  Seconds(1.0f);
  EXPECT_EQ(cycle->phase, 0.0f) << "standing at the start: no turn";

  PressStart();
  // Turns made per second, early (slow) and later (faster); and how the right shin's height (to the
  // hips) moves with its pedal's height (to the crank).
  auto turns = [&](float seconds, std::vector<float>* footY, std::vector<float>* pedalY) {
    float total = 0.0f, last = cycle->phase;
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      Frames(1);
      // The phase wraps from 1 to 0, so a drop counts as a completed turn: from 0.98 to 0.01 is
      // -0.97 + 1 = 0.03. This holds while a frame advances the phase by less than one turn.
      total += cycle->phase - last + (cycle->phase < last ? 1.0f : 0.0f);
      last = cycle->phase;
      if (footY) {
        // Heights are taken relative to the hips and the crank, so that the bicycle's own rise and
        // fall does not enter the comparison.
        footY->push_back(shin->position().y - hips->position().y);
        pedalY->push_back(pedal->position().y - crank->position().y);
      }
    }
    return total / seconds;
  };
  const float early = turns(0.5f, nullptr, nullptr);
  // Leaves time to gain speed, so the later window covers 1.5 s to 3.5 s after Start.
  Seconds(1.0f);
  std::vector<float> footY, pedalY;
  const float later = turns(2.0f, &footY, &pedalY);
  EXPECT_GT(early, 0.0f);
  EXPECT_GT(later, 2.0f * early) << "faster riding, faster pedalling";
  EXPECT_LE(later, cycle->cyclesPerSecond + 1e-3f);

  // Pearson correlation of the two heights.
  const size_t n = footY.size();
  float mf = 0, mp = 0;
  for (size_t i = 0; i < n; ++i) mf += footY[i] / n, mp += pedalY[i] / n;
  float sfp = 0, sff = 0, spp = 0;
  for (size_t i = 0; i < n; ++i) {
    sfp += (footY[i] - mf) * (pedalY[i] - mp);
    sff += (footY[i] - mf) * (footY[i] - mf);
    spp += (pedalY[i] - mp) * (pedalY[i] - mp);
  }
  // The correlation ignores scale, so the shin may move less than the pedal, but it must rise and
  // fall with it; half a turn out of step would give about -1. If either height never changed, the
  // division would yield NaN and the check would fail.
  EXPECT_GT(sfp / std::sqrt(sff * spp), 0.9f);
}

}  // namespace
}  // namespace game
