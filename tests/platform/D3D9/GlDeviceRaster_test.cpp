#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/RecordingDirect3D9.h"

#include "GlDeviceFixture.h"

// Rasterisation on the headless drawing device, read back pixel by pixel:
// depth bias per depth format, point sizes and sprites, flat shading, the
// fragment position (vPos), pixel shader 1.x definitions, fog on every
// target, and what the device says of itself (caps, adapter).

namespace Platform::D3D9 {
namespace {

DWORD Bits(float f) {
  DWORD d;
  std::memcpy(&d, &f, sizeof d);
  return d;
}

// vs_3_0: o0 = v0 (position), o1 = v1 (colour).
const std::vector<DWORD> kColourVertex3 = {0xFFFE0300, 0x0200001F, 0x80000000, 0x900F0000, 0x0200001F,
                                           0x8000000A, 0x900F0001, 0x0200001F, 0x80000000, 0xE00F0000,
                                           0x0200001F, 0x8000000A, 0xE00F0001, 0x02000001, 0xE00F0000,
                                           0x90E40000, 0x02000001, 0xE00F0001, 0x90E40001, 0x0000FFFF};
// ps_3_0: oC0 = v0 (colour).
const std::vector<DWORD> kColourPixel3 = {0xFFFF0300, 0x0200001F, 0x8000000A, 0x900F0000,
                                          0x02000001, 0x800F0800, 0x90E40000, 0x0000FFFF};
// vs_2_0: oPos = v0, oD0 = v1.
const std::vector<DWORD> kColourVertex2 = {0xFFFE0200, 0x0200001F, 0x80000000, 0x900F0000, 0x0200001F,
                                           0x8000000A, 0x900F0001, 0x02000001, 0xC00F0000, 0x90E40000,
                                           0x02000001, 0xD00F0000, 0x90E40001, 0x0000FFFF};
// ps_2_0: oC0 = v0 (diffuse).
const std::vector<DWORD> kColourPixel2 = {0xFFFF0200, 0x0200001F, 0x80000000, 0x900F0000,
                                          0x02000001, 0x800F0800, 0x90E40000, 0x0000FFFF};
// ps_3_0: oC0 = (vPos.xy * c0.xy, 0, 1).
const std::vector<DWORD> kPositionPixel = {0xFFFF0300, 0x05000051, 0xA00F0001, 0,          0,
                                           0,          0x3F800000, 0x0200001F, 0x80000000, 0x90031000,
                                           0x02000001, 0x800F0800, 0xA0E40001, 0x03000005, 0x80030800,
                                           0x90E41000, 0xA0E40000, 0x0000FFFF};
// ps_1_4: def c0 = (2, 4, -2, 1); r0 = c0 * c1.
const std::vector<DWORD> kDefinedPixel14 = {0xFFFF0104, 0x00000051, 0xA00F0000, 0x40000000,
                                            0x40800000, 0xC0000000, 0x3F800000, 0x00000005,
                                            0x800F0000, 0xA0E40000, 0xA0E40001, 0x0000FFFF};
// ps_2_0: oC0 = oC1 = c0.
const std::vector<DWORD> kTwoTargetPixel2 = {0xFFFF0200, 0x02000001, 0x800F0800, 0xA0E40000,
                                             0x02000001, 0x800F0801, 0xA0E40000, 0x0000FFFF};

struct ColourVertex {
  float x, y, z, w;
  std::uint32_t colour;
};

class GlRasterTest : public GlDeviceTest {
 protected:
  void TearDown() override {
    for (IUnknown* o : owned_) o->Release();
    GlDeviceTest::TearDown();
  }

  template <typename T>
  T* Own(T* object) {
    owned_.push_back(object);
    return object;
  }

  IDirect3DPixelShader9* PixelProgram(const std::vector<DWORD>& tokens) {
    IDirect3DPixelShader9* shader = nullptr;
    EXPECT_EQ(device_->CreatePixelShader(tokens.data(), &shader), S_OK);
    return Own(shader);
  }
  IDirect3DVertexShader9* VertexProgram(const std::vector<DWORD>& tokens) {
    IDirect3DVertexShader9* shader = nullptr;
    EXPECT_EQ(device_->CreateVertexShader(tokens.data(), &shader), S_OK);
    return Own(shader);
  }
  IDirect3DSurface9* Target(UINT width, UINT height) {
    IDirect3DSurface9* target = nullptr;
    EXPECT_EQ(device_->CreateRenderTarget(width, height, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                          &target, nullptr),
              S_OK);
    return Own(target);
  }

