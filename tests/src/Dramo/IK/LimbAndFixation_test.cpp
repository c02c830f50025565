#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>

#include "src/Dramo/IK/FixationIKObjects.h"
#include "src/Dramo/IK/LimbSolver.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tests/src/Dramo/IK/IKRecordBuilder.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Testing::FakeSkeleton;
using Testing::IKRecordBuilder;

Eigen::Vector3d E(const Vector& v) {
  return {v.x, v.y, v.z};
}

// pelvis - thigh - knee - foot, bones of 0.45 and 0.4, the knee slightly bent
// forward so the bend about the thigh's x axis has a side.
struct Leg {
  FakeSkeleton s;
  std::int32_t pelvis, thigh, knee, foot;
  Leg(float upper = 0.45f, float lower = 0.4f) {
    pelvis = s.Add("pelvis", -1, {0, 1, 0, 1});
    thigh = s.Add("thigh", pelvis, {0.1f, 0, 0, 1});
    knee = s.Add("knee", thigh, {0, -upper, 0.0f, 1});
    foot = s.Add("foot", knee, {0, -lower, 0.0f, 1}, {0.0998f, 0, 0, 0.995f});
  }
};

bool AllFinite(const FakeSkeleton& s) {
  for (const auto& j : s.joints)
    if (!ClothMath::IsFinite(j.local.rotation) || !ClothMath::IsFinite(j.local.translation)) return false;
  return true;
}

struct LimbCase {
  const char* name;
  Vector target;
};

TEST(SolveLimb3, ReachesTargetsWithTheKneeAngleOfTheLawOfCosines) {
  const LimbCase cases[] = {
      {"below and forward", {0.1f, 0.35f, 0.2f, 1}},
      {"forward and out", {0.3f, 0.5f, 0.3f, 1}},
      {"close to the hip", {0.1f, 0.75f, 0.1f, 1}},
      {"behind", {0.05f, 0.4f, -0.25f, 1}},
  };
  for (const LimbCase& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg;
    LimbInput3 in;
    in.rootJoint = leg.thigh, in.midJoint = leg.knee, in.endJoint = leg.foot;
    in.target = c.target;
    in.bendAxis = {1, 0, 0, 0};
    LimbResult r;
    SolveLimb3(&r, &in, &leg.s);
    ASSERT_TRUE(r.solved);
    const Eigen::Vector3d hip = E(leg.s.WorldPosition(leg.thigh)), knee = E(leg.s.WorldPosition(leg.knee)),
                          foot = E(leg.s.WorldPosition(leg.foot)), target = E(c.target);
    EXPECT_LT((foot - target).norm(), 2e-4);
    const double u = 0.45, l = 0.4, reach = (target - hip).norm();
    const double kneeAngle = std::acos((u * u + l * l - reach * reach) / (2 * u * l));
    const double measured = std::acos((hip - knee).normalized().dot((foot - knee).normalized()));
    EXPECT_NEAR(measured, kneeAngle, 1e-3);
    EXPECT_NEAR((knee - hip).norm(), u, 1e-5);
    EXPECT_LT((E(r.end) - foot).norm(), 1e-6);
  }
}

TEST(SolveLimb3, OutOfReachStraightensTowardsTheTarget) {
  Leg leg;
  LimbInput3 in;
  in.rootJoint = leg.thigh, in.midJoint = leg.knee, in.endJoint = leg.foot;
  in.target = {1.5f, 0.2f, 0.6f, 1};
  in.bendAxis = {1, 0, 0, 0};
  LimbResult r;
  SolveLimb3(&r, &in, &leg.s);
  const Eigen::Vector3d hip = E(leg.s.WorldPosition(leg.thigh)), foot = E(leg.s.WorldPosition(leg.foot));
  const Eigen::Vector3d dir = (E(in.target) - hip).normalized();
  EXPECT_NEAR((foot - hip).norm(), 0.85, 2e-4);
  EXPECT_GT((foot - hip).normalized().dot(dir), 1.0 - 1e-5);
}

