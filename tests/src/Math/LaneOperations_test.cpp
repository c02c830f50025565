// The four-lane operations against scalar references: products, sums and
// differences in double precision for the arithmetic, bit patterns for the
// lane moves, relative tolerances for the refined estimates, the reciprocal
// bit for bit against its refinement in scalar floats, and what NaN and
// infinite lanes give.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "src/Math/FourLane.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Math::lane_operations_test {

using Lane4 = std::array<float, 4>;

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

__m128 In(const Lane4& v) {
  return _mm_loadu_ps(v.data());
}
Lane4 Out(__m128 v) {
  Lane4 out{};
  _mm_storeu_ps(out.data(), v);
  return out;
}
std::uint32_t Bits(float f) {
  return std::bit_cast<std::uint32_t>(f);
}

struct PairCase {
  const char* name;
  Lane4 a;
  Lane4 b;
};

const PairCase kFinitePairs[] = {
    {"unit axes", {1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
    {"mixed signs", {1.5f, -2.25f, 3.0f, 0.5f}, {-4.0f, 0.75f, 2.5f, -8.0f}},
    {"large and small", {1.0e6f, 3.0e-4f, -7.5e2f, 2.0f}, {2.5e-3f, -4.0e5f, 1.25f, 3.0f}},
    {"nearly parallel", {0.6f, 0.8f, 1.0e-7f, 1.0f}, {0.6000001f, 0.7999999f, 0.0f, 1.0f}},
    {"w lanes only", {0.0f, 0.0f, 0.0f, 5.0f}, {0.0f, 0.0f, 0.0f, -3.0f}},
};

TEST(LaneOperationsTest, DotThreeGivesTheDotProductInXYZAndItsOwnSumInW) {
  for (const PairCase& c : kFinitePairs) {
    SCOPED_TRACE(c.name);
    const Lane4 r = Out(Lanes::Dot3(In(c.a), In(c.b)));
    const double dot = static_cast<double>(c.a[0]) * c.b[0] + static_cast<double>(c.a[1]) * c.b[1] +
                       static_cast<double>(c.a[2]) * c.b[2];
    const double w = static_cast<double>(c.a[0]) * c.b[0] + static_cast<double>(c.a[3]) * c.b[3] +
                     static_cast<double>(c.a[1]) * c.b[1];
    const double scale = std::abs(static_cast<double>(c.a[0]) * c.b[0]) +
                         std::abs(static_cast<double>(c.a[1]) * c.b[1]) +
                         std::abs(static_cast<double>(c.a[2]) * c.b[2]) +
                         std::abs(static_cast<double>(c.a[3]) * c.b[3]) + 1e-30;
    // The x, y and z lanes are one value, rounded in one order.
    EXPECT_EQ(Bits(r[0]), Bits(r[1]));
    EXPECT_EQ(Bits(r[0]), Bits(r[2]));
    EXPECT_NEAR(r[0], dot, 4e-7 * scale);
    EXPECT_NEAR(r[3], w, 4e-7 * scale);
    // Exactly the float sums in the stated order.
    const float px = c.a[0] * c.b[0], py = c.a[1] * c.b[1], pz = c.a[2] * c.b[2], pw = c.a[3] * c.b[3];
    EXPECT_EQ(Bits(r[0]), Bits((px + py) + pz));
    EXPECT_EQ(Bits(r[3]), Bits((px + pw) + py));
  }
  // The w lane is not the dot product: with only w lanes set it is their product.
  const Lane4 w = Out(Lanes::Dot3(In({0.0f, 0.0f, 0.0f, 5.0f}), In({0.0f, 0.0f, 0.0f, -3.0f})));
  EXPECT_EQ(w[0], 0.0f);
  EXPECT_EQ(w[3], -15.0f);
}

TEST(LaneOperationsTest, CrossThreeIsTheCrossProductWithWZeroForFiniteLanes) {
  for (const PairCase& c : kFinitePairs) {
    SCOPED_TRACE(c.name);
    const Lane4 r = Out(Lanes::Cross3(In(c.a), In(c.b)));
    const double ax = c.a[0], ay = c.a[1], az = c.a[2], bx = c.b[0], by = c.b[1], bz = c.b[2];
    const double expected[3] = {ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx};
    const double scale =
        (std::abs(ax) + std::abs(ay) + std::abs(az)) * (std::abs(bx) + std::abs(by) + std::abs(bz));
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], expected[i], 2.5e-7 * scale + 1e-30) << "lane " << i;
    EXPECT_EQ(Bits(r[3]), Bits(0.0f));
    // The engine's own cross product agrees in x, y and z and keeps a.w.
    Vector own{c.a[0], c.a[1], c.a[2], c.a[3]};
    Vector out{};
    own.Cross(out, Vector{c.b[0], c.b[1], c.b[2], c.b[3]});
    EXPECT_EQ(Bits(out.x), Bits(r[0]));
    EXPECT_EQ(Bits(out.y), Bits(r[1]));
    EXPECT_EQ(Bits(out.z), Bits(r[2]));
    EXPECT_EQ(Bits(out.w), Bits(c.a[3]));
  }
}

