#include <gtest/gtest.h>

#include <cmath>

#include "src/Dramo/IK/HipIKObjects.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Testing::FakeSkeleton;

// Ground at one height left of x = 0 and another right of it.
class TwoLevelGround : public IIKRaycast {
 public:
  IKRayHit& Cast(IKRayHit& out, const IKRayRequester*, const Vector* origin, const Vector* direction,
                 float length) override {
    out = IKRayHit{};
    out.distance = RigidDynamics::kNoHitDistance;
    const float height = origin->x < 0.0f ? left : right;
    const float along = (origin->y - height) / -direction->y;
    if (!present || !(along >= 0.0f) || along > length) return out;
    out.position = {origin->x, height, origin->z, 1};
    out.normal = {0, 1, 0, 0};
    out.distance = along;
    return out;
  }
  bool present = true;
  float left = 0.0f, right = 0.0f;
};

struct Pelvis {
  FakeSkeleton s;
  std::int32_t hips, thighL, footL, thighR, footR;
  Pelvis() {
    hips = s.Add("hips", -1, {0, 1, 0, 1});
    thighL = s.Add("thighL", hips, {-0.1f, 0, 0, 1});
    footL = s.Add("footL", thighL, {0, -1, 0, 1});
    thighR = s.Add("thighR", hips, {0.1f, 0, 0, 1});
    footR = s.Add("footR", thighR, {0, -1, 0, 1});
  }
};

template <typename Kind>
struct HipRig {
  Pelvis p;
  TwoLevelGround ground;
  Kind o{&ground};
  HipRig() {
    o.hipJoint = p.hips;
    for (auto [leg, foot] : {std::pair{p.thighL, p.footL}, std::pair{p.thighR, p.footR}}) {
      auto* record = new HipLegRecord;
      record->legJoint = leg;
      record->footJoint = foot;
      o.AddLeg(record);
    }
    o.SetJoints(&p.s);
    o.SetInstanceWeight(1.0f);
    o.SetFadeRate(0.0f);
    o.Restart();
  }
  float HipY() const { return p.s.joints[p.hips].local.translation.y; }
};

TEST(HipAdjustment, LowersTheHipByTheLowestFootTarget) {
  HipRig<HipAdjustmentIKObject> rig;
  rig.ground.left = -0.1f;
  rig.ground.right = -0.05f;
  rig.o.Update(1 / 30.0f);
  EXPECT_NEAR(rig.HipY(), 1.0f - 0.101f, 1e-5);
  EXPECT_NEAR(rig.o.lastDrop, -0.1f, 1e-5);
}

TEST(HipAdjustment, WithoutHitsTheLastDropFadesOutWithTheWeight) {
  HipRig<HipAdjustmentIKObject> rig;
  rig.o.SetFadeRate(10.0f);
  rig.ground.left = rig.ground.right = -0.1f;
  for (int i = 0; i < 3; ++i) {
    rig.p.s.joints[rig.p.hips].local.translation.y = 1.0f;  // the animation
    rig.o.Update(1 / 30.0f);
  }
  ASSERT_NEAR(rig.o.GetWeight(), 1.0f, 1e-5);
  rig.ground.present = false;
  const float expected[] = {2.0f / 3.0f, 1.0f / 3.0f, 0.0f};
  for (float w : expected) {
    rig.p.s.joints[rig.p.hips].local.translation.y = 1.0f;  // the animation
    rig.o.Update(1 / 30.0f);
    EXPECT_NEAR(rig.o.GetWeight(), w, 1e-5);
    EXPECT_NEAR(rig.HipY(), 1.0f - 0.101f * w, 1e-5);
  }
}

TEST(HipAdjustment, AChangeBelowTheThresholdIsUsedWithoutTheFadeWeight) {
  HipRig<HipAdjustmentIKObject> rig;
  rig.o.SetFadeRate(10.0f);
  rig.o.threshold = 0.05f;
  rig.ground.left = rig.ground.right = -0.03f;
  rig.o.Update(1 / 30.0f);
  EXPECT_NEAR(rig.o.GetWeight(), 1.0f / 3.0f, 1e-5);
  EXPECT_NEAR(rig.HipY(), 1.0f - 0.031f, 1e-5);
}

TEST(HipRotation, EqualFeetKeepTheHipAndASlopeTiltsItWhileTheLegsKeepTheirTurn) {
  HipRig<HipRotateIKObject> rig;
  rig.o.Update(1 / 30.0f);
  const Vector q = rig.p.s.joints[rig.p.hips].local.rotation;
  EXPECT_NEAR(q.w, 1.0f, 1e-6);
  rig.ground.right = 0.2f;
  const Matrix thighBefore = rig.p.s.World(rig.p.thighR);
  rig.o.Update(1 / 30.0f);
  const Matrix hip = rig.p.s.World(rig.p.hips);
  // The hip's x axis now rises towards the higher right foot.
  const float expected = std::asin(0.2f / std::sqrt(0.2f * 0.2f + 0.04f));
  EXPECT_NEAR(std::asin(hip.m[0][1]), expected, 1e-4);
  const Matrix thighAfter = rig.p.s.World(rig.p.thighR);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(thighAfter.m[r][c], thighBefore.m[r][c], 1e-5);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
