#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Reference.h"
#include "src/Dw/Animation/AnimationMath.h"
#include "src/Dw/Animation/CurveCodecs.h"
#include "src/Dw/Animation/FixedCurves.h"
#include "src/Dw/Animation/JointBindingTable.h"
#include "tools/Animation/AnimationFiles.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
namespace F = AnimationFiles;
namespace R = YORB::Ulka::Engine::Dw::Animation::AnimationReference;

struct CurveDeleter {
  void operator()(A::ICurve* c) const { delete c; }
};
using CurvePtr = std::unique_ptr<A::ICurve, CurveDeleter>;

// Builds a curve from its file record, as the loader does.
struct Built {
  F::Bytes record;
  CurvePtr curve;
};
Built Make(const F::Curve& curve) {
  Built b{F::CurveRecord(curve), nullptr};
  const std::uint8_t* cursor = b.record.data() + 1;
  const std::size_t length = A::MeasureCurveRecord(b.record[0], cursor, b.record.data() + b.record.size());
  EXPECT_EQ(length + 1, b.record.size());
  b.curve.reset(A::CreateCurve(b.record[0], curve.name.c_str(), cursor));
  return b;
}

F::Curve Scalar(F::Kind kind, std::vector<F::ScalarKey> keys, bool cyclic = false) {
  F::Curve c;
  c.name = "tx";
  c.kind = kind;
  c.keys = std::move(keys);
  c.cyclic = cyclic;
  return c;
}

TEST(AnimationMath, ArcCosPolynomialStaysWithinItsErrorBound) {
  // The eight-term polynomial is accurate to 2e-8 in exact arithmetic; in
  // single precision the evaluation adds a few units of the last place.
  double worst = 0;
  for (int i = -1000; i <= 1000; ++i) {
    const double x = i / 1000.0;
    worst =
        std::max(worst, std::fabs(static_cast<double>(A::PolyArcCos(static_cast<float>(x))) - std::acos(x)));
  }
  EXPECT_LT(worst, 1e-6);
}

TEST(AnimationMath, SineAndCosineMatchTheLibrary) {
  float s = 0, c = 0;
  A::PolySinCos(0.0f, &s, &c);
  EXPECT_FLOAT_EQ(s, 0.0f);
  EXPECT_FLOAT_EQ(c, 1.0f);
  A::PolySinCos(1.5707963f, &s, &c);
  EXPECT_NEAR(s, 1.0f, 1e-6);
  EXPECT_NEAR(c, 0.0f, 1e-6);
  for (int i = -700; i <= 700; ++i) {
    const double x = i / 100.0;
    A::PolySinCos(static_cast<float>(x), &s, &c);
    EXPECT_NEAR(s, std::sin(x), 2e-6) << x;
    EXPECT_NEAR(c, std::cos(x), 2e-6) << x;
  }
}

TEST(AnimationMath, SlerpMatchesDoublePrecisionFormula) {
  const A::Quaternion a = A::Normalize({0.1f, 0.7f, -0.2f, 0.6f});
  const A::Quaternion b = A::Normalize({-0.5f, 0.1f, 0.4f, 0.7f});
  for (double u : {0.0, 0.1, 0.25, 0.5, 0.9, 1.0}) {
    const A::Quaternion q = A::Slerp(a, b, static_cast<float>(u));
    const R::Quat r = R::Slerp({a.x, a.y, a.z, a.w}, {b.x, b.y, b.z, b.w}, u);
    EXPECT_NEAR(q.x, r[0], 2e-6);
    EXPECT_NEAR(q.y, r[1], 2e-6);
    EXPECT_NEAR(q.z, r[2], 2e-6);
    EXPECT_NEAR(q.w, r[3], 2e-6);
  }
}

