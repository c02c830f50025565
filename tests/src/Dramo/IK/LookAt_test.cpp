#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "src/Dramo/Base/DebugRenderable.h"
#include "src/Dramo/Base/PhysicsGlobals.h"
#include "src/Dramo/IK/LookAtIKObject.h"
#include "tests/src/Dramo/Cloth/FakeSkeleton.h"
#include "tests/src/Dramo/IK/IKEntryWriter.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Testing::FakeSkeleton;
using Testing::IKEntryWriter;
using Testing::LookAtDesc;
using Testing::LookAtJointDesc;

constexpr float kDt = 1.0f / 30.0f;

struct Neck {
  FakeSkeleton s;
  std::int32_t hips, spine, head;
  Neck() {
    hips = s.Add("hips", -1, {0, 1, 0, 1});
    spine = s.Add("spine", hips, {0, 0.3f, 0, 1});
    head = s.Add("head", spine, {0, 0.3f, 0, 1});
  }
};

LookAtDesc HeadLook() {
  LookAtDesc d;
  d.name = "look";
  d.anchor = "head";
  d.frame = "hips";
  LookAtJointDesc head;
  head.name = "head";
  head.left = {0, 60, 0, 0};
  head.right = {0, -60, 0, 0};
  head.up = {-30, 0, 0, 0};
  head.down = {30, 0, 0, 0};
  d.joints.push_back(head);
  return d;
}

const std::uint8_t* LookAtRecord(IKEntryWriter& w, const LookAtDesc& d) {
  w.Add(d);
  const std::uint8_t* entry = w.Finish();
  return IKRecord::TableEntry(entry + 24, 0);
}

struct LookAtRig {
  Neck neck;
  IKEntryWriter writer{"entry", 1};
  LookAtIKObject o;
  explicit LookAtRig(const LookAtDesc& d) {
    const IKSetupRecord setup{LookAtRecord(writer, d), 1.0f, &neck.s};
    EXPECT_TRUE(o.Setup(&setup));
    o.SetJoints(&neck.s);
  }
};

TEST(LookAt, LimitsEnteredNearZeroActAsOneHundredthOfARadian) {
  LookAtDesc d = HeadLook();
  d.limits[0] = 0.0f, d.limits[1] = -0.0f, d.limits[2] = -0.3f, d.limits[3] = 2.0f;
  d.deadZone[0] = 0.0f;
  d.braking[2] = -0.2f;
  d.yawWrap = 0.0f;
  LookAtRig rig(d);
  rig.o.Update(kDt);  // Init
  EXPECT_FLOAT_EQ(rig.o.limits[0], 0.01f);
  EXPECT_FLOAT_EQ(rig.o.limits[1], 0.01f);
  EXPECT_FLOAT_EQ(rig.o.limits[2], -0.01f);
  EXPECT_FLOAT_EQ(rig.o.limits[3], 2.0f * kDegToRad);
  EXPECT_FLOAT_EQ(rig.o.deadZone[0], 0.01f);
  EXPECT_FLOAT_EQ(rig.o.braking[2], -0.01f);
  EXPECT_FLOAT_EQ(rig.o.yawWrapMargin, 0.01f);
  EXPECT_TRUE(rig.o.IsActive());
}

TEST(LookAt, SpeedScaleZeroSnapsToTheTargetEveryStep) {
  LookAtRig rig(HeadLook());
  rig.o.speedScale = 0.0f;
  rig.o.target = {3, 1.6f, 3, 1};
  rig.o.Update(kDt);
  rig.o.Update(kDt);
  EXPECT_NEAR(rig.o.yaw, std::atan2(3.0f, 3.0f), 1e-4);
  EXPECT_EQ(rig.o.speed, 0.0f);
  rig.o.target = {-3, 1.6f, 3, 1};
  rig.o.Update(kDt);
  EXPECT_NEAR(rig.o.yaw, -std::atan2(3.0f, 3.0f), 1e-4);
}

TEST(LookAt, ANewTargetInsideTheDeadZoneKeepsTheOldOne) {
  LookAtDesc d = HeadLook();
  for (int i = 0; i < 4; ++i) d.deadZone[i] = (i % 2 == 0) ? -5.0f : 5.0f;
  LookAtRig rig(d);
  rig.o.target = {0, 1.6f, 5, 1};
  rig.o.Update(kDt);
  for (int i = 0; i < 60; ++i) rig.o.Update(kDt);
  const float settled = rig.o.targetYaw;
  rig.o.target = {0.2f, 1.6f, 5, 1};  // about 2.3 degrees aside
  rig.o.Update(kDt);
  EXPECT_EQ(rig.o.targetYaw, settled);
  rig.o.target = {2.0f, 1.6f, 5, 1};  // about 22 degrees aside
  rig.o.Update(kDt);
  EXPECT_NE(rig.o.targetYaw, settled);
}

