#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "src/Vfx/Common/Camera/BaseCamera.h"

namespace {

namespace VCam = YORB::Ulka::Engine::Vfx::Common::Camera;
using YORB::Ulka::Engine::Math::Matrix;
using YORB::Ulka::Engine::Math::Vector;
using Rows = std::array<std::array<double, 4>, 4>;

// References in double precision: a right-handed look-at for row vectors and
// the right-handed perspective with depth 0 .. 1.
Rows LookAt(const double eye[3], const double target[3], const double up[3]) {
  double z[3] = {eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
  const double zl = std::sqrt(z[0] * z[0] + z[1] * z[1] + z[2] * z[2]);
  for (double& v : z) v /= zl;
  double x[3] = {up[1] * z[2] - up[2] * z[1], up[2] * z[0] - up[0] * z[2], up[0] * z[1] - up[1] * z[0]};
  const double xl = std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
  for (double& v : x) v /= xl;
  const double y[3] = {z[1] * x[2] - z[2] * x[1], z[2] * x[0] - z[0] * x[2], z[0] * x[1] - z[1] * x[0]};
  auto dot = [&](const double* a) { return a[0] * eye[0] + a[1] * eye[1] + a[2] * eye[2]; };
  return Rows{
      {{x[0], y[0], z[0], 0}, {x[1], y[1], z[1], 0}, {x[2], y[2], z[2], 0}, {-dot(x), -dot(y), -dot(z), 1}}};
}
Rows Perspective(double fov, double aspect, double n, double f) {
  const double ys = 1.0 / std::tan(fov / 2), xs = ys / aspect;
  return Rows{{{xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, f / (n - f), -1}, {0, 0, n * f / (n - f), 0}}};
}
Rows Multiply(const Rows& a, const Rows& b) {
  Rows out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out[r][c] += a[r][k] * b[k][c];
  return out;
}
void ExpectNear(const Matrix& m, const Rows& expected, double tolerance) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_NEAR(m.m[r][c], expected[r][c], tolerance * std::max(1.0, std::fabs(expected[r][c])))
          << "row " << r << " column " << c;
}
Rows Of(const Matrix& m) {
  Rows out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = m.m[r][c];
  return out;
}

TEST(VfxCameras, MatricesAgainstDoublePrecision) {
  struct Case {
    const char* name;
    double eye[3], target[3], up[3];
    double fov, aspect, zNear, zFar;
  };
  const Case cases[] = {
      {"defaults", {0, 0, 10}, {0, 0, 0}, {0, 1, 0}, 0.7853982, 1.7777778, 1, 1000000},
      {"oblique", {3, -2, 7}, {-1, 4, 0.5}, {0, 1, 0}, 1.2, 1.3333333, 0.1, 500},
      {"tilted up", {-10, 5, -3}, {2, 2, 2}, {0.3, 1, 0.1}, 0.5, 2.0, 2, 10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VCam::BaseCamera camera;
    camera.SetEye(Vector{float(c.eye[0]), float(c.eye[1]), float(c.eye[2]), 1});
    camera.SetTarget(Vector{float(c.target[0]), float(c.target[1]), float(c.target[2]), 1});
    camera.SetUp(Vector{float(c.up[0]), float(c.up[1]), float(c.up[2]), 1});
    camera.SetFov(float(c.fov));
    camera.SetAspect(float(c.aspect));
    camera.SetNear(float(c.zNear));
    camera.SetFar(float(c.zFar));
    camera.Update();
    ExpectNear(*camera.GetView(), LookAt(c.eye, c.target, c.up), 1e-5);
    ExpectNear(*camera.GetProjection(), Perspective(c.fov, c.aspect, c.zNear, c.zFar), 1e-5);
    ExpectNear(*camera.GetShakenView(), Of(*camera.GetView()), 0);
  }
}

TEST(VfxCameras, ChangesAreAppliedAtUpdate) {
  VCam::BaseCamera camera;
  camera.SetEye(Vector{0, 0, 10, 1});
  EXPECT_TRUE(camera.IsChanged());
  camera.Update();
  EXPECT_FALSE(camera.IsChanged());

  Matrix given{};
  given.SetIdentity();
  given.m[3][0] = 42;
  camera.SetView(given);
  camera.SetEye(Vector{1, 2, 3, 1});
  camera.Update();
  EXPECT_EQ(camera.GetView()->m[3][0], 42.0f);  // the given view stays
  camera.SetEye(Vector{1, 2, 4, 1});
  camera.Update();
  const double eye[3] = {1, 2, 4}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
  ExpectNear(*camera.GetView(), LookAt(eye, target, up), 1e-5);

  camera.SetScreenWidth(1920);
  camera.SetScreenWidth(1280);
  EXPECT_EQ(camera.GetScreenWidth(), 1280);
  EXPECT_EQ(camera.GetChangeFlags(), VCam::kChangeScreenSize);

  VCam::BaseCamera copy;
  copy.CopyFrom(camera);
  ExpectNear(*copy.GetView(), Of(*camera.GetView()), 0);
  EXPECT_FALSE(copy.IsChanged());
}

// Per component the offset of largest magnitude over the active entries,
// added to the view's translation; roll applied as a z rotation before the
// view; the fov of largest magnitude with the aspect ratio kept.
TEST(VfxCameras, Shakes) {
  struct Shake {
    float x, y, z, roll, fov;
    bool active;
  };
  struct Case {
    const char* name;
    std::array<Shake, 3> shakes;
    double offset[3];
    double roll, fov;
  };
  const Case cases[] = {
      {"largest per component",
       {{{0.5f, -2, 0, 0, 0, true}, {-1, 1, 0, 0, 0, true}, {9, 9, 9, 0, 0, false}}},
       {-1, -2, 0},
       0,
       0},
      {"roll and fov",
       {{{0, 0, 0, 0.1f, 0.5f, true}, {0, 0, 0.25f, -0.3f, 0.2f, true}}},
       {0, 0, 0.25},
       -0.3,
       0.5},
      {"nothing active", {{{3, 3, 3, 1, 1, false}}}, {0, 0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VCam::BaseCamera camera(3);
    camera.SetEye(Vector{2, 3, 9, 1});
    camera.Update();
    for (std::uint8_t i = 0; i < 3; ++i) {
      VCam::ShakeEntry* entry = camera.GetShake(i);
      ASSERT_NE(entry, nullptr);
      const Shake& s = c.shakes[i];
      entry->offset = Vector{s.x, s.y, s.z, 0};
      entry->roll = s.roll;
      entry->fov = s.fov;
      camera.StartShake(i);
      if (!s.active) camera.StopShake(i);
    }
    camera.Update();
    Rows view = Of(*camera.GetView());
    if (c.roll != 0) {
      const double cs = std::cos(c.roll), sn = std::sin(c.roll);
      view = Multiply(Rows{{{cs, sn, 0, 0}, {-sn, cs, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}}, view);
    }
    for (int i = 0; i < 3; ++i) view[3][i] += c.offset[i];
    ExpectNear(*camera.GetShakenView(), view, 1e-5);
    Rows projection = Of(*camera.GetProjection());
    if (c.fov != 0) {
      const double d = 1.0 / std::tan(c.fov / 2);
      projection[0][0] = d / (projection[1][1] / projection[0][0]);
      projection[1][1] = d;
    }
    ExpectNear(*camera.GetShakenProjection(), projection, 1e-5);
  }
}

TEST(VfxCameras, ShakeSlots) {
  VCam::BaseCamera camera(2);
  EXPECT_EQ(camera.AcquireShake(), 0);
  EXPECT_EQ(camera.AcquireShake(), 1);
  EXPECT_EQ(camera.AcquireShake(), VCam::BaseCamera::kNoShake);
  camera.ReleaseShake(0);
  EXPECT_FALSE(camera.IsShakeActive(0));
  camera.GetShake(0)->locked = true;
  camera.StartShake(0);  // locked: stays inactive
  EXPECT_FALSE(camera.IsShakeActive(0));
  EXPECT_TRUE(camera.IsShaking());
  camera.StopShake(1);
  EXPECT_FALSE(camera.IsShaking());  // the last active entry stopped
  camera.Update();
  ExpectNear(*camera.GetShakenView(), Of(*camera.GetView()), 0);
  EXPECT_EQ(camera.GetShake(2), nullptr);
  EXPECT_FALSE(camera.IsShakeActive(200));
  camera.StartShake(7);  // names no entry: nothing
  VCam::BaseCamera none;
  EXPECT_EQ(none.AcquireShake(), VCam::BaseCamera::kNoShake);
}

TEST(VfxCameras, SphereCameraPlacesItsEye) {
  VCam::SphereCamera camera;
  EXPECT_NEAR(camera.GetEye()->z, 10.0f, 1e-5);
  camera.SetTarget(Vector{1, 2, 3, 1});
  camera.SetElevation(90);
  EXPECT_NEAR(camera.GetEye()->x, 1.0f, 1e-5);
  EXPECT_NEAR(camera.GetEye()->y, 12.0f, 1e-5);
  EXPECT_NEAR(camera.GetEye()->z, 3.0f, 1e-5);
  camera.SetElevation(30);
  camera.SetAzimuth(60);
  camera.SetRadius(4);
  const double a = 30 * 3.1415927 / 180, b = 60 * 3.1415927 / 180;
  EXPECT_NEAR(camera.GetEye()->x, 1 + 4 * std::cos(a) * std::sin(b), 1e-5);
  EXPECT_NEAR(camera.GetEye()->y, 2 + 4 * std::sin(a), 1e-5);
  EXPECT_NEAR(camera.GetEye()->z, 3 + 4 * std::cos(a) * std::cos(b), 1e-5);
  EXPECT_EQ(camera.GetEye()->w, 1.0f);
}

// At depth 0 one unit is one pixel of the 1280 x 720 screen, both ways; the
// offset moves the picture by that many pixels.
TEST(VfxCameras, ScreenCameraMapsUnitsToPixels) {
  VCam::D2Camera camera;
  EXPECT_FALSE(camera.IsChanged());
  struct Case {
    float offsetX, offsetY;
    double x, y;
  };
  const Case cases[] = {{0, 0, 100, 50}, {0, 0, -640, 360}, {30, -20, 100, 50}};
  for (const Case& c : cases) {
    camera.SetScreenOffset(c.offsetX, c.offsetY);
    camera.Update();
    Vector viewPoint, clip;
    camera.GetView()->TransformPoint(viewPoint, Vector{float(c.x), float(c.y), 0, 1});
    camera.GetProjection()->Transform(clip, Vector{viewPoint.x, viewPoint.y, viewPoint.z, 1});
    EXPECT_NEAR(clip.x / clip.w * 640, c.x + c.offsetX, 1e-3);
    EXPECT_NEAR(clip.y / clip.w * 360, c.y + c.offsetY, 1e-3);
  }
  EXPECT_EQ(camera.GetUp()->w, 0.0f);
  Matrix ignored{};
  camera.SetView(ignored);
  EXPECT_FALSE(camera.IsChanged());
  EXPECT_EQ(camera.GetShakenView(), camera.GetView());
}

}  // namespace
