#include <gtest/gtest.h>

#include <cmath>

#include "LibraryClipFixture.h"
#include "src/Cut/Plugins/Effect/PostEffectClips.h"
#include "src/Cut/Plugins/Effect/ShadowClips.h"
#include "tools/CutData/EngineClipRecords.h"

namespace {

namespace P = YORB::Ulka::Engine::Cut::Plugins;
namespace Sch = YORB::Ulka::Engine::Cut::Scheduler;

namespace Records = CutDataFiles::LibraryClips;

using namespace YORB::Ulka::Engine::Cut::Plugins::LibraryClipTest;
using namespace YORB::Ulka::Engine::Cut::Plugins::ClipHarness;
namespace Files = CutDataFiles;

constexpr std::uint32_t kEnable = 1u << 0;
constexpr std::uint32_t kKeyed = 1u << 1;

float DofField(const P::DepthOfFieldRecord& r, int i) {
  const float fields[7] = {r.focusDistance, r.focusRangeNear, r.focusRangeFar, r.nearRange,
                           r.farRange,      r.nearLimit,      r.farLimit};
  return fields[i];
}

struct DofCase {
  const char* name;
  std::uint32_t flags;
  std::vector<float> values;
};

TEST_F(LibraryClips, DepthOfFieldFixedWritesTheSelectedValues) {
  const DofCase cases[] = {
      {"enable only keeps the values", kEnable, {1, 2, 3, 4, 5, 6, 7}},
      {"focus group", kEnable | (7u << 4), {11, 12, 13, 14, 15, 16, 17}},
      {"every value", kEnable | (0x7Fu << 4), {21, 22, 23, 24, 25, 26, 27}},
      {"limits only", kEnable | (3u << 9), {31, 32, 33, 34, 35, 36, 37}},
      {"disabled hands back with enable 0", 0x7Fu << 4, {41, 42, 43, 44, 45, 46, 47}},
  };
  for (const DofCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const P::DepthOfFieldRecord before = listeners.block.depthOfField;
    RunOne("DepthOfFieldClip", 0, Records::DepthOfFieldRecord(5 * kFrameTicks, c.flags, c.values), 12);
    const P::DepthOfFieldRecord& after = listeners.block.depthOfField;
    const bool enabled = (c.flags & kEnable) != 0;
    EXPECT_EQ(after.enabled, enabled ? 1 : 0);
    for (int i = 0; i < 7; ++i) {
      const bool used = enabled && ((c.flags >> (4 + i)) & 1u) != 0;
      EXPECT_FLOAT_EQ(DofField(after, i), used ? c.values[i] : DofField(before, i)) << "value " << i;
    }
    // Fixed mode: one setter call on entry, none on exit (the setting stays).
    EXPECT_EQ(listeners.Of("SetDepthOfField").size(), 1u);
  }
}

TEST_F(LibraryClips, DepthOfFieldKeyedFollowsItsCurvesAndSwitchesOffWithoutTheMissingGroup) {
  Files::CutFileWriter writer =
      OneClipCut("DepthOfFieldClip", 0,
                 Records::DepthOfFieldRecord(6 * kFrameTicks,
                                             kEnable | kKeyed | (1u << 4) | (1u << 7) | (1u << 9), {}, 0),
                 10 * kFrameTicks, 0, kBoundActor);
  const Bytes curves =
      Files::CurveData({{"DOFFocus", {Files::LinearCurve("tx", {{0.0f, 10.0f}, {10.0f, 30.0f}})}},
                        {"DOFRange", {Files::LinearCurve("tx", {{0.0f, -1.0f}, {10.0f, 9.0f}})}}});
  writer.curves = {Files::CurveTableEntry(curves)};
  const P::DepthOfFieldRecord before = listeners.block.depthOfField;
  StartBound(writer);
  Frame(4);
  Sch::ClipBase* clip = GetClip(0);
  ASSERT_NE(clip, nullptr);
  const float x = static_cast<float>(clip->GetLocalTime()) / kFrameTicks;
  EXPECT_GT(x, 0.0f);
  const P::DepthOfFieldRecord& now = listeners.block.depthOfField;
  EXPECT_EQ(now.enabled, 1);
  EXPECT_NEAR(now.focusDistance, 10.0f + 2.0f * x, 1e-3);
  EXPECT_NEAR(now.nearRange, -1.0f + x, 1e-3);
  // "DOFLimit" is absent: the limit keeps the listener's value.
  EXPECT_FLOAT_EQ(now.nearLimit, before.nearLimit);
  EXPECT_FLOAT_EQ(now.focusRangeNear, before.focusRangeNear);  // not selected
  Frame(10);
  EXPECT_EQ(listeners.block.depthOfField.enabled, 0);  // a keyed clip switches its filter off
}

TEST_F(LibraryClips, GlareModeIsSignExtendedAndLatitudeAlwaysCallsItsSetter) {
  Records::GlareSpec glare;
  glare.end = 3 * kFrameTicks;
  glare.enable = 1;
  glare.use[1] = 1;
  glare.useMode = 1;
  glare.mode = -1;
  glare.values[0] = 7.0f;
  glare.values[1] = 8.0f;
  const P::GlareRecord before = listeners.block.glare;
  RunOne("GlareClip", 0, Records::GlareRecord(glare), 2);
  EXPECT_EQ(listeners.block.glare.type, -1);
  EXPECT_EQ(listeners.block.glare.enabled, 1);
  EXPECT_FLOAT_EQ(listeners.block.glare.threshold, before.threshold);  // use byte 1 clear
  EXPECT_FLOAT_EQ(listeners.block.glare.brightness, 8.0f);

  Restart();
  const P::LatitudeRecord latitude = listeners.block.latitude;
  RunOne("LatitudeClip", 0, Records::LatitudeRecord(2 * kFrameTicks, false, false, false, 5.0f, 6.0f), 2);
  ASSERT_EQ(listeners.Of("SetLatitude").size(), 1u);
  EXPECT_FLOAT_EQ(listeners.block.latitude.minimum, latitude.minimum);
  EXPECT_FLOAT_EQ(listeners.block.latitude.maximum, latitude.maximum);
}

TEST_F(LibraryClips, LookUpTableVersion0DisabledKeepsTheOldTable) {
  listeners.block.lookUpTable.table[3][1] = 99;
  listeners.block.lookUpTable.enabled = 1;
  RunOne("LUTColorCorrectionClip", 0, Records::LutRecordVersion0(false, Bytes(768, 5)), 2);
  EXPECT_EQ(listeners.block.lookUpTable.enabled, 0);
  EXPECT_EQ(listeners.block.lookUpTable.table[3][1], 99);

  Restart();
  Bytes table(768);
  for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 7);
  RunOne("LUTColorCorrectionClip", 1, Records::LutRecord(2 * kFrameTicks, true, table, false), 2);
  EXPECT_EQ(listeners.block.lookUpTable.enabled, 1);
  EXPECT_EQ(listeners.block.lookUpTable.table[100][2], table[302]);
}