TEST(SolveLimb3, WeightZeroKeepsBothRotations) {
  Leg leg;
  const auto before = leg.s.joints;
  LimbInput3 in;
  in.rootJoint = leg.thigh, in.midJoint = leg.knee, in.endJoint = leg.foot;
  in.target = {0.3f, 0.5f, 0.3f, 1};
  in.bendAxis = {1, 0, 0, 0};
  in.weight = 0.0f;
  LimbResult r;
  SolveLimb3(&r, &in, &leg.s);
  for (std::int32_t j : {leg.thigh, leg.knee}) {
    const Vector a = before[j].local.rotation, b = leg.s.joints[j].local.rotation;
    EXPECT_NEAR(std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w), 1.0, 1e-5);
  }
}

TEST(SolveLimb, DegenerateLimbsKeepThePoseAndWriteNoNaN) {
  struct Case {
    const char* name;
    float upper;
    Vector target;
    Vector axis;
  };
  const Case cases[] = {
      {"upper bone of length 0", 0.0f, {0.3f, 0.5f, 0.3f, 1}, {1, 0, 0, 0}},
      {"target on the root", 0.45f, {0.1f, 1.0f, 0.0f, 1}, {1, 0, 0, 0}},
      {"zero bend axis", 0.45f, {0.3f, 0.5f, 0.3f, 1}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Leg leg(c.upper);
    LimbInput3 in;
    in.rootJoint = leg.thigh, in.midJoint = leg.knee, in.endJoint = leg.foot;
    in.target = c.target;
    in.bendAxis = c.axis;
    LimbResult r;
    SolveLimb3(&r, &in, &leg.s);
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(leg.s.writes, 0);
    EXPECT_TRUE(AllFinite(leg.s));
  }
}

TEST(SolveLimb2, TheTipOffsetInTheMiddleFrameReachesTheTarget) {
  Leg leg;
  LimbInput2 in;
  in.rootJoint = leg.thigh, in.midJoint = leg.knee;
  in.tipOffset = {0, -0.4f, 0.0f, 1};
  in.target = {0.1f, 0.35f, 0.2f, 1};
  in.bendAxis = {1, 0, 0, 0};
  LimbResult r;
  SolveLimb2(&r, &in, &leg.s);
  ASSERT_TRUE(r.solved);
  EXPECT_LT((E(r.end) - E(in.target)).norm(), 2e-4);
}

const std::uint8_t* FootRecord(IKRecordBuilder& b, const char* foot, Vector axis) {
  const std::size_t r = b.Reserve(0x24);
  b.PutByte(r + 8, 7);
  b.Name(r + 0x0C, "thigh");
  b.Name(r + 0x10, "knee");
  b.Name(r + 0x14, foot);
  b.PutFloats(r + 0x18, {axis.x, axis.y, axis.z});
  return b.Data() + r;
}

TEST(FootFixation, KeepsTheFootsWorldPlaceAndTurnWhileTheRootMoves) {
  Leg leg;
  IKRecordBuilder b;
  FootFixationIKObject o;
  const IKSetupRecord setup{FootRecord(b, "foot", {2, 0, 0, 0}), 1.0f, &leg.s};
  ASSERT_TRUE(o.Setup(&setup));
  EXPECT_FLOAT_EQ(o.bendAxis.x, 1.0f);
  EXPECT_FLOAT_EQ(o.bendAxis.w, 1.0f);
  o.SetJoints(&leg.s);
  o.SetInstanceWeight(1.0f);
  o.Update(1 / 30.0f);  // waiting -> capture
  const Matrix footWorld = leg.s.World(leg.foot);
  o.Update(1 / 30.0f);  // capture and solve
  ASSERT_TRUE(o.result.solved);
  const struct {
    const char* name;
    Vector pelvis;
  } moves[] = {{"down", {0, 0.92f, 0, 1}},
               {"forward and down", {0, 0.9f, 0.1f, 1}},
               {"sideways", {0.05f, 0.95f, 0, 1}}};
  for (const auto& m : moves) {
    SCOPED_TRACE(m.name);
    leg.s.joints[leg.pelvis].local.translation = m.pelvis;
    o.Update(1 / 30.0f);
    ASSERT_TRUE(o.result.solved);
    const Matrix now = leg.s.World(leg.foot);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(now.m[r][c], footWorld.m[r][c], 3e-4) << r << "," << c;
  }
}

TEST(FootFixation, AMissingJointKeepsItWaitingAndTheLegUntouched) {
  Leg leg;
  IKRecordBuilder b;
  FootFixationIKObject o;
  const IKSetupRecord setup{FootRecord(b, "toe", {1, 0, 0, 0}), 1.0f, &leg.s};
  ASSERT_TRUE(o.Setup(&setup));
  o.SetJoints(&leg.s);
  o.SetInstanceWeight(1.0f);
  for (int i = 0; i < 5; ++i) o.Update(1 / 30.0f);
  EXPECT_FALSE(o.IsActive());
  EXPECT_EQ(leg.s.writes, 0);
}

TEST(FootFixation, AZeroBendAxisStaysZeroAndThePoseIsKept) {
  Leg leg;
  IKRecordBuilder b;
  FootFixationIKObject o;
  const IKSetupRecord setup{FootRecord(b, "foot", {0, 0, 0, 0}), 1.0f, &leg.s};
  ASSERT_TRUE(o.Setup(&setup));
  EXPECT_EQ(o.bendAxis.x, 0.0f);
  o.SetJoints(&leg.s);
  o.SetInstanceWeight(1.0f);
  o.Update(1 / 30.0f);
  leg.s.joints[leg.pelvis].local.translation = {0, 0.9f, 0, 1};
  for (int i = 0; i < 3; ++i) o.Update(1 / 30.0f);
  EXPECT_FALSE(o.result.solved);
  EXPECT_EQ(leg.s.writes, 0);
  EXPECT_TRUE(AllFinite(leg.s));
}

TEST(FootFixation, SetupWithoutRecordOrSkeletonFails) {
  Leg leg;
  FootFixationIKObject o;
  const IKSetupRecord noRecord{nullptr, 1.0f, &leg.s};
  EXPECT_FALSE(o.Setup(&noRecord));
  IKRecordBuilder b;
  const IKSetupRecord noSkeleton{FootRecord(b, "foot", {1, 0, 0, 0}), 1.0f, nullptr};
  EXPECT_FALSE(o.Setup(&noSkeleton));
}

const std::uint8_t* JointRecord(IKRecordBuilder& b, bool fix) {
  const std::size_t r = b.Reserve(0x18);
  b.PutByte(r + 8, 8);
  b.Name(r + 0x0C, "thigh");
  b.Name(r + 0x10, "knee");
  b.PutByte(r + 0x14, fix ? 1 : 0);
  return b.Data() + r;
}

TEST(JointFixation, NothingMovedKeepsTheTransforms) {
  Leg leg;
  IKRecordBuilder b;
  JointFixationIKObject o;
  const IKSetupRecord setup{JointRecord(b, true), 1.0f, &leg.s};
  ASSERT_TRUE(o.Setup(&setup));
  o.SetJoints(&leg.s);
  const Matrix knee = leg.s.World(leg.knee);
  o.Update(1 / 30.0f);
  o.Update(1 / 30.0f);
  o.Update(1 / 30.0f);
  const Matrix now = leg.s.World(leg.knee);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(now.m[r][c], knee.m[r][c], 1e-5);
}

TEST(JointFixation, HoldsTheJointsWorldOrientationAndWithFixPositionItsPlace) {
  for (bool fix : {false, true}) {
    SCOPED_TRACE(fix ? "fix position" : "orientation only");
    Leg leg;
    IKRecordBuilder b;
    JointFixationIKObject o;
    const IKSetupRecord setup{JointRecord(b, fix), 1.0f, &leg.s};
    ASSERT_TRUE(o.Setup(&setup));
    o.SetJoints(&leg.s);
    o.Update(1 / 30.0f);
    o.Update(1 / 30.0f);
    const Matrix held = leg.s.World(leg.knee);
    const Vector kneeLocal = leg.s.joints[leg.knee].local.translation;
    leg.s.joints[leg.pelvis].local.translation = {0, 0.95f, 0.05f, 1};
    o.Update(1 / 30.0f);
    const Matrix now = leg.s.World(leg.knee);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(now.m[r][c], held.m[r][c], 1e-4);
    if (fix) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(now.m[3][c], held.m[3][c], 1e-4);
    } else {
      EXPECT_FLOAT_EQ(leg.s.joints[leg.knee].local.translation.y, kneeLocal.y);
    }
  }
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