TEST(LaneOperationsTest, NaNAndInfiniteLanesFollowTheLaneArithmetic) {
  struct Case {
    const char* name;
    Lane4 a;
    Lane4 b;
    bool dotXNaN;
    bool dotWNaN;
    bool crossWNaN;
  };
  const Case cases[] = {
      {"infinite w", {1.0f, 2.0f, 3.0f, kInf}, {1.0f, 1.0f, 1.0f, 2.0f}, false, false, true},
      {"NaN w", {1.0f, 2.0f, 3.0f, kNaN}, {1.0f, 1.0f, 1.0f, 1.0f}, false, true, true},
      {"NaN z", {1.0f, 2.0f, kNaN, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, true, false, false},
      {"infinity times zero in x", {kInf, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 1.0f, 1.0f}, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lane4 d = Out(Lanes::Dot3(In(c.a), In(c.b)));
    EXPECT_EQ(std::isnan(d[0]), c.dotXNaN);
    EXPECT_EQ(std::isnan(d[2]), c.dotXNaN);
    EXPECT_EQ(std::isnan(d[3]), c.dotWNaN);
    const Lane4 x = Out(Lanes::Cross3(In(c.a), In(c.b)));
    EXPECT_EQ(std::isnan(x[3]), c.crossWNaN);
  }
  // An infinite w lane makes w inf; its cross w is inf - inf.
  EXPECT_EQ(Out(Lanes::Dot3(In({1.0f, 2.0f, 3.0f, kInf}), In({1.0f, 1.0f, 1.0f, 2.0f})))[3], kInf);
}

TEST(LaneOperationsTest, LaneMovesKeepEveryBit) {
  const float payloadNaN = std::bit_cast<float>(0x7FC12345u);
  const Lane4 a{-0.0f, payloadNaN, kInf, 1.5f};
  const Lane4 b{2.0f, -kInf, 3.0f, std::bit_cast<float>(0xFFC00001u)};
  const Lane4 w = Out(Lanes::ReplaceW(In(a), In(b)));
  const Lane4 expectedW{a[0], a[1], a[2], b[3]};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(w[i]), Bits(expectedW[i])) << "lane " << i;

  struct SplatCase {
    const char* name;
    __m128 (*splat)(__m128);
    int lane;
  };
  const SplatCase splats[] = {{"x", Lanes::SplatX, 0}, {"y", Lanes::SplatY, 1}, {"z", Lanes::SplatZ, 2}};
  for (const SplatCase& s : splats) {
    SCOPED_TRACE(s.name);
    const Lane4 r = Out(s.splat(In(a)));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Bits(r[i]), Bits(a[s.lane])) << "lane " << i;
  }
}

