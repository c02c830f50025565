#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawContextLatitudeBlend.h"
#include "tests/src/Dw/Renderer/Drawables/FrameTestScene.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using FrameTest::Matrix;
using FrameTest::Vector;

TEST(FrameContextTest, ConstructionDefaults) {
  DrawContext c;
  EXPECT_EQ(c.view.m[0][0], 1.0f);
  EXPECT_EQ(c.viewProjection.m[3][3], 1.0f);
  EXPECT_EQ(c.cullingEnabled, 1);
  EXPECT_EQ(c.shadowReceive, 0);
  EXPECT_EQ(c.fogNear, 4096.0f);
  EXPECT_EQ(c.fogReceive, 1);
  EXPECT_EQ(c.splitCount, 1);
  EXPECT_EQ(c.shadowMode & 0xFFu, static_cast<std::uint32_t>(ShadowTechnique::TrapezoidSce));
  EXPECT_EQ(c.presetCasterMin.x, -10.0f);
  EXPECT_EQ(c.presetCasterMax.w, 1.0f);
  EXPECT_EQ(c.prtBlockCount, 12);
  EXPECT_EQ(c.cubeMapSlot, -1);
  EXPECT_EQ(c.shadowKind, 2);
  EXPECT_EQ(c.cellEdgeColour[3], 192);
  EXPECT_EQ(c.latitudeBlend.count, 0);
  EXPECT_FLOAT_EQ(c.baseColour0.x, 160.0f / 255.0f);
  // Key colour i: (0, 0, (255 - trunc(i * 25.5)) / 255, 1).
  EXPECT_FLOAT_EQ(c.verticalColour.keys[0].z, 230.0f / 255.0f);
  EXPECT_FLOAT_EQ(c.verticalColour.keys[7].z, 51.0f / 255.0f);
  EXPECT_EQ(c.lightColour.start.x, 1.0f);
  const std::uint8_t drawFlags[12] = {c.drawEnabled,      c.drawFlag1, c.drawFlag2,  c.drawFlag3,
                                      c.drawFlag4,        c.prepass,   c.drawFlag6,  c.drawFlag7,
                                      c.perObjectReceive, c.wireframe, c.drawFlag10, c.drawFlag11};
  const std::uint8_t expected[12] = {1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0, 1};
  EXPECT_EQ(std::memcmp(drawFlags, expected, sizeof(expected)), 0);
}

