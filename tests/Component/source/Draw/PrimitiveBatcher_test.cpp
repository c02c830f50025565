#include "Component/source/Draw/PrimitiveBatcher.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "Component/source/Draw/BoxDrawer.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/DeviceBuffers.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Display/DefaultShader.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace Component::Draw {
namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace D3D = Platform::D3D9;
namespace PB = PrimitiveBatcher;

constexpr Colour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class PrimitiveBatcherTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    RI::RenderInterfaceFixture::SetUp();
    StartWithWindow(1280, 720, 0);
    ASSERT_TRUE(PB::Initialize());
    ASSERT_TRUE(PB::CreatePrograms());
    textureA_ = RI::BaseTexture::Create(64, 32, 1, 0, 4, 2);
    textureB_ = RI::BaseTexture::Create(16, 16, 1, 0, 4, 2);
    ASSERT_NE(textureA_, nullptr);
    ASSERT_NE(textureB_, nullptr);
    AsRecording(device_)->ClearRecords();
  }

  void TearDown() override {
    PB::Flush();
    delete textureA_;
    delete textureB_;
    PB::DestroyPrograms();
    PB::Shutdown();
    RI::RenderInterfaceFixture::TearDown();
  }

  // Primitive counts of the draws recorded so far.
  std::vector<D3D::UINT> DrawnPrimitives() {
    std::vector<D3D::UINT> out;
    for (const D3D::DrawRecord& d : AsRecording(device_)->GetDraws()) out.push_back(d.primitiveCount);
    return out;
  }

  template <typename Vertex>
  std::vector<Vertex> Pending(int type) {
    const VertexBatch* batch = PB::GetBatch(type);
    std::vector<Vertex> out(batch->GetPendingCount());
    std::memcpy(out.data(), batch->GetStaging(), out.size() * sizeof(Vertex));
    return out;
  }

  D3D::IDirect3DVertexBuffer9* DeviceBuffer(int type) { return PB::GetBatch(type)->GetBuffer()->GetBuffer(); }

  RI::BaseTexture* textureA_ = nullptr;
  RI::BaseTexture* textureB_ = nullptr;
};

