// Debug drawing's call streams on a recording render core.

#include "src/Vfx/Vek/Debug/DebugDraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {
namespace {

struct Call {
  Call(std::string name, int type = 0, float number = 0)
      : what(std::move(name)), primitive(type), value(number) {}
  std::string what;
  int primitive = 0;
  std::vector<DebugVertex> vertices;
  std::vector<std::uint16_t> indices;
  float value = 0;
};

class RecordingCore : public IDebugRenderCore {
 public:
  RecordingCore() {
    for (Math::Matrix& m : transforms) m.SetIdentity();
  }
  void GetViewport(std::int32_t& w, std::int32_t& h) const override {
    w = 1280;
    h = 720;
  }
  bool GetDepthTest() const override { return depth; }
  void SetDepthTest(bool enabled) override {
    depth = enabled;
    calls.push_back({enabled ? "depth on" : "depth off"});
  }
  Math::Matrix GetTransform(int slot) const override { return transforms[slot]; }
  void SetTransform(int slot, const Math::Matrix& m) override {
    transforms[slot] = m;
    calls.push_back({"transform " + std::to_string(slot)});
  }
  void SetLighting(bool enabled) override { calls.push_back({enabled ? "light on" : "light off"}); }
  void SetLight(const Math::Vector& d, const Math::Vector& c, const Math::Vector& a) override {
    lightDirection = d;
    lightColour = c;
    ambient = a;
    calls.push_back({"light"});
  }
  void SetLineWidth(float width) override { calls.push_back({"width", 0, width}); }
  void SetStripRestart(bool enabled) override { calls.push_back({enabled ? "restart on" : "restart off"}); }
  void DrawUserPrimitive(int primitive, int format, int stride, const void* vertices, int count) override {
    EXPECT_EQ(format, 306);
    EXPECT_EQ(stride, 36);
    Call call{"draw", primitive};
    call.vertices.assign(static_cast<const DebugVertex*>(vertices),
                         static_cast<const DebugVertex*>(vertices) + count);
    calls.push_back(call);
  }
  void DrawUserIndexed(int primitive, int format, int stride, const void* vertices, int count,
                       const std::uint16_t* indices, int indexCount) override {
    EXPECT_EQ(format, 306);
    EXPECT_EQ(stride, 36);
    Call call{"indexed", primitive};
    call.vertices.assign(static_cast<const DebugVertex*>(vertices),
                         static_cast<const DebugVertex*>(vertices) + count);
    call.indices.assign(indices, indices + indexCount);
    calls.push_back(call);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const Call& c : calls) names.push_back(c.what);
    return names;
  }

  bool depth = true;
  Math::Matrix transforms[3];
  Math::Vector lightDirection{}, lightColour{}, ambient{};
  std::vector<Call> calls;
};

std::vector<std::uint8_t> Bytes(std::uint32_t packed) {
  std::uint8_t b[4];
  std::memcpy(b, &packed, 4);
  return {b[0], b[1], b[2], b[3]};
}

TEST(DebugDraw, PackColorAsTable) {
  struct Case {
    float r, g, b, a;
    std::vector<std::uint8_t> bytes;
  };
  for (const Case& c : {Case{1.5f, 0.5f, -1.0f, 1.0f, {255, 127, 0, 255}}, Case{0, 0, 0, 0, {0, 0, 0, 0}},
                        Case{1.0f / 255.0f, 0.999f, 0.25f, 0.5f, {1, 254, 63, 127}},
                        // Not a number counts as 0 (converting it was undefined).
                        Case{std::nanf(""), 2.0f, -0.0f, 1.0f, {0, 255, 0, 255}}}) {
    EXPECT_EQ(Bytes(DebugDraw::PackColor(c.r, c.g, c.b, c.a)), c.bytes);
  }
}