TEST(LaneOperationsTest, SelectTakesEachBitFromBWhereTheMaskIsSet) {
  const std::uint32_t aBits[4] = {0x3F800000u, 0xFFFFFFFFu, 0x00000000u, 0x7FC12345u};
  const std::uint32_t bBits[4] = {0xC0000000u, 0x00000000u, 0xFFFFFFFFu, 0x12345678u};
  struct Case {
    const char* name;
    std::uint32_t mask[4];
  };
  const Case cases[] = {
      {"none", {0, 0, 0, 0}},
      {"all", {~0u, ~0u, ~0u, ~0u}},
      {"w only", {0, 0, 0, ~0u}},
      {"alternate lanes", {~0u, 0, ~0u, 0}},
      {"bits within lanes", {0x80000000u, 0x0000FFFFu, 0xF0F0F0F0u, 0x7FFFFFFFu}},
  };
  const auto Floats = [](const std::uint32_t(&bits)[4]) {
    Lane4 out{};
    for (int i = 0; i < 4; ++i) out[i] = std::bit_cast<float>(bits[i]);
    return out;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Lane4 r = Out(Lanes::Select(In(Floats(aBits)), In(Floats(bBits)), In(Floats(c.mask))));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(Bits(r[i]), (aBits[i] & ~c.mask[i]) | (bBits[i] & c.mask[i])) << "lane " << i;
    }
  }
}

TEST(LaneOperationsTest, RefinedEstimatesAreWithinAFewUnitsOfTheExactValues) {
  const Lane4 inputs[] = {{1.0f, 2.0f, 3.0f, 4.0f},
                          {0.001f, 1000.0f, 1.0e-20f, 1.0e20f},
                          {7.0f, 0.3333f, 123456.7f, 1.0e-3f},
                          {-1.0f, -0.25f, -3.0e5f, -9.5f}};
  for (const Lane4& v : inputs) {
    const Lane4 reciprocal = Out(Lanes::Reciprocal(In(v)));
    const Lane4 refined = Out(Lanes::RefinedReciprocal(In(v)));
    const Lane4 root = Out(Lanes::ReciprocalSqrt(In(v)));
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE(testing::Message() << "input " << v[i]);
      const double exact = 1.0 / static_cast<double>(v[i]);
      EXPECT_NEAR(reciprocal[i], exact, 5e-7 * std::abs(exact));
      EXPECT_EQ(Bits(reciprocal[i]), Bits(refined[i]));
      if (v[i] > 0.0f) {
        const double exactRoot = 1.0 / std::sqrt(static_cast<double>(v[i]));
        EXPECT_NEAR(root[i], exactRoot, 5e-7 * exactRoot);
      } else {
        EXPECT_TRUE(std::isnan(root[i]));
      }
    }
  }
}

// The one refinement step multiplies the estimate by the input: where the
// estimate is 0 or infinite (inputs of infinity or 0) that product is NaN.
TEST(LaneOperationsTest, RefinementTurnsZeroInfinityAndNaNLanesIntoNaN) {
  const Lane4 v{0.0f, kInf, kNaN, -0.0f};
  const Lane4 reciprocal = Out(Lanes::Reciprocal(In(v)));
  const Lane4 root = Out(Lanes::ReciprocalSqrt(In(v)));
  for (int i = 0; i < 4; ++i) {
    EXPECT_TRUE(std::isnan(reciprocal[i])) << "lane " << i;
    EXPECT_TRUE(std::isnan(root[i])) << "lane " << i;
  }
}

// The reciprocal as first written, lane by lane in scalar floats: the
// processor's estimate r, then (1 - r a) r + r, each step rounded on its own.
float ReciprocalAsWritten(float a) {
  const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(a)));
  const float e = 1.0f - r * a;
  const float er = e * r;
  return er + r;
}

// Inputs whose refinement lands on every kind of result: exact estimates
// (r a exactly 1), powers of two, the ends of the normal range, subnormals,
// signs, and a sweep over the mantissas of one binade, scaled over the
// exponents.
std::vector<float> ReciprocalInputs() {
  std::vector<float> inputs = {1.0f,
                               2.0f,
                               0.5f,
                               3.0f,
                               -1.0f,
                               -0.75f,
                               1.0e-20f,
                               1.0e20f,
                               std::numeric_limits<float>::min(),
                               std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::denorm_min(),
                               1.0e-39f,
                               -std::numeric_limits<float>::max(),
                               0.0f,
                               -0.0f,
                               kInf,
                               -kInf,
                               kNaN};
  constexpr std::uint32_t kMantissaStep = 61;
  for (std::uint32_t m = 0; m < (1u << 23); m += kMantissaStep) {
    const float binade = std::bit_cast<float>(0x3F800000u | m);  // [1, 2)
    inputs.push_back(binade);
    inputs.push_back(-std::ldexp(binade, static_cast<int>(m % 200) - 100));
  }
  return inputs;
}