TEST_F(PrimitiveBatcherTest, CallSequencesAndTheirDraws) {
  const Rect dest{10, 20, 30, 40}, source{0, 0, 32, 16};
  struct Case {
    const char* name;
    std::function<void(RI::BaseTexture*, RI::BaseTexture*)> calls;
    std::vector<D3D::UINT> primitives;  // per draw, after the final flush
  };
  const std::vector<Case> cases = {
      {"same texture twice: one draw",
       [&](auto* a, auto*) {
         PB::DrawRect(dest, source, kWhite, a);
         PB::DrawRect(dest, source, kWhite, a);
       },
       {4}},
      {"a different texture between: three draws",
       [&](auto* a, auto* b) {
         PB::DrawRect(dest, source, kWhite, a);
         PB::DrawRect(dest, source, kWhite, b);
         PB::DrawRect(dest, source, kWhite, a);
       },
       {2, 2, 2}},
      {"additive blending between two rectangles flushes",
       [&](auto* a, auto*) {
         PB::DrawRect(dest, source, kWhite, a);
         PB::SetBlendMode(1);
         PB::DrawRect(dest, source, kWhite, a);
         PB::SetBlendMode(0);
       },
       {2, 2}},
      {"setting the current blend mode does not flush",
       [&](auto* a, auto*) {
         PB::DrawRect(dest, source, kWhite, a);
         PB::SetBlendMode(0);
         PB::SetFilter(1);
         PB::DrawRect(dest, source, kWhite, a);
       },
       {4}},
      {"lines then a rectangle: one draw per render type",
       [&](auto* a, auto*) {
         const float p0[6] = {0, 0, 1, 0, 0, 1}, p1[6] = {5, 5, 0, 1, 0, 1};
         PB::DrawLine(p0, p1);
         PB::DrawLine(p0, p1);
         PB::DrawRect(dest, source, kWhite, a);
       },
       {2, 2}},
      {"scrolled image without offset: six vertices",
       [&](auto* a, auto*) {
         float offset[2] = {0, 0};
         PB::DrawRectOffset(dest, source, kWhite, a, offset);
       },
       {2}},
      {"scrolled image with one offset: twelve vertices",
       [&](auto* a, auto*) {
         float offset[2] = {5, 0};
         PB::DrawRectOffset(dest, source, kWhite, a, offset);
       },
       {4}},
      {"scrolled image with both offsets: 24 vertices in one draw",
       [&](auto* a, auto*) {
         float offset[2] = {-3, 7};
         PB::DrawRectOffset(dest, source, kWhite, a, offset);
       },
       {8}},
      {"scrolled image without texture adds nothing",
       [&](auto*, auto*) {
         float offset[2] = {1, 1};
         PB::DrawRectOffset(dest, source, kWhite, nullptr, offset);
       },
       {}},
      {"tiled 100 x 50 with 32 x 32 tiles: 8 pieces",
       [&](auto* a, auto*) {
         PB::DrawTiledRect(Rect{0, 0, 100, 50}, Rect{0, 0, 32, 32}, kWhite, a);
       },
       {16}},
      {"world mode: no line, the rectangle goes to the anchored batch",
       [&](auto* a, auto*) {
         const float p0[6] = {0, 0, 1, 1, 1, 1}, p1[6] = {1, 1, 1, 1, 1, 1};
         PB::SetWorldMode(true);
         PB::DrawLine(p0, p1);
         EXPECT_EQ(PB::GetRenderType(), PB::kNone);
         PB::DrawRect(dest, source, kWhite, a);
         EXPECT_EQ(PB::GetRenderType(), PB::kAnchoredSprite);
         PB::SetWorldMode(false);
       },
       {2}},
      {"plain and edged glyphs are two render types sharing a batch",
       [&](auto* a, auto* b) {
         const Colour mask{1, 0, 0, 0};
         PB::DrawGlyph(dest, source, kWhite, mask, a, b, 0, 0.0f);
         EXPECT_EQ(PB::GetRenderType(), PB::kGlyph);
         PB::DrawGlyph(dest, source, kWhite, mask, a, b, 2, 0.0f);
         EXPECT_EQ(PB::GetRenderType(), PB::kEdgedGlyph);
       },
       {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AsRecording(device_)->ClearRecords();
    c.calls(textureA_, textureB_);
    PB::Flush();
    EXPECT_EQ(DrawnPrimitives(), c.primitives);
    EXPECT_EQ(PB::GetRenderType(), PB::kNone);
  }
}

TEST_F(PrimitiveBatcherTest, TheRingUploadsWithNoOverwriteAndRestartsWithDiscard) {
  VertexBatch* lines = PB::GetBatch(PB::kLine);
  std::vector<LineVertex> vertices(kBatchCapacity, LineVertex{1, 2, 0, 1, 1, 1, 1});

  PB::SetRenderType(PB::kLine, false);
  static_cast<LineBatch*>(lines)->AddVertices(vertices.data(), 6000);
  PB::Flush();
  EXPECT_EQ(D3D::AsRecording(DeviceBuffer(PB::kLine))->Storage().LastLockFlags(), D3D::D3DLOCK_NOOVERWRITE);
  EXPECT_EQ(lines->GetRingPosition(), 6000u);

  // 6000 + 144 is exactly the buffer: back to the start with a discard.
  PB::SetRenderType(PB::kLine, false);
  static_cast<LineBatch*>(lines)->AddVertices(vertices.data(), 144);
  PB::Flush();
  EXPECT_EQ(D3D::AsRecording(DeviceBuffer(PB::kLine))->Storage().LastLockFlags(), D3D::D3DLOCK_DISCARD);
  EXPECT_EQ(lines->GetRingPosition(), 144u);
  EXPECT_EQ(AsRecording(device_)->GetState().streams[0].offset, 0u);

  // The next batch follows at 144 x 28 bytes.
  PB::SetRenderType(PB::kLine, false);
  static_cast<LineBatch*>(lines)->AddVertices(vertices.data(), 10);
  PB::Flush();
  EXPECT_EQ(AsRecording(device_)->GetState().streams[0].offset, 144u * 28u);
  EXPECT_EQ(AsRecording(device_)->GetState().streams[0].stride, 28u);
  EXPECT_EQ(DrawnPrimitives(), (std::vector<D3D::UINT>{3000, 72, 5}));
}

TEST_F(PrimitiveBatcherTest, ABatchHolds6143VerticesAndFlushesBeforeOverflow) {
  auto* lines = static_cast<LineBatch*>(PB::GetBatch(PB::kLine));
  std::vector<LineVertex> vertices(kBatchCapacity, LineVertex{});
  PB::SetRenderType(PB::kLine, false);
  lines->AddVertices(vertices.data(), kBatchCapacity);
  EXPECT_TRUE(AsRecording(device_)->GetDraws().empty());
  EXPECT_EQ(lines->GetPendingCount(), 6143u);
  PB::Flush();
  EXPECT_EQ(DrawnPrimitives(), (std::vector<D3D::UINT>{3071}));

  // 6140 pending and six more: the 6140 are drawn first.
  AsRecording(device_)->ClearRecords();
  PB::SetRenderType(PB::kLine, false);
  lines->AddVertices(vertices.data(), 6140);
  lines->AddVertices(vertices.data(), 6);
  EXPECT_EQ(DrawnPrimitives(), (std::vector<D3D::UINT>{3070}));
  EXPECT_EQ(lines->GetPendingCount(), 6u);
}

TEST_F(PrimitiveBatcherTest, QuadVerticesCornersCoordinatesAndColours) {
  PB::DrawRect(Rect{10, 20, 30, 40}, Rect{16, 8, 32, 16}, Colour{1.0f, 0.5f, 0.0f, 1.0f}, textureA_);
  const auto v = Pending<SpriteVertex>(PB::kSprite);
  ASSERT_EQ(v.size(), 6u);
  // TL, TR, BL, BR, BL, TR; texels over the 64 x 32 texture.
  const float xs[6] = {10, 40, 10, 40, 10, 40}, ys[6] = {20, 20, 60, 60, 60, 20};
  const float us[6] = {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f},
              vs[6] = {0.25f, 0.25f, 0.75f, 0.75f, 0.75f, 0.25f};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(v[i].x, xs[i]);
    EXPECT_FLOAT_EQ(v[i].y, ys[i]);
    EXPECT_FLOAT_EQ(v[i].u, us[i]);
    EXPECT_FLOAT_EQ(v[i].v, vs[i]);
    EXPECT_EQ(v[i].colour, 0xFF007FFFu);  // 1.0 -> 255, 0.5 -> 127
  }
}

TEST_F(PrimitiveBatcherTest, PrimitivesWithoutAColourTakeTheCurrentOne) {
  EXPECT_FLOAT_EQ(PB::GetColor().a, 1.0f);  // white after the reset
  PB::SetColor(1.0f, 0.5f, 0.0f, 1.0f);
  PB::DrawRect(Rect{10, 20, 30, 40}, Rect{16, 8, 32, 16}, textureA_);
  PB::SetColor(0.0f, 0.0f, 1.0f, 0.5f);  // later primitives only
  PB::DrawTexture(Rect{0, 0, 8, 8}, textureA_);
  const auto v = Pending<SpriteVertex>(PB::kSprite);
  ASSERT_EQ(v.size(), 12u);
  EXPECT_EQ(v[0].colour, 0xFF007FFFu);
  EXPECT_EQ(v[6].colour, 0x7FFF0000u);
  PB::ResetState();
  EXPECT_FLOAT_EQ(PB::GetColor().b, 1.0f);
  EXPECT_FLOAT_EQ(PB::GetColor().r, 1.0f);
}

TEST_F(PrimitiveBatcherTest, RectangleWithoutTextureKeepsCoordinates) {
  PB::DrawRect(Rect{0, 0, 1, 1}, Rect{3, 4, 5, 6}, kWhite, nullptr);
  const auto v = Pending<SpriteVertex>(PB::kSprite);
  EXPECT_FLOAT_EQ(v[3].u, 8.0f);
  EXPECT_FLOAT_EQ(v[3].v, 10.0f);
}

TEST_F(PrimitiveBatcherTest, GradientDiagonalChoosesTheSplit) {
  const Colour c[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};
  const std::uint32_t tl = 0xFF0000FF, tr = 0xFF00FF00, bl = 0xFFFF0000, br = 0xFFFFFFFF;
  PB::DrawGradient(Rect{0, 0, 2, 2}, c, 0);
  auto v = Pending<SpriteVertex>(PB::kSprite);
  std::vector<std::uint32_t> colours;
  for (const auto& x : v) colours.push_back(x.colour);
  EXPECT_EQ(colours, (std::vector<std::uint32_t>{tl, tr, bl, br, bl, tr}));
  PB::Flush();
  PB::DrawGradient(Rect{0, 0, 2, 2}, c, 1);
  v = Pending<SpriteVertex>(PB::kSprite);
  colours.clear();
  for (const auto& x : v) colours.push_back(x.colour);
  EXPECT_EQ(colours, (std::vector<std::uint32_t>{tl, tr, br, tl, br, bl}));
}

TEST_F(PrimitiveBatcherTest, ScrolledImageWithoutOffsetEqualsTheRectangle) {
  const Rect dest{5, 6, 40, 20}, source{8, 4, 32, 16};
  PB::DrawRect(dest, source, kWhite, textureA_);
  const auto plain = Pending<SpriteVertex>(PB::kSprite);
  PB::Flush();
  float offset[2] = {32, 48};  // whole tiles wrap to 0
  PB::DrawRectOffset(dest, source, kWhite, textureA_, offset);
  EXPECT_FLOAT_EQ(offset[0], 0.0f);
  EXPECT_FLOAT_EQ(offset[1], 0.0f);
  const auto scrolled = Pending<SpriteVertex>(PB::kSprite);
  ASSERT_EQ(scrolled.size(), plain.size());
  EXPECT_EQ(std::memcmp(scrolled.data(), plain.data(), plain.size() * sizeof(SpriteVertex)), 0);
}

TEST(PrimitiveBatcherWrap, OffsetsWrapIntoTheTile) {
  struct Case {
    float o, t, expected;
  };
  for (const Case& c :
       {Case{5, 32, 5}, Case{40, 32, 8}, Case{-3, 32, 29}, Case{-32, 32, 32}, Case{0, 16, 0}}) {
    float offset[2] = {c.o, 0};
    PB::WrapOffset(offset, c.t, 1);
    EXPECT_FLOAT_EQ(offset[0], c.expected) << c.o;
  }
}

TEST_F(PrimitiveBatcherTest, TiledRectanglePieces) {
  PB::DrawTiledRect(Rect{0, 0, 100, 50}, Rect{0, 0, 32, 32}, kWhite, textureA_);
  const auto v = Pending<SpriteVertex>(PB::kSprite);
  ASSERT_EQ(v.size(), 48u);
  // Piece sizes from each quad's TL and BR corners, in drawing order.
  std::vector<std::pair<float, float>> sizes;
  for (std::size_t q = 0; q < 8; ++q)
    sizes.push_back({v[q * 6 + 3].x - v[q * 6].x, v[q * 6 + 3].y - v[q * 6].y});
  const std::vector<std::pair<float, float>> expected = {{32, 32}, {32, 32}, {32, 32}, {4, 32},
                                                         {32, 18}, {32, 18}, {32, 18}, {4, 18}};
  EXPECT_EQ(sizes, expected);
}

// Colours reach the vertices as the low byte of component x 255: values
// the conversion cannot take (no number, past the 32-bit range) give 0,
// which is that byte for every float past the range (whole multiples of
// 256 there); values inside it keep wrapping as before.
TEST(PackVertexColourTest, ComponentsPastTheIntegerRangeOrNoNumberGiveZero) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    float component;
    std::uint32_t byte;
  } const cases[] = {
      {"one", 1.0f, 0xFF},
      {"half", 0.5f, 0x7F},
      {"two wraps", 2.0f, 0xFE},
      {"negative half wraps", -0.5f, 0x81},
      {"largest below the range", 8421504.0f, static_cast<std::uint32_t>(8421504LL * 255 & 0xFF)},
      {"at the range", 2147483648.0f / 255.0f * 1.0001f, 0},
      {"huge", 1e30f, 0},
      {"huge negative", -1e30f, 0},
      {"largest float", std::numeric_limits<float>::max(), 0},
      {"infinite", kInf, 0},
      {"negative infinite", -kInf, 0},
      {"no number", kNaN, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PackVertexColour(Colour{c.component, 0, 0, 0}), c.byte);
    EXPECT_EQ(PackVertexColour(Colour{0, 0, 0, c.component}), c.byte << 24);
  }
}

