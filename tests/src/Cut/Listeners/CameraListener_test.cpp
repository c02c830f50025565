#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/Cut/Listeners/CutCameraListener.h"
#include "src/Math/Matrix.h"

namespace {

using YORB::Ulka::Engine::Cut::Listeners::CutCameraListener;
using YORB::Ulka::Engine::Cut::Plugins::IClip;
using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

Vector Apply(const Matrix& m, const Vector& p) {
  Vector in{p.x, p.y, p.z, 1.0f};
  Vector out;
  m.Transform(out, in);
  return out;
}

TEST(CutCameraListener, CameraNamesFitTheirBufferAndDifferByClip) {
  CutCameraListener listener;
  int first = 0, second = 0;
  for (std::size_t size : {1u, 5u, 12u, 32u}) {
    char a[40];
    std::memset(a, 'x', sizeof(a));
    listener.MakeCameraName(reinterpret_cast<IClip*>(&first), nullptr, nullptr, a, size);
    EXPECT_LE(std::strlen(a), size - 1) << size;
    EXPECT_EQ(a[size], 'x') << size;  // nothing written past the buffer
  }
  char a[32], b[32];
  listener.MakeCameraName(reinterpret_cast<IClip*>(&first), nullptr, nullptr, a, sizeof(a));
  listener.MakeCameraName(reinterpret_cast<IClip*>(&second), nullptr, nullptr, b, sizeof(b));
  EXPECT_EQ(std::strncmp(a, "Cut_Camera_", 11), 0);
  EXPECT_STRNE(a, b);
}

struct LookCase {
  const char* name;
  Vector eye, target, up;
};

TEST(CutCameraListener, TheLookAtPutsTheEyeAtTheOriginLookingDownPositiveZ) {
  const LookCase cases[] = {{"along z", {0, 0, -10, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}},
                            {"along -x", {10, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 0, 0}},
                            {"from above at an angle", {3, 4, 5, 1}, {-1, 0, 2, 1}, {0, 1, 0, 0}}};
  for (const LookCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Matrix view = CutCameraListener::LookAtLeftHanded(c.eye, c.target, c.up);
    const Vector eye = Apply(view, c.eye);
    EXPECT_NEAR(eye.x, 0, 1e-5);
    EXPECT_NEAR(eye.y, 0, 1e-5);
    EXPECT_NEAR(eye.z, 0, 1e-5);
    const Vector target = Apply(view, c.target);
    const double distance = std::sqrt(std::pow(c.target.x - c.eye.x, 2) + std::pow(c.target.y - c.eye.y, 2) +
                                      std::pow(c.target.z - c.eye.z, 2));
    EXPECT_NEAR(target.x, 0, 1e-4);
    EXPECT_NEAR(target.y, 0, 1e-4);
    EXPECT_NEAR(target.z, distance, 1e-4);
    // A point above the eye stays above (left-handed: x to the right).
    const Vector above = Apply(view, {c.eye.x, c.eye.y + 1, c.eye.z, 1});
    EXPECT_GT(above.y, 0);
  }
}

TEST(CutCameraListener, CameraPointsMoveIntoTheBaseFrameAndUpOnlyTurns) {
  CutCameraListener listener;
  const Vector baseRotation{0, 3.1415927f / 2, 0, 1};
  const Vector basePosition{1, 2, 3, 1};
  Vector eye{1, 0, 0, 1}, target{0, 0, 1, 1}, up{1, 0, 0, 0};
  listener.TransformCameraPoints(nullptr, nullptr, nullptr, "c", baseRotation, basePosition, eye, target, up);
  // A quarter turn about y takes x to -z and z to x.
  EXPECT_NEAR(eye.x, 1, 1e-5);
  EXPECT_NEAR(eye.y, 2, 1e-5);
  EXPECT_NEAR(eye.z, 2, 1e-5);
  EXPECT_NEAR(target.x, 2, 1e-5);
  EXPECT_NEAR(target.z, 3, 1e-5);
  EXPECT_NEAR(up.x, 0, 1e-5);
  EXPECT_NEAR(up.y, 0, 1e-5);
  EXPECT_NEAR(up.z, -1, 1e-5);
}

TEST(CutCameraListener, OffsetsAreTheOriginAndTheLensIsLeftToTheProjection) {
  CutCameraListener listener;
  Vector b{5, 5, 5, 5}, c{6, 6, 6, 6};
  listener.GetCameraOffsets(nullptr, nullptr, nullptr, "c", b, c);
  EXPECT_EQ(b.x, 0);
  EXPECT_EQ(b.w, 1);
  EXPECT_EQ(c.z, 0);
  EXPECT_FALSE(listener.SetCameraLens(nullptr, nullptr, nullptr, "c", 0.1f, 100, 1, 45));
  EXPECT_EQ(listener.FindCamera(nullptr, nullptr, nullptr, "c"), nullptr);
  EXPECT_FALSE(listener.ReleaseCamera(nullptr, nullptr, nullptr, "c"));
}

}  // namespace