TEST(DebugDraw, ScreenLineRunsCornerToCornerInClipSpace) {
  RecordingCore core;
  Math::Matrix view{};
  view.SetIdentity();
  view.m[3][0] = 5;
  core.transforms[1] = view;
  DebugDraw::DrawScreenLine(core, 0, 0, 1280, 720, {1, 0, 0, 1}, 3.0f);
  EXPECT_EQ(core.Names(), (std::vector<std::string>{"light off", "depth off", "transform 0", "transform 1",
                                                    "transform 2", "width", "draw", "width", "transform 0",
                                                    "transform 1", "transform 2", "depth on"}));
  const Call& draw = core.calls[6];
  EXPECT_EQ(draw.primitive, DebugDraw::kLineList);
  ASSERT_EQ(draw.vertices.size(), 2u);
  EXPECT_FLOAT_EQ(draw.vertices[0].position[0], -1.0f);
  EXPECT_FLOAT_EQ(draw.vertices[0].position[1], 1.0f);
  EXPECT_FLOAT_EQ(draw.vertices[1].position[0], 1.0f);
  EXPECT_FLOAT_EQ(draw.vertices[1].position[1], -1.0f);
  EXPECT_FLOAT_EQ(draw.vertices[0].normal[2], -1.0f);
  EXPECT_EQ(Bytes(draw.vertices[0].colour), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  EXPECT_FLOAT_EQ(core.calls[5].value, 3.0f);
  EXPECT_FLOAT_EQ(core.calls[7].value, 1.0f);
  EXPECT_FLOAT_EQ(core.transforms[1].m[3][0], 5.0f) << "view restored";
  EXPECT_TRUE(core.depth);
}

TEST(DebugDraw, WireBoxDrawsTwelveEdgesThroughStripCuts) {
  RecordingCore core;
  Math::Matrix world{};
  world.SetIdentity();
  DebugDraw::DrawBox(core, {0, 0, 0, 1}, {1, 2, 3, 1}, world, {0, 1, 0, 1}, false);
  EXPECT_EQ(core.Names(),
            (std::vector<std::string>{"transform 0", "light off", "restart on", "indexed", "restart off"}));
  const Call& strip = core.calls[3];
  EXPECT_EQ(strip.primitive, DebugDraw::kLineStrip);
  EXPECT_EQ(strip.indices, (std::vector<std::uint16_t>{0, 1, 3, 2, 0, 4, 6, 2, 0xFFFF, 5, 1, 0xFFFF, 3, 7, 5,
                                                       4, 0xFFFF, 6, 7}));
  // Corner 4x + 2y + z; the edges the strips make are the box's twelve.
  EXPECT_FLOAT_EQ(strip.vertices[5].position[0], 1.0f);
  EXPECT_FLOAT_EQ(strip.vertices[5].position[1], 0.0f);
  EXPECT_FLOAT_EQ(strip.vertices[5].position[2], 3.0f);
  std::vector<std::pair<int, int>> edges;
  for (std::size_t i = 1; i < strip.indices.size(); ++i) {
    const int a = strip.indices[i - 1], b = strip.indices[i];
    if (a == 0xFFFF || b == 0xFFFF) continue;
    edges.emplace_back(std::min(a, b), std::max(a, b));
    const int diff = a ^ b;
    EXPECT_TRUE(diff == 1 || diff == 2 || diff == 4) << a << "-" << b;
  }
  std::sort(edges.begin(), edges.end());
  EXPECT_EQ(std::unique(edges.begin(), edges.end()) - edges.begin(), 12);
}

TEST(DebugDraw, FilledBoxIsLitQuads) {
  RecordingCore core;
  Math::Matrix world{};
  world.SetIdentity();
  DebugDraw::DrawBox(core, {-1, -1, -1, 1}, {1, 1, 1, 1}, world, {1, 1, 1, 1}, true);
  EXPECT_EQ(core.Names(),
            (std::vector<std::string>{"transform 0", "light", "light on", "draw", "light off"}));
  EXPECT_EQ(core.calls[3].primitive, DebugDraw::kQuads);
  EXPECT_EQ(core.calls[3].vertices.size(), 24u);
  // Identity view: the viewing direction is +z.
  EXPECT_FLOAT_EQ(core.lightDirection.z, 1.0f);
  EXPECT_FLOAT_EQ(core.lightColour.x, 0.6f);
  EXPECT_FLOAT_EQ(core.ambient.x, 0.4f);
}

TEST(DebugDraw, SphereMeshIsBuiltOnceAndRecoloured) {
  RecordingCore core;
  const int before = DebugDraw::SphereBuilds();
  DebugDraw::DrawSphereAt(core, {1, 2, 3, 1}, 2.0f, {1, 0, 0, 1}, false);
  DebugDraw::DrawSphereAt(core, {1, 2, 3, 1}, 2.0f, {0, 0, 1, 1}, true);
  EXPECT_EQ(DebugDraw::SphereBuilds(), before == 0 ? 1 : before);
  std::vector<const Call*> draws;
  for (const Call& c : core.calls)
    if (c.what == "indexed") draws.push_back(&c);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0]->primitive, DebugDraw::kLineStrip);
  EXPECT_EQ(draws[1]->primitive, DebugDraw::kTriangleStrip);
  EXPECT_EQ(draws[0]->vertices.size(), 128u);
  ASSERT_EQ(draws[0]->indices.size(), 224u);
  EXPECT_EQ(draws[0]->indices[0], 16);
  EXPECT_EQ(draws[0]->indices[1], 0);
  EXPECT_EQ(draws[0]->indices[223], 15 * 1 + 16 * 6);
  EXPECT_EQ(Bytes(draws[0]->vertices[0].colour)[0], 255);
  EXPECT_EQ(Bytes(draws[1]->vertices[0].colour)[2], 255);
  // The last point of a ring repeats the first.
  EXPECT_NEAR(draws[0]->vertices[16 * 3 + 15].position[0], draws[0]->vertices[16 * 3].position[0], 1e-5);
  // The unit sphere scaled by the radius around the centre.
  EXPECT_FLOAT_EQ(core.transforms[0].m[0][0], 2.0f);
  EXPECT_FLOAT_EQ(core.transforms[0].m[3][0], 1.0f);
  EXPECT_FLOAT_EQ(core.transforms[0].m[3][2], 3.0f);
}

