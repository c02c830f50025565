#include "src/Dw/Debug/DebugShapes.h"
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Debug/ScreenDebug.h"
#include "src/Dw/Device/DwMemory.h"
#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Memory/MemorySpace.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;
using Math::Matrix;
using Math::Vector;

constexpr float kRed[4] = {1, 0, 0, 1};

Matrix Identity() {
  Matrix m;
  m.SetIdentity();
  return m;
}

bool SameMatrix(const Matrix& a, const Matrix& b) {
  return std::memcmp(&a, &b, sizeof(Matrix)) == 0;
}

class DebugShapesTest : public RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RenderInterfaceFixture::SetUp();
    StartWithWindow(1280, 720, 0);
    SetViewport(0, 0, 1280, 720, 0.0f, 1.0f);
    Matrix view, projection;
    view.SetLookAt(Vector{0, 0, -10, 1}, Vector{0, 0, 0, 1}, Vector{0, 1, 0, 0});
    projection.SetIdentity();
    projection.m[1][1] = 2.0f;
    projection.m[2][3] = -1.0f;  // w = distance in front of the (right-handed) camera
    projection.m[3][3] = 0.0f;
    GRC::SetTransform(GRC::kView, view);
    GRC::SetTransform(GRC::kProjection, projection);
    GRC::SetTransform(GRC::kWorld, Identity());
    GRC::SetLightingEnabled(false);
    AsRecording(device_)->ClearRecords();
  }

  std::vector<D3D::DrawRecord> Draws() { return AsRecording(device_)->GetDraws(); }

  std::vector<DebugVertex> Vertices(const D3D::DrawRecord& d) {
    std::vector<DebugVertex> out(d.vertexData.size() / sizeof(DebugVertex));
    std::memcpy(out.data(), d.vertexData.data(), out.size() * sizeof(DebugVertex));
    return out;
  }
};

TEST_F(DebugShapesTest, LineLeavesIdentityWorldAndLightingOff) {
  Matrix moved = Identity();
  moved.m[3][0] = 5;
  GRC::SetTransform(GRC::kWorld, moved);
  GRC::SetLightingEnabled(true);
  GRC::DrawLine(Vector{0, 0, 0, 1}, Vector{1, 2, 3, 1}, kRed, 7.0f);
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), Identity()));
  EXPECT_FALSE(GRC::IsLightingEnabled());
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_LINELIST);
  EXPECT_EQ(draws[0].stride, 36u);
  EXPECT_EQ(Vertices(draws[0])[1].colour, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(Vertices(draws[0])[1].nz, -1.0f);
}

TEST_F(DebugShapesTest, BoxOutlineIsOneCutStripOfFourRuns) {
  GRC::DrawBoxMinMax(Vector{0, 0, 0, 1}, Vector{1, 2, 3, 1}, kRed, 0);
  const auto draws = Draws();
  std::vector<D3D::UINT> primitives;
  for (const auto& d : draws) {
    EXPECT_EQ(d.type, D3D::D3DPT_LINESTRIP);
    primitives.push_back(d.primitiveCount);
  }
  // Runs of 8, 2, 4 and 2 indices: the twelve edges.
  EXPECT_EQ(primitives, (std::vector<D3D::UINT>{7, 1, 3, 1}));
  EXPECT_FALSE(GRC::GetImmediateState().stripCut.enabled);
  EXPECT_EQ(GRC::GetImmediateState().stripCut.marker, 0xFFFFu);
}

TEST_F(DebugShapesTest, SolidBoxHasOutwardNormalsAndIsLitAlongTheViewAxis) {
  const Vector lo{-1, -2, -3, 1}, hi{1, 2, 3, 1};
  GRC::DrawBoxMinMax(lo, hi, kRed, 1);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLELIST);
  EXPECT_EQ(draws[0].primitiveCount, 12u);
  const auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 36u);
  for (std::size_t t = 0; t < 12; ++t) {
    const DebugVertex& a = v[3 * t];
    const float cx = (v[3 * t].x + v[3 * t + 1].x + v[3 * t + 2].x) / 3;
    const float cy = (v[3 * t].y + v[3 * t + 1].y + v[3 * t + 2].y) / 3;
    const float cz = (v[3 * t].z + v[3 * t + 1].z + v[3 * t + 2].z) / 3;
    EXPECT_NEAR(std::fabs(a.nx) + std::fabs(a.ny) + std::fabs(a.nz), 1.0f, 1e-3f);
    EXPECT_GT(a.nx * cx + a.ny * cy + a.nz * cz, 0.0f) << t;
  }
  EXPECT_FALSE(GRC::IsLightingEnabled());
  Vector direction, colour, ambient;
  GRC::GetLight(&direction, &colour, &ambient);
  EXPECT_NEAR(direction.z, -1.0f, 1e-3f);  // row 2 of the inverse right-handed view: the camera z axis
  EXPECT_NEAR(colour.x, 0.6f, 1e-6f);
  EXPECT_NEAR(ambient.x, 0.4f, 1e-6f);
}

