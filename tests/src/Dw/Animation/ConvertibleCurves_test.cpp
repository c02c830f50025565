#include "src/Dw/Animation/ConvertibleCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "src/Dw/Animation/AnimationManager.h"
#include "src/Dw/Animation/AnimationStartUp.h"

namespace {

namespace A = YORB::Ulka::Engine::Dw::Animation;
using A::Quaternion;

// Rotation by `degrees` about z, written out from the half-angle formula.
Quaternion AboutZ(float degrees) {
  const double half = degrees * 3.14159265358979 / 360.0;
  return Quaternion{0.0f, 0.0f, static_cast<float>(std::sin(half)), static_cast<float>(std::cos(half))};
}

void ExpectNear(const Quaternion& a, const Quaternion& b, float tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
  EXPECT_NEAR(a.w, b.w, tolerance);
}

template <class T>
struct Deleter {
  void operator()(T* p) const { delete p; }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter<T>>;

TEST(QuaternionCurve, EulerCurvesAreBakedAtTheirKeyedFramesOnly) {
  const A::LinearCurve16 rx("rx", {0.0f, 0.0f}, {0, 10});
  const A::LinearCurve16 ry("ry", {0.0f, 0.0f}, {0, 10});
  const A::LinearCurve16 rz("rz", {0.0f, 90.0f}, {0, 10});
  Owned<A::QuaternionCurve> curve(new A::QuaternionCurve("q", rx, ry, rz, 0.0f, 10.0f));
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetKeys().size(), 2u);
  EXPECT_EQ(curve->GetKeys()[1].time, 10.0f);
  ExpectNear(curve->GetKeys()[0].value, AboutZ(0), 1e-6f);
  ExpectNear(curve->GetKeys()[1].value, AboutZ(90), 1e-5f);
  Quaternion mid;
  curve->EvaluateQuaternion(&mid, 5.0f);
  ExpectNear(mid, AboutZ(45), 1e-4f);  // slerp halfway along the arc