TEST(LookAt, YawWrapKeepsTheSideUntilTheTargetPassesTheBackByTheMargin) {
  struct Case {
    const char* name;
    float a, current, expected;
  };
  const float margin = 0.1f;
  const Case cases[] = {
      {"left, just past the back", -3.1f, 1.0f, -3.1f + kTwoPi},
      {"left, past the margin", -2.9f, 1.0f, -2.9f},
      {"left, ordinary", 2.0f, 1.0f, 2.0f},
      {"right, just past the back", 3.1f, -1.0f, 3.1f - kTwoPi},
      {"right, past the margin", 2.9f, -1.0f, 2.9f},
      {"right, ordinary", -0.5f, -1.0f, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(LookAtIKObject::ResolveYawWrap(0.0f, c.a, c.current, margin), c.expected, 1e-5);
  }
}

TEST(LookAt, SetLimitsWhileActiveKeepsTheFractionOfTheRange) {
  LookAtRig rig(HeadLook());
  rig.o.Update(kDt);
  rig.o.yaw = 30.0f * kDegToRad;  // half of the left limit
  rig.o.pitch = -10.0f * kDegToRad;
  rig.o.current = rig.o.ComputeBlendRecord(rig.o.pitch, rig.o.yaw);
  rig.o.SetLimits(-20.0f * kDegToRad, 30.0f * kDegToRad, -60.0f * kDegToRad, 40.0f * kDegToRad);
  EXPECT_NEAR(rig.o.yaw, 20.0f * kDegToRad, 1e-5);
  EXPECT_NEAR(rig.o.pitch, -20.0f / 3.0f * kDegToRad, 1e-5);
  EXPECT_FLOAT_EQ(rig.o.limits[LookAtIKObject::kLeft], 40.0f * kDegToRad);
}

TEST(LookAt, BlendRecordFractionsAndCornerWeight) {
  LookAtDesc d = HeadLook();
  d.pitchCorner = 0.5f, d.yawCorner = 0.5f;
  LookAtRig rig(d);
  rig.o.Update(kDt);
  struct Case {
    const char* name;
    float pitchDeg, yawDeg;
    std::uint8_t flags;
    float yawFraction, pitchFraction, corner;
  };
  const Case cases[] = {
      {"centre", 0, 0, 0, 0, 0, 0},
      {"full left", 0, 60, 0, 1, 0, 0},
      {"half right", 0, -30, 1, 0.5f, 0, 0},
      {"full up", -30, 0, 2, 0, 1, 0},
      {"corner down-left beyond limits", 60, 120, 0, 0.8944272f, 0.4472136f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LookAtBlendRecord r = rig.o.ComputeBlendRecord(c.pitchDeg * kDegToRad, c.yawDeg * kDegToRad);
    EXPECT_EQ(r.flags, c.flags);
    EXPECT_NEAR(r.yawFraction, c.yawFraction, 1e-5);
    EXPECT_NEAR(r.pitchFraction, c.pitchFraction, 1e-5);
    EXPECT_NEAR(r.cornerWeight, c.corner, 1e-5);
  }
}

TEST(LookAt, AChainJointMissingFromTheSkeletonIsNobodysAncestor) {
  LookAtDesc d = HeadLook();
  LookAtJointDesc ghost;
  ghost.name = "ghost";
  ghost.left = {0, 30, 0, 0};
  d.joints.insert(d.joints.begin(), ghost);
  LookAtJointDesc spine;
  spine.name = "spine";
  spine.left = {0, 20, 0, 0};
  d.joints.push_back(spine);
  LookAtRig rig(d);
  rig.o.Update(kDt);
  ASSERT_EQ(rig.o.GetChainJointCount(), 3u);
  EXPECT_EQ(rig.o.GetChainJoint(0)->joint, -1);
  const LookAtChainJoint* head = rig.o.GetChainJoint(1);
  ASSERT_EQ(head->ancestors.Size(), 1u);
  EXPECT_EQ(head->ancestors[0]->joint, rig.neck.spine);
}

TEST(LookAt, ReleaseReturnsToTheCentreAndRestsOnlyWhenTheSpeedIsZero) {
  LookAtRig rig(HeadLook());
  rig.o.target = {3, 1.6f, 3, 1};
  rig.o.Start();
  rig.o.Update(kDt);
  for (int i = 0; i < 20; ++i) rig.o.Update(kDt);
  ASSERT_GT(rig.o.yaw, 0.1f);
  rig.o.Release();
  float last = rig.o.yaw;
  for (int i = 0; i < 300; ++i) {
    rig.o.Update(kDt);
    EXPECT_LE(rig.o.yaw, last);  // straight back, never past the centre
    EXPECT_GE(rig.o.yaw, 0.0f);
    EXPECT_EQ(rig.o.engaged, rig.o.speed != 0.0f);
    last = rig.o.yaw;
  }
  EXPECT_LT(rig.o.yaw, 0.02f);
  // Without a speed the release snaps to the centre and rests at once.
  rig.o.Start();
  rig.o.speedScale = 0.0f;
  rig.o.Update(kDt);
  rig.o.Release();
  rig.o.Update(kDt);
  EXPECT_FALSE(rig.o.engaged);
  EXPECT_EQ(rig.o.yaw, 0.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

// Records lines, texts and boxes in world space.
class RecordingRenderer : public Base::Misc::IDebugRenderable {
 public:
  void SetColour(float, float, float, float) override {}
  void SetDepthTest(bool) override {}
  void SetLit(bool) override {}
  void DrawOrientedBox(const Matrix&, const Vector&) override {}
  void DrawPlane(const Vector&, float) override {}
  void DrawLine(const Matrix&, const Vector&, const Vector&) override { ++lines; }
  void DrawSphere(const Matrix& m, float radius) override {
    spheres.push_back({m.m[3][0], m.m[3][1], m.m[3][2], radius});
  }
  void DrawCapsule(const Vector&, const Vector&, float) override {}
  void DrawCapsule(const Matrix&, float, float) override {}
  void DrawCylinder(const Matrix&, float, float) override {}
  void DrawBox(const Matrix& m, const Vector& half) override {
    boxes.push_back({m.m[3][0], m.m[3][1], m.m[3][2], half.x});
  }
  void DrawTriangleMesh(const Matrix&, const Vector*, std::uint32_t, const std::uint32_t*,
                        std::uint32_t) override {}
  void DrawArrow(const Vector&, const Vector&) override {}
  void DrawText(const Vector& p, const char* text) override { texts.push_back({p, text}); }
  void DrawText(float, float, const char*) override {}
  void DrawScreenLine(float, float, float, float) override {}
  void DrawScreenRectangle(float, float, float, float, bool) override {}

  int lines = 0;
  std::vector<Vector> spheres, boxes;
  std::vector<std::pair<Vector, std::string>> texts;
};

struct InstalledRenderer {
  RecordingRenderer r;
  InstalledRenderer() { SetDebugRenderer(&r); }
  ~InstalledRenderer() { SetDebugRenderer(nullptr); }
};

const std::pair<Vector, std::string>* FindText(const RecordingRenderer& r, const std::string& text) {
  for (const auto& t : r.texts)
    if (t.second == text) return &t;
  return nullptr;
}

// The head looks from (0, 1.6, 0) along +z with the hips' axes: left is +x,
// down is -y. Limit texts sit on the 1.5 arc at their angles, the look box
// on the current direction as far out as the target.
TEST(LookAtDebugDraw, DrawsZonesLimitSectorsTextsAndTheLookDirection) {
  InstalledRenderer installed;
  LookAtRig rig(HeadLook());
  rig.o.DebugDraw();
  EXPECT_EQ(installed.r.lines, 0) << "nothing before a target was measured";

  rig.o.speedScale = 0.0f;
  rig.o.target = {3, 1.6f, 3, 1};
  rig.o.Update(kDt);
  rig.o.Update(kDt);
  rig.o.DebugDraw();

  // Two joint-limit figures (4 spokes + 16 rim segments each), the yaw sector
  // of 120 degrees (9 segments + 2 radii), the pitch sector of 60 degrees
  // (5 + 2), the line to the target and the look line.
  EXPECT_EQ(installed.r.lines, 2 * 20 + 11 + 7 + 2);
  ASSERT_EQ(installed.r.texts.size(), 4u + 4u + 4u + 1u);

  const double kDeg = 3.14159265358979 / 180.0;
  const struct {
    const char* text;
    double angle;
    bool yawSide;
  } limitTexts[] = {{"R:-60.00", -60 * kDeg, true},
                    {"L:60.00", 60 * kDeg, true},
                    {"U:-30.00", -30 * kDeg, false},
                    {"D:30.00", 30 * kDeg, false}};
  for (const auto& c : limitTexts) {
    // The arc texts are the last four before the state text.
    const auto& t =
        installed.r.texts[installed.r.texts.size() - 5 + static_cast<std::size_t>(&c - limitTexts)];
    EXPECT_EQ(t.second, c.text);
    const double along = 1.5 * std::cos(c.angle), aside = 1.5 * std::sin(c.angle);
    const double x = c.yawSide ? aside : 0.0, y = 1.6 - (c.yawSide ? 0.0 : aside), z = along;
    EXPECT_NEAR(t.first.x, x, 1e-4) << c.text;
    EXPECT_NEAR(t.first.y, y, 1e-4) << c.text;
    EXPECT_NEAR(t.first.z, z, 1e-4) << c.text;
  }
  ASSERT_NE(FindText(installed.r, "U:-1.00"), nullptr) << "the dead zone's pitch-decreasing side";

  ASSERT_EQ(installed.r.spheres.size(), 1u);
  EXPECT_FLOAT_EQ(installed.r.spheres[0].x, 3.0f);
  EXPECT_FLOAT_EQ(installed.r.spheres[0].w, 0.025f);
  ASSERT_EQ(installed.r.boxes.size(), 1u);
  // Snapped to the target: the look point is the target itself.
  EXPECT_NEAR(installed.r.boxes[0].x, 3.0, 1e-4);
  EXPECT_NEAR(installed.r.boxes[0].y, 1.6, 1e-4);
  EXPECT_NEAR(installed.r.boxes[0].z, 3.0, 1e-4);
  EXPECT_EQ(installed.r.texts.back().second.rfind("Vol(H[", 0), 0u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