// Slerp is the step-by-step formula over the module's scalar polynomials,
// to the bit: poses must not depend on how the sines are batched. Factors
// cover interpolation, blending weights past [0, 1] and huge ones.
TEST(AnimationMath, SlerpIsBitForBitTheScalarFormula) {
  const auto reference = [](A::Quaternion q0, const A::Quaternion& q1, float u) {
    float c = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    if (c < 0.0f) {
      A::ScaleQuaternion(&q0, -1.0f);
      c = -c;
    }
    float a0 = 1.0f - u, a1 = u;
    if (c < 0.999f) {
      const float theta = A::PolyArcCos(c);
      float s = 0, s0 = 0, s1 = 0;
      A::PolySinCos(theta, &s, nullptr);
      A::PolySinCos((1.0f - u) * theta, &s0, nullptr);
      A::PolySinCos(u * theta, &s1, nullptr);
      a0 = s0 / s;
      a1 = s1 / s;
    }
    return A::Quaternion{a1 * q1.x + a0 * q0.x, a1 * q1.y + a0 * q0.y, a1 * q1.z + a0 * q0.z,
                         a1 * q1.w + a0 * q0.w};
  };
  const auto same = [](float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  const float factors[] = {0.0f,  -0.0f, 0.37f,  0.5f,   1.0f,   -0.25f,
                           1.75f, 3.0f,  -40.0f, 9.9e5f, 2.0e6f, -3.0e9f};
  std::uint32_t state = 12345u;
  const auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 8388608.0f - 1.0f;
  };
  const auto equal = [&same](const A::Quaternion& got, const A::Quaternion& want) {
    return same(got.x, want.x) && same(got.y, want.y) && same(got.z, want.z) && same(got.w, want.w);
  };
  int mismatches = 0, batchMismatches = 0;
  std::vector<A::Quaternion> from, to, batch;
  std::vector<float> us;
  for (int pair = 0; pair < 400; ++pair) {
    const A::Quaternion a = A::Normalize({next(), next(), next(), next()});
    A::Quaternion b = A::Normalize({next(), next(), next(), next()});
    if (pair % 4 == 0) b = A::Normalize({a.x + 0.001f * next(), a.y, a.z, a.w});  // the linear branch
    for (float u : factors) {
      if (!equal(A::Slerp(a, b, u), reference(a, b, u))) ++mismatches;
      from.push_back(a);
      to.push_back(b);
      us.push_back(u);
    }
  }
  // Inputs that are no rotation at all go through the batch as they go
  // through the single slerp.
  from.push_back({NAN, 0, 0, 1});
  to.push_back({0, 0, 0, 1});
  us.push_back(0.5f);
  from.push_back({INFINITY, 0, 0, 1});
  to.push_back({0, 1, 0, 0});
  us.push_back(0.25f);
  batch.resize(from.size());
  A::SlerpBatch(from.data(), to.data(), us.data(), batch.data(), static_cast<int>(from.size()));
  for (std::size_t i = 0; i < batch.size(); ++i)
    if (!equal(batch[i], A::Slerp(from[i], to[i], us[i]))) ++batchMismatches;
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(batchMismatches, 0);
}

