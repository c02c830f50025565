#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>

#include "src/Dramo/IK/IKMath.h"
#include "src/Dramo/IK/IKObject.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {
namespace {

using Eigen::AngleAxisd;
using Eigen::Matrix3d;
using Eigen::Quaterniond;
using Eigen::Vector3d;

// Our matrices transform row vectors: the row matrix is the transpose of
// Eigen's column-vector rotation.
Matrix FromEigen(const Matrix3d& r) {
  Matrix m = IKMath::Identity();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m.m[i][j] = static_cast<float>(r(j, i));
  return m;
}

Matrix3d ToEigen(const Matrix& m) {
  Matrix3d r;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r(j, i) = m.m[i][j];
  return r;
}

Matrix3d Rot(double angle, Vector3d axis) {
  return AngleAxisd(angle, axis.normalized()).toRotationMatrix();
}

struct SlerpCase {
  const char* name;
  Matrix3d a;
  Matrix3d b;
  double t;
};

TEST(SlerpRotation, MatchesEigenSlerpWithinThePolynomialTolerance) {
  const Vector3d x(1, 0, 0), y(0, 1, 0), z(0, 0, 1), d(1, 2, -0.5);
  const SlerpCase cases[] = {
      {"quarter turn halfway", Matrix3d::Identity(), Rot(M_PI / 2, y), 0.5},
      {"general pair", Rot(0.3, x), Rot(1.7, d), 0.25},
      {"general pair near end", Rot(-1.2, d), Rot(2.4, z), 0.9},
      {"start", Rot(0.8, x), Rot(-0.4, y), 0.0},
      {"end", Rot(0.8, x), Rot(-0.4, y), 1.0},
      {"near half turn apart", Rot(0.1, z), Rot(0.1 + 3.0, z), 0.5},
      {"negative trace branch", Rot(2.9, x), Rot(2.8, d), 0.3},
      {"nearly equal (linear path)", Rot(0.5, d), Rot(0.52, d), 0.5},
      {"identical", Rot(1.0, y), Rot(1.0, y), 0.7},
  };
  for (const SlerpCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix a = FromEigen(c.a), b = FromEigen(c.b);
    Matrix out;
    SlerpRotation(&out, &a, &b, static_cast<float>(c.t));
    const Matrix3d expected = Quaterniond(c.a).slerp(c.t, Quaterniond(c.b)).toRotationMatrix();
    EXPECT_LT((ToEigen(out) - expected).cwiseAbs().maxCoeff(), 2e-4);
    EXPECT_FLOAT_EQ(out.m[3][3], 1.0f);
    EXPECT_FLOAT_EQ(out.m[0][3], 0.0f);
  }
}

TEST(SlerpRotation, OppositeQuaternionSignsGiveTheSameBlend) {
  // A rotation by angle and by angle - 2 pi about the same axis have opposite
  // quaternions but the same matrix; the blend takes the short way either way.
  const Matrix a = FromEigen(Rot(0.4, Vector3d(0, 1, 0)));
  const Matrix b = FromEigen(Rot(1.4, Vector3d(0, 1, 0)));
  const Matrix bWrapped = FromEigen(Rot(1.4 - 2 * M_PI, Vector3d(0, 1, 0)));
  Matrix o1, o2;
  SlerpRotation(&o1, &a, &b, 0.5f);
  SlerpRotation(&o2, &a, &bWrapped, 0.5f);
  EXPECT_LT((ToEigen(o1) - ToEigen(o2)).cwiseAbs().maxCoeff(), 1e-5);
  EXPECT_LT((ToEigen(o1) - Rot(0.9, Vector3d(0, 1, 0))).cwiseAbs().maxCoeff(), 2e-4);
}

TEST(IKMath, PolynomialSineCosineAndArcCosineAgainstDoublePrecision) {
  for (double x = -7.0; x <= 7.0; x += 0.173) {
    EXPECT_NEAR(IKMath::Sin(static_cast<float>(x)), std::sin(x), 2e-6) << x;
    EXPECT_NEAR(IKMath::Cos(static_cast<float>(x)), std::cos(x), 2e-6) << x;
  }
  for (double x = 0.0; x <= 1.0; x += 0.05)
    EXPECT_NEAR(IKMath::AcosPoly(static_cast<float>(x)), std::acos(x), 1e-6) << x;
}

TEST(IKMath, EulerRotationIsXThenYThenZForRowVectors) {
  const Vector e{0.3f, -0.7f, 1.1f, 0.0f};
  // Row vectors: p Rx Ry Rz, i.e. the column form Rz Ry Rx.
  const Matrix3d expected =
      Rot(e.z, Vector3d(0, 0, 1)) * Rot(e.y, Vector3d(0, 1, 0)) * Rot(e.x, Vector3d(1, 0, 0));
  EXPECT_LT((ToEigen(IKMath::EulerRotation(e)) - expected).cwiseAbs().maxCoeff(), 1e-5);
}

TEST(IKMath, MultiplyRotationPutsRFirstAndKeepsTheTranslationOfM) {
  Matrix m = FromEigen(Rot(0.6, Vector3d(1, 1, 0)));
  m.m[3][0] = 4, m.m[3][1] = 5, m.m[3][2] = 6;
  const Matrix r = FromEigen(Rot(-0.9, Vector3d(0, 0, 1)));
  Matrix out;
  MultiplyRotation(&out, &m, &r);
  EXPECT_LT((ToEigen(out) - ToEigen(m) * ToEigen(r)).cwiseAbs().maxCoeff(), 1e-6);
  EXPECT_EQ(out.m[3][0], 4.0f);
  EXPECT_EQ(out.m[3][2], 6.0f);
}

struct AngleCase {
  const char* name;
  Vector a, b;
  float x, z;
};

TEST(AngleDifference, YawAndPitchWrappedIntoHalfTurns) {
  const AngleCase cases[] = {
      {"same direction", {1, 0, 0, 0}, {1, 0, 0, 0}, 0.0f, 0.0f},
      {"quarter yaw", {1, 0, 0, 0}, {0, 1, 0, 0}, 0.0f, kPi / 2},
      {"half turn in yaw", {1, 0, 0, 0}, {-1, 0, 0, 0}, 0.0f, kPi},
      {"across the branch cut", {-1, -0.01f, 0, 0}, {-1, 0.01f, 0, 0}, 0.0f, -0.02f},
      {"pitch up", {0, 1, 0, 0}, {0, 1, 1, 0}, -kPi / 4, 0.0f},
  };
  for (const AngleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Vector out;
    AngleDifference(&out, &c.a, &c.b);
    EXPECT_NEAR(std::fabs(out.z), std::fabs(c.z), 1e-4);
    if (std::fabs(c.z) < kPi - 1e-3f) EXPECT_NEAR(out.z, c.z, 1e-4);
    EXPECT_NEAR(out.x, c.x, 1e-4);
    EXPECT_LE(std::fabs(out.z), kPi);
    EXPECT_EQ(out.y, 0.0f);
  }
}

TEST(NearlyEqual3, ComparesXYZBelow1e5AndIgnoresW) {
  EXPECT_TRUE(NearlyEqual3({1, 2, 3, 0}, {1.000009f, 2, 3, 7}));
  EXPECT_FALSE(NearlyEqual3({1, 2, 3, 0}, {1, 2.00002f, 3, 0}));
}

class ProbeObject : public IKObject {
 public:
  void Release() override { SetIdle(); }
  void Pause() override {}
  void Resume() override {}
  std::int32_t GetType() const override { return kTwoJointIK; }
  void Restart() override {
    SetRoutine(&ProbeObject::Waiting);
    IKObject::Restart();
  }
  void Start() override {
    SetRoutine(&ProbeObject::Capture);
    IKObject::Start();
  }
  void Waiting(float) { ++waited; }
  void Capture(float) {
    ++captured;
    SetActive();
  }
  int waited = 0, captured = 0;
};

struct FadeCase {
  const char* name;
  float rate, timeScale, start, dt;
  bool in;
  float expected;
};

TEST(IKObject, UpdateFadeSteps) {
  const FadeCase cases[] = {
      {"rate 10 in", 10.0f, 1.0f, 0.0f, 0.05f, true, 0.5f},
      {"rate 10 out", 10.0f, 1.0f, 1.0f, 0.05f, false, 0.5f},
      {"rate 0 jumps", 0.0f, 1.0f, 0.0f, 0.001f, true, 1.0f},
      {"rate 100000 jumps out", 100000.0f, 1.0f, 1.0f, 0.001f, false, 0.0f},
      {"time scale 0 holds", 10.0f, 0.0f, 0.3f, 0.05f, true, 0.3f},
      {"clamped at 1", 10.0f, 2.0f, 0.9f, 0.05f, true, 1.0f},
  };
  for (const FadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProbeObject o;
    o.SetFadeRate(c.rate);
    o.SetTimeScale(c.timeScale);
    o.SetWeight(c.start);
    o.UpdateFade(c.in, c.dt);
    EXPECT_NEAR(o.GetWeight(), c.expected, 1e-6);
  }
}

TEST(IKObject, RestartWaitsUntilCapturedThenRecaptures) {
  ProbeObject o;
  o.Restart();
  o.Update(0.1f);
  EXPECT_EQ(o.waited, 1);
  EXPECT_FALSE(o.IsActive());
  o.Start();  // not active: Start goes through Restart and stays waiting
  o.Update(0.1f);
  EXPECT_EQ(o.waited, 2);
  o.SetActive();
  o.Restart();  // active: Restart goes through Start to capture
  o.Update(0.1f);
  EXPECT_EQ(o.captured, 1);
  o.Release();
  o.Update(0.1f);
  EXPECT_TRUE(o.IsIdle());
  EXPECT_EQ(o.captured, 1);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