// A tiled rectangle far larger than its tiles (or of no number) would cut
// into pieces without end: it draws nothing, and returns.
TEST_F(PrimitiveBatcherTest, TiledRectanglesPastThePieceBudgetDrawNothing) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Rect dest;
    Rect tile;
    std::size_t vertices;
  } const cases[] = {
      {"within the budget", {0, 0, 100, 50}, {0, 0, 32, 32}, 48},
      {"past the budget", {0, 0, 1e6f, 1e6f}, {0, 0, 1, 1}, 0},
      {"a float step that no longer advances", {0, 0, 1e30f, 1}, {0, 0, 1, 1}, 0},
      {"infinite", {0, 0, kInf, 10}, {0, 0, 1, 1}, 0},
      {"no number", {0, 0, 10, kNaN}, {0, 0, 1, 1}, 0},
      // No whole tile across (the count is not converted): the edge strips
      // of the ten rows, as for any negative width.
      {"a huge negative width", {0, 0, -1e30f, 10}, {0, 0, 1, 1}, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto pending = [] { return static_cast<std::size_t>(PB::GetBatch(PB::kSprite)->GetPendingCount()); };
    const std::size_t before = pending();
    PB::DrawTiledRect(c.dest, c.tile, kWhite, textureA_);
    const std::size_t tiled = pending();
    EXPECT_EQ(tiled - before, c.vertices);
    float offset[2] = {3, 2};
    PB::DrawTiledRectOffset(c.dest, c.tile, kWhite, textureA_, offset);
    if (c.vertices == 0) EXPECT_EQ(pending(), tiled);
  }
}