// The key decoder's four sines are batched; each must still be the scalar
// polynomial's, for every kind of key.
TEST(AnimationMath, QuantizedKeyDecodesBitForBitAsTheScalarFormula) {
  const auto reference = [](const std::uint8_t* key, bool quadraticW) {
    std::uint64_t q = 0;
    for (int i = 5; i >= 0; --i) q = (q << 8) | key[i];
    float w = static_cast<float>(q & 0x1FFFFu) / 131071.0f;
    if (quadraticW) w = 1.0f - w * w;
    const auto d = static_cast<std::uint32_t>((q >> 17) & 0x3FFFFFu);
    std::uint32_t r = 0;
    while ((r + 1) * (r + 1) <= d) ++r;
    const std::uint32_t k = d - r * r;
    const float u = r == 0 ? 0.0f : static_cast<float>(k) / static_cast<float>(2 * r);
    const float v = 1.0f - static_cast<float>(r) / 2047.0f;
    const float halfPi = 1.5707964f;
    const float phi = u * halfPi, psi = v * halfPi;
    const float m = std::sqrt(std::fmax(0.0f, 1.0f - w * w));
    const float cosPsi = A::QuantizedSin(halfPi - psi);
    A::Quaternion out{m * cosPsi * A::QuantizedSin(halfPi - phi), m * A::QuantizedSin(psi),
                      m * cosPsi * A::QuantizedSin(phi), w};
    if ((q >> 41) & 1u) out.x = -out.x;
    if ((q >> 40) & 1u) out.y = -out.y;
    if ((q >> 39) & 1u) out.z = -out.z;
    if ((q >> 42) & 1u) A::ScaleQuaternion(&out, -1.0f);
    return out;
  };
  const auto same = [](const A::Quaternion& a, const A::Quaternion& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
  };
  std::uint64_t state = 99u;
  int mismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    std::uint64_t bits = state >> 16;
    if (i % 5 == 0) bits &= ~(std::uint64_t{0x3FFFFF} << 17);  // D = 0: along y
    if (i % 7 == 0) bits |= std::uint64_t{0x1FFFF};            // w = 1
    std::uint8_t key[6];
    for (int b = 0; b < 6; ++b) key[b] = static_cast<std::uint8_t>(bits >> (8 * b));
    for (bool quadraticW : {false, true})
      if (!same(A::DecodeQuantizedKey(key, quadraticW), reference(key, quadraticW))) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST(AnimationMath, SlerpOfOppositeQuaternionsGivesTheSecond) {
  const A::Quaternion q = A::Normalize({0.3f, 0.2f, 0.1f, 0.9f});
  const A::Quaternion minus{-q.x, -q.y, -q.z, -q.w};
  for (float u : {0.0f, 0.3f, 1.0f}) {
    const A::Quaternion r = A::Slerp(q, minus, u);
    EXPECT_NEAR(r.x, minus.x, 1e-6);
    EXPECT_NEAR(r.w, minus.w, 1e-6);
  }
}

TEST(AnimationMath, EulerNinetyDegreesAboutX) {
  const A::Quaternion q = A::EulerToQuaternion(A::DegreesToRadians(90.0f), 0, 0);
  EXPECT_NEAR(q.x, 0.7071068f, 1e-6);
  EXPECT_NEAR(q.y, 0.0f, 1e-6);
  EXPECT_NEAR(q.z, 0.0f, 1e-6);
  EXPECT_NEAR(q.w, 0.7071068f, 1e-6);
}

// Euler curves hand over whatever angle their data holds. Angles whose
// quarter turns a float can still count keep the polynomial result; far-out
// ones are reduced first and stay a rotation; infinite ones have no sine.
TEST(AnimationMath, SineAndCosineOfAnyAngle) {
  struct Case {
    const char* name;
    float angle;
    double tolerance;
  };
  const Case cases[] = {
      {"small", 0.75f, 2e-6},
      {"a few turns", -40.0f, 2e-6},
      {"just inside float reduction", 8.0e6f, 1.0},  // float spacing 0.5: only the range holds
      {"past float reduction", 1.0e7f, 2e-6},
      {"int range edge", 3.5e9f, 2e-6},
      {"far past the int range", -6.0e11f, 2e-5},
  };
  for (const Case& c : cases) {
    float sine = 0, cosine = 0;
    A::PolySinCos(c.angle, &sine, &cosine);
    EXPECT_NEAR(sine, std::sin(static_cast<double>(c.angle)), c.tolerance) << c.name;
    EXPECT_NEAR(cosine, std::cos(static_cast<double>(c.angle)), c.tolerance) << c.name;
  }
  for (float angle : {1.0e30f, -3.0e38f}) {
    const A::Quaternion q = A::EulerToQuaternion(angle, 0.5f, angle);
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    EXPECT_NEAR(length, 1.0, 1e-5) << angle;
  }
  for (float angle : {INFINITY, -INFINITY, NAN}) {
    float sine = 0, cosine = 0;
    A::PolySinCos(angle, &sine, &cosine);
    EXPECT_TRUE(std::isnan(sine) && std::isnan(cosine)) << angle;
  }
}

TEST(FixedCurves, HermiteCurveAgainstReference) {
  Built b = Make(Scalar(F::Kind::kFixed, {{0, 0, 1, 1}, {10, 10, 1, 1}}));
  EXPECT_FLOAT_EQ(b.curve->Evaluate(5), 5.0f);
  EXPECT_FLOAT_EQ(b.curve->Evaluate(-3), 0.0f);
  EXPECT_FLOAT_EQ(b.curve->Evaluate(12), 10.0f);
  Built c = Make(Scalar(F::Kind::kFixed, {{0, 1, 0, 0.5f},
                                          {7, -2, 0.3f, -1},
                                          {20, 4, 2, 0},
                                          {21, 4.5f, 0, 0},
                                          {30, 0, 0, 0},
                                          {31, 1, 0, 0},
                                          {40, 2, 0, 0},
                                          {45, 2, 1, 1},
                                          {60, 0, 0, 0}}));
  const auto& k = static_cast<A::FixedCurve*>(c.curve.get())->Keys();
  for (double t = 0.25; t < 60; t += 0.5) {
    std::size_t a = 0;
    while (!(k[a].time <= t && t < k[a + 1].time)) ++a;
    const double r =
        R::Hermite(k[a].time, k[a].value, k[a].outSlope, k[a + 1].time, k[a + 1].value, k[a + 1].inSlope, t);
    EXPECT_NEAR(c.curve->Evaluate(static_cast<float>(t)), r, 1e-5) << t;
  }
  Built empty = Make(Scalar(F::Kind::kFixed, {}));
  EXPECT_EQ(empty.curve->Evaluate(3), 0.0f);
}

TEST(FixedCurves, SixteenBitHermiteUsesScaledSlopes) {
  const float slope = 0.75f;
  Built b = Make(Scalar(F::Kind::kFixed16, {{0, 0, slope, 0}, {20, 3, -slope, 0}}));
  const double m = std::round(slope / 1.5707963705062866 * 32767.0) / 32767.0 * 1.5707963705062866;
  for (double t : {1.0, 5.5, 10.0, 19.0})
    EXPECT_NEAR(b.curve->Evaluate(static_cast<float>(t)), R::Hermite(0, 0, m, 20, 3, -m, t), 1e-5);
}

TEST(FixedCurves, StepCurveAndItsCycles) {
  Built b = Make(Scalar(F::Kind::kStep, {{0, 1}, {10, 2}, {20, 3}}));
  EXPECT_EQ(b.curve->Evaluate(9.99f), 1.0f);
  EXPECT_EQ(b.curve->Evaluate(10), 2.0f);
  EXPECT_EQ(b.curve->Evaluate(25), 3.0f);
  Built c = Make(Scalar(F::Kind::kStep, {{0, 1}, {10, 2}, {20, 3}}, true));
  EXPECT_EQ(c.curve->Evaluate(45), 1.0f);
  EXPECT_EQ(c.curve->Evaluate(30), 2.0f);
  // A very long time is brought back in one step.
  EXPECT_EQ(c.curve->Evaluate(2.0e9f + 5.0f), c.curve->Evaluate(std::fmod(2.0e9f + 5.0f, 20.0f)));
}

TEST(FixedCurves, CyclicCurveWithoutPositivePeriodEnds) {
  // Last key at 0 (or below): repeating would never reach the range.
  Built step = Make(Scalar(F::Kind::kStep, {{-5, 1}, {0, 2}}, true));
  EXPECT_EQ(step.curve->Evaluate(7), 2.0f);
  Built hermite = Make(Scalar(F::Kind::kFixed16, {{-4, 1}, {-2, 2}}, true));
  EXPECT_EQ(hermite.curve->Evaluate(100), 2.0f);
}

TEST(FixedCurves, CyclicSixteenBitCurveWrapsAtItsLastKey) {
  Built b = Make(Scalar(F::Kind::kFixed16, {{0, 4, 0, 0}, {20, 9, 0, 0}}, true));
  EXPECT_EQ(b.curve->Evaluate(20), 4.0f);
}

TEST(FixedCurves, LinearCurveAgainstReference) {
  Built b = Make(Scalar(F::Kind::kLinear16,
                        {{0, 1}, {3, 4}, {9, -2}, {12, 0}, {13, 5}, {20, 5}, {25, 1}, {40, 0}, {41, 3}}));
  std::vector<std::array<double, 2>> keys = {{0, 1},  {3, 4},  {9, -2}, {12, 0}, {13, 5},
                                             {20, 5}, {25, 1}, {40, 0}, {41, 3}};
  for (double t = -1; t < 45; t += 0.37)
    EXPECT_NEAR(b.curve->Evaluate(static_cast<float>(t)), R::Linear(keys, t), 1e-5);
}

// The pair search is exact: whatever search finds the pair, the value is the
// interpolation formula on the one pair around the frame, to the bit, for
// short and long key lists, at keys, between them and at the ends.
TEST(FixedCurves, LinearCurveIsBitForBitTheFormulaOnThePairAroundTheFrame) {
  struct Case {
    const char* name;
    std::vector<float> values;
    std::vector<std::int16_t> frames;
  };
  std::vector<Case> cases = {
      {"two keys", {1.0f, -3.0f}, {0, 7}},
      {"nine keys",
       {0.3f, 0.9f, -0.2f, 0.4f, 0.4f, 1.7f, -5.0f, 2.0f, 0.1f},
       {0, 8, 16, 24, 32, 40, 48, 56, 64}},
      {"uneven keys", {1, 4, -2, 0, 5, 5, 1, 0, 3}, {-20, 3, 9, 12, 13, 20, 25, 40, 41}},
      {"a repeated frame", {1, 2, 3, 4}, {0, 10, 10, 20}},
  };
  Case many{"two hundred keys", {}, {}};
  for (int i = 0; i < 200; ++i) {
    many.values.push_back(std::sin(0.3f * static_cast<float>(i)));
    many.frames.push_back(static_cast<std::int16_t>(3 * i + (i % 3)));
  }
  cases.push_back(many);
  for (const Case& c : cases) {
    const A::LinearCurve16 curve("tx", c.values, c.frames);
    const int n = static_cast<int>(c.values.size());
    const auto reference = [&](float frame) {
      if (frame <= c.frames[0]) return c.values[0];
      if (frame >= c.frames[static_cast<std::size_t>(n - 1)])
        return c.values[static_cast<std::size_t>(n - 1)];
      for (std::size_t a = 0; a + 1 < c.values.size(); ++a) {
        if (c.frames[a] <= frame && frame < c.frames[a + 1]) {
          const double s = (static_cast<double>(frame) - c.frames[a]) /
                           (static_cast<double>(c.frames[a + 1]) - c.frames[a]);
          return static_cast<float>(c.values[a] + (static_cast<double>(c.values[a + 1]) - c.values[a]) * s);
        }
      }
      return c.values[0];
    };
    const float first = c.frames.front() - 2.0f, last = c.frames.back() + 2.0f;
    int mismatches = 0;
    for (float frame = first; frame <= last; frame += 0.25f) {
      const float got = curve.Evaluate(frame), want = reference(frame);
      if (std::memcmp(&got, &want, sizeof got) != 0) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << c.name;
    EXPECT_TRUE(std::isnan(curve.Evaluate(NAN)) || curve.Evaluate(NAN) == c.values[0]) << c.name;
  }
}

TEST(FixedCurves, CompressedEightBitValueDecodes) {
  A::CompressedChannel c;
  c.offset = 1.0f;
  c.scale = 2.0f;
  const std::uint8_t v = 0x85;
  EXPECT_FLOAT_EQ(c.Decode(&v), 1.0f - 2.0f * 5.0f / 127.0f);
}

TEST(FixedCurves, CompressedCurveInterpolatesAcrossSegments) {
  const std::vector<F::ScalarKey> keys = {{0, 0}, {100, 2}, {300, -1}, {600, 3}};
  Built b = Make(Scalar(F::Kind::kCompressed, keys));
  // Segment 1 (255..509) has no key of its own: the writer adds one at 255.
  std::vector<std::array<double, 2>> ref = {
      {0, 0}, {100, 2}, {255, R::Linear({{100, 2}, {300, -1}}, 255)}, {300, -1}, {600, 3}};
  for (double t = -5; t < 620; t += 3.3)
    EXPECT_NEAR(b.curve->Evaluate(static_cast<float>(t)), R::Linear(ref, t), 4e-4) << t;
}

TEST(FixedCurves, QuantizedKeyWithZeroDirectionPointsAlongY) {
  std::uint8_t key[6] = {0, 0, 0, 0, 0, 0};
  // W = 0, D = 0: the unit direction is along y.
  const A::Quaternion q = A::DecodeQuantizedKey(key, false);
  EXPECT_NEAR(q.x, 0.0f, 1e-6);
  EXPECT_NEAR(q.z, 0.0f, 1e-6);
  EXPECT_NEAR(q.y, 1.0f, 1e-6);
}

TEST(FixedCurves, QuantizedKeysRoundTrip) {
  for (const R::Quat& q :
       {R::Quat{0, 0, 0, 1}, R::Normalised({0.3, -0.5, 0.2, 0.7}), R::Normalised({-0.6, 0.1, -0.7, -0.2})}) {
    for (bool quadratic : {false, true}) {
      std::uint8_t key[6];
      F::EncodeQuantizedKey(static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2]),
                            static_cast<float>(q[3]), 3, quadratic, key);
      EXPECT_EQ(A::QuantizedKeyFrame(key), 3);
      const A::Quaternion d = A::DecodeQuantizedKey(key, quadratic);
      const double dot = std::fabs(d.x * q[0] + d.y * q[1] + d.z * q[2] + d.w * q[3]);
      EXPECT_GT(dot, 0.99999) << quadratic;
    }
  }
}

