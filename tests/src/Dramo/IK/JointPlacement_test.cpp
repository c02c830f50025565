#include <gtest/gtest.h>

#include <cmath>

#include "src/Dramo/IK/JointPlacementIKObject.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Testing::FakeSkeleton;

// A flat ground at a height (or none).
class GroundPlane : public IIKRaycast {
 public:
  IKRayHit& Cast(IKRayHit& out, const IKRayRequester* requester, const Vector* origin,
                 const Vector* direction, float length) override {
    probes |= 1 << requester->probe;
    out = IKRayHit{};
    out.distance = RigidDynamics::kNoHitDistance;
    const float along = (origin->y - height) / -direction->y;
    if (!present || !(along >= 0.0f) || along > length) return out;
    out.position = {origin->x, height, origin->z, 1};
    out.normal = {0, 1, 0, 0};
    out.distance = along;
    return out;
  }
  bool present = true;
  float height = 0.3f;
  int probes = 0;
};

struct PlacementSkeleton {
  FakeSkeleton s;
  std::int32_t hip, knee, ankle;
  PlacementSkeleton() {
    hip = s.Add("hip", -1, {0, 1, 0, 1});
    knee = s.Add("knee", hip, {0, -0.5f, 0, 1});
    ankle = s.Add("ankle", knee, {0, -0.5f, 0, 1});
  }
};

struct JointRig {
  PlacementSkeleton k;
  GroundPlane ground;
  JointPlacementIKObject o{&ground};
  explicit JointRig(bool withChild) {
    o.firstJoint = k.knee;
    o.secondJoint = withChild ? k.ankle : -1;
    o.rayLift = 1.0f, o.rayLength = 3.0f;
    o.minAngle = -180.0f, o.maxAngle = 180.0f;
    o.probePoint = {0, -0.5f, 0.3f, 1};
    o.hingeAxis = {1, 0, 0, 0};
    o.SetFadeRate(0.0f);
    o.SetInstanceWeight(1.0f);
    o.SetJoints(&k.s);
    o.Restart();
  }
};

TEST(JointPlacement, TheChildLandsOnTheGroundRayThroughBothProbes) {
  JointRig rig(true);
  rig.o.Update(1 / 30.0f);  // first: converts and solves at once
  EXPECT_TRUE(rig.o.onGround);
  EXPECT_EQ(rig.ground.probes, 3);
  ASSERT_TRUE(rig.o.result.solved);
  const Vector ankle = rig.k.s.WorldPosition(rig.k.ankle);
  EXPECT_NEAR(ankle.y, 0.3f, 1e-4);
  EXPECT_NEAR(ankle.z, -std::sqrt(0.25f - 0.04f), 1e-4);
}

TEST(JointPlacement, TheVariantWithoutChildKeepsTheProbePointsDistance) {
  JointRig rig(false);
  rig.o.Update(1 / 30.0f);
  ASSERT_TRUE(rig.o.result.solved);
  const float reach = std::sqrt(0.25f + 0.09f);
  EXPECT_NEAR(Collision::Length3(Collision::Sub(rig.o.result.secondPoint, {0, 0.5f, 0, 1})), reach, 1e-5);
  EXPECT_NEAR(rig.o.result.secondPoint.y, 0.3f, 1e-5);
}

TEST(JointPlacement, WithoutGroundTheJointKeepsItsPose) {
  JointRig rig(true);
  rig.ground.present = false;
  for (int i = 0; i < 3; ++i) rig.o.Update(1 / 30.0f);
  EXPECT_FALSE(rig.o.onGround);
  EXPECT_EQ(rig.k.s.writes, 0);
  EXPECT_EQ(rig.o.GetWeight(), 0.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