  void SetColour(float r, float g, float b, float a) {
    const float colour[4] = {r, g, b, a};
    ASSERT_EQ(device_->SetPixelShaderConstantF(0, colour, 1), S_OK);
  }

  // A quad over the whole target at depth z (clip w 1).
  void DrawQuadAt(float z, IDirect3DPixelShader9* pixel) {
    Vertex quad[4];
    FullQuad(quad, kWidth, kHeight);
    for (Vertex& v : quad) v.z = z;
    ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
    ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
    ASSERT_EQ(device_->SetPixelShader(pixel), S_OK);
    const std::uint64_t before = AsDrawing(device_)->DrawnCount();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    ASSERT_EQ(AsDrawing(device_)->DrawnCount(), before + 1);
  }

  // One point at the pixel (x, y) of a target of the given size.
  void DrawPoint(UINT x, UINT y, UINT width, UINT height, IDirect3DPixelShader9* pixel) {
    const Vertex point{2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f,
                       1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(height),
                       0.5f,
                       1,
                       0,
                       0};
    ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
    ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
    ASSERT_EQ(device_->SetPixelShader(pixel), S_OK);
    const std::uint64_t before = AsDrawing(device_)->DrawnCount();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof(Vertex)), S_OK);
    ASSERT_EQ(AsDrawing(device_)->DrawnCount(), before + 1);
  }

  std::vector<IUnknown*> owned_;
};

// Lit pixels of a row or column (anything but black) in a square image.
int LitRun(const std::vector<std::uint32_t>& pixels, UINT size, UINT fixed, bool row) {
  int lit = 0;
  for (UINT i = 0; i < size; ++i) {
    const std::uint32_t p = row ? pixels[static_cast<std::size_t>(fixed) * size + i]
                                : pixels[static_cast<std::size_t>(i) * size + fixed];
    if ((p & 0x00FFFFFFu) != 0) ++lit;
  }
  return lit;
}

// ---- Depth bias ----

struct BiasCase {
  const char* name;
  D3DFORMAT format;
  float z;       // the biased quad's depth before the bias
  float bias;    // D3DRS_DEPTHBIAS
  bool inFront;  // the biased quad covers the reference quad at depth 0.5
};

class GlDepthBiasTest : public GlRasterTest, public ::testing::WithParamInterface<BiasCase> {};

