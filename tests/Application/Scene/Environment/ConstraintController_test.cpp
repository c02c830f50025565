// The constraint controller's placement against Eigen in double precision.

#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <string>

#include "Application/Scene/Environment/TalmereConstraintController.h"

namespace Application::Scene::Controllers {
namespace {

using Eigen::Matrix4d;

Matrix4d Scaling(double x, double y, double z) {
  Matrix4d m = Matrix4d::Identity();
  m(0, 0) = x;
  m(1, 1) = y;
  m(2, 2) = z;
  return m;
}
// Row-vector rotations: a point p (row) maps to p x M.
Matrix4d RotationX(double a) {
  Matrix4d m = Matrix4d::Identity();
  m(1, 1) = std::cos(a), m(1, 2) = std::sin(a), m(2, 1) = -std::sin(a), m(2, 2) = std::cos(a);
  return m;
}
Matrix4d RotationY(double a) {
  Matrix4d m = Matrix4d::Identity();
  m(0, 0) = std::cos(a), m(0, 2) = -std::sin(a), m(2, 0) = std::sin(a), m(2, 2) = std::cos(a);
  return m;
}
Matrix4d RotationZ(double a) {
  Matrix4d m = Matrix4d::Identity();
  m(0, 0) = std::cos(a), m(0, 1) = std::sin(a), m(1, 0) = -std::sin(a), m(1, 1) = std::cos(a);
  return m;
}
Matrix4d Translation(double x, double y, double z) {
  Matrix4d m = Matrix4d::Identity();
  m(3, 0) = x, m(3, 1) = y, m(3, 2) = z;
  return m;
}
Matrix4d Srt(const Vector& s, const Vector& r, const Vector& t) {
  return Scaling(s.x, s.y, s.z) * RotationX(r.x) * RotationY(r.y) * RotationZ(r.z) *
         Translation(t.x, t.y, t.z);
}
Matrix ToEngine(const Matrix4d& m) {
  Matrix out;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = static_cast<float>(m(r, c));
  return out;
}

struct Target : IConstraintTarget {
  bool IsPrepared() const override { return prepared; }
  std::int32_t FindJoint(const char* name) const override {
    asked = name;
    return std::string(name) == "hand_r" ? 3 : -1;
  }
  Matrix GetJointMatrix(std::int32_t) const override { return ToEngine(joint); }
  Vector GetPosition() const override { return position; }
  Vector GetRotation() const override { return rotation; }
  Vector GetScale() const override { return scale; }
  bool prepared = true;
  mutable std::string asked;
  Matrix4d joint = Matrix4d::Identity();
  Vector position{0, 0, 0, 1}, rotation{0, 0, 0, 0}, scale{1, 1, 1, 1};
};

struct Owner : IConstraintOwner {
  bool IsPrepared() const override { return prepared; }
  void SetPosition(const Vector& p) override { position = p; }
  void SetRotation(const Vector& a) override { angles = a; }
  void SetScale(const Vector& s) override { scale = s; }
  void RefreshTransform() override { ++refreshes; }
  bool SetSkeletonRoot(const Matrix& m) override {
    root = m;
    return true;
  }
  bool prepared = true;
  Vector position{}, angles{}, scale{};
  Matrix root{};
  int refreshes = 0;
};

void ExpectMatrixNear(const Matrix& actual, const Matrix4d& expected, double tolerance,
                      const std::string& what) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(actual.m[r][c], expected(r, c), tolerance) << what << " [" << r << c << "]";
}

struct PlacementCase {
  const char* name;
  const char* joint;
  Vector translation, rotation, scale;
  Vector targetPosition, targetRotation, targetScale;
  Matrix4d jointMatrix;
};

TEST(TalmereConstraintControllerTest, PlacementMatchesTheDoublePrecisionProduct) {
  const Matrix4d handJoint = Srt({1, 1, 1, 1}, {0.3, -1.1, 0.7, 0}, {1.5, 2.0, -0.5, 1});
  const Matrix4d scaledJoint = Srt({2, 2, 2, 1}, {-0.4, 0.2, 2.5, 0}, {-3, 1, 4, 1});
  const PlacementCase cases[] = {
      {"hand joint with an offset",
       "hand_r",
       {0.1f, 0.2f, 0.3f, 1},
       {0.5f, 0.25f, -0.75f, 1},
       {1, 1, 1, 1},
       {},
       {},
       {1, 1, 1, 1},
       handJoint},
      {"scaled joint and offset scale",
       "hand_r",
       {-1, 0, 2, 1},
       {1.2f, -0.3f, 0.1f, 1},
       {0.5f, 2, 1, 1},
       {},
       {},
       {1, 1, 1, 1},
       scaledJoint},
      {"unknown joint uses the target's own transform",
       "no_such",
       {0, 1, 0, 1},
       {0, 1.5f, 0, 1},
       {1, 1, 1, 1},
       {5, 0, -2, 1},
       {0.1f, 0.9f, -0.2f, 0},
       {1.5f, 1.5f, 1.5f, 1},
       Matrix4d::Identity()},
  };
  for (const PlacementCase& c : cases) {
    Target target;
    target.joint = c.jointMatrix;
    target.position = c.targetPosition;
    target.rotation = c.targetRotation;
    target.scale = c.targetScale;
    Owner owner;
    TalmereConstraintController controller(owner);
    controller.Attach(&target, c.joint, c.translation, c.rotation);
    controller.SetOffsetScale(c.scale);
    controller.Update();
    const Matrix4d carrier = std::string(c.joint) == "hand_r"
                                 ? c.jointMatrix
                                 : Srt(c.targetScale, c.targetRotation, c.targetPosition);
    const Matrix4d expected = Srt(c.scale, c.rotation, c.translation) * carrier;
    ExpectMatrixNear(owner.root, expected, 2e-5, c.name);
    EXPECT_NEAR(owner.position.x, expected(3, 0), 2e-5) << c.name;
    EXPECT_NEAR(owner.position.y, expected(3, 1), 2e-5) << c.name;
    EXPECT_NEAR(owner.position.z, expected(3, 2), 2e-5) << c.name;
    EXPECT_NEAR(owner.scale.x, expected.row(0).head<3>().norm(), 2e-5) << c.name;
    EXPECT_NEAR(owner.scale.y, expected.row(1).head<3>().norm(), 2e-5) << c.name;
    EXPECT_NEAR(owner.scale.z, expected.row(2).head<3>().norm(), 2e-5) << c.name;
    EXPECT_EQ(owner.refreshes, 1) << c.name;
  }
}

TEST(TalmereConstraintControllerTest, ExtractedAnglesRebuildTheRotationOfAnUnscaledPlacement) {
  Target target;
  target.joint = Srt({1, 1, 1, 1}, {0.3, -0.6, 1.2, 0}, {0, 0, 0, 1});
  Owner owner;
  TalmereConstraintController controller(owner);
  controller.Attach(&target, "hand_r", {0, 0, 0, 1}, {0.2f, 0.1f, -0.4f, 1});
  controller.Update();
  const Matrix4d rebuilt = Srt({1, 1, 1, 1}, owner.angles, {0, 0, 0, 1});
  const Matrix4d expected = Srt({1, 1, 1, 1}, {0.2, 0.1, -0.4, 0}, {0, 0, 0, 1}) * target.joint;
  for (int r = 0; r < 3; ++r)
    for (int col = 0; col < 3; ++col) EXPECT_NEAR(rebuilt(r, col), expected(r, col), 1e-4) << r << col;
}

TEST(TalmereConstraintControllerTest, ModeOneRemovesTheJointScale) {
  Target target;
  target.joint = Srt({3, 3, 3, 1}, {0.5, 0, 0, 0}, {1, 2, 3, 1});
  Owner owner;
  TalmereConstraintController controller(owner);
  controller.Attach(&target, "hand_r", {0, 0, 0, 1}, {0, 0, 0, 1});
  controller.SetMode(TalmereConstraintController::kWithoutJointScale);
  controller.Update();
  ExpectMatrixNear(owner.root, Srt({1, 1, 1, 1}, {0.5, 0, 0, 0}, {1, 2, 3, 1}), 1e-5, "unscaled");
}

TEST(TalmereConstraintControllerTest, AZeroScaleIsReplacedSoThePlacementStaysInvertible) {
  Target target;
  Owner owner;
  TalmereConstraintController controller(owner);
  controller.Attach(&target, "hand_r", {0, 0, 0, 1}, {0, 0, 0, 1});
  controller.SetOffsetScale({0, 0, 0, 1});
  controller.Update();
  EXPECT_FLOAT_EQ(owner.root.m[0][0], 0.000001f);
  EXPECT_FLOAT_EQ(owner.scale.y, 0.000001f);
}

TEST(TalmereConstraintControllerTest, NamesAreCutToFifteenCharactersAndUnreadyActorsAreLeftAlone) {
  Target target;
  Owner owner;
  TalmereConstraintController controller(owner);
  controller.Attach(&target, "abcdefghijklmnopqrst", {0, 0, 0, 1}, {0, 0, 0, 1});
  EXPECT_STREQ(controller.GetJointName(), "abcdefghijklmno");
  EXPECT_EQ(controller.GetJointIndex(), TalmereConstraintController::kJointNotLooked);
  owner.prepared = false;
  controller.Update();
  EXPECT_EQ(owner.refreshes, 0);
  owner.prepared = true;
  target.prepared = false;
  controller.Update();
  EXPECT_EQ(owner.refreshes, 0);
  target.prepared = true;
  controller.Detach();
  controller.Update();
  EXPECT_EQ(owner.refreshes, 0);
  controller.Attach(&target, "x", {0, 0, 0, 1}, {0, 0, 0, 1});
  controller.Update();
  EXPECT_EQ(owner.refreshes, 1);
  EXPECT_EQ(target.asked, "x");
  controller.Reset();
  controller.Update();
  EXPECT_EQ(owner.refreshes, 1);
}

}  // namespace
}  // namespace Application::Scene::Controllers