TEST(FixedCurves, QuantizedCurveAfterEmptyBlocksUsesTheLeftKeysTrueTime) {
  // Keys at 2 and 70: blocks 0 and 2 hold them, block 1 is empty.
  F::Curve c;
  c.name = "qrot";
  c.kind = F::Kind::kQuantized;
  const R::Quat a = R::Normalised({0, 0, 0, 1});
  const R::Quat b = R::Normalised({0, 0.7071068, 0, 0.7071068});
  c.quatKeys = {{2, 0, 0, 0, 1}, {70, 0, 0.7071068f, 0, 0.7071068f}};
  Built built = Make(c);
  A::Quaternion q;
  for (double t : {2.0, 20.0, 36.0, 50.0, 69.0}) {
    built.curve->EvaluateQuaternion(&q, static_cast<float>(t));
    const R::Quat r = R::Slerp(a, b, (t - 2.0) / 68.0);
    EXPECT_NEAR(q.y, r[1], 2e-4) << t;
    EXPECT_NEAR(q.w, r[3], 2e-4) << t;
  }
}

TEST(FixedCurves, QuantizedKeySearchesAcrossBlocks) {
  // Keys at 2, 5 and 70: block 1 is empty.
  F::Curve c;
  c.name = "qrot";
  c.kind = F::Kind::kQuantized;
  c.quatKeys = {{2, 0, 0, 0, 1}, {5, 0, 0, 0, 1}, {70, 0, 0.7071068f, 0, 0.7071068f}};
  Built built = Make(c);
  const auto* curve = dynamic_cast<const A::FixedQuantizedQuaternionCurveBase*>(built.curve.get());
  ASSERT_NE(curve, nullptr);
  struct Case {
    float frame;
    bool beforeFound;
    int before;
    bool afterFound;
    int after;
  };
  const Case cases[] = {
      {0.0f, false, 0, true, 2},  {2.0f, false, 0, true, 2},   // strictly before / at or after
      {3.0f, true, 2, true, 5},   {40.0f, true, 5, true, 70},  // across the empty block
      {70.0f, true, 5, true, 70}, {90.0f, true, 70, false, 0},
  };
  for (const Case& k : cases) {
    A::Quaternion q;
    int time = -1;
    EXPECT_EQ(curve->FindKeyBefore(k.frame, &q, &time), k.beforeFound) << k.frame;
    if (k.beforeFound) {
      EXPECT_EQ(time, k.before) << k.frame;
    }
    EXPECT_EQ(curve->FindKeyAtOrAfter(k.frame, 3, &q, &time), k.afterFound) << k.frame;
    if (k.afterFound) {
      EXPECT_EQ(time, k.after) << k.frame;
    }
  }
  A::Quaternion q;
  int time = -1;
  EXPECT_FALSE(curve->FindKeyAtOrAfter(40.0f, 2, &q, &time));  // block 2 lies past the limit
  ASSERT_TRUE(curve->FindKeyAtOrAfter(60.0f, 3, &q, &time));
  EXPECT_NEAR(q.y, 0.7071068f, 2e-4f);
}

