#include <gtest/gtest.h>

#include <cmath>

#include "src/Dramo/IK/ConstraintDirectionIKObject.h"
#include "src/Dramo/IK/DirectionSolver.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tests/src/Dramo/IK/IKEntryWriter.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Testing::DirectionDesc;
using Testing::DirectionPoseDesc;
using Testing::FakeSkeleton;
using Testing::IKEntryWriter;

constexpr float kFrame = 1.0f / 30.0f;

struct Arm {
  FakeSkeleton s;
  std::int32_t body, arm, hand;
  Arm() {
    body = s.Add("body", -1, {0, 1, 0, 1});
    arm = s.Add("arm", body, {0, 0.5f, 0, 1});
    hand = s.Add("hand", arm, {0, 0, 0.3f, 1});
  }
};

struct Rig {
  Arm a;
  IKEntryWriter w{"e", 1};
  ConstraintDirectionIKObject o;
  explicit Rig(DirectionDesc d) {
    d.name = "dir";
    d.aim = "arm";
    d.axis = "arm";
    w.Add(d);
    const IKSetupRecord setup{IKRecord::TableEntry(w.Finish() + 24, 0), 1.0f, &a.s};
    EXPECT_TRUE(o.Setup(&setup));
    o.SetJoints(&a.s);
    o.SetInstanceWeight(1.0f);
  }
  void Step(float dt = kFrame) {
    o.Tick();
    o.Update(dt);
    o.Apply();
  }
};

TEST(DirectionSolve, StraightAheadGivesBothAnglesZeroAndAVerticalAxisStaysDefined) {
  Arm a;
  const DirectionSolveInput ahead{a.arm, a.arm, {0, 1.5f, 5, 1}, {0, 0, 0, 1}, {0, 0, 1, 0}};
  DirectionSolveResult r;
  DirectionSolve(&r, &ahead, &a.s);
  EXPECT_TRUE(r.solved);
  EXPECT_NEAR(r.firstAngle, 0.0f, 1e-6);
  EXPECT_NEAR(r.secondAngle, 0.0f, 1e-6);
  Vector up, side;
  BuildPerpendicularAxes(&up, &side, {0, 1, 0, 0});
  EXPECT_NEAR(Collision::Length3(side), 1.0f, 1e-6);
  EXPECT_NEAR(Collision::Length3(up), 1.0f, 1e-6);
  EXPECT_NEAR(Collision::Dot3(up, {0, 1, 0, 0}), 0.0f, 1e-6);
}

TEST(ConstraintDirection, FollowScaleZeroSnapsAndSolvesEveryStep) {
  Rig rig(DirectionDesc{});
  rig.o.followScale = 0.0f;
  rig.o.targetPosition = {2, 1.5f, 2, 1};  // 45 degrees aside
  rig.Step();
  rig.Step();
  EXPECT_EQ(rig.o.pitch, rig.o.targetPitch);
  EXPECT_EQ(rig.o.yaw, rig.o.targetYaw);
  EXPECT_NEAR(std::fabs(rig.o.yaw), 45.0f * kDegToRad, 1e-4);
  EXPECT_EQ(rig.o.speed, 0.0f);
  rig.o.targetPosition = {-2, 1.5f, 2, 1};
  rig.Step();
  EXPECT_EQ(rig.o.yaw, rig.o.targetYaw);
}

TEST(ConstraintDirection, AnUpdateIntervalSolvesTheTargetOnEveryThirdTickOnly) {
  DirectionDesc d;
  d.interval = 3;
  Rig rig(d);
  rig.o.targetPosition = {0, 1.5f, 5, 1};
  rig.Step();  // first: solves once
  rig.o.targetPosition = {2, 1.5f, 2, 1};
  int solves = 0;
  float last = rig.o.targetYaw;
  for (int i = 0; i < 9; ++i) {
    rig.Step();
    if (rig.o.targetYaw != last) ++solves, last = rig.o.targetYaw;
    rig.o.targetPosition.x += 0.1f;
  }
  EXPECT_EQ(solves, 3);
}

TEST(ConstraintDirection, ALargeStepStopsEachAngleOnItsTarget) {
  DirectionDesc d;
  d.maxSpeed = 100000, d.acceleration = 1e7f;
  Rig rig(d);
  rig.o.targetPosition = {2, 2.0f, 2, 1};
  rig.Step();
  rig.Step(10.0f);
  EXPECT_EQ(rig.o.pitch, rig.o.targetPitch);
  EXPECT_EQ(rig.o.yaw, rig.o.targetYaw);
}

TEST(ConstraintDirection, FollowIsSpeedLimited) {
  DirectionDesc d;
  d.maxSpeed = 60, d.acceleration = 100000;
  Rig rig(d);
  rig.o.targetPosition = {5, 1.5f, 0.5f, 1};
  rig.Step();
  for (int i = 0; i < 5; ++i) {
    const float before = rig.o.yaw;
    rig.Step();
    EXPECT_LE(std::fabs(rig.o.yaw - before), 2.0f * kDegToRad + 1e-5f);
  }
}

TEST(ConstraintDirection, SymmetricLimitsAndDefaultCornerThresholds) {
  Rig rig(DirectionDesc{});
  rig.o.followScale = 0.0f;
  rig.o.targetPosition = {0, 1.5f, 5, 1};
  rig.Step();
  EXPECT_EQ(rig.o.blend.flags, 0);
  EXPECT_NEAR(rig.o.blend.yawFraction, 0.0f, 1e-6);
  EXPECT_NEAR(rig.o.blend.pitchFraction, 0.0f, 1e-6);
  rig.o.targetPosition = {-5, 4.0f, 1, 1};  // far right and up: a corner
  rig.Step();
  EXPECT_EQ(rig.o.blend.cornerWeight, 0.0f);
}

TEST(ConstraintDirection, PoseRecordsTranslateInModeOneAndDoNothingInModeTwo) {
  DirectionDesc d;
  DirectionPoseDesc move;
  move.joint = "hand";
  move.mode = 1;
  // The yaw side with bit 0 clear (record offset 0x1C, index 1 of the writer).
  move.vectors[1] = {0.1f, 0, 0, 0};
  d.poses.push_back(move);
  DirectionPoseDesc none;
  none.joint = "body";
  none.mode = 2;
  none.vectors[1] = {30, 30, 30, 0};
  d.poses.push_back(none);
  Rig rig(d);
  rig.o.followScale = 0.0f;
  rig.o.targetPosition = {5, 1.5f, 0.01f, 1};  // far to one side
  const Vector bodyRotation = rig.a.s.joints[rig.a.body].local.rotation;
  rig.Step();
  rig.Step();
  // The offset acts on top of the joint's current local transform.
  rig.a.s.joints[rig.a.hand].local.translation = {0, 0, 0.3f, 1};
  rig.Step();
  ASSERT_EQ(rig.o.blend.flags & 1u, 0u);
  const Testing::JointTransform& hand = rig.a.s.joints[rig.a.hand].local;
  EXPECT_NEAR(hand.translation.x, 0.1f * rig.o.blend.yawFraction, 1e-6);
  EXPECT_FLOAT_EQ(hand.translation.z, 0.3f);
  EXPECT_FLOAT_EQ(hand.rotation.w, 1.0f);
  const Vector after = rig.a.s.joints[rig.a.body].local.rotation;
  EXPECT_EQ(after.w, bodyRotation.w);
  EXPECT_EQ(after.y, bodyRotation.y);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