TEST_F(DebugShapesTest, TriangleMeshBatchesAndIgnoresTrailingIndices) {
  const std::uint32_t triangles = 20000;
  std::vector<Vector> positions = {{0, 0, 0, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}};
  std::vector<std::uint32_t> indices(triangles * 3 + 2);
  for (std::uint32_t i = 0; i < indices.size(); ++i) indices[i] = i % 3;
  struct Case {
    std::uint8_t solid;
    std::vector<D3D::UINT> primitives;
  };
  for (const Case& c : {Case{1, {16384, 3616}}, Case{0, {8192 * 3, 8192 * 3, 3616 * 3}}}) {
    AsRecording(device_)->ClearRecords();
    const Matrix before = GRC::GetTransform(GRC::kWorld);
    EXPECT_EQ(GRC::DrawTriangleMesh(Identity(), positions.data(), 3, indices.data(),
                                    static_cast<std::uint32_t>(indices.size()), kRed, c.solid, true),
              static_cast<int>(c.primitives.size()));
    std::vector<D3D::UINT> primitives;
    for (const auto& d : Draws()) primitives.push_back(d.primitiveCount);
    EXPECT_EQ(primitives, c.primitives);
    EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), before));
    EXPECT_FALSE(GRC::IsLightingEnabled());
  }
}

TEST_F(DebugShapesTest, DrawMemoryIsAnOrdinaryEngineBlock) {
  void* block = GRC::AllocateDrawMemory(96);
  ASSERT_NE(block, nullptr);
  // The owner word right before the block names the global space, so the
  // memory system's own free takes it.
  EXPECT_EQ(Memory::MemorySpace::OwnerOf(block), Memory::GetGlobalSpace());
  std::memset(block, 0xAB, 96);
  Memory::FreeEngineBlock(block);
  GRC::FreeDrawMemory(nullptr);  // ignored
}

TEST_F(DebugShapesTest, ArrowHeadSizeFollowsTheWidthAboveTwo) {
  auto headSpan = [&](float width) {
    AsRecording(device_)->ClearRecords();
    GRC::DrawArrow(Vector{0, 0, 0, 1}, Vector{0, 3, 0, 1}, kRed, width);
    const auto v = Vertices(Draws().at(0));  // the head is drawn first
    return std::hypot(v[1].x - v[2].x, v[1].y - v[2].y);
  };
  const float one = headSpan(1), two = headSpan(2), four = headSpan(4);
  EXPECT_GT(two, 0.0f);
  EXPECT_FLOAT_EQ(one, two);
  EXPECT_NEAR(four, 2 * two, 1e-4f);
}

TEST_F(DebugShapesTest, GridOutlineIsLinesAlongZThenAlongX) {
  Matrix placed = Identity();
  placed.m[3][1] = 4;
  GRC::DrawGrid(placed, kRed, 0, 2);
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), placed));
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 6u);  // n + 1 lines each way
  struct Line {
    float x0, z0, x1, z1;
  };
  const Line expected[6] = {{-0.5f, 0.5f, -0.5f, -0.5f}, {0, 0.5f, 0, -0.5f}, {0.5f, 0.5f, 0.5f, -0.5f},
                            {0.5f, -0.5f, -0.5f, -0.5f}, {0.5f, 0, -0.5f, 0}, {0.5f, 0.5f, -0.5f, 0.5f}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(draws[i].type, D3D::D3DPT_LINELIST);
    EXPECT_EQ(draws[i].primitiveCount, 1u);
    const auto v = Vertices(draws[i]);
    ASSERT_GE(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[0].x, expected[i].x0);
    EXPECT_FLOAT_EQ(v[0].z, expected[i].z0);
    EXPECT_FLOAT_EQ(v[1].x, expected[i].x1);
    EXPECT_FLOAT_EQ(v[1].z, expected[i].z1);
    EXPECT_FLOAT_EQ(v[0].y, 0.0f);
  }
}

