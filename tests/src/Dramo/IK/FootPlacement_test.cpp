#include <gtest/gtest.h>

#include <cmath>

#include "src/Dramo/IK/FootPlacementIKObject.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Testing::FakeSkeleton;

// A flat ground at a height with a given normal; counts its casts.
class FlatGround : public IIKRaycast {
 public:
  IKRayHit& Cast(IKRayHit& out, const IKRayRequester* requester, const Vector* origin,
                 const Vector* direction, float length) override {
    ++casts;
    lastProbe = requester != nullptr ? requester->probe : -1;
    out = IKRayHit{};
    out.distance = RigidDynamics::kNoHitDistance;
    const float along = (origin->y - height) / -direction->y;
    if (!present || !(along >= 0.0f) || along > length) return out;
    out.position = {origin->x + direction->x * along, height, origin->z + direction->z * along, 1};
    out.normal = normal;
    out.distance = along;
    return out;
  }
  bool present = true;
  float height = 0.0f;
  Vector normal{0, 1, 0, 0};
  int casts = 0;
  int lastProbe = -1;
};

struct PlacedLeg {
  FakeSkeleton s;
  std::int32_t pelvis, thigh, knee, foot;
  PlacedLeg() {
    pelvis = s.Add("pelvis", -1, {0, 1, 0, 1});
    thigh = s.Add("thigh", pelvis, {0.1f, 0, 0, 1});
    knee = s.Add("knee", thigh, {0, -0.45f, 0, 1});
    foot = s.Add("foot", knee, {0, -0.45f, 0.0f, 1}, {0.0998f, 0, 0, 0.995f});
  }
};

struct PlacementRig {
  PlacedLeg leg;
  FlatGround ground;
  FootPlacementIKObject o{&ground};
  PlacementRig() {
    o.rootJoint = leg.thigh, o.midJoint = leg.knee, o.footJoint = leg.foot;
    o.bendAxis = {1, 0, 0, 0};
    o.SetJoints(&leg.s);
    o.SetInstanceWeight(1.0f);
    o.SetFadeRate(0.0f);
    o.Restart();
  }
};

TEST(FootPlacement, GroundAboveTheSoleLiftsTheFootOntoIt) {
  PlacementRig rig;
  const float sole = rig.leg.s.WorldPosition(rig.leg.foot).y;
  rig.ground.height = sole + 0.1f;
  rig.o.Update(1 / 30.0f);
  EXPECT_TRUE(rig.o.raiseFoot);
  EXPECT_EQ(rig.ground.lastProbe, 0);
  EXPECT_NEAR(rig.leg.s.WorldPosition(rig.leg.foot).y, sole + 0.1f, 2e-4);
  EXPECT_NEAR(rig.o.recordedHeight, sole + 0.1f, 1e-5);
}

TEST(FootPlacement, GroundBelowOrMissingNeverPullsTheFootDown) {
  for (bool present : {true, false}) {
    SCOPED_TRACE(present ? "ground below" : "no ground");
    PlacementRig rig;
    const Vector sole = rig.leg.s.WorldPosition(rig.leg.foot);
    rig.ground.present = present;
    rig.ground.height = sole.y - 0.2f;
    rig.o.Update(1 / 30.0f);
    EXPECT_FALSE(rig.o.raiseFoot);
    const Vector now = rig.leg.s.WorldPosition(rig.leg.foot);
    EXPECT_NEAR(now.y, sole.y, 2e-4);
    EXPECT_NEAR(now.z, sole.z, 2e-4);
  }
}

TEST(FootPlacement, ASlopeTurnsTheFootWithinItsLimits) {
  struct Case {
    const char* name;
    float limitDegrees;
    bool turned;
  };
  const Case cases[] = {{"open limits", 45.0f, true}, {"closed limits", 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlacementRig rig;
    rig.o.alignOffset = {0, 0.1f, 0.1f, 0};  // the slope rises ahead of the foot
    rig.o.maxAngles = {c.limitDegrees, c.limitDegrees, c.limitDegrees, 0};
    rig.o.minAngles = {-c.limitDegrees, -c.limitDegrees, -c.limitDegrees, 0};
    const float sole = rig.leg.s.WorldPosition(rig.leg.foot).y;
    rig.ground.height = sole - 0.01f;
    const float s = std::sin(0.2f), co = std::cos(0.2f);
    rig.ground.normal = {0, co, -s, 0};  // rising towards +z
    rig.leg.s.writes = 0;
    rig.o.Update(1 / 30.0f);
    ASSERT_TRUE(rig.o.alignFoot);
    EXPECT_EQ(rig.o.groundNormal.z, -s);
    const Matrix foot = rig.leg.s.World(rig.leg.foot);
    const Vector yAxis = ClothMath::UnitOrZero(ClothMath::RowOf(foot, 1));
    const float alignment = Collision::Dot3(yAxis, rig.ground.normal);
    if (c.turned) {
      EXPECT_GT(alignment, 0.9999f);  // the sole lies on the slope
    } else {
      EXPECT_NEAR(alignment,
                  Collision::Dot3(ClothMath::UnitOrZero(ClothMath::RowOf(PlacedLeg().s.World(3), 1)),
                                  rig.ground.normal),
                  2e-3f);
    }
  }
}

TEST(FootPlacement, PauseHoldsTheRecordedHeightWithoutProbing) {
  PlacementRig rig;
  const float sole = rig.leg.s.WorldPosition(rig.leg.foot).y;
  rig.ground.height = sole + 0.05f;
  rig.o.Update(1 / 30.0f);
  rig.o.Pause();
  const int casts = rig.ground.casts;
  rig.ground.height = sole + 0.3f;
  rig.o.Update(1 / 30.0f);
  EXPECT_EQ(rig.ground.casts, casts);
  rig.o.Resume();
  rig.o.Update(1 / 30.0f);
  EXPECT_EQ(rig.ground.casts, casts + 1);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
