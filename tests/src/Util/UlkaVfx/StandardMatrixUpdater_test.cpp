#include "src/Util/UlkaVfx/StandardMatrixUpdater.h"

#include <gtest/gtest.h>

#include <cmath>

namespace YORB::Ulka::Util::UlkaVfx::Communication::standard_matrix_updater_test {

using Engine::Math::Matrix;

Matrix Get(const StandardMatrixUpdater& u) {
  Matrix m{};
  u.GetMatrix(&m);
  return m;
}

bool IsIdentity(const Matrix& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

TEST(StandardMatrixUpdater, ToggleAndDisabledAdvance) {
  StandardMatrixUpdater u;
  u.Advance(1.0f);
  EXPECT_TRUE(IsIdentity(Get(u))) << "disabled: unchanged";
  EXPECT_TRUE(u.Toggle());
  EXPECT_FALSE(u.Toggle());
}

TEST(StandardMatrixUpdater, OneStepMovesOnTheCircleFacingAlongThePath) {
  StandardMatrixUpdater u;
  u.Toggle();
  u.Advance(0.0f);
  const Matrix m = Get(u);
  const double a = static_cast<double>(StandardMatrixUpdater::kStepAngle);
  EXPECT_FLOAT_EQ(m.m[3][0], static_cast<float>(3.0 * std::cos(a)));
  EXPECT_FLOAT_EQ(m.m[3][1], 0.0f);
  EXPECT_FLOAT_EQ(m.m[3][2], static_cast<float>(3.0 * std::sin(a)));
  EXPECT_FLOAT_EQ(m.m[3][3], 1.0f);
  EXPECT_EQ(m.m[1][0], 0.0f);
  EXPECT_EQ(m.m[1][1], 1.0f);
  EXPECT_EQ(m.m[1][2], 0.0f);
  // Row 2 is the unit direction of the step, row 0 up x direction.
  const float dx = m.m[3][0] - 0.0f, dz = m.m[3][2] - 0.0f;
  const float length = std::sqrt(dx * dx + dz * dz);
  EXPECT_NEAR(m.m[2][0], dx / length, 1e-3f);
  EXPECT_NEAR(m.m[2][2], dz / length, 1e-3f);
  EXPECT_NEAR(m.m[0][0], m.m[2][2], 1e-3f);
  EXPECT_NEAR(m.m[0][2], -m.m[2][0], 1e-3f);
}

TEST(StandardMatrixUpdater, ResetKeepsTheAngleAndStartsFromTheOrigin) {
  StandardMatrixUpdater u;
  u.Toggle();
  for (int i = 0; i < 10; ++i) u.Advance(0.0f);
  u.Reset();
  EXPECT_TRUE(IsIdentity(Get(u)));
  EXPECT_TRUE(u.IsEnabled());
  u.Advance(0.0f);
  const Matrix m = Get(u);
  EXPECT_NEAR(u.GetAngle(), 11.0 * M_PI / 30.0, 1e-5);
  EXPECT_NEAR(m.m[3][0], 3.0 * std::cos(u.GetAngle()), 1e-5);
  EXPECT_NEAR(m.m[3][2], 3.0 * std::sin(u.GetAngle()), 1e-5);
}

}  // namespace YORB::Ulka::Util::UlkaVfx::Communication::standard_matrix_updater_test