TEST_F(DebugShapesTest, AxesRunFromTheOriginAlongTheRowsInTheirColours) {
  Matrix frame = Identity();
  frame.m[0][0] = 2;                     // row 0: (2, 0, 0)
  frame.m[1][0] = 1, frame.m[1][1] = 1;  // row 1: (1, 1, 0)
  frame.m[2][2] = 3;                     // row 2: (0, 0, 3)
  frame.m[3][0] = 10, frame.m[3][1] = 20, frame.m[3][2] = 30;
  GRC::DrawAxes(frame, 1.0f);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  const float ends[3][3] = {{12, 20, 30}, {11, 21, 30}, {10, 20, 33}};
  // A << 24 | B << 16 | G << 8 | R: red, (0, 153, 84) and blue.
  const std::uint32_t colours[3] = {0xFF0000FFu, 0xFF549900u, 0xFFFF0000u};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const auto v = Vertices(draws[i]);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FLOAT_EQ(v[0].x, 10);
    EXPECT_FLOAT_EQ(v[0].y, 20);
    EXPECT_FLOAT_EQ(v[0].z, 30);
    EXPECT_FLOAT_EQ(v[1].x, ends[i][0]);
    EXPECT_FLOAT_EQ(v[1].y, ends[i][1]);
    EXPECT_FLOAT_EQ(v[1].z, ends[i][2]);
    EXPECT_EQ(v[1].colour, colours[i]);
  }
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), Identity()));
}

TEST_F(DebugShapesTest, FrustumCornersScaleTheFarPlaneAndDarkenTheNearOne) {
  // No turn, placed at (1, 2, 3); near 1, far 4, so the far rectangle is 4 times the near one.
  GRC::DrawFrustum(Vector{1, 2, 3, 1}, Vector{0, 0, 0, 1}, -1, 2, -3, 4, 1, 4, kRed, 0);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 4u);  // the box outline's four runs
  EXPECT_EQ(draws[0].type, D3D::D3DPT_LINESTRIP);
  const auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 8u);
  const float xs[2] = {-1, 2}, ys[2] = {-3, 4};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(4 * i + 2 * j + k);
        const DebugVertex& c = v[4 * i + 2 * j + k];
        const float scale = k ? 4.0f : 1.0f;
        EXPECT_FLOAT_EQ(c.x, xs[i] * scale + 1);
        EXPECT_FLOAT_EQ(c.y, ys[j] * scale + 2);
        EXPECT_FLOAT_EQ(c.z, (k ? 4.0f : 1.0f) + 3);
        EXPECT_EQ(c.colour, k ? 0xFF0000FFu : 0xFF000000u);
      }
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), Identity()));
}

TEST_F(DebugShapesTest, MarkerTurnsThreeDegreesPerCall) {
  const int start = GRC::GetMarkerAngle();
  GRC::DrawMarker(Vector{0, 0, 0, 1}, kRed);
  GRC::DrawMarker(Vector{0, 0, 0, 1}, kRed);
  EXPECT_EQ(GRC::GetMarkerAngle(), (start + 6) % 360);
  for (int i = 0; i < 118; ++i) GRC::DrawMarker(Vector{0, 0, 0, 1}, kRed);
  EXPECT_EQ(GRC::GetMarkerAngle(), start);
}