TEST(DebugDraw, CylinderCallsAndPlacement) {
  RecordingCore core;
  DebugDraw::DrawCylinder(core, {0, 0, 0, 1}, {0, 4, 0, 1}, 0.5f, {1, 1, 1, 1}, true);
  std::vector<const Call*> draws;
  for (const Call& c : core.calls)
    if (c.what == "indexed") draws.push_back(&c);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0]->primitive, DebugDraw::kTriangleStrip);
  EXPECT_EQ(draws[0]->indices.size(), 32u);
  EXPECT_EQ(draws[1]->primitive, DebugDraw::kTriangleFan);
  EXPECT_EQ(draws[1]->indices.size(), 17u);
  EXPECT_EQ(draws[1]->indices[0], 64);
  EXPECT_EQ(draws[0]->vertices.size(), 66u);
  EXPECT_FLOAT_EQ(core.transforms[0].m[3][1], 2.0f);
  EXPECT_FLOAT_EQ(core.transforms[0].m[1][1], 4.0f);
  core.calls.clear();
  DebugDraw::DrawCylinder(core, {0, 0, 0, 1}, {0, 4, 0, 1}, 0.5f, {1, 1, 1, 1}, false);
  draws.clear();
  for (const Call& c : core.calls)
    if (c.what == "indexed") draws.push_back(&c);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[1]->primitive, DebugDraw::kLineStrip);
  EXPECT_EQ(draws[1]->indices.size(), 16u);
  EXPECT_EQ(DebugDraw::CylinderBuilds(), 1);
}

TEST(DebugDraw, AxesAreThreeColouredLinesFromTheOrigin) {
  RecordingCore core;
  Math::Matrix m{};
  m.SetIdentity();
  m.m[3][0] = 10;
  DebugDraw::DrawAxes(core, m, 2.0f);
  std::vector<const Call*> draws;
  for (const Call& c : core.calls)
    if (c.what == "draw") draws.push_back(&c);
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_FLOAT_EQ(draws[0]->vertices[0].position[0], 10.0f);
  EXPECT_FLOAT_EQ(draws[0]->vertices[1].position[0], 11.0f);
  EXPECT_EQ(Bytes(draws[1]->vertices[0].colour), (std::vector<std::uint8_t>{0, 153, 84, 255}));
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