TEST_F(LibraryClips, FogFixedEntriesFollowTheirMasks) {
  const float header[4] = {1.5f, 2.5f, 3.5f, 4.5f};
  Records::FogEntry entry;
  entry.mask = (1u << 0) | (1u << 3) | (1u << 10);
  for (int k = 0; k < 11; ++k) entry.values[k] = 100.0f + static_cast<float>(k);
  const P::EnvironmentRecord before = listeners.block.lightEnvironment;
  RunOne("FogClip", 0,
         Records::FogRecord(3 * kFrameTicks, kEnable | (1u << 2) | (1u << 5), 1, header, {entry}), 2);
  const P::EnvironmentRecord& fog = listeners.block.lightEnvironment;
  EXPECT_EQ(fog.lightCount, 1);
  EXPECT_FLOAT_EQ(fog.values[0], 1.5f);               // bit 2
  EXPECT_FLOAT_EQ(fog.values[1], before.values[1]);   // bit 3 clear
  EXPECT_FLOAT_EQ(fog.values[3], 4.5f);               // bit 5
  EXPECT_FLOAT_EQ(fog.entries[0].values[0], 100.0f);  // mask bit 0 -> +16
  EXPECT_FLOAT_EQ(fog.entries[0].colour.x, 103.0f);   // mask bit 3 -> +0
  EXPECT_FLOAT_EQ(fog.entries[0].pairB[1], 110.0f);   // mask bit 10 -> +44
  EXPECT_FLOAT_EQ(fog.entries[0].values[1], before.entries[0].values[1]);
  ASSERT_EQ(listeners.Of("SetViewFlag").size(), 1u);

  Restart();
  RunOne("FogClip", 0, Records::FogRecord(3 * kFrameTicks, kEnable | (1u << 2), 0, header, {}), 2);
  EXPECT_EQ(listeners.block.lightEnvironment.lightCount, 0);
  EXPECT_FLOAT_EQ(listeners.block.lightEnvironment.values[0], 1.5f);
}