// The marker is an inverted pyramid: its tip on the position, its top a
// 1.154e x 0.26e rectangle e above it, e the constant screen size for c = 0.02,
// turned about y by the marker's angle and drawn as one 8-index strip.
TEST_F(DebugShapesTest, MarkerIsAnInvertedPyramidOfConstantScreenSize) {
  const float colour[4] = {0.8f, 0.4f, 0.2f, 0.5f};
  const Vector position{2, 1, 0, 1};
  GRC::DrawMarker(position, colour);
  const int angle = GRC::GetMarkerAngle();
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draws[0].primitiveCount, 6u);
  ASSERT_EQ(draws[0].indexData.size(), 8 * sizeof(std::uint16_t));
  std::uint16_t indices[8];
  std::memcpy(indices, draws[0].indexData.data(), sizeof(indices));
  const std::uint16_t strip[8] = {3, 0, 1, 2, 3, 4, 0, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(indices[i], strip[i]) << i;
  const auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 5u);

  // The camera stands 10 units in front of the position's plane; the
  // projection's [1][1] is 2 and K is tan(72.5 degrees).
  const float e = 10.0f * std::tan(72.5f * 3.14159265f / 180.0f) * 0.02f / 2.0f;
  const float corners[5][3] = {{0, 0, 0},
                               {0.577f * e, e, -0.13f * e},
                               {0.577f * e, e, 0.13f * e},
                               {-0.577f * e, e, -0.13f * e},
                               {-0.577f * e, e, 0.13f * e}};
  const float a = static_cast<float>(angle) * 3.14159265f / 180.0f;
  const Matrix& world = GRC::GetTransform(GRC::kWorld);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(v[i].x, corners[i][0], 1e-5f);
    EXPECT_NEAR(v[i].y, corners[i][1], 1e-5f);
    EXPECT_NEAR(v[i].z, corners[i][2], 1e-5f);
    EXPECT_EQ(v[i].nz, -1.0f);
    // Row vectors: turned about y first, then moved to the position.
    const float wx = v[i].x * world.m[0][0] + v[i].y * world.m[1][0] + v[i].z * world.m[2][0] + world.m[3][0];
    const float wy = v[i].x * world.m[0][1] + v[i].y * world.m[1][1] + v[i].z * world.m[2][1] + world.m[3][1];
    const float wz = v[i].x * world.m[0][2] + v[i].y * world.m[1][2] + v[i].z * world.m[2][2] + world.m[3][2];
    EXPECT_NEAR(wx, corners[i][0] * std::cos(a) + corners[i][2] * std::sin(a) + 2.0f, 1e-4f);
    EXPECT_NEAR(wy, corners[i][1] + 1.0f, 1e-4f);
    EXPECT_NEAR(wz, -corners[i][0] * std::sin(a) + corners[i][2] * std::cos(a), 1e-4f);
  }
  std::uint32_t full, dark;
  GRC::PackColor(full, 0.8f, 0.4f, 0.2f, 0.5f);
  GRC::PackColor(dark, 0.4f, 0.2f, 0.1f, 0.5f);  // the tip: colour halved, alpha kept
  EXPECT_EQ(v[0].colour, dark);
  for (int i = 1; i < 5; ++i) EXPECT_EQ(v[i].colour, full) << i;
  EXPECT_FALSE(GRC::IsLightingEnabled());
}

TEST_F(DebugShapesTest, Text3DDrawsNothingAndChangesNothing) {
  Matrix moved = Identity();
  moved.m[3][1] = 4;
  GRC::SetTransform(GRC::kWorld, moved);
  for (const Vector& p : {Vector{0, 0, 5, 1}, Vector{0, 0, -50, 1}})
    GRC::DrawText3D(p, "text", kRed, 0, 1.0f);
  EXPECT_TRUE(Draws().empty());
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), moved));
}

TEST_F(DebugShapesTest, DepthFunctions) {
  GRC::SetDepthTest(false);
  GRC::SetDepthLessEqual();
  EXPECT_EQ(AsRecording(device_)->GetState().renderStates.at(D3D::D3DRS_ZFUNC), 4u);
  EXPECT_EQ(AsRecording(device_)->GetState().renderStates.at(D3D::D3DRS_ZENABLE), 1u);
  GRC::SetDepthTest(false);
  GRC::SetDepthAlways();
  EXPECT_EQ(AsRecording(device_)->GetState().renderStates.at(D3D::D3DRS_ZFUNC), 8u);
  EXPECT_EQ(AsRecording(device_)->GetState().renderStates.at(D3D::D3DRS_ZENABLE), 0u);
  EXPECT_EQ(GRC::GetDepthFunction(), 7u);
}

// ---- Screen space ----