  // Component curves: each key normalised.
  const A::LinearCurve16 zero("c", {0.0f, 0.0f}, {0, 4}), two("w", {2.0f, 2.0f}, {0, 4});
  Owned<A::QuaternionCurve> components(new A::QuaternionCurve("q", zero, zero, zero, two, 0.0f, 4.0f));
  ASSERT_EQ(components->GetKeys().size(), 2u);
  ExpectNear(components->GetKeys()[1].value, Quaternion{0, 0, 0, 1}, 1e-6f);
}

TEST(QuaternionCurve, ReductionDropsKeysTheArcReproduces) {
  const std::vector<A::QuaternionCurve::Key> arc = {{0, AboutZ(0)}, {5, AboutZ(45)}, {10, AboutZ(90)}};
  struct Case {
    const char* label;
    std::vector<A::QuaternionCurve::Key> keys;
    bool keepSecond;
    std::size_t left;
  };
  const Case cases[] = {
      {"the midpoint of the arc goes", arc, false, 2},
      {"keepSecond keeps the second key", arc, true, 3},
      {"keys off the arc stay", {{0, AboutZ(0)}, {5, AboutZ(80)}, {10, AboutZ(90)}}, false, 3},
      {"two keys within the tolerance become one", {{0, AboutZ(10)}, {7, AboutZ(10.05f)}}, false, 1},
  };
  for (const Case& c : cases) {
    Owned<A::QuaternionCurve> curve(new A::QuaternionCurve("q", c.keys, 0.001f, c.keepSecond));
    EXPECT_EQ(curve->GetKeys().size(), c.left) << c.label;
  }
  // Keys are taken in time order whatever order they come in.
  Owned<A::QuaternionCurve> shuffled(new A::QuaternionCurve("q", {arc[2], arc[0], arc[1]}, 0.0f, true));
  ASSERT_EQ(shuffled->GetKeys().size(), 3u);
  EXPECT_EQ(shuffled->GetKeys()[1].time, 5.0f);
}

TEST(QuantizedQuaternionCurve, PacksKeysIntoBlocksAndFillsEmptyBlocks) {
  const std::vector<A::QuaternionCurve::Key> keys = {
      {0, AboutZ(0)}, {20, AboutZ(-40)}, {70, AboutZ(120)}};  // frame 70: block 2; block 1 has no key
  Owned<A::QuaternionCurve> source(new A::QuaternionCurve("q", keys, 0.0f, true));
  Owned<A::QuantizedQuaternionCurve> packed(new A::QuantizedQuaternionCurve("q", *source));
  ASSERT_NE(packed, nullptr);
  ASSERT_EQ(packed->GetBlocks().size(), 3u);
  EXPECT_EQ(packed->GetBlocks()[0].size(), 2u);
  ASSERT_EQ(packed->GetBlocks()[1].size(), 1u);
  EXPECT_EQ(A::QuantizedKeyFrame(packed->GetBlocks()[1][0].data()), 0);
  EXPECT_EQ(A::QuantizedKeyFrame(packed->GetBlocks()[2][0].data()), 70 - 64);
  // Every frame evaluates close to the source (up to the packing's precision;
  // a rotation and its negation are the same rotation).
  for (float frame : {0.0f, 10.0f, 20.0f, 32.0f, 50.0f, 70.0f, 90.0f}) {
    Quaternion a, b;
    source->EvaluateQuaternion(&a, frame);
    packed->EvaluateQuaternion(&b, frame);
    const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    EXPECT_NEAR(dot, 1.0f, 2e-3f) << frame;
  }
}

TEST(Float3Curve, KeysAtTheSourcesKeyedFramesInterpolateLinearly) {
  const A::LinearCurve16 x("x", {0.0f, 10.0f}, {0, 10});
  const A::LinearCurve16 y("y", {5.0f, 5.0f}, {0, 4});
  const A::FixedCurve16 z("z", {1.0f, 3.0f}, {0, 10}, {0, 0}, false);
  Owned<A::Float3Curve> curve(new A::Float3Curve("t", x, y, z, 0.0f, 10.0f));
  EXPECT_EQ(curve->GetFrames(), (std::vector<std::int16_t>{0, 4, 10}));
  float vx = 0, vy = 0, vz = 0;
  curve->EvaluateFloat3(&vx, &vy, &vz, 7.0f);
  EXPECT_FLOAT_EQ(vx, 7.0f);
  EXPECT_FLOAT_EQ(vy, 5.0f);
  const float z4 = z.Evaluate(4.0f);
  EXPECT_FLOAT_EQ(vz, z4 + (3.0f - z4) * 0.5f);
  curve->EvaluateFloat3(&vx, &vy, &vz, 99.0f);
  EXPECT_FLOAT_EQ(vx, 10.0f);
}

TEST(CompressedCurve, ValuesAroundTheMiddleOfTheirRangeInSegmentsOf255Frames) {
  const A::LinearCurve16 source("tx", {-2.0f, 4.0f}, {0, 600});
  Owned<A::CompressedCurve> wide(new A::CompressedCurve("tx", source, 1.0f));
  EXPECT_FLOAT_EQ(wide->GetCenter(), 1.0f);
  EXPECT_FLOAT_EQ(wide->GetHalfRange(), 3.0f);
  EXPECT_TRUE(wide->IsWide());
  ASSERT_EQ(wide->GetSegments().size(), 3u);
  EXPECT_EQ(wide->GetSegments()[0].values[0], 0x8000 | 32767);  // -2: t = -1
  EXPECT_EQ(wide->GetSegments()[2].offsets[0], 600 - 510);
  EXPECT_EQ(wide->GetSegments()[2].values[0], 32767);
  // The middle segment gets a key at its first frame with the source's value there.
  ASSERT_EQ(wide->GetSegments()[1].offsets.size(), 1u);
  EXPECT_EQ(wide->GetSegments()[1].offsets[0], 0);
  const float t = (source.Evaluate(255.0f) - 1.0f) / 3.0f;
  EXPECT_EQ(wide->GetSegments()[1].values[0],
            static_cast<std::uint16_t>(std::fabs(t) * 32767.0f) | (t < 0 ? 0x8000 : 0));

  Owned<A::CompressedCurve> narrow(new A::CompressedCurve("tx", source, 10.0f));
  EXPECT_FALSE(narrow->IsWide());
  EXPECT_EQ(narrow->GetSegments()[0].values[0], 0x80 | 127);
  EXPECT_EQ(narrow->Evaluate(3.0f), 0.0f);

  const A::LinearCurve16 flat("tx", {2.0f, 2.0f}, {0, 300});
  Owned<A::CompressedCurve> constant(new A::CompressedCurve("tx", flat, 1.0f));
  EXPECT_FLOAT_EQ(constant->GetCenter(), 2.0f);
  EXPECT_TRUE(constant->GetSegments().empty());  // nothing more is stored

  Owned<A::CompressedQuatCurve> quat(new A::CompressedQuatCurve("q", source, source, source, source, 1.0f));
  ASSERT_NE(quat->GetPart(3), nullptr);
  Quaternion q{5, 5, 5, 5};
  quat->EvaluateQuaternion(&q, 10.0f);  // parts answer 0: no rotation
  ExpectNear(q, Quaternion{}, 0.0f);
}

TEST(AnimationStartUp, CreatesAndReleasesTheConvertibleKindsHeapsAndTheManagerNamesItself) {
  A::InitializeAnimation();
  EXPECT_NE(A::QuaternionCurve::CurrentHeap(), nullptr);
  EXPECT_NE(A::CompressedQuatCurve::CurrentHeap(), nullptr);
  A::UnitHeap* heap = A::Float3Curve::CurrentHeap();
  A::InitializeAnimation();
  EXPECT_EQ(A::Float3Curve::CurrentHeap(), heap);
  A::FinalizeAnimation();
  EXPECT_TRUE(A::AllCurveHeapsReleased());
  EXPECT_EQ(A::QuantizedQuaternionCurve::CurrentHeap(), nullptr);

  EXPECT_EQ(A::AnimationManager::GetInstance(), nullptr);
  auto* manager = new (A::AnimationManager::kCategory) A::AnimationManager();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(A::AnimationManager::GetInstance(), manager);
  delete manager;
  EXPECT_EQ(A::AnimationManager::GetInstance(), nullptr);
}

}  // namespace
