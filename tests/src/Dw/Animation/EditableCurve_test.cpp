#include "src/Dw/Animation/EditableCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
using A::HermiteKey;

// A curve that is a function of the frame, for the fitting constructors.
class FunctionCurve : public A::ScalarCurve {
 public:
  explicit FunctionCurve(float (*f)(float)) : ScalarCurve("f"), f_(f) {}
  float Evaluate(float frame) const override { return f_(frame); }

 private:
  float (*f_)(float);
};

std::vector<float> Times(const A::EditableCurve& curve) {
  std::vector<float> out;
  for (const HermiteKey& k : curve.GetKeys()) out.push_back(k.time);
  return out;
}

TEST(EditableCurve, KeysStayInTimeOrderAndEqualTimesGoAfter) {
  A::EditableCurve curve(4);
  EXPECT_EQ(curve.InsertKey({5, 1, 0, 0}), 0u);
  EXPECT_EQ(curve.InsertKey({1, 2, 0, 0}), 0u);
  EXPECT_EQ(curve.InsertKey({5, 3, 0, 0}), 2u);  // after the existing key at 5
  EXPECT_EQ(curve.InsertKey({3, 4, 0, 0}), 1u);
  EXPECT_EQ(Times(curve), (std::vector<float>{1, 3, 5, 5}));
  EXPECT_EQ(curve.GetKey(2)->value, 1.0f);
  EXPECT_EQ(curve.GetKey(4), nullptr);

  EXPECT_FALSE(curve.RemoveKey({3.00002f, 0, 0, 0}));  // 2e-5 away: nothing
  EXPECT_TRUE(curve.RemoveKey({3.000005f, 0, 0, 0}));
  EXPECT_TRUE(curve.RemoveKey({5, 0, 0, 0}));  // the first of the two
  EXPECT_EQ(Times(curve), (std::vector<float>{1, 5}));
  EXPECT_EQ(curve.GetKey(1)->value, 3.0f);
}

TEST(EditableCurve, SmoothAndLinearSlopes) {
  A::EditableCurve curve;
  for (HermiteKey k :
       {HermiteKey{0, 0, 9, 9}, HermiteKey{2, 4, 9, 9}, HermiteKey{4, 2, 9, 9}, HermiteKey{8, 10, 9, 9}})
    curve.InsertKey(k);
  curve.SetSmoothSlopes();
  const float smooth[4] = {2.0f, 0.5f, 1.0f, 2.0f};  // ends from one chord, inner keys across both
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(curve.GetKey(i)->inSlope, smooth[i]) << i;
    EXPECT_FLOAT_EQ(curve.GetKey(i)->outSlope, smooth[i]) << i;
  }
  curve.SetLinearSlopes();
  const float in[4] = {2.0f, 2.0f, -1.0f, 2.0f}, out[4] = {2.0f, -1.0f, 2.0f, 0.0f};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(curve.GetKey(i)->inSlope, in[i]) << i;
    EXPECT_FLOAT_EQ(curve.GetKey(i)->outSlope, out[i]) << i;
  }
  // One key: nothing to take a slope from.
  A::EditableCurve single;
  single.InsertKey({1, 1, 7, 7});
  single.SetSmoothSlopes();
  single.SetLinearSlopes();
  EXPECT_EQ(single.GetKey(0)->inSlope, 7.0f);
}

// Its own key search must find the same spans as the fixed curve's for any
// key count, so both evaluate alike.
TEST(EditableCurve, EvaluatesAsTheFixedCurveWithTheSameKeys) {
  for (int n : {0, 1, 2, 5, 8, 9, 17, 40}) {
    std::vector<HermiteKey> keys;
    A::EditableCurve editable;
    for (int i = 0; i < n; ++i) {
      const HermiteKey k{static_cast<float>(i * i) * 0.5f, std::sin(static_cast<float>(i)), 0.3f, -0.2f};
      keys.push_back(k);
      editable.InsertKey(k);
    }
    const A::FixedCurve fixed("tx", keys);
    for (float frame = -2.0f; frame < static_cast<float>(n * n) * 0.5f + 2.0f; frame += 0.37f) {
      ASSERT_EQ(editable.Evaluate(frame), fixed.Evaluate(frame)) << n << " keys at " << frame;
    }
  }
}

TEST(EditableCurve, EvaluateLinearCutsTimesToWholeFrames) {
  A::EditableCurve curve;
  curve.InsertKey({0.9f, 0, 0, 0});    // at frame 0 once cut
  curve.InsertKey({10.7f, 10, 0, 0});  // at frame 10
  EXPECT_FLOAT_EQ(curve.EvaluateLinear(5), 5.0f);
  EXPECT_FLOAT_EQ(curve.EvaluateLinear(0.5f), 0.5f);
  EXPECT_FLOAT_EQ(curve.EvaluateLinear(10.2f), 10.0f);
  EXPECT_EQ(A::EditableCurve().EvaluateLinear(3), 0.0f);
}

float Constant(float) {
  return 2.5f;
}
float Line(float t) {
  return t;
}
float Wave(float t) {
  return std::sin(t * 0.2f) * 10.0f;
}