TEST_F(LibraryClips, CrossFadeWithoutACameraClipFallsBackToThePlainFade) {
  RunOne("CrossFadeClip", 0, Records::CrossFadeRecord(4 * kFrameTicks, 1, 7), 1);
  const auto fades = listeners.Of("StartCrossFadeUnnamed");
  ASSERT_EQ(fades.size(), 1u);
  ExpectNumbers(fades[0], {4.0 * kFrameTicks});
  EXPECT_TRUE(listeners.Of("StartCrossFade").empty());
}

TEST_F(LibraryClips, ColorCorrectionSetsItsSwitchAndModeInBothModes) {
  const std::vector<float> values = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const P::ColorCorrectionRecord before = listeners.block.colourCorrection;
  RunOne("ColorCorrectionClip", 0,
         Records::ColorCorrectionRecord(3 * kFrameTicks, kEnable | (1u << 4) | (1u << 11) | (1u << 14), -3,
                                        values),
         2);
  const P::ColorCorrectionRecord& cc = listeners.block.colourCorrection;
  EXPECT_EQ(cc.enabled, 1);
  EXPECT_FLOAT_EQ(cc.hsv.x, 1.0f);                // bit 4
  EXPECT_FLOAT_EQ(cc.hsv.y, before.hsv.y);        // bit 5 clear
  EXPECT_FLOAT_EQ(cc.vignettingDarkness, 10.0f);  // bit 14
  EXPECT_EQ(cc.greyScaleNoise, 1);                // bit 11
  EXPECT_EQ(cc.vignettingBlendType, -3);          // the mode byte
}

TEST_F(LibraryClips, VolumetricLightCopiesItsUnkeyedRowsWhenEnabled) {
  std::vector<float> values(16);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = 50.0f + static_cast<float>(i);
  const std::uint32_t flags = kEnable | (1u << 4) | (1u << 5) | (1u << 8) | (1u << 11) | (1u << 24);
  RunOne("VolumetricLightClip", 0,
         Records::VolumetricLightRecord(3 * kFrameTicks, flags, 4, -2, {7, 8, 9}, values), 2);
  const P::VolumetricLightRecord& v = listeners.block.volumetricLight;
  EXPECT_EQ(v.enabled, 1);
  EXPECT_FLOAT_EQ(v.values[5], 50.0f);     // bit 4: value at 40 -> +24
  EXPECT_EQ(v.integers[0], 4);             // bit 5: the first mode -> +96
  EXPECT_FLOAT_EQ(v.values[2], 7.0f);      // bit 8: the value at 28 -> +12
  EXPECT_EQ(v.integers[1], -2);            // bit 11: the second mode -> +100
  EXPECT_FLOAT_EQ(v.vectors[2].z, 65.0f);  // bit 24: value at 100 -> +88
}

// Shadow clips ------------------------------------------------------------------

struct ShadowCase {
  const char* name;
  std::uint8_t version;
  std::uint32_t flags;
  float weight;    // expected +44
  bool enabled;    // expected +0
  bool touches13;  // bits 13-15 write +12, +16, +24
};

