#include "Application/Scene/Actor/CameraActor/ScreenEnvRecordFade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using Application::Scene::Actor::System::AddScreenEnvIncrements;
using Application::Scene::Actor::System::PrepareScreenEnvIncrements;
using Application::Scene::Actor::System::ScreenEnvRecord;

// Two environments that differ in every kind of field.
void MakeEnvironments(ScreenEnvRecord& a, ScreenEnvRecord& b) {
  a.latitude.minimum = 0.1f;
  b.latitude.minimum = 0.7f;
  a.glare.threshold = 1.0f;
  b.glare.threshold = 2.5f;
  a.glare.enabled = 1;
  b.glare.enabled = 0;
  a.glare.type = 2;
  b.glare.type = 5;
  a.depthOfField.farLimit = 100.0f;
  b.depthOfField.farLimit = -20.0f;
  a.colourCorrection.hsv = {0.0f, 1.0f, 0.5f, 1.0f};
  b.colourCorrection.hsv = {1.0f, 0.0f, 0.25f, 0.0f};
  a.shadow.colour = {0.5f, 0.5f, 0.5f, 0.7f};
  b.shadow.colour = {0.1f, 0.2f, 0.9f, 0.3f};
  a.shadow.mode = 2;
  b.shadow.mode = 3;
  a.volumetricLight.values[9] = 3.0f;
  b.volumetricLight.values[9] = 9.0f;
  a.volumetricLight.integers[0] = 4;
  b.volumetricLight.integers[0] = 40;
  a.volumetricLight.integers[1] = 100;
  b.volumetricLight.integers[1] = 1;
  a.lightEnvironment.lightCount = 6;
  b.lightEnvironment.lightCount = 2;
  a.lightEnvironment.entries[7].pairB[1] = 1.0f;
  b.lightEnvironment.entries[7].pairB[1] = 4.0f;
  a.latitude.directions.entries[7].cone = 0.25f;
  b.latitude.directions.entries[7].cone = 0.75f;
  for (int i = 0; i < 256; ++i) {
    a.lookUpTable.table[i][0] = static_cast<std::uint8_t>(i);
    b.lookUpTable.table[i][0] = static_cast<std::uint8_t>(255 - i);
    a.lookUpTable.table[i][1] = 10;
    b.lookUpTable.table[i][1] = 250;
  }
}

struct FloatProbe {
  const char* name;
  float (*get)(const ScreenEnvRecord&);
};

const FloatProbe kProbes[] = {
    {"latitude minimum", [](const ScreenEnvRecord& r) { return r.latitude.minimum; }},
    {"glare threshold", [](const ScreenEnvRecord& r) { return r.glare.threshold; }},
    {"depth of field far limit", [](const ScreenEnvRecord& r) { return r.depthOfField.farLimit; }},
    {"colour correction hue", [](const ScreenEnvRecord& r) { return r.colourCorrection.hsv.x; }},
    {"colour correction w", [](const ScreenEnvRecord& r) { return r.colourCorrection.hsv.w; }},
    {"shadow colour z", [](const ScreenEnvRecord& r) { return r.shadow.colour.z; }},
    {"volumetric value 10", [](const ScreenEnvRecord& r) { return r.volumetricLight.values[9]; }},
    {"light entry 7 pair B", [](const ScreenEnvRecord& r) { return r.lightEnvironment.entries[7].pairB[1]; }},
    {"latitude entry 7 cone", [](const ScreenEnvRecord& r) { return r.latitude.directions.entries[7].cone; }},
};

TEST(ScreenEnvRecordFade, EveryFloatMovesLinearlyToItsTargetOverSixtyFrames) {
  ScreenEnvRecord a, b, increments;
  MakeEnvironments(a, b);
  ScreenEnvRecord current = a;
  PrepareScreenEnvIncrements(current, b, increments, 60);
  for (int frame = 1; frame <= 60; ++frame) {
    AddScreenEnvIncrements(increments, 1.0f, current);
    for (const FloatProbe& p : kProbes) {
      const double from = p.get(a), to = p.get(b);
      const double expected = from + (to - from) * frame / 60.0;
      EXPECT_NEAR(p.get(current), expected, 1e-5 * (1.0 + std::fabs(from) + std::fabs(to)))
          << p.name << " frame " << frame;
    }
  }
}

TEST(ScreenEnvRecordFade, SwitchesAndCountsKeepTheCurrentValuesDuringTheFade) {
  ScreenEnvRecord a, b, increments;
  MakeEnvironments(a, b);
  ScreenEnvRecord current = a;
  PrepareScreenEnvIncrements(current, b, increments, 60);
  for (int frame = 1; frame <= 60; ++frame) {
    AddScreenEnvIncrements(increments, 2.0f, current);  // long frames too
    EXPECT_EQ(current.glare.enabled, 1) << frame;
    EXPECT_EQ(current.glare.type, 2) << frame;
    EXPECT_EQ(current.shadow.mode, 2) << frame;
    EXPECT_EQ(current.volumetricLight.integers[0], 4) << frame;
    EXPECT_EQ(current.volumetricLight.integers[1], 100) << frame;
    EXPECT_EQ(current.lightEnvironment.lightCount, 6) << frame;
  }
}

TEST(ScreenEnvRecordFade, ColourTableBytesStepByTruncatedIncrementsAndStayInRange) {
  struct Case {
    const char* name;
    int index, channel;
    int from, to;
    float t;
    int frames;
    int expected;
  };
  const Case cases[] = {
      {"rising by 4 a frame (240 / 60)", 0, 1, 10, 250, 1.0f, 30, 10 + 4 * 30},
      {"rising 0 to 255 by 4 (truncated 4.25)", 0, 0, 0, 255, 1.0f, 10, 40},
      {"falling by 4 a frame", 5, 2, 250, 10, 1.0f, 30, 250 - 4 * 30},
      {"a gap below 60 never moves", 100, 0, 100, 155, 1.0f, 60, 100},
      {"long frames are held to 255", 0, 1, 10, 250, 3.0f, 60, 255},
      {"long falling frames are held to 0", 5, 2, 250, 10, 3.0f, 60, 0},
  };
  for (const Case& c : cases) {
    ScreenEnvRecord a, b, increments;
    a.lookUpTable.table[c.index][c.channel] = static_cast<std::uint8_t>(c.from);
    b.lookUpTable.table[c.index][c.channel] = static_cast<std::uint8_t>(c.to);
    ScreenEnvRecord current = a;
    PrepareScreenEnvIncrements(current, b, increments, 60);
    for (int f = 0; f < c.frames; ++f) AddScreenEnvIncrements(increments, c.t, current);
    EXPECT_EQ(current.lookUpTable.table[c.index][c.channel], c.expected) << c.name;
  }
}

TEST(ScreenEnvRecordFade, LightCountsOutsideTheTableAreHeldToSeven) {
  ScreenEnvRecord a, b, increments;
  a.lightEnvironment.lightCount = 12;
  ScreenEnvRecord current = a;
  PrepareScreenEnvIncrements(current, b, increments, 60);
  AddScreenEnvIncrements(increments, 1.0f, current);
  EXPECT_EQ(current.lightEnvironment.lightCount, 7);
  a.lightEnvironment.lightCount = -3;
  current = a;
  PrepareScreenEnvIncrements(current, b, increments, 60);
  AddScreenEnvIncrements(increments, 1.0f, current);
  EXPECT_EQ(current.lightEnvironment.lightCount, 0);
}

}  // namespace
