// The render transforms against Eigen's affine transforms (in float, as the
// toolkit computes), the matrix's text form and its comparison.

#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <numbers>
#include <string>

#include "Component/source/Tovi/Transform.h"

namespace Tovi::transform_test {

using Media::Matrix;
using Media::RotateTransform;
using Media::ScaleTransform;
using Media::Transform;

using RowMatrix = Eigen::Matrix<float, 4, 4, Eigen::RowMajor>;

// p x M for the point (x, y, 0, 1), through Eigen's own product.
Eigen::Vector2f Apply(const Matrix& m, const Eigen::Vector2f& p) {
  const Eigen::Map<const RowMatrix> numbers(&m.m[0][0]);
  const Eigen::RowVector4f moved = Eigen::RowVector4f(p.x(), p.y(), 0.0f, 1.0f) * numbers;
  return {moved.x(), moved.y()};
}

constexpr float kTolerance = 1e-4f;
const Eigen::Vector2f kProbePoints[] = {
    {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-3.5f, 7.25f}, {120.0f, -48.0f}};

void ExpectMaps(const Matrix& m, const Eigen::Affine2f& reference) {
  for (const Eigen::Vector2f& p : kProbePoints) {
    const Eigen::Vector2f expected = reference * p;
    EXPECT_LT((Apply(m, p) - expected).norm(), kTolerance * (1.0f + expected.norm()))
        << "point (" << p.x() << ", " << p.y() << ")";
  }
}

TEST(ScaleTransformTest, ScalesAboutItsCentreLikeEigen) {
  struct Case {
    const char* name;
    float sx, sy, cx, cy;
  };
  const Case cases[] = {{"uniform at origin", 2, 2, 0, 0},
                        {"uneven about a centre", 3, 0.5f, 10, -4},
                        {"mirror about a centre", -1, 1, 5, 5},
                        {"collapse", 0, 0, 2, 3}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScaleTransform scale;
    scale.SetScaleX(test.sx);
    scale.SetScaleY(test.sy);
    scale.SetCenterX(test.cx);
    scale.SetCenterY(test.cy);
    const Eigen::Vector2f centre(test.cx, test.cy);
    ExpectMaps(scale.GetMatrix(),
               Eigen::Affine2f(Eigen::Translation2f(centre) * Eigen::Scaling(test.sx, test.sy) *
                               Eigen::Translation2f(-centre)));
  }
}

TEST(RotateTransformTest, RotatesAboutItsCentreLikeEigen) {
  struct Case {
    const char* name;
    float degrees, cx, cy;
  };
  const Case cases[] = {{"quarter turn", 90, 0, 0},
                        {"half turn about a centre", 180, 4, -2},
                        {"negative angle", -30, 1, 1},
                        {"more than a turn", 405, -6, 9}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    RotateTransform rotate;
    rotate.SetAngleZ(test.degrees);
    rotate.SetCenterX(test.cx);
    rotate.SetCenterY(test.cy);
    const Eigen::Vector2f centre(test.cx, test.cy);
    ExpectMaps(rotate.GetMatrix(),
               Eigen::Affine2f(Eigen::Translation2f(centre) *
                               Eigen::Rotation2Df(test.degrees * std::numbers::pi_v<float> / 180.0f) *
                               Eigen::Translation2f(-centre)));
  }
}

TEST(TransformTest, FixedPointsOfScaleAndRotation) {
  ScaleTransform scale;
  scale.SetScaleX(2.0f);
  scale.SetCenterX(10.0f);
  const Eigen::Vector2f atCentre = Apply(scale.GetMatrix(), {10.0f, 0.0f});
  const Eigen::Vector2f beyond = Apply(scale.GetMatrix(), {20.0f, 0.0f});
  EXPECT_FLOAT_EQ(atCentre.x(), 10.0f);
  EXPECT_FLOAT_EQ(beyond.x(), 30.0f);
  EXPECT_FLOAT_EQ(beyond.y(), 0.0f);

  RotateTransform rotate;
  rotate.SetAngleZ(90.0f);
  const Eigen::Vector2f turned = Apply(rotate.GetMatrix(), {1.0f, 0.0f});
  EXPECT_NEAR(turned.x(), 0.0f, 1e-6f);
  EXPECT_NEAR(turned.y(), 1.0f, 1e-6f) << "clockwise on a screen whose y grows downwards";
}

TEST(TransformTest, OnlyAChangedValueMarksTheMatrixForRebuilding) {
  ScaleTransform scale;
  EXPECT_TRUE(scale.IsUpToDate());
  EXPECT_EQ(&scale.GetMatrix(), &Matrix::Identity()) << "an unchanged transform answers the shared identity";
  EXPECT_FALSE(scale.HasMatrix());
  scale.SetScaleX(1.0f);
  scale.SetCenterY(0.0f);
  EXPECT_TRUE(scale.IsUpToDate()) << "equal values change nothing";
  scale.SetScaleY(3.0f);
  EXPECT_FALSE(scale.IsUpToDate());
  const Matrix* own = &scale.GetMatrix();
  EXPECT_NE(own, &Matrix::Identity());
  EXPECT_TRUE(scale.IsUpToDate());
  EXPECT_FLOAT_EQ(own->At(1, 1), 3.0f);
  scale.SetScaleY(4.0f);
  EXPECT_EQ(&scale.GetMatrix(), own) << "the matrix is kept and rebuilt in place";
  EXPECT_FLOAT_EQ(own->At(1, 1), 4.0f);

  RotateTransform rotate;
  rotate.SetAngleZ(0.0f);
  rotate.SetCenterX(0.0f);
  EXPECT_TRUE(rotate.IsUpToDate());
  rotate.SetAngleZ(45.0f);
  EXPECT_FALSE(rotate.IsUpToDate());
  EXPECT_FLOAT_EQ(rotate.GetAngleZ(), 45.0f);
}

TEST(MatrixTest, IdentityTextIsSixteenNumbersEachFollowedByAComma) {
  const std::string text = Matrix().ToString().GetBuffer();
  EXPECT_EQ(text,
            "1.000000,0.000000,0.000000,0.000000,"
            "0.000000,1.000000,0.000000,0.000000,"
            "0.000000,0.000000,1.000000,0.000000,"
            "0.000000,0.000000,0.000000,1.000000,");
}

TEST(MatrixTest, TextFollowsTheNumbersAndReadsBack) {
  Matrix m;
  EXPECT_EQ(std::string(m.ToString().GetBuffer()).substr(0, 9), "1.000000,");
  m.Set(3, 0, -12.5f);
  m.Set(0, 1, 0.25f);
  const std::string text = m.ToString().GetBuffer();
  EXPECT_EQ(text.substr(0, 18), "1.000000,0.250000,") << "rebuilt after a change";
  EXPECT_NE(text.find("-12.500000,0.000000,0.000000,1.000000,"), std::string::npos);
  const Matrix back = Matrix::FromString(text);
  EXPECT_EQ(back, m);
  EXPECT_FLOAT_EQ(back.At(3, 3), 1.0f);
  Matrix assigned;
  assigned = back;
  EXPECT_EQ(std::string(assigned.ToString().GetBuffer()), text) << "assignment renews the text";
}

TEST(MatrixTest, FromStringReadsWhatIsThereAndLeavesTheRestZero) {
  struct Case {
    const char* name;
    const char* text;
    int numbersRead;
  };
  const Case cases[] = {
      {"sixteen numbers", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,", 16},
      {"twelve numbers", "1,2,3,4,5,6,7,8,9,10,11,12,", 12},
      {"last number without a comma", "1,2,3", 3},
      {"spaces and signs", " 1, +2,\t3,", 3},
      {"stops at a word", "1,2,x,4,", 2},
      {"stops at a missing comma", "1,2 3,", 2},
      {"more than sixteen", "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,", 16},
      {"empty", "", 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const Matrix m = Matrix::FromString(test.text);
    for (int i = 0; i < 16; ++i) {
      const float expected = i < test.numbersRead ? static_cast<float>(i + 1) : 0.0f;
      EXPECT_EQ(m.At(i / 4, i % 4), expected) << "number " << i;
    }
  }
}

TEST(MatrixTest, TheFourthColumnTakesNoPartInEquality) {
  Matrix a;
  Matrix b;
  for (int row = 0; row < 4; ++row) {
    b.Set(row, 3, 7.0f);
  }
  EXPECT_TRUE(a == b);
  b.Set(2, 2, 0.5f);
  EXPECT_FALSE(a == b);
  Matrix c;
  c.Set(3, 1, 1.0f);
  EXPECT_FALSE(a == c) << "the translation counts";
}

TEST(TransformTest, CopiesTakeTheMatrixAndNotTheSource) {
  ScaleTransform scale;
  scale.SetScaleX(2.0f);
  Transform copy;
  copy.SetMatrix(scale.GetMatrix());
  scale.SetScaleX(5.0f);
  EXPECT_FLOAT_EQ(copy.GetMatrix().At(0, 0), 2.0f);
  const Transform second(copy);
  EXPECT_TRUE(second.HasMatrix());
  EXPECT_EQ(second.GetMatrix(), copy.GetMatrix());
  EXPECT_FALSE(Transform(Transform()).HasMatrix());
}

}  // namespace Tovi::transform_test