TEST_F(DebugShapesTest, PixelToClipAndTheQuadsEdge) {
  Vector clip;
  GRC::PixelToClip(clip, 640, 360, 0);
  EXPECT_FLOAT_EQ(clip.x, 0.0f);
  EXPECT_FLOAT_EQ(clip.y, 0.0f);
  GRC::PixelToClip(clip, 0, 0, 0);
  EXPECT_FLOAT_EQ(clip.x, -1.0f);
  EXPECT_FLOAT_EQ(clip.y, 1.0f);
  EXPECT_FLOAT_EQ(clip.w, 1.0f);

  GRC::SetDepthTest(true);
  const Matrix view = GRC::GetTransform(GRC::kView);
  GRC::DrawScreenQuad();
  const auto v = Vertices(Draws().at(0));
  EXPECT_FLOAT_EQ(v[0].x, -1.0f - 1.0f / 1280.0f);
  EXPECT_EQ(Draws()[0].type, D3D::D3DPT_TRIANGLEFAN);
  EXPECT_EQ(GRC::GetImmediateState().states.depthTest, 1);
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kView), view));
}

TEST_F(DebugShapesTest, RectangleOutlineUnlessFilledIsOne) {
  GRC::DrawRect2D(0, 0, 10, 10, kRed, 2);
  GRC::DrawRect2D(0, 0, 10, 10, kRed, 1);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_LINESTRIP);
  EXPECT_EQ(draws[0].primitiveCount, 4u);
  EXPECT_EQ(draws[1].type, D3D::D3DPT_TRIANGLEFAN);
}

TEST_F(DebugShapesTest, ArrowLeavesCullingOffAndScreenSpaceRestores) {
  GRC::SetCullMode(2);
  GRC::SetDepthTest(true);
  const Matrix view = GRC::GetTransform(GRC::kView);
  GRC::DrawArrow2D(10, 10, 100, 10, kRed, 4.0f);
  EXPECT_EQ(GRC::GetImmediateState().states.cull, 0u);
  EXPECT_EQ(GRC::GetImmediateState().states.depthTest, 1);
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kView), view));
  ASSERT_EQ(Draws().size(), 2u);  // head, then the shaft
  EXPECT_EQ(Draws()[0].stride, 24u);
}

TEST_F(DebugShapesTest, WorldToPixelRejectsPointsBehindTheCamera) {
  int x = 0, y = 0;
  EXPECT_TRUE(GRC::WorldToPixel(Vector{0, 0, 0, 1}, x, y));
  EXPECT_EQ(x, 640);
  EXPECT_EQ(y, 360);
  EXPECT_FALSE(GRC::WorldToPixel(Vector{0, 0, -20, 1}, x, y));
}

TEST_F(DebugShapesTest, TextureQuadBindsWhiteForNullAndRestoresStates) {
  GRC::SetCullMode(2);
  GRC::SetDepthTest(true);
  GRC::SetAlphaBlend(true);
  GRC::SetAlphaTest(true);
  GRC::DrawTextureScreenQuad(nullptr);
  const ImmediateState& state = GRC::GetImmediateState();
  EXPECT_EQ(state.samplers[0].texture, nullptr);
  EXPECT_EQ(AsRecording(device_)->GetState().textures[0], GRC::GetDefaultWhiteTexture()->GetBaseTexture());
  EXPECT_EQ(state.samplers[0].magFilter, 2);
  EXPECT_EQ(state.samplers[0].mipFilter, 0);
  EXPECT_EQ(state.states.cull, 2u);
  EXPECT_EQ(state.states.depthTest, 1);
  EXPECT_EQ(state.states.alphaBlend, 1);
  EXPECT_EQ(state.states.alphaTest, 1);
  ASSERT_EQ(Draws().size(), 1u);
}

// ---- Curved shapes ----

TEST_F(DebugShapesTest, SphereModesAndLighting) {
  GRC::SetLightingEnabled(true);
  GRC::SetLight(Vector{1, 2, 3, 0}, Vector{0, 0, 0, 0}, Vector{0, 0, 0, 0});
  GRC::DrawSphere(Vector{1, 2, 3, 1}, 2.0f, kRed, 2);
  EXPECT_TRUE(GRC::IsLightingEnabled());
  Vector direction;
  GRC::GetLight(&direction, nullptr, nullptr);
  EXPECT_FLOAT_EQ(direction.y, 2.0f);
  GRC::DrawSphere(Vector{1, 2, 3, 1}, 2.0f, kRed, 1);
  EXPECT_FALSE(GRC::IsLightingEnabled());
  const Matrix& world = GRC::GetTransform(GRC::kWorld);
  EXPECT_FLOAT_EQ(world.m[0][0], 2.0f);
  EXPECT_FLOAT_EQ(world.m[3][2], 3.0f);
  GRC::DrawSphere(Vector{0, 0, 0, 1}, 1.0f, kRed, 0);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draws[0].primitiveCount, 222u);
  EXPECT_EQ(draws[2].type, D3D::D3DPT_LINESTRIP);
}