// A reference quad at depth 0.5 (red), then a quad at z moved by the bias
// (green) with a depth test of LESS: the bias moves the stored depth by
// itself on the 0..1 range whatever the format.
TEST_P(GlDepthBiasTest, BiasMovesTheDepthByItsValue) {
  const BiasCase& c = GetParam();
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, c.format, D3DMULTISAMPLE_NONE, 0, FALSE,
                                               &depth, nullptr),
            S_OK);
  Own(depth);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ZFUNC, 2), S_OK);  // D3DCMP_LESS
  SetColour(1, 0, 0, 1);
  DrawQuadAt(0.5f, constantPixel_);
  ASSERT_EQ(device_->SetRenderState(D3DRS_DEPTHBIAS, Bits(c.bias)), S_OK);
  SetColour(0, 1, 0, 1);
  DrawQuadAt(c.z, constantPixel_);
  const Rgba expected = c.inFront ? Rgba{0, 255, 0, 255} : Rgba{255, 0, 0, 255};
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, expected), 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, GlDepthBiasTest,
                         ::testing::Values(
                             // Without a bias an equal depth fails LESS.
                             BiasCase{"D24S8_NoBiasEqualDepthBehind", D3DFMT_D24S8, 0.5f, 0.0f, false},
                             // 0.19 of bias on a quad 0.2 nearer: still 0.01 nearer (a bias scaled
                             // by the format's steps moves it behind).
                             BiasCase{"D16_NearerQuadStaysInFront", D3DFMT_D16, 0.3f, 0.19f, true},
                             BiasCase{"D24X8_NearerQuadStaysInFront", D3DFMT_D24X8, 0.3f, 0.19f, true},
                             BiasCase{"D24S8_NearerQuadStaysInFront", D3DFMT_D24S8, 0.3f, 0.19f, true},
                             BiasCase{"D24FS8_NearerQuadStaysInFront", D3DFMT_D24FS8, 0.3f, 0.19f, true},
                             // 0.21 moves it 0.01 behind.
                             BiasCase{"D16_NearerQuadPushedBehind", D3DFMT_D16, 0.3f, 0.21f, false},
                             BiasCase{"D24X8_NearerQuadPushedBehind", D3DFMT_D24X8, 0.3f, 0.21f, false},
                             BiasCase{"D24S8_NearerQuadPushedBehind", D3DFMT_D24S8, 0.3f, 0.21f, false},
                             BiasCase{"D24FS8_NearerQuadPushedBehind", D3DFMT_D24FS8, 0.3f, 0.21f, false},
                             // A negative bias pulls a farther quad in front, by its value only.
                             BiasCase{"D16_FartherQuadPulledInFront", D3DFMT_D16, 0.52f, -0.03f, true},
                             BiasCase{"D24S8_FartherQuadPulledInFront", D3DFMT_D24S8, 0.52f, -0.03f, true},
                             BiasCase{"D16_FartherQuadStaysBehind", D3DFMT_D16, 0.7f, -0.19f, false},
                             BiasCase{"D24S8_FartherQuadStaysBehind", D3DFMT_D24S8, 0.7f, -0.19f, false},
                             BiasCase{"D24FS8_FartherQuadStaysBehind", D3DFMT_D24FS8, 0.7f, -0.19f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Points ----

struct PointCase {
  const char* name;
  float size, minimum, maximum;
  int width;  // lit pixels across and down
};

class GlPointSizeTest : public GlRasterTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(GlPointSizeTest, PointCoversItsSizeInPixels) {
  const PointCase& c = GetParam();
  constexpr UINT kSize = 128;
  IDirect3DSurface9* target = Target(kSize, kSize);
  ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
  // The back buffer's depth surface is smaller than this target.
  ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSIZE, Bits(c.size)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSIZE_MIN, Bits(c.minimum)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSIZE_MAX, Bits(c.maximum)), S_OK);
  SetColour(1, 1, 1, 1);
  DrawPoint(64, 64, kSize, kSize, constantPixel_);
  const std::vector<std::uint32_t> pixels = ReadTarget(target);
  EXPECT_EQ(LitRun(pixels, kSize, 64, true), c.width);
  EXPECT_EQ(LitRun(pixels, kSize, 64, false), c.width);
  // Centred on the pixel: as many lit pixels on each side of it (odd widths).
  if (c.width % 2 == 1) {
    const UINT half = static_cast<UINT>(c.width / 2);
    EXPECT_NE(pixels[64 * kSize + 64 - half] & 0xFFFFFFu, 0u);
    EXPECT_NE(pixels[64 * kSize + 64 + half] & 0xFFFFFFu, 0u);
    EXPECT_NE(pixels[(64 - half) * kSize + 64] & 0xFFFFFFu, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlPointSizeTest,
                         ::testing::Values(PointCase{"One", 1, 1, 64, 1}, PointCase{"Fifteen", 15, 1, 64, 15},
                                           PointCase{"ThirtyPointSevenFive", 30.75f, 1, 64, 31},
                                           PointCase{"SixtyThree", 63, 1, 64, 63},
                                           PointCase{"MinimumFifteenWinsOverOne", 1, 15, 64, 15},
                                           PointCase{"MaximumHoldsALargerSize", 40, 1, 21, 21},
                                           PointCase{"MinimumWinsOverASmallerMaximum", 5, 15, 9, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

// Fixed-function points: the vertex's own size (D3DFVF_PSIZE), and point
// scaling by the viewport height and the eye distance d:
// size * height * sqrt(1 / (A + B d + C d^2)).
struct ScaledPointCase {
  const char* name;
  float size;
  bool scale;
  float a, b, c;
  int width;
};

class GlScaledPointTest : public GlRasterTest, public ::testing::WithParamInterface<ScaledPointCase> {};

TEST_P(GlScaledPointTest, FixedFunctionPointsTakeTheirScaledSize) {
  const ScaledPointCase& c = GetParam();
  constexpr UINT kSize = 128;
  IDirect3DSurface9* target = Target(kSize, kSize);
  ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  // Eye depth 2 at the centre; the projection keeps x and y and puts z at 0.5.
  D3DMATRIX projection{};
  projection.m[0][0] = projection.m[1][1] = projection.m[3][3] = 1.0f;
  projection.m[2][2] = 0.25f;
  ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &projection), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSCALEENABLE, c.scale ? TRUE : FALSE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSCALE_A, Bits(c.a)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSCALE_B, Bits(c.b)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSCALE_C, Bits(c.c)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSIZE_MIN, Bits(0.0f)), S_OK);
  struct SizedVertex {
    float x, y, z, size;
    std::uint32_t diffuse;
  };
  const SizedVertex point{0, 0, 2, c.size, 0xFFFFFFFFu};
  ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_PSIZE | D3DFVF_DIFFUSE), S_OK);
  ASSERT_EQ(device_->SetVertexShader(nullptr), S_OK);
  ASSERT_EQ(device_->SetPixelShader(nullptr), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_POINTLIST, 1, &point, sizeof point), S_OK);
  const std::vector<std::uint32_t> pixels = ReadTarget(target);
  EXPECT_EQ(LitRun(pixels, kSize, 64, true), c.width);
  EXPECT_EQ(LitRun(pixels, kSize, 64, false), c.width);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, GlScaledPointTest,
    ::testing::Values(ScaledPointCase{"VertexSizeUnscaled", 9, false, 1, 0, 0, 9},
                      // 15/64 * 128 * sqrt(1 / 4) = 15.
                      ScaledPointCase{"ScaledBySquaredDistance", 15.0f / 64.0f, true, 0, 0, 1, 15},
                      // 5/128 * 128 * sqrt(1 / (0.5 + 0.25 * 2)) = 5 (sqrt of 1).
                      ScaledPointCase{"ScaledByConstantAndLinear", 5.0f / 128.0f, true, 0.5f, 0.25f, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// A point sprite spreads the texture over the point: (0, 0) at its top left.
TEST_F(GlRasterTest, SpriteShowsTheTexturesFourTexels) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  Own(texture);
  const std::uint32_t texels[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  for (int y = 0; y < 2; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, texels + 2 * y, 8);
  texture->UnlockRect(0);
  ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSIZE, Bits(8.0f)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_POINTSPRITEENABLE, TRUE), S_OK);
  DrawPoint(8, 8, kWidth, kHeight, texturePixel_);
  const std::vector<std::uint32_t> pixels = ReadBackBuffer();
  struct Probe {
    UINT x, y;
    std::uint32_t texel;
  };
  for (const Probe& p :
       {Probe{5, 5, texels[0]}, Probe{10, 5, texels[1]}, Probe{5, 10, texels[2]}, Probe{10, 10, texels[3]}})
    EXPECT_EQ(pixels[p.y * kWidth + p.x], p.texel) << "pixel " << p.x << "," << p.y;
  EXPECT_EQ(pixels[0], 0xFF000000u);

  // Triangles drawn with the state on keep their own coordinates.
  DrawQuad(texturePixel_, 2, 2);
  EXPECT_EQ(ReadBackBuffer()[0], texels[0]);
}