TEST_F(LibraryClips, ShadowFixedRecordsByVersion) {
  const std::vector<std::pair<unsigned, float>> values = {{4, 0.4f},   {5, 0.5f}, {6, 0.6f},   {7, 0.7f},
                                                          {8, 0.8f},   {9, 9.0f}, {13, 13.0f}, {14, 14.0f},
                                                          {15, 15.0f}, {21, 2.1f}};
  const ShadowCase cases[] = {
      {"version 1 with weight", 1, kEnable | (1u << 21) | (0x1Fu << 4) | (7u << 13), 2.1f, true, false},
      {"version 1 without weight", 1, kEnable | (0x1Fu << 4), 1.0f, true, false},
      {"version 2 sets the three extra values", 2, kEnable | (7u << 13) | (1u << 21), 2.1f, true, true},
      {"bit 3 alone enables", 3, 1u << 3, 1.0f, true, false},
      {"nothing set disables", 3, 0, 1.0f, false, false},
  };
  for (const ShadowCase& c : cases) {
    SCOPED_TRACE(c.name);
    Restart();
    const P::ShadowRecord before = listeners.block.shadow;
    RunOne("ShadowClip", c.version, Records::ShadowRecord(c.version, 3 * kFrameTicks, c.flags, values), 2);
    const P::ShadowRecord& s = listeners.block.shadow;
    EXPECT_EQ(s.enabled, c.enabled ? 1 : 0);
    EXPECT_FLOAT_EQ(s.value9, c.weight);
    if ((c.flags >> 4) & 1u) {
      EXPECT_FLOAT_EQ(s.colour.x, 0.4f);
    }
    if ((c.flags >> 8) & 1u) {
      EXPECT_FLOAT_EQ(s.bias, 0.8f);
    }
    EXPECT_FLOAT_EQ(s.value2, c.touches13 ? 13.0f : before.value2);
    EXPECT_FLOAT_EQ(s.values6and7[0], c.touches13 ? 14.0f : before.values6and7[0]);
    EXPECT_FLOAT_EQ(s.value8, c.touches13 ? 15.0f : before.value8);
    EXPECT_EQ(s.switch2, (c.flags >> 3) & 1u);
  }
}

TEST_F(LibraryClips, ShadowDirectionFixedSetsTheDirectionAndItsByte) {
  RunOne("ShadowDirectionClip", 0,
         Records::ShadowDirectionRecord(3 * kFrameTicks, kEnable | (1u << 2) | (1u << 4), 0.25f, 0.5f, 0.75f),
         2);
  const P::ShadowRecord& s = listeners.block.shadow;
  EXPECT_EQ(s.directionFixed, 1);
  EXPECT_FLOAT_EQ(s.direction.x, 0.25f);
  EXPECT_FLOAT_EQ(s.direction.y, 0.0f);  // use y clear: the listener's
  EXPECT_FLOAT_EQ(s.direction.z, 0.75f);
}

TEST_F(LibraryClips, IndividualShadowIgnoresTheHeaderActorAndResetsOnExit) {
  RunOne("IndividualShadowClip", 0,
         Records::IndividualShadowRecord(true, 0, 1, 0, 0.2f, 0.3f, 0.1f, kBoundActor, 0), 3, kCommonActor);
  const auto first = listeners.Of("SetIndividualShadow1");
  ASSERT_EQ(first.size(), 2u);
  ExpectNumbers(first[0], {1.0, 0.1});
  ExpectNumbers(first[1], {0.0, 1.0});
  const auto third = listeners.Of("SetIndividualShadow3");
  ASSERT_EQ(third.size(), 2u);
  ExpectNumbers(third[0], {0.0, 0.3});  // keep-default switch set: use = false
}

TEST_F(LibraryClips, ShadowSwitchesGoToTheCharacterInOrder) {
  RunOne("ShadowOnOffClip", 0, Records::ShadowOnOffRecord(1, 0, 7, 0), 1);
  EXPECT_EQ(listeners.Sequence(), "SetShadowSwitch1 SetShadowSwitch2 SetShadowSwitch3 SetShadowSwitch4");
  ExpectNumbers(listeners.Of("SetShadowSwitch3")[0], {1.0});
  ExpectNumbers(listeners.Of("SetShadowSwitch2")[0], {0.0});
}

}  // namespace