TEST(FrameContextTest, BeginViewComputesViewProjectionAndTheInverseView) {
  DrawContext c;
  c.view.SetLookAt(Vector{1, 2, 3, 1}, Vector{4, 0, -5, 1}, Vector{0, 1, 0, 0});
  c.projection.SetPerspective(1.0f, 1.3f, 0.5f, 100.0f);
  c.BeginView();
  Matrix expected;
  c.projection.Multiply(expected, c.view);
  for (int r = 0; r < 4; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(c.viewProjection.m[r][k], expected.m[r][k], 1e-5f);
  // The transpose of the inverse: its columns hold the camera's axes, its
  // last row-to-column the camera position.
  EXPECT_NEAR(c.inverseViewTransposed.m[0][3], 1.0f, 1e-4f);
  EXPECT_NEAR(c.inverseViewTransposed.m[1][3], 2.0f, 1e-4f);
  EXPECT_NEAR(c.inverseViewTransposed.m[2][3], 3.0f, 1e-4f);
}

TEST(FrameContextTest, FogFluctuationStaysWithinItsAmplitude) {
  DrawContext c;
  c.fogAmplitude[0] = 0.5f;
  c.fogColour = Vector{0.2f, 0.3f, 0.4f, 0.8f};
  float lowest = 1.0f, highest = -1.0f;
  for (int i = 0; i < 2000; ++i) {
    c.UpdateFogFluctuation(static_cast<float>(i) * 0.37f);
    EXPECT_LE(std::fabs(c.fogFluctuation[0]), 0.5f);
    const float alpha = c.GetFogColour().w;
    EXPECT_GE(alpha, 0.0f);
    EXPECT_LE(alpha, 1.0f);
    lowest = std::min(lowest, alpha);
    highest = std::max(highest, alpha);
  }
  EXPECT_EQ(highest, 1.0f);  // the clamp was reached
  EXPECT_LT(lowest, 0.6f);
  const float t = 2.0f;
  c.UpdateFogFluctuation(t);
  EXPECT_FLOAT_EQ(c.fogFluctuation[0],
                  (std::sin(1.0f) + std::sin(2.0f) + std::sin(0.2f)) * 0.33333334f * 0.5f);
  EXPECT_EQ(c.fogFluctuation[1], 0.0f);  // amplitude 2 is 0
}

TEST(FrameContextTest, DebugNameKeepsThirtyOneCharacters) {
  DrawContext c;
  c.SetDebugName("0123456789012345678901234567890123456789");
  EXPECT_EQ(std::strlen(c.debugName), 31u);
  EXPECT_EQ(std::string(c.debugName), "0123456789012345678901234567890");
  c.SetDebugName("view");
  EXPECT_STREQ(c.debugName, "view");
}

// --- latitude blend -----------------------------------------------------------

struct BlendCase {
  const char* name;
  LatitudeBlend record;
  Vector view;
  float start, end;  // expected
};

LatitudeBlend Record(std::int32_t count, float blend, std::initializer_list<LatitudeBlendEntry> entries) {
  LatitudeBlend b;
  b.count = count;
  b.blend = blend;
  int i = 0;
  for (const LatitudeBlendEntry& e : entries) b.entries[i++] = e;
  return b;
}

TEST(FrameLatitudeBlendTest, NamedCases) {
  const LatitudeBlendEntry base{{0, 0, 0}, 0, 0.2f, 0.4f};
  const LatitudeBlendEntry north{{0, 0, -2}, 0.5f, 0.6f, 0.9f};  // not unit length on purpose
  const LatitudeBlendEntry east{{1, 0, 0}, 0.5f, 0.0f, 0.1f};
  const Vector lookNorth{0, 0, -1, 0};
  const Vector lookSouth{0, 0, 1, 0};
  const BlendCase cases[] = {
      {"EmptyKeepsTheRange", Record(0, 1, {}), lookNorth, 0.5f, 0.7f},
      {"CountOneBlendOneTakesEntryZero", Record(1, 1, {base}), lookNorth, 0.2f, 0.4f},
      {"CountOneBlendZeroKeeps", Record(1, 0, {base}), lookNorth, 0.5f, 0.7f},
      {"AlongEntryOneTakesItsRange", Record(2, 1, {base, north}), lookNorth, 0.6f, 0.9f},
      {"OutsideEveryConeTakesEntryZero", Record(2, 1, {base, north}), lookSouth, 0.2f, 0.4f},
      {"BlendAboveOneActsAsOne", Record(2, 2.5f, {base, north}), lookNorth, 0.6f, 0.9f},
      {"NegativeBlendActsAsZero", Record(2, -1, {base, north}), lookNorth, 0.5f, 0.7f},
      {"HalfBlendMixes", Record(2, 0.5f, {base, north}), lookNorth, 0.55f, 0.8f},
  };
  for (const BlendCase& c : cases) {
    float start = 0.5f, end = 0.7f;
    EXPECT_EQ(c.record.Apply(c.view, start, end), c.record.count) << c.name;
    EXPECT_NEAR(start, c.start, 1e-5f) << c.name;
    EXPECT_NEAR(end, c.end, 1e-5f) << c.name;
  }
  // Two directional entries both fully in view are averaged.
  LatitudeBlend both = Record(3, 1, {base, north, north});
  both.entries[2].latitudeStart = 0.0f;
  both.entries[2].latitudeEnd = 0.1f;
  float start = 0.5f, end = 0.7f;
  both.Apply(lookNorth, start, end);
  EXPECT_NEAR(start, 0.3f, 1e-5f);
  EXPECT_NEAR(end, 0.5f, 1e-5f);
  // Halfway into a cone: s = 0.75, weight (0.75 - 0.5) / 0.5 = 0.5.
  LatitudeBlend partial = Record(2, 1, {base, east});
  const float d = std::sqrt(0.5f);
  start = 0.5f;
  end = 0.7f;
  partial.Apply(Vector{d, 0, -d, 0}, start, end);
  const float s = (d + 1.0f) * 0.5f;
  const float w = (s - 0.5f) / 0.5f;
  EXPECT_NEAR(start, 0.2f * (1 - w) + 0.0f * w, 1e-5f);
  EXPECT_NEAR(end, 0.4f * (1 - w) + 0.1f * w, 1e-5f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