// ---- Flat shading ----

struct ShadeCase {
  const char* name;
  const std::vector<DWORD>* vertex;  // null: fixed function
  const std::vector<DWORD>* pixel;
};

class GlFlatShadeTest : public GlRasterTest, public ::testing::WithParamInterface<ShadeCase> {};

// A strip of two triangles over the target with four vertex colours: flat
// shading gives each triangle its first vertex's colour.
TEST_P(GlFlatShadeTest, EachTriangleTakesItsFirstVertexsColour) {
  const ShadeCase& c = GetParam();
  const float dx = 1.0f / kWidth, dy = 1.0f / kHeight;
  const ColourVertex strip[4] = {{-1 - dx, 1 + dy, 0.5f, 1, 0xFFFF0000u},
                                 {1 - dx, 1 + dy, 0.5f, 1, 0xFF00FF00u},
                                 {-1 - dx, -1 + dy, 0.5f, 1, 0xFF0000FFu},
                                 {1 - dx, -1 + dy, 0.5f, 1, 0xFFFFFFFFu}};
  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 16, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), S_OK);
  Own(declaration);
  ASSERT_EQ(device_->SetVertexDeclaration(declaration), S_OK);
  ASSERT_EQ(device_->SetVertexShader(c.vertex ? VertexProgram(*c.vertex) : nullptr), S_OK);
  ASSERT_EQ(device_->SetPixelShader(c.pixel ? PixelProgram(*c.pixel) : nullptr), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_FLAT), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ColourVertex)), S_OK);
  std::vector<std::uint32_t> pixels = ReadBackBuffer();
  // Above the diagonal from the top right to the bottom left: the first
  // triangle (red); below it the second (its first vertex is green).
  EXPECT_EQ(pixels[1 * kWidth + 1], 0xFFFF0000u);
  EXPECT_EQ(pixels[5 * kWidth + 9], 0xFFFF0000u);
  EXPECT_EQ(pixels[14 * kWidth + 14], 0xFF00FF00u);
  EXPECT_EQ(pixels[9 * kWidth + 8], 0xFF00FF00u);

  // Gouraud shading blends them again.
  ASSERT_EQ(device_->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ColourVertex)), S_OK);
  pixels = ReadBackBuffer();
  const Rgba middle = FromArgb(pixels[8 * kWidth + 8]);
  EXPECT_GT(middle.g, 40);
  EXPECT_GT(middle.b, 40);
}