TEST(CurveFitting, LinearFitsKeepOnlyWhatLinesCannotReproduce) {
  struct Case {
    const char* label;
    float (*f)(float);
    float start, end;
    std::vector<std::int16_t> frames;
  };
  const Case cases[] = {
      {"a constant leaves one key", Constant, 0, 10, {0}},
      {"a straight line keeps its ends", Line, 0, 10, {0, 10}},
      {"frames count from the start", Line, 20, 25, {0, 5}},
  };
  for (const Case& c : cases) {
    const FunctionCurve source(c.f);
    const A::LinearCurve16 fitted("fit", source, c.start, c.end, 0.001f);
    EXPECT_EQ(fitted.Frames(), c.frames) << c.label;
  }
  // A wave keeps more keys. The fit is greedy (each sample is judged once,
  // when it is removed, against the keys left then), so later removals may
  // move an earlier sample a little past the tolerance, never far.
  const FunctionCurve wave(Wave);
  const A::LinearCurve16 fitted("fit", wave, 0, 60, 0.05f);
  EXPECT_GT(fitted.Frames().size(), 2u);
  EXPECT_LT(fitted.Frames().size(), 61u);
  for (int f = 0; f <= 60; ++f)
    EXPECT_NEAR(fitted.Evaluate(static_cast<float>(f)), Wave(static_cast<float>(f)), 0.25f);
}

TEST(CurveFitting, HermiteFitsStayNearTheSourceWithFewerKeys) {
  const FunctionCurve wave(Wave);
  const A::FixedCurve fitted("fit", wave, 0.0f, 80.0f, 0.01f);
  ASSERT_GT(fitted.Keys().size(), 1u);
  EXPECT_LT(fitted.Keys().size(), 80u);
  EXPECT_EQ(fitted.Keys().front().time, 0.0f);
  EXPECT_EQ(fitted.Keys().back().time, 79.0f);  // frames start .. end - 1
  // Greedy, as the linear fit: near the tolerance, not within it everywhere.
  for (int f = 0; f < 80; ++f)
    EXPECT_NEAR(fitted.Evaluate(static_cast<float>(f)), Wave(static_cast<float>(f)), 0.05f);
  for (const HermiteKey& k : fitted.Keys()) {
    // Slopes of the full sampling: the chord across the key's neighbours.
    const float t = k.time;
    const float expected = t == 0.0f    ? Wave(1) - Wave(0)
                           : t == 79.0f ? Wave(79) - Wave(78)
                                        : (Wave(t + 1) - Wave(t - 1)) / 2;
    EXPECT_NEAR(k.outSlope, expected, 1e-4f) << t;
  }
  // A constant keeps its two ends: Hermite fits do not collapse them.
  const FunctionCurve constant(Constant);
  EXPECT_EQ(A::FixedCurve("c", constant, 0, 10, 0.001f).Keys().size(), 2u);
  EXPECT_TRUE(A::FixedCurve("c", constant, 0, 10, 0.001f).IsConstant(0.0f));
}

TEST(CurveTidying, ConstancyAndRecentredAngles) {
  EXPECT_TRUE(A::IsConstantValues({}, 0.0f));
  EXPECT_TRUE(A::IsConstantValues({1.0f, 1.04f, 0.96f}, 0.05f));
  EXPECT_FALSE(A::IsConstantValues({1.0f, 1.2f}, 0.1f));
  EXPECT_TRUE(A::IsConstantValues({3.0f, 3.1f}, 0.1f, 3.05f));
  EXPECT_FALSE(A::IsConstantValues({3.0f, 3.1f}, 0.1f, 3.2f));

  struct Case {
    std::vector<float> in, out;
  };
  const Case cases[] = {
      {{350, 370, 730}, {-10, 10, 370}},  // middle 540: one turn off
      {{-370, -350}, {-10, 10}},          // middle -360: integer division toward zero
      {{10, 200}, {10, 200}},             // middle 105: stays
      {{-359, -1}, {-359, -1}},           // middle -180: stays
      // Far past the int range: whole turns still come off, in the float
      // spacing of the values.
      {{4.0e9f, 4.0e9f}, {0, 0}},
      {{-4.0e9f}, {0}},
      {{3.0e38f, 3.0e38f}, {0, 0}},  // the float sum overflows
      {{INFINITY, 10}, {INFINITY, 10}},
  };
  for (const Case& c : cases) {
    std::vector<float> values = c.in;
    A::RecentreAngles(values);
    EXPECT_EQ(values, c.out);
  }
  A::LinearCurve16 curve("ry", {700.0f, 720.0f}, {0, 10});
  curve.RecentreAngles();
  EXPECT_EQ(curve.Values(), (std::vector<float>{340.0f, 360.0f}));  // middle 710: one turn
}

TEST(CurveTidying, SixteenBitFramesAreCutAndClamped) {
  EXPECT_EQ(A::ToFrame16(10.9f), 10);
  EXPECT_EQ(A::ToFrame16(-3.7f), -3);
  EXPECT_EQ(A::ToFrame16(1e9f), 32767);
  EXPECT_EQ(A::ToFrame16(-1e9f), -32768);
  EXPECT_EQ(A::ToFrame16(std::nanf("")), 0);
}

}  // namespace
