#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "src/Vfx/Vek/Graph/GraphType.h"
#include "tests/src/Vfx/Vek/Graph/CurveTestSupport.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Graph {
namespace {

using Testing::CurveBlock;
using Testing::FloatWords;
using Testing::PolynomialKey;

// Independent reference: the key formulas in double precision.
double Reference(int kind, const std::vector<double>& c, double t) {
  switch (kind) {
    case 0:
      return c[0];
    case 1:
      return c[0] + c[1] * t;
    case 2:
      return c[0] + c[1] * t + 0.5 * c[2] * t * t;
    default: {
      double sum = c[0] + (c.size() > 1 ? c[1] * t : 0.0);
      for (std::size_t k = 2; k < c.size(); ++k) sum += 0.5 * c[k] * std::pow(t, static_cast<double>(k));
      return sum;
    }
  }
}

TEST(StandardCurves, Float32KeysAgainstDoubleReference) {
  struct Case {
    const char* name;
    unsigned code;
    std::vector<float> coefficients;
    float t;
  } cases[] = {
      {"linear", 0x11, {1.0f, 2.0f}, 0.5f},
      {"linear negative slope", 0x11, {3.25f, -0.7f}, 1.9f},
      {"parabolical", 0x21, {0.0f, 0.0f, 2.0f}, 1.0f},
      {"parabolical mixed", 0x21, {0.3f, 1.7f, -0.9f}, 2.75f},
      {"polynomial degree 2", 0x31, {0.5f, 1.25f, 3.0f}, 0.8f},
      {"polynomial degree 3", 0x31, {-1.0f, 0.1f, 0.2f, 0.3f}, 1.6f},
  };
  for (const Case& c : cases) {
    const GraphType& type = StandardGraphTypes[c.code];
    const int kind = static_cast<int>(KindOf(type.code));
    std::vector<std::uint32_t> key;
    if (kind == 3) {
      key = PolynomialKey(static_cast<int>(c.coefficients.size()) - 1, 1, {});
      for (float f : c.coefficients) key.push_back(FloatWords({f})[0]);
    } else {
      for (float f : c.coefficients) key.push_back(FloatWords({f})[0]);
    }
    CurveBlock block;
    block.Start(type, nullptr, key.data());
    type.SetOwner(block.Data(), block.Header());
    EXPECT_EQ(type.GetOwner(block.Data()), block.Header()) << c.name;
    type.Initialize(block.Data(), key.data());
    EXPECT_EQ(block.Float(0), c.coefficients[0]) << c.name;
    const std::uint32_t wrap = 0;
    type.Evaluate(block.Data(), key.data(), c.t, &wrap);
    std::vector<double> d(c.coefficients.begin(), c.coefficients.end());
    EXPECT_EQ(block.Float(0), static_cast<float>(Reference(kind, d, c.t))) << c.name;
    float slope = -1.0f;
    type.GetSlope(block.Data(), key.data(), c.t, &slope);
    double expectedSlope = 0.0;
    if (kind == 1) expectedSlope = d[1];
    if (kind == 2) expectedSlope = d[1] + d[2] * c.t;
    if (kind == 3)
      for (std::size_t k = 1; k < d.size(); ++k)
        expectedSlope += d[k] * std::pow(c.t, static_cast<double>(k - 1));
    EXPECT_FLOAT_EQ(slope, static_cast<float>(expectedSlope)) << c.name;
  }
}

TEST(StandardCurves, VectorKeysUse16ByteSlotsAndCarryAfterTheOwner) {
  for (unsigned code : {0x12u, 0x13u, 0x14u, 0x22u, 0x24u}) {
    const GraphType& type = StandardGraphTypes[code];
    const int n = static_cast<int>(ElementOf(code));
    const int fields = KindOf(code) == GraphKind::Linear ? 2 : 3;
    std::vector<float> key(static_cast<std::size_t>(4 * fields), 0.0f);
    for (int f = 0; f < fields; ++f)
      for (int i = 0; i < n; ++i)
        key[static_cast<std::size_t>(4 * f + i)] = 0.25f * (f + 1) + static_cast<float>(i);
    CurveBlock block;
    block.Start(type, nullptr, key.data());
    type.SetOwner(block.Data(), block.Header());
    type.Initialize(block.Data(), key.data());
    const std::uint32_t wrap = 0;
    // Loop jump with a big enough difference: offset = f(current, 2) - f(loop, 0).
    type.CarryLoop(block.Data(), key.data(), key.data(), 2.0f, 0.0f, &wrap);
    const std::size_t carry = ((4 * static_cast<std::size_t>(n) + sizeof(void*)) + 15) / 16 * 16;
    EXPECT_EQ(StandardCarryPosition(KindOf(code), n), carry);
    type.Evaluate(block.Data(), key.data(), 0.5f, &wrap);
    for (int i = 0; i < n; ++i) {
      std::vector<double> c;
      for (int f = 0; f < fields; ++f) c.push_back(key[static_cast<std::size_t>(4 * f + i)]);
      const float jump =
          static_cast<float>(static_cast<double>(static_cast<float>(Reference(fields - 1, c, 2.0))) -
                             static_cast<float>(Reference(fields - 1, c, 0.0)));
      EXPECT_EQ(block.Float(carry + 4 * static_cast<std::size_t>(i)), jump) << type.name << " " << i;
      EXPECT_EQ(block.Float(4 * static_cast<std::size_t>(i)),
                static_cast<float>(Reference(fields - 1, c, 0.5) + jump))
          << type.name << " " << i;
    }
  }
}

// The many-curve entry gives each curve the bytes Evaluate gives it, for
// every Float32 and vector type, odd and even counts (curves are paired),
// distinct times and nonzero carried offsets.
TEST(StandardCurves, EvaluateManyEqualsEvaluateOneAfterTheOther) {
  for (unsigned code : {0x11u, 0x12u, 0x13u, 0x14u, 0x21u, 0x22u, 0x23u, 0x24u}) {
    const GraphType& type = StandardGraphTypes[code];
    ASSERT_NE(type.EvaluateMany, nullptr) << type.name;
    const int n = static_cast<int>(ElementOf(code));
    const std::size_t carry = StandardCarryPosition(KindOf(code), n);
    for (std::size_t count : {1u, 2u, 3u, 6u, 7u}) {
      std::vector<float> keys(count * type.keyStride / sizeof(float));
      for (std::size_t i = 0; i < keys.size(); ++i)
        keys[i] = 1.37f * static_cast<float>(i % 11) - 3.1f + 0.001f * static_cast<float>(i);
      std::vector<CurveBlock> many(count), one(count);
      std::vector<void*> data(count);
      std::vector<const void*> keyOf(count);
      std::vector<float> times(count);
      const std::uint32_t wrap = 0;
      for (std::size_t c = 0; c < count; ++c) {
        keyOf[c] = reinterpret_cast<const std::byte*>(keys.data()) + c * type.keyStride;
        times[c] = 0.3f + 0.77f * static_cast<float>(c);
        for (auto* block : {&many[c], &one[c]}) {
          block->Start(type, nullptr, keyOf[c]);
          type.SetOwner(block->Data(), block->Header());
          type.Initialize(block->Data(), keyOf[c]);
          for (int i = 0; i < n; ++i)
            block->SetFloat(carry + 4 * static_cast<std::size_t>(i),
                            0.1f * static_cast<float>(c + 1) - 0.37f * static_cast<float>(i));
        }
        data[c] = many[c].Data();
      }
      type.EvaluateMany(data.data(), keyOf.data(), times.data(), count, &wrap);
      for (std::size_t c = 0; c < count; ++c) {
        type.Evaluate(one[c].Data(), keyOf[c], times[c], &wrap);
        EXPECT_EQ(std::memcmp(many[c].Data(), one[c].Data(), 4 * static_cast<std::size_t>(n)), 0)
            << type.name << " count " << count << " curve " << c;
        EXPECT_EQ(many[c].Float(carry), one[c].Float(carry)) << type.name;
      }
    }
  }
}

TEST(StandardCurves, LoopCarryAndDeadBand) {
  const std::uint32_t wrap = 0;
  // Looping linear (v 0, s 1) from curve time 0 to 2: continues 2, 2.5, 3.
  {
    const auto key = FloatWords({0.0f, 1.0f});
    const GraphType& type = StandardGraphTypes[0x11];
    CurveBlock block;
    type.SetOwner(block.Data(), block.Header());
    type.Initialize(block.Data(), key.data());
    type.CarryLoop(block.Data(), key.data(), key.data(), 2.0f, 0.0f, &wrap);
    type.EnterKey(block.Data(), key.data(), key.data(), 0.0f, &wrap);
    EXPECT_EQ(block.Float(0), 2.0f);
    type.Evaluate(block.Data(), key.data(), 0.5f, &wrap);
    EXPECT_EQ(block.Float(0), 2.5f);
  }
  // A jump of 0.00005 is dropped by the formula kinds but kept by Immediate.
  struct Case {
    unsigned code;
    bool carried;
  } cases[] = {{0x01, true}, {0x11, false}, {0x21, false}, {0x31, false}};
  for (const Case& c : cases) {
    const GraphType& type = StandardGraphTypes[c.code];
    std::vector<std::uint32_t> a, b;
    if (c.code == 0x31) {
      a = PolynomialKey(1, 1, {1.00005f, 0.0f});
      b = PolynomialKey(1, 1, {1.0f, 0.0f});
    } else {
      a = FloatWords({1.00005f, 0.0f, 0.0f});
      b = FloatWords({1.0f, 0.0f, 0.0f});
    }
    CurveBlock block;
    type.SetOwner(block.Data(), block.Header());
    type.Initialize(block.Data(), b.data());
    type.CarryLoop(block.Data(), a.data(), b.data(), 0.0f, 0.0f, &wrap);
    const float offset = block.Float(StandardCarryPosition(KindOf(c.code), 1));
    EXPECT_EQ(offset != 0.0f, c.carried) << type.name;
  }
}

TEST(StandardCurves, ImmediateAndDegreeZeroHoldTheKeyValue) {
  const std::uint32_t wrap = 0;
  const auto imm = FloatWords({1.0f, 2.0f, 3.0f, 4.0f});
  const GraphType& vec = StandardGraphTypes[0x04];
  CurveBlock block;
  vec.SetOwner(block.Data(), block.Header());
  vec.Initialize(block.Data(), imm.data());
  vec.Evaluate(block.Data(), imm.data(), 5.0f, &wrap);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(block.Float(4 * static_cast<std::size_t>(i)), 1.0f + static_cast<float>(i));
  float slope[4] = {9, 9, 9, 9};
  vec.GetSlope(block.Data(), imm.data(), 1.0f, slope);
  for (float s : slope) EXPECT_EQ(s, 0.0f);

  const auto poly = PolynomialKey(0, 1, {7.0f});
  const GraphType& p = StandardGraphTypes[0x31];
  CurveBlock pb;
  p.SetOwner(pb.Data(), pb.Header());
  p.Initialize(pb.Data(), poly.data());
  p.EnterKey(pb.Data(), poly.data(), poly.data(), 0.0f, &wrap);
  pb.SetFloat(0, 3.0f);
  p.Evaluate(pb.Data(), poly.data(), 1.0f, &wrap);
  EXPECT_EQ(pb.Float(0), 3.0f);
}

TEST(StandardCurves, ObjectRefChangesNothing) {
  const GraphType& type = StandardGraphTypes[0x00];
  CurveBlock block;
  block.SetFloat(0, 42.0f);
  const auto key = FloatWords({1.0f});
  type.Initialize(block.Data(), key.data());
  type.Evaluate(block.Data(), key.data(), 1.0f, nullptr);
  type.EnterKey(block.Data(), key.data(), key.data(), 1.0f, nullptr);
  type.CarryLoop(block.Data(), key.data(), key.data(), 1.0f, 0.0f, nullptr);
  float out = 5.0f;
  type.GetSlope(block.Data(), key.data(), 1.0f, &out);
  EXPECT_EQ(block.Float(0), 42.0f);
  EXPECT_EQ(out, 5.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Graph