INSTANTIATE_TEST_SUITE_P(Models, GlFlatShadeTest,
                         ::testing::Values(ShadeCase{"FixedFunction", nullptr, nullptr},
                                           ShadeCase{"ShaderModel2", &kColourVertex2, &kColourPixel2},
                                           ShadeCase{"ShaderModel3", &kColourVertex3, &kColourPixel3},
                                           ShadeCase{"Model3VertexFixedPixel", &kColourVertex3, nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Fragment position ----

struct PositionCase {
  const char* name;
  UINT width, height;  // 0: the back buffer
};

class GlPositionTest : public GlRasterTest, public ::testing::WithParamInterface<PositionCase> {};

// vPos is the pixel's own coordinates: integers at the centres, y down.
TEST_P(GlPositionTest, PositionIsThePixelsCoordinates) {
  const PositionCase& c = GetParam();
  const UINT width = c.width ? c.width : kWidth, height = c.height ? c.height : kHeight;
  IDirect3DSurface9* target = nullptr;
  if (c.width) {
    target = Target(width, height);
    ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
  }
  const float scale[4] = {1.0f / 255.0f, 1.0f / 255.0f, 0, 0};
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, scale, 1), S_OK);
  DrawQuad(PixelProgram(kPositionPixel), width, height);
  const std::vector<std::uint32_t> pixels = target ? ReadTarget(target) : ReadBackBuffer();
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(width) * height);
  int wrong = 0;
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x) {
      const Rgba p = FromArgb(pixels[y * width + x]);
      if ((std::abs(p.r - static_cast<int>(x)) > 1 || std::abs(p.g - static_cast<int>(y)) > 1) && wrong++ < 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " read " << p.r << "," << p.g;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, GlPositionTest,
                         ::testing::Values(PositionCase{"BackBuffer", 0, 0},
                                           PositionCase{"SmallerTarget", 8, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pixel shader 1.x definitions, fog on every target ----

// def c0 = (2, 4, -2, 1) reads as (1, 1, -1, 1): times (0.5, 0.25, -0.5, 1).
TEST_F(GlRasterTest, Ps14DefinedConstantsAreClamped) {
  const float c1[4] = {0.5f, 0.25f, -0.5f, 1.0f};
  ASSERT_EQ(device_->SetPixelShaderConstantF(1, c1, 1), S_OK);
  DrawQuad(PixelProgram(kDefinedPixel14));
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, Rgba{128, 64, 128, 255}), 2);
}

// Table fog by depth on a model 2 program that writes two targets: both
// are fogged.
TEST_F(GlRasterTest, FogReachesEveryTarget) {
  IDirect3DSurface9* targets[2] = {Target(kWidth, kHeight), Target(kWidth, kHeight)};
  ASSERT_EQ(device_->SetRenderTarget(0, targets[0]), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(1, targets[1]), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGCOLOR, 0xFF0000FFu), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGSTART, Bits(0.0f)), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_FOGEND, Bits(1.0f)), S_OK);
  SetColour(1, 0, 0, 1);
  DrawQuad(PixelProgram(kTwoTargetPixel2));
  // Depth 0.5: half the colour, half the fog colour.
  for (IDirect3DSurface9* target : targets)
    ExpectNear(ReadTarget(target), std::vector<Rgba>(kWidth * kHeight, Rgba{128, 0, 128, 255}), 2);
  ASSERT_EQ(device_->SetRenderTarget(1, nullptr), S_OK);
}