TEST_F(DebugShapesTest, HemisphereLeavesIdentityWorld) {
  Matrix turned;
  turned.SetRotationX(0.5f);
  GRC::DrawHemisphere(turned, Vector{1, 1, 1, 1}, 2.0f, kRed, 1);
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), Identity()));
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].primitiveCount, 100u);
  EXPECT_EQ(draws[1].type, D3D::D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[1].primitiveCount, 16u);
}

TEST_F(DebugShapesTest, DiscRadiusComesFromEachCall) {
  for (float radius : {1.0f, 3.0f}) {
    AsRecording(device_)->ClearRecords();
    GRC::DrawDisc(Vector{0, 0, 0, 1}, radius, kRed, 1);
    const auto v = Vertices(Draws().at(0));
    ASSERT_EQ(v.size(), 26u);
    EXPECT_FLOAT_EQ(v[1].x, radius);
    EXPECT_NEAR(std::hypot(v[7].x, v[7].z), radius, 1e-5f);
    EXPECT_FLOAT_EQ(v[25].x, v[1].x);
  }
}

TEST_F(DebugShapesTest, CylinderSpansItsEnds) {
  GRC::DrawCylinder(Vector{0, 0, 0, 1}, Vector{0, 2, 0, 1}, 0.5f, kRed, 0);
  const Matrix world = GRC::GetTransform(GRC::kWorld);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 3u);
  std::vector<D3D::UINT> primitives;
  for (const auto& d : draws) {
    EXPECT_EQ(d.type, D3D::D3DPT_LINESTRIP);
    primitives.push_back(d.primitiveCount);
  }
  EXPECT_EQ(primitives, (std::vector<D3D::UINT>{31, 15, 15}));
  const auto v = Vertices(draws[0]);
  Vector bottom, top;
  world.TransformPoint(bottom, Vector{v[0].x, v[0].y, v[0].z, 1});
  world.TransformPoint(top, Vector{v[16].x, v[16].y, v[16].z, 1});
  EXPECT_NEAR(bottom.y, 0.0f, 1e-5f);
  EXPECT_NEAR(top.y, 2.0f, 1e-5f);
  EXPECT_NEAR(std::hypot(bottom.x, bottom.z), 0.5f, 1e-5f);
}

TEST(DebugAxisFrame, ReferenceAxisByTheLargerComponent) {
  Vector reference, e1, e2;
  GRC::DebugAxisFrame(Vector{1, 0, 0, 0}, reference, e1, e2);
  EXPECT_FLOAT_EQ(reference.y, 1.0f);
  GRC::DebugAxisFrame(Vector{0, 0, 1, 0}, reference, e1, e2);
  EXPECT_FLOAT_EQ(reference.x, 1.0f);
  EXPECT_NEAR(e1.x * e2.x + e1.y * e2.y + e1.z * e2.z, 0.0f, 1e-6f);
}

TEST_F(DebugShapesTest, ConeAndCapsuleDrawAroundTheirAxis) {
  GRC::DrawCone(Vector{0, 0, 0, 1}, Vector{2, 0, 0, 1}, 1.0f, kRed, 2);
  GRC::DrawCapsule(Vector{0, 0, 0, 1}, Vector{0, 0, 4, 1}, 0.5f, kRed, 0);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 5u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[0].primitiveCount, 15u);
  EXPECT_EQ(draws[1].primitiveCount, 30u);
  const auto cone = Vertices(draws[1]);
  EXPECT_NEAR(cone[0].x, 0.0f, 1e-5f);  // ring at the base
  EXPECT_NEAR(std::hypot(cone[0].y, cone[0].z), 1.0f, 1e-5f);
  EXPECT_TRUE(SameMatrix(GRC::GetTransform(GRC::kWorld), Identity()));
  EXPECT_EQ(draws[2].type, D3D::D3DPT_LINESTRIP);
  EXPECT_EQ(draws[3].primitiveCount, 95u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