TEST_F(PrimitiveBatcherTest, GlyphWithoutEdgePageHasZeroEdgeBytesAndBindsWhiteAtStageOne) {
  PB::SetTextShadowColor(0.0f, 1.0f, 0.0f);
  PB::DrawGlyph(Rect{0, 0, 8, 8}, Rect{0, 0, 8, 8}, Colour{1, 1, 1, 0.5f}, Colour{0, 1, 0, 0}, textureA_,
                textureB_, 0, 2.0f);
  auto v = Pending<GlyphVertex>(PB::kGlyph);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].edgeColour, 0u);
  EXPECT_EQ(v[0].channelMask, 0x0000FF00u);
  EXPECT_FLOAT_EQ(v[0].x, 2.0f);   // top edge sheared right
  EXPECT_FLOAT_EQ(v[2].x, -2.0f);  // bottom edge sheared left
  PB::Flush();
  EXPECT_EQ(AsRecording(device_)->GetState().textures[1],
            RI::GRC::GetDefaultWhiteTexture()->GetBaseTexture());
  EXPECT_EQ(AsRecording(device_)->GetState().textures[0], textureA_->GetBaseTexture());

  // Edged: the shadow colour with the text's alpha, and the edge page bound.
  PB::DrawGlyph(Rect{0, 0, 8, 8}, Rect{0, 0, 8, 8}, Colour{1, 1, 1, 0.5f}, Colour{0, 1, 0, 0}, textureA_,
                textureB_, 2, 0.0f);
  v = Pending<GlyphVertex>(PB::kEdgedGlyph);
  EXPECT_EQ(v[0].edgeColour, 0x7F00FF00u);
  PB::Flush();
  EXPECT_EQ(AsRecording(device_)->GetState().textures[1], textureB_->GetBaseTexture());
}

