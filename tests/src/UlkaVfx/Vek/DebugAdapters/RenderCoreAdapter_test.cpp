// The debug drawing kit through the render-core adapter onto the recording
// device: what reaches Direct3D for the kit's indexed strips, quads and
// lines, and the camera slots the overlay saves and restores.

#include "src/UlkaVfx/Vek/DebugAdapters/RenderCoreAdapter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/RenderInterface/Core.h"
#include "src/Vfx/Vek/Debug/DebugDraw.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Debug = YORB::Ulka::Engine::Vfx::Vek::Debug;

namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters {

namespace {

namespace D3D = Platform::D3D9;
using Debug::DebugDraw;
using Debug::DebugVertex;

class RenderCoreAdapterTest : public Dw::RenderInterface::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(64, 48, 0);
  }
  std::vector<D3D::DrawRecord> UserDraws() {
    std::vector<D3D::DrawRecord> draws;
    for (D3D::DrawRecord& draw : D3D::AsRecording(device_)->GetDraws()) {
      if (draw.kind == D3D::DrawRecord::Kind::PrimitiveUP) draws.push_back(std::move(draw));
    }
    return draws;
  }
  static DebugVertex VertexAt(const D3D::DrawRecord& draw, std::size_t i) {
    DebugVertex v{};
    std::memcpy(&v, draw.vertexData.data() + i * sizeof(DebugVertex), sizeof v);
    return v;
  }
  static Math::Matrix Identity() {
    Math::Matrix m{};
    m.SetIdentity();
    return m;
  }

  RenderInterface::Core core_;
};

TEST_F(RenderCoreAdapterTest, WireBoxBecomesFourLineStripsOfTwelveEdges) {
  DebugRenderCoreAdapter adapter(core_);
  DebugDraw::DrawBox(adapter, {0, 0, 0, 1}, {1, 2, 3, 1}, Identity(), {0, 1, 0, 1}, false);
  const std::vector<D3D::DrawRecord> draws = UserDraws();
  ASSERT_EQ(draws.size(), 4u) << "one run per strip cut";
  const unsigned lines[] = {7, 1, 3, 1};  // 8, 2, 4 and 2 corners
  unsigned total = 0;
  for (std::size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i].type, D3D::D3DPT_LINESTRIP) << i;
    EXPECT_EQ(draws[i].primitiveCount, lines[i]) << i;
    EXPECT_EQ(draws[i].stride, sizeof(DebugVertex));
    total += draws[i].primitiveCount;
  }
  EXPECT_EQ(total, 12u);
  // The second run is corners 5 then 1: (max x, min y, max z), (min x, min y, max z).
  const DebugVertex five = VertexAt(draws[1], 0);
  const DebugVertex one = VertexAt(draws[1], 1);
  EXPECT_EQ(five.position[0], 1.0f);
  EXPECT_EQ(five.position[2], 3.0f);
  EXPECT_EQ(one.position[0], 0.0f);
  EXPECT_EQ(one.position[2], 3.0f);
}

TEST_F(RenderCoreAdapterTest, FilledBoxQuadsBecomeTwelveLitTriangles) {
  DebugRenderCoreAdapter adapter(core_);
  DebugDraw::DrawBox(adapter, {-1, -1, -1, 1}, {1, 1, 1, 1}, Identity(), {1, 0.5f, 0, 1}, true);
  const std::vector<D3D::DrawRecord> draws = UserDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].primitiveCount, 12u);
  ASSERT_EQ(draws[0].vertexData.size(), 36 * sizeof(DebugVertex));
  // Quad (a b c d) -> (a b c)(a c d): the fourth vertex repeats the first.
  EXPECT_EQ(std::memcmp(draws[0].vertexData.data(), draws[0].vertexData.data() + 3 * sizeof(DebugVertex),
                        sizeof(DebugVertex)),
            0);
  EXPECT_FLOAT_EQ(adapter.lightColour().x, 0.6f);
  EXPECT_FLOAT_EQ(adapter.ambientColour().y, 0.2f);
  EXPECT_FALSE(core_.GetLightingEnabled()) << "lighting off again after the draw";
}

TEST_F(RenderCoreAdapterTest, IndexedDrawsWithoutRestartAndOutOfRangeIndices) {
  DebugRenderCoreAdapter adapter(core_);
  DebugVertex vertices[3] = {};
  for (int i = 0; i < 3; ++i) vertices[i].position[0] = static_cast<float>(i);
  struct Case {
    const char* name;
    bool restart;
    std::vector<std::uint16_t> indices;
    std::vector<unsigned> primitives;
  };
  const Case cases[] = {
      {"restart off: a cut index names no vertex", false, {0, 1, 0xFFFF, 2}, {2}},
      {"restart on: two runs", true, {0, 1, 0xFFFF, 1, 2}, {1, 1}},
      {"index past the vertices is left out", false, {0, 7, 2}, {1}},
      {"a run of one vertex draws no line", true, {0, 0xFFFF, 1, 2}, {1}},
  };
  for (const Case& c : cases) {
    std::vector<D3D::DrawRecord> before = UserDraws();
    adapter.SetStripRestart(c.restart);
    adapter.DrawUserIndexed(DebugDraw::kLineStrip, DebugDraw::kVertexFormat, DebugDraw::kStride, vertices, 3,
                            c.indices.data(), static_cast<int>(c.indices.size()));
    std::vector<unsigned> primitives;
    for (const D3D::DrawRecord& draw : UserDraws()) primitives.push_back(draw.primitiveCount);
    primitives.erase(primitives.begin(), primitives.begin() + static_cast<std::ptrdiff_t>(before.size()));
    EXPECT_EQ(primitives, c.primitives) << c.name;
  }
}