// ---- Depth copies ----

TEST_F(GlRasterTest, StretchRectRefusesDepthSurfacesOfDifferentSizes) {
  const auto depth = [&](UINT w, UINT h) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(device_->CreateDepthStencilSurface(w, h, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &surface,
                                                 nullptr),
              S_OK);
    return Own(surface);
  };
  IDirect3DSurface9* large = depth(16, 16);
  IDirect3DSurface9* same = depth(16, 16);
  IDirect3DSurface9* small = depth(8, 8);
  EXPECT_EQ(device_->StretchRect(large, nullptr, small, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(small, nullptr, large, nullptr, D3DTEXF_NONE), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->StretchRect(large, nullptr, same, nullptr, D3DTEXF_NONE), S_OK);
}

// ---- What the device says of itself ----

TEST_F(GlRasterTest, CapsStateWhatTheDeviceDraws) {
  D3DCAPS9 caps{}, adapterCaps{};
  ASSERT_EQ(device_->GetDeviceCaps(&caps), S_OK);
  ASSERT_EQ(d3d_->GetDeviceCaps(0, D3DDEVTYPE_HAL, &adapterCaps), S_OK);
  for (const D3DCAPS9* c : {&caps, &adapterCaps}) {
    EXPECT_EQ(c->RasterCaps & (D3DPRASTERCAPS_DEPTHBIAS | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS),
              D3DPRASTERCAPS_DEPTHBIAS | D3DPRASTERCAPS_SLOPESCALEDEPTHBIAS);
    EXPECT_NE(c->RasterCaps & D3DPRASTERCAPS_FOGTABLE, 0u);
    EXPECT_NE(c->PrimitiveMiscCaps & D3DPMISCCAPS_CULLNONE, 0u);
    EXPECT_NE(c->TextureOpCaps & TextureOpCap(D3DTOP_LERP), 0u);
    // The 63-pixel points drawn above fit.
    EXPECT_GE(c->MaxPointSize, 63.0f);
  }
  EXPECT_EQ(caps.MaxPointSize, adapterCaps.MaxPointSize);
  EXPECT_EQ(caps.RasterCaps, adapterCaps.RasterCaps);
}

TEST_F(GlRasterTest, AdapterIsNamedAfterTheGlRenderer) {
  std::string reason;
  std::unique_ptr<GlContext> context = GlContext::Create(&reason);
  ASSERT_TRUE(context) << reason;
  const std::string renderer = context->Renderer(), version = context->Version();
  context.reset();
  D3DADAPTER_IDENTIFIER9 identifier{};
  ASSERT_EQ(d3d_->GetAdapterIdentifier(0, 0, &identifier), S_OK);
  EXPECT_EQ(std::string(identifier.Description), renderer);
  EXPECT_EQ(std::string(identifier.Driver), version);
  EXPECT_EQ(identifier.DriverVersion, DriverVersionOf(version));

  // The recording device keeps its own name.
  RecordingDirect3D9* recording = new RecordingDirect3D9(AdapterConfiguration{});
  D3DADAPTER_IDENTIFIER9 recorded{};
  ASSERT_EQ(recording->GetAdapterIdentifier(0, 0, &recorded), S_OK);
  EXPECT_EQ(std::string(recorded.Description), AdapterConfiguration{}.adapters[0].description);
  recording->Release();
}

TEST(GlDriverVersionTest, NumbersOfTheVersionTextPackedByWord) {
  struct Case {
    const char* text;
    std::int64_t packed;
  };
  for (const Case& c : {Case{"4.5 (Core Profile) Mesa 24.2.8-1", (24ll << 48) | (2ll << 32) | (8ll << 16)},
                        Case{"3.3.0 NVIDIA 535.54.03", (3ll << 48) | (3ll << 32)}, Case{"", 0},
                        Case{"Mesa 99999.1", (0xFFFFll << 48) | (1ll << 32)}})
    EXPECT_EQ(DriverVersionOf(c.text), c.packed) << c.text;
}

}  // namespace
}  // namespace Platform::D3D9