TEST_F(PrimitiveBatcherTest, FlushBindsTheProgramsAndStatesOfTheType) {
  PB::DrawRect(Rect{0, 0, 4, 4}, Rect{0, 0, 4, 4}, kWhite, textureA_);
  EXPECT_EQ(PB::GetVertexProgram(), 1);
  EXPECT_EQ(PB::GetPixelProgram(), 1);
  PB::Flush();
  const D3D::DeviceState state = AsRecording(device_)->GetState();
  ASSERT_EQ(AsRecording(device_)->GetDraws().size(), 1u);
  EXPECT_NE(AsRecording(device_)->GetDraws()[0].vertexShader, nullptr);
  EXPECT_NE(AsRecording(device_)->GetDraws()[0].pixelShader, nullptr);
  EXPECT_EQ(state.renderStates.at(D3D::D3DRS_ALPHATESTENABLE), 1u);
  EXPECT_EQ(state.renderStates.at(D3D::D3DRS_ALPHAFUNC), 5u);
  EXPECT_EQ(state.renderStates.at(D3D::D3DRS_CULLMODE), 1u);
  EXPECT_EQ(state.renderStates.at(D3D::D3DRS_ZENABLE), 0u);
  EXPECT_EQ(state.renderStates.at(D3D::D3DRS_SRCBLEND), 5u);
  EXPECT_EQ(state.renderStates.at(D3D::D3DRS_DESTBLEND), 6u);
  EXPECT_EQ(state.SamplerState(0, D3D::D3DSAMP_ADDRESSU), 3u);
  EXPECT_EQ(state.SamplerState(1, D3D::D3DSAMP_MAGFILTER), 2u);
  // g_mViewProj of program 1 (registers 4..7): the pixel-to-clip matrix.
  EXPECT_FLOAT_EQ(state.vertexFloat[4][0], 2.0f / 1280.0f);
  EXPECT_FLOAT_EQ(state.vertexFloat[5][1], -2.0f / 720.0f);
  EXPECT_FLOAT_EQ(state.vertexFloat[7][0], -1.0f - 0.25f / 1280.0f);
}