TEST_F(RenderCoreAdapterTest, SphereIsOneStripOfTheMeshBuiltOnceInPackedColours) {
  DebugRenderCoreAdapter adapter(core_);
  const int builds = DebugDraw::SphereBuilds();
  DebugDraw::DrawSphereAt(adapter, {0, 0, 0, 1}, 1.0f, {1, 0.5f, 0, 1}, false);
  DebugDraw::DrawSphereAt(adapter, {0, 0, 0, 1}, 1.0f, {0, 0, 1, 1}, true);
  EXPECT_LE(DebugDraw::SphereBuilds(), builds + 1) << "built at most once";
  EXPECT_GE(DebugDraw::SphereBuilds(), 1);
  const std::vector<D3D::DrawRecord> draws = UserDraws();
  ASSERT_EQ(draws.size(), 2u);
  // 224 indices: 223 lines unlit, 222 triangles lit.
  EXPECT_EQ(draws[0].type, D3D::D3DPT_LINESTRIP);
  EXPECT_EQ(draws[0].primitiveCount, 223u);
  EXPECT_EQ(draws[1].type, D3D::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draws[1].primitiveCount, 222u);
  // The colour's bytes in memory: r, g, b, a.
  const auto bytes = [&](const D3D::DrawRecord& draw) {
    const std::uint32_t packed = VertexAt(draw, 0).colour;
    std::uint8_t b[4];
    std::memcpy(b, &packed, 4);
    return std::vector<int>{b[0], b[1], b[2], b[3]};
  };
  EXPECT_EQ(bytes(draws[0]), (std::vector<int>{255, 127, 0, 255}));
  EXPECT_EQ(bytes(draws[1]), (std::vector<int>{0, 0, 255, 255})) << "recoloured, not rebuilt";
}

TEST_F(RenderCoreAdapterTest, CameraSlotsViewportAndScreenDrawState) {
  DebugRenderCoreAdapter adapter(core_);
  Math::Matrix view = Identity();
  view.m[3][2] = -10.0f;
  adapter.SetView(view);
  EXPECT_EQ(adapter.GetView().m[3][2], -10.0f);
  EXPECT_EQ(adapter.GetTransform(Debug::IDebugRenderCore::kView).m[3][2], -10.0f);
  core_.SetViewport(0, 0, 64, 48);
  std::int32_t width = 0, height = 0;
  adapter.GetViewport(width, height);
  EXPECT_EQ(width, 64);
  EXPECT_EQ(height, 48);
  adapter.SetDepthTest(true);
  DebugDraw::BeginScreenDraw(adapter);
  EXPECT_FALSE(adapter.GetDepthTest());
  EXPECT_EQ(adapter.GetView().m[3][2], 0.0f) << "identity while drawing on the screen";
  DebugDraw::EndScreenDraw(adapter);
  EXPECT_TRUE(adapter.GetDepthTest());
  EXPECT_EQ(adapter.GetView().m[3][2], -10.0f);
  // A screen line from corner to corner in clip coordinates.
  DebugDraw::DrawScreenLine(adapter, 0, 0, 64, 48, {1, 1, 1, 1}, 2.0f);
  const std::vector<D3D::DrawRecord> draws = UserDraws();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().type, D3D::D3DPT_LINELIST);
  EXPECT_FLOAT_EQ(VertexAt(draws.back(), 0).position[0], -1.0f);
  EXPECT_FLOAT_EQ(VertexAt(draws.back(), 1).position[1], -1.0f);
  EXPECT_FLOAT_EQ(adapter.lineWidth(), 1.0f) << "the width is put back";
}

// The overlay's camera reaches the effect renderer's camera record too:
// the view and projection it sets are what the next effect draws read, each
// marked changed; the screen-space draws of the kit leave the record alone.
TEST_F(RenderCoreAdapterTest, TheOverlaysCameraUpdatesTheEffectCameraRecord) {
  Draw::VfxCameraBlock& record = Draw::VfxDrawState::Instance().camera;
  const Draw::VfxCameraBlock before = record;
  DebugRenderCoreAdapter adapter(core_);
  Math::Matrix view = Identity();
  view.m[3][0] = 2.0f;
  view.m[3][2] = -7.0f;
  Math::Matrix projection = Identity();
  projection.m[2][3] = 1.0f;
  projection.m[3][3] = 0.0f;
  record.changeMask = 0;
  adapter.SetView(view);
  EXPECT_EQ(record.view.m[3][0], 2.0f);
  EXPECT_EQ(record.view.m[3][2], -7.0f);
  EXPECT_EQ(record.changeMask, Draw::VfxCameraBlock::kViewChanged |
                                   Draw::VfxCameraBlock::kViewProjectionChanged |
                                   Draw::VfxCameraBlock::kViewDerivedChanged);
  record.changeMask = 0;
  adapter.SetProjection(projection);
  EXPECT_EQ(record.projection.m[2][3], 1.0f);
  EXPECT_EQ(record.projection33, 0.0f);
  EXPECT_EQ(record.changeMask, Draw::VfxCameraBlock::kProjectionChanged |
                                   Draw::VfxCameraBlock::kViewProjectionChanged |
                                   Draw::VfxCameraBlock::kProjectionDerivedChanged);
  // Drawing on the screen swaps the core's slots, not the record.
  DebugDraw::BeginScreenDraw(adapter);
  DebugDraw::EndScreenDraw(adapter);
  EXPECT_EQ(record.view.m[3][2], -7.0f);
  EXPECT_EQ(adapter.GetView().m[3][2], -7.0f);
  record = before;
}

}  // namespace
}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::DebugAdapters
