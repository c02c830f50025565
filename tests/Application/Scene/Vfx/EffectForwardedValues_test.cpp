#include "Application/Scene/Vfx/EffectForwardedValues.h"

#include <gtest/gtest.h>

namespace Application::Scene::Vfx {
namespace {

TEST(EffectForwardedValues, NothingIsReportedUntilAValueArrivesAndTheVectorComesBackWhole) {
  EffectForwardedValues values;
  EXPECT_FALSE(values.HasEffectData());
  EXPECT_EQ(values.GetEffectStatus(), 0);
  EffectForwardedValues::Vector out{9.0f, 9.0f, 9.0f, 9.0f};
  EXPECT_EQ(values.GetEffectVector(&out), &out);
  EXPECT_EQ(out.x, 0.0f);
  EXPECT_EQ(out.w, 0.0f);
  EXPECT_EQ(values.GetEffectVector(nullptr), nullptr);
  values.NotifyEffect();
  EXPECT_FALSE(values.HasEffectData()) << "a notice is no data";
  values.SetEffectVector({1.0f, -2.0f, 3.5f, 0.25f});
  values.SetEffectValue2(-7);
  EXPECT_TRUE(values.HasEffectData());
  values.GetEffectVector(&out);
  EXPECT_EQ(out.y, -2.0f);
  EXPECT_EQ(out.w, 0.25f);
  EXPECT_EQ(values.GetEffectValue1(), 0);
  EXPECT_EQ(values.GetEffectValue2(), -7);
}

TEST(VfxEffectResourceRange, TheBoxIsTheInstanceRecordsAndNegativeDistancesAreNoLimit) {
  const float boxMin[4] = {-1.0f, -2.0f, -3.0f, 1.0f};
  const float boxMax[4] = {4.0f, 5.0f, 6.0f, 1.0f};
  VfxEffectResourceRange range(boxMin, boxMax);
  struct Case {
    const char* label;
    float nearIn, farIn, nearOut, farOut;
  };
  const Case cases[] = {{"as given", 2.0f, 50.0f, 2.0f, 50.0f},
                        {"negative near", -4.0f, 50.0f, 0.0f, 50.0f},
                        {"negative far", 1.0f, -1.0f, 1.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    range.SetDistances(c.nearIn, c.farIn);
    VfxEffectResourceRange::Box box{};
    float nearOut = -1.0f, farOut = -1.0f;
    range.GetDistances(&box, &farOut, &nearOut);
    EXPECT_EQ(box.min.z, -3.0f);
    EXPECT_EQ(box.max.y, 5.0f);
    EXPECT_EQ(nearOut, c.nearOut);
    EXPECT_EQ(farOut, c.farOut);
  }
  VfxFadeParameterBlock block;
  block.nearFade = {1.0f, 2.0f, 3.0f};
  block.farFade = {40.0f, 10.0f, -1.0f};
  range.SetFadeParameters(block);
  EXPECT_EQ(range.GetFadeParameters().farFade.width, 10.0f);
  EXPECT_EQ(range.GetFadeParameters().nearFade.offset, 3.0f);
}

}  // namespace
}  // namespace Application::Scene::Vfx