TEST_F(PrimitiveBatcherTest, ImageAtAPointBehindTheCameraOrBeyondFarIsNotDrawn) {
  YORB::Ulka::Engine::Math::Matrix identity;
  identity.SetIdentity();
  RI::GRC::SetTransform(RI::GRC::kView, identity);
  RI::GRC::SetTransform(RI::GRC::kProjection, identity);  // w = 1, z/w = z
  struct Case {
    float z;
    std::size_t vertices;
  };
  for (const Case& c : {Case{0.5f, 6}, Case{1.5f, 0}, Case{0.0f, 0}}) {
    PB::DrawImageAtPoint(YORB::Ulka::Engine::Math::Vector{0, 0, c.z, 1}, kWhite, textureB_, 0);
    EXPECT_EQ(PB::GetBatch(PB::kSprite)->GetPendingCount(), c.vertices) << c.z;
    PB::Flush();
    PB::SetRenderType(PB::kSprite, false);
    PB::Flush();
  }
}

TEST_F(PrimitiveBatcherTest, ProgramsOfTheTypesAndTheAlternateSet) {
  struct Case {
    bool alternate;
    int type, vertex, pixel;
  };
  const Case cases[] = {{false, PB::kLine, 0, 0},          {false, PB::kAnchoredSprite, 5, 1},
                        {false, PB::kMaskedSprite, 2, 2},  {false, PB::kAnchoredEdgedGlyph, 6, 4},
                        {true, PB::kAnchoredSprite, 7, 5}, {true, PB::kEdgedGlyph, 3, 7},
                        {true, PB::kAnchoredGlyph, 8, 6},  {true, PB::kLine, 0, 0}};
  for (const Case& c : cases) {
    PB::SetAlternatePrograms(c.alternate);
    PB::SetRenderType(c.type, true);
    EXPECT_EQ(PB::GetVertexProgram(), c.vertex) << c.type;
    EXPECT_EQ(PB::GetPixelProgram(), c.pixel) << c.type;
  }
  PB::SetAlternatePrograms(false);
}

TEST_F(PrimitiveBatcherTest, MaskedRectangleBindsImageAndMask) {
  PB::DrawMaskedRect(Rect{0, 0, 8, 8}, Rect{0, 0, 32, 16}, kWhite, textureA_, textureB_, Rect{0, 0, 8, 4});
  const auto v = Pending<MaskedSpriteVertex>(PB::kMaskedSprite);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_FLOAT_EQ(v[3].u, 0.5f);
  EXPECT_FLOAT_EQ(v[3].maskU, 0.5f);
  EXPECT_FLOAT_EQ(v[3].maskV, 0.25f);
  PB::Flush();
  EXPECT_EQ(AsRecording(device_)->GetState().textures[0], textureA_->GetBaseTexture());
  EXPECT_EQ(AsRecording(device_)->GetState().textures[1], textureB_->GetBaseTexture());
  EXPECT_EQ(DrawnPrimitives(), (std::vector<D3D::UINT>{2}));
}