TEST(LaneOperationsTest, ReciprocalIsTheFloatOfTheRefinementAsWritten) {
  const std::vector<float> inputs = ReciprocalInputs();
  int exactEstimates = 0;
  for (std::size_t i = 0; i + 4 <= inputs.size(); i += 4) {
    const Lane4 v{inputs[i], inputs[i + 1], inputs[i + 2], inputs[i + 3]};
    const Lane4 reciprocal = Out(Lanes::Reciprocal(In(v)));
    const Lane4 refined = Out(Lanes::RefinedReciprocal(In(v)));
    for (int lane = 0; lane < 4; ++lane) {
      const float expected = ReciprocalAsWritten(v[lane]);
      const float r = _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(v[lane])));
      exactEstimates += r * v[lane] == 1.0f ? 1 : 0;
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(reciprocal[lane])) << "input " << v[lane];
        EXPECT_TRUE(std::isnan(refined[lane])) << "input " << v[lane];
        continue;
      }
      ASSERT_EQ(Bits(reciprocal[lane]), Bits(expected)) << "input " << v[lane];
      ASSERT_EQ(Bits(refined[lane]), Bits(expected)) << "input " << v[lane];
    }
  }
  // The case where the two ways of writing it round a zero differently.
  EXPECT_GT(exactEstimates, 0);
}

TEST(LaneOperationsTest, ArrayReciprocalIsTheOneVectorReciprocalOfEachVector) {
  std::vector<Vector> in;
  const std::vector<float> inputs = ReciprocalInputs();
  constexpr std::size_t kLongest = 1003;  // unrolled groups and every remainder
  for (std::size_t i = 0; i < kLongest; ++i) {
    in.push_back(Vector{inputs[i * 4 % inputs.size()], inputs[(i * 4 + 1) % inputs.size()],
                        inputs[(i * 4 + 2) % inputs.size()], inputs[(i * 4 + 3) % inputs.size()]});
  }
  const Vector guard{-7.0f, -7.0f, -7.0f, -7.0f};
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{3}, std::size_t{4}, std::size_t{5},
                            std::size_t{7}, std::size_t{8}, std::size_t{9}, kLongest}) {
    SCOPED_TRACE(testing::Message() << count << " vectors");
    std::vector<Vector> out(count + 1, guard);
    Reciprocal4(out.data(), in.data(), count);
    std::vector<Vector> inPlace(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(count));
    Reciprocal4(inPlace.data(), inPlace.data(), count);
    for (std::size_t i = 0; i < count; ++i) {
      Vector one{};
      Reciprocal4(one, in[i]);
      const Lane4 expected = Out(one.Get());
      const Lane4 got = Out(out[i].Get());
      const Lane4 gotInPlace = Out(inPlace[i].Get());
      for (int lane = 0; lane < 4; ++lane) {
        ASSERT_EQ(Bits(got[lane]), Bits(expected[lane])) << "vector " << i << " lane " << lane;
        ASSERT_EQ(Bits(gotInPlace[lane]), Bits(expected[lane])) << "vector " << i << " lane " << lane;
      }
    }
    EXPECT_EQ(Bits(out[count].x), Bits(guard.x));
    EXPECT_EQ(Bits(out[count].w), Bits(guard.w));
  }
}

TEST(LaneOperationsTest, DegreesToRadiansUsesPiAsTheNearestFloatInDouble) {
  const float degrees[] = {0.0f, 45.0f, 90.0f, 180.0f, -30.0f, 359.5f, 1.0e6f};
  for (float d : degrees) {
    SCOPED_TRACE(d);
    const double piFloat = static_cast<double>(static_cast<float>(3.14159265358979323846));
    EXPECT_EQ(Bits(DegreesToRadians(d)), Bits(static_cast<float>(static_cast<double>(d) * piFloat / 180.0)));
  }
  EXPECT_EQ(DegreesToRadians(45.0f), 0.7853982f);
}

}  // namespace YORB::Ulka::Engine::Math::lane_operations_test
