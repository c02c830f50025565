#include <gtest/gtest.h>

#include <cmath>

#include "src/Dramo/IK/PlacementRoutines.h"
#include "src/Dramo/IK/TwoJointIKObject.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Testing::FakeSkeleton;

// hip - knee - ankle, straight down, bones of 0.5.
struct Hinge {
  FakeSkeleton s;
  std::int32_t hip, knee, ankle;
  Hinge() {
    hip = s.Add("hip", -1, {0, 1, 0, 1});
    knee = s.Add("knee", hip, {0, -0.5f, 0, 1});
    ankle = s.Add("ankle", knee, {0, -0.5f, 0, 1});
  }
};

PlaceToChildInput Child(const Hinge& h, Vector origin, Vector back) {
  PlaceToChildInput in;
  in.joint = h.knee;
  in.childJoint = h.ankle;
  in.minAngle = -3.0f, in.maxAngle = 3.0f;
  in.rayOrigin = origin;
  in.rayBack = back;
  in.hingeAxis = {1, 0, 0, 0};
  return in;
}

float Distance(const Vector& a, const Vector& b) {
  return Collision::Length3(Collision::Sub(a, b));
}

TEST(PlaceJointToChild, TheChildLandsWhereTheRayMeetsItsSphere) {
  Hinge h;
  const PlaceToChildInput in = Child(h, {0, 0.3f, 1, 1}, {0, 0.3f, 2, 1});
  PlacementResult r;
  PlaceJointToChild(&r, &in, &h.s);
  ASSERT_TRUE(r.solved);
  const Vector expected{0, 0.3f, std::sqrt(0.25f - 0.04f), 1};
  EXPECT_LT(Distance(h.s.WorldPosition(h.ankle), expected), 1e-4f);
  EXPECT_LT(Distance(r.secondPoint, expected), 1e-4f);
  EXPECT_LT(Distance(r.jointPosition, {0, 0.5f, 0, 1}), 1e-6f);
}

TEST(PlaceJointToChild, EdgeCases) {
  struct Case {
    const char* name;
    Vector origin, back;
    float minAngle, maxAngle, weight;
    bool solved;
  };
  const Case cases[] = {
      {"ray misses the sphere", {0, 0.3f, 1, 1}, {0, 2.3f, 1, 1}, -3, 3, 1, false},
      {"in line with the parent bone: the rest rotation", {0, -0.2f, 0, 1}, {0, -1, 0, 1}, -3, 3, 1, true},
      {"equal limits fix the angle", {0, 0.3f, 1, 1}, {0, 0.3f, 2, 1}, 0.5f, 0.5f, 1, true},
      {"weight 0 keeps the rotation", {0, 0.3f, 1, 1}, {0, 0.3f, 2, 1}, -3, 3, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hinge h;
    PlaceToChildInput in = Child(h, c.origin, c.back);
    in.minAngle = c.minAngle, in.maxAngle = c.maxAngle, in.weight = c.weight;
    in.restEuler = {0.1f, 0.2f, 0.3f, 0};
    const Vector before = h.s.joints[h.knee].local.rotation;
    PlacementResult r;
    PlaceJointToChild(&r, &in, &h.s);
    EXPECT_EQ(r.solved, c.solved);
    Matrix expected;
    if (!c.solved || c.weight == 0.0f) {
      expected = ClothDynamics::Joints::RotationOf(before);
    } else {
      const float angle = c.minAngle == c.maxAngle ? c.minAngle : 0.0f;
      expected =
          IKMath::Mul3(IKMath::EulerRotation(in.restEuler), ClothMath::AxisRotation({1, 0, 0, 0}, angle));
    }
    const Matrix now = ClothDynamics::Joints::GetLocalMatrix(h.s, h.knee);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) EXPECT_NEAR(now.m[i][j], expected.m[i][j], 1e-4) << i << "," << j;
    if (!c.solved) EXPECT_EQ(h.s.writes, 0);
  }
}

TEST(PlaceJointToPoint, KeepsTheEndPointsDistance) {
  Hinge h;
  PlaceToPointInput in;
  in.joint = h.knee;
  in.minAngle = -3.0f, in.maxAngle = 3.0f;
  in.endPoint = {0, 0.1f, 0, 1};  // 0.4 from the knee
  in.rayOrigin = {0, 0.3f, 1, 1};
  in.rayBack = {0, 0.3f, 2, 1};
  in.hingeAxis = {1, 0, 0, 0};
  PlacementResult r;
  PlaceJointToPoint(&r, &in, &h.s);
  ASSERT_TRUE(r.solved);
  EXPECT_NEAR(Distance(r.secondPoint, {0, 0.5f, 0, 1}), 0.4f, 1e-5);
  EXPECT_NEAR(r.secondPoint.y, 0.3f, 1e-6);
}

TEST(TwoJointIK, StartWithoutATargetKeepsThePoseAndATargetIsReached) {
  Hinge h;
  h.s.joints[h.ankle].local.translation = {0, -0.5f, 0.05f, 1};  // a slight bend
  TwoJointIKObject o;
  o.rootJoint = h.hip, o.midJoint = h.knee, o.endJoint = h.ankle;
  o.bendAxis = {1, 0, 0, 0};
  o.SetJoints(&h.s);
  o.SetInstanceWeight(1.0f);
  o.Restart();
  o.Update(1 / 30.0f);  // waiting: to solve at once (nothing captured)
  o.SetActive();
  o.Start();
  const Vector end = h.s.WorldPosition(h.ankle);
  o.Update(1 / 30.0f);  // capture and solve
  EXPECT_LT(Distance(h.s.WorldPosition(h.ankle), end), 1e-4f);
  o.target = {0, 0.3f, 0.4f, 1};
  o.Update(1 / 30.0f);
  EXPECT_TRUE(o.result.solved);
  EXPECT_LT(Distance(h.s.WorldPosition(h.ankle), o.target), 2e-4f);
}

TEST(TwoJointIK, UnsetJointsKeepItWaiting) {
  Hinge h;
  TwoJointIKObject o;
  o.SetJoints(&h.s);
  o.Restart();
  for (int i = 0; i < 3; ++i) o.Update(1 / 30.0f);
  EXPECT_EQ(h.s.writes, 0);
  EXPECT_TRUE(o.GetRoutine() == static_cast<IKObject::Routine>(&TwoJointIKObject::Waiting));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