TEST_F(PrimitiveBatcherTest, BoxDrawerDrawsTheTwentyOneIndexStrip) {
  ASSERT_TRUE(BoxDrawer::IsCreated());
  RI::IndexBuffer* indices = BoxDrawer::GetIndexBuffer();
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(RI::IndexBuffer::GetIndexCount(indices), 21u);
  EXPECT_EQ(std::memcmp(indices->GetShadow().data(), BoxDrawer::kStripIndices, 42), 0);

  // A second Create keeps the first objects.
  RI::VertexBuffer* vertices = BoxDrawer::GetVertexBuffer();
  BoxDrawer::Create();
  EXPECT_EQ(BoxDrawer::GetVertexBuffer(), vertices);
  EXPECT_EQ(BoxDrawer::GetIndexBuffer(), indices);

  using YORB::Ulka::Engine::Math::Vector;
  BoxDrawer::DrawBoxIdentity(Vector{3, 4, 5, 1}, Vector{1, 0, 5, 1});  // maximum first, flat in z
  const auto draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].type, D3D::D3DPT_TRIANGLESTRIP);
  EXPECT_EQ(draws[0].primitiveCount, 19u);
  EXPECT_EQ(draws[0].numVertices, 8u);
  const auto& world = RI::GRC::GetTransform(RI::GRC::kWorld);
  EXPECT_FLOAT_EQ(world.m[0][0], 2.0f);
  EXPECT_FLOAT_EQ(world.m[1][1], 4.0f);
  EXPECT_FLOAT_EQ(world.m[2][2], 0.0f);
  EXPECT_FLOAT_EQ(world.m[3][0], 2.0f);
  EXPECT_FLOAT_EQ(world.m[3][1], 2.0f);
  EXPECT_FLOAT_EQ(world.m[3][2], 5.0f);
  EXPECT_EQ(AsRecording(device_)->GetState().streams[0].stride, 16u);
}

TEST_F(PrimitiveBatcherTest, BoxDrawerScalesAndPlacesTheUnitCubeBeforeTheMatrix) {
  using YORB::Ulka::Engine::Math::Matrix;
  using YORB::Ulka::Engine::Math::Vector;
  // A matrix that does not commute with the box's own scale and offset: a
  // quarter turn about z followed by a shift.
  Matrix turn, shift, matrix;
  turn.SetRotationZ(1.5707963f);
  shift.SetTranslation(Vector{10, 20, 30, 1});
  shift.Multiply(matrix, turn);  // turn * shift: points turn first, then shift
  const Vector low{1, 0, 0, 1}, high{3, 4, 2, 1};
  BoxDrawer::DrawBox(low, high, matrix);
  const Matrix& world = RI::GRC::GetTransform(RI::GRC::kWorld);
  // Each unit-cube corner lands where the matrix puts the box's own corner.
  struct Case {
    Vector unit, corner;
  };
  for (const Case& c : {Case{Vector{-0.5f, -0.5f, -0.5f, 1}, low}, Case{Vector{0.5f, 0.5f, 0.5f, 1}, high},
                        Case{Vector{0.5f, -0.5f, 0.5f, 1}, Vector{3, 0, 2, 1}}}) {
    Vector drawn, expected;
    world.TransformPoint(drawn, c.unit);
    matrix.TransformPoint(expected, c.corner);
    EXPECT_NEAR(drawn.x, expected.x, 1e-4f);
    EXPECT_NEAR(drawn.y, expected.y, 1e-4f);
    EXPECT_NEAR(drawn.z, expected.z, 1e-4f);
  }
  // The turn sends the high corner (3, 4, 2) to (-4, 3, 2), then the shift.
  Vector top;
  world.TransformPoint(top, Vector{0.5f, 0.5f, 0.5f, 1});
  EXPECT_NEAR(top.x, 6.0f, 1e-4f);
  EXPECT_NEAR(top.y, 23.0f, 1e-4f);
  EXPECT_NEAR(top.z, 32.0f, 1e-4f);
}

}  // namespace
}  // namespace Component::Draw