// A key-pair cache gives exactly the uncached value: when one cache serves
// two curves in turn (same key bytes at other addresses, other keys), when
// frames step forward, jump back and leave the keys' range, and when the
// same bytes are read under the other w rule.
TEST(FixedCurves, QuantizedKeyPairCacheGivesTheDecodedValueBitForBit) {
  F::Curve c;
  c.name = "qrot";
  c.kind = F::Kind::kQuantized;
  c.quatKeys = {
      {0, 0, 0, 0, 1}, {8, 0.2f, 0.1f, 0, 0.97f}, {40, 0, 0.7071068f, 0, 0.7071068f}, {48, 1, 0, 0, 0}};
  Built first = Make(c);
  Built same = Make(c);  // the same key bytes at another address
  c.quatKeys[1] = {8, -0.3f, 0.5f, 0.2f, 0.78f};
  Built other = Make(c);
  const A::ICurve* const curves[] = {first.curve.get(), same.curve.get(), other.curve.get()};
  const auto bits = [](const A::Quaternion& q) {
    std::uint32_t b[4];
    std::memcpy(b, &q, sizeof b);
    return std::vector<std::uint32_t>(b, b + 4);
  };
  A::QuantizedKeyPairCache cache;
  int compared = 0;
  for (float frame : {-1.0f, 0.5f, 3.25f, 7.9f, 8.0f, 20.0f, 39.0f, 2.0f, 44.0f, 48.0f, 60.0f, 5.0f}) {
    for (const A::ICurve* curve : curves) {
      A::Quaternion plain, cached;
      curve->EvaluateQuaternion(&plain, frame);
      curve->EvaluateQuaternionCached(&cached, frame, &cache);
      EXPECT_EQ(bits(cached), bits(plain)) << frame;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 36);
  // The same twelve key bytes under both w rules.
  const auto* fixed = dynamic_cast<const A::FixedQuantizedQuaternionCurveBase*>(first.curve.get());
  ASSERT_NE(fixed, nullptr);
  A::QuantizedChannel linearW = fixed->Channel();
  A::QuantizedChannel quadraticW = linearW;
  quadraticW.quadraticW = true;
  for (const A::QuantizedChannel* channel : {&linearW, &quadraticW, &linearW}) {
    EXPECT_EQ(bits(channel->Evaluate(3.0f, &cache)), bits(channel->Evaluate(3.0f))) << channel->quadraticW;
  }
}

TEST(JointEntries, FindEntryByNameIsExactAndBoundedByTheCount) {
  struct Named {
    const char* name;
  };
  const Named entries[] = {{"Hip"}, {"hip"}, {nullptr}, {"Hip"}};
  const auto nameOf = [](const Named& e) { return e.name; };
  EXPECT_EQ(A::FindEntryByName(entries, 4, "hip", nameOf), 1);
  EXPECT_EQ(A::FindEntryByName(entries, 4, "Hip", nameOf), 0);
  EXPECT_EQ(A::FindEntryByName(entries, 1, "hip", nameOf), 0xFFFF);
  EXPECT_EQ(A::FindEntryByName(entries, 4, "Knee", nameOf), 0xFFFF);
}

TEST(FixedCurves, FixedQuaternionCurveSlerpsKeys) {
  F::Curve c;
  c.name = "qrot";
  c.kind = F::Kind::kFixedQuaternion;
  c.quatKeys = {{0, 0, 0, 0, 1}, {10, 0.7071068f, 0, 0, 0.7071068f}, {30, 0, 0, 1, 0}};
  Built b = Make(c);
  A::Quaternion q;
  for (double t : {-1.0, 0.0, 4.0, 10.0, 17.5, 29.0, 31.0}) {
    b.curve->EvaluateQuaternion(&q, static_cast<float>(t));
    R::Quat r;
    if (t <= 0)
      r = {0, 0, 0, 1};
    else if (t >= 30)
      r = {0, 0, 1, 0};
    else if (t < 10)
      r = R::Slerp({0, 0, 0, 1}, {0.7071068, 0, 0, 0.7071068}, t / 10);
    else
      r = R::Slerp({0.7071068, 0, 0, 0.7071068}, {0, 0, 1, 0}, (t - 10) / 20);
    EXPECT_NEAR(q.x, r[0], 2e-6) << t;
    EXPECT_NEAR(q.z, r[2], 2e-6) << t;
    EXPECT_NEAR(q.w, r[3], 2e-6) << t;
  }
  EXPECT_EQ(b.curve->Evaluate(3), 0.0f);
  EXPECT_EQ(b.curve->GetValueType(), A::CurveValueType::kQuaternion);
}

TEST(FixedCurves, TruncatedRecordsAreRefused) {
  for (F::Kind kind :
       {F::Kind::kFixed, F::Kind::kFixed16, F::Kind::kLinear16, F::Kind::kStep, F::Kind::kCompressed}) {
    const F::Bytes r = F::CurveRecord(Scalar(kind, {{0, 1}, {10, 2}, {300, 3}}));
    for (std::size_t cut = 1; cut < r.size(); ++cut)
      EXPECT_EQ(A::MeasureCurveRecord(r[0], r.data() + 1, r.data() + cut), 0u)
          << static_cast<int>(kind) << " " << cut;
  }
  EXPECT_EQ(A::CreateCurve(A::kCurveFloat3, "x", nullptr), nullptr);
  EXPECT_EQ(A::CreateCurve(A::kCurveUnnamed, "x", nullptr), nullptr);
}

}  // namespace
