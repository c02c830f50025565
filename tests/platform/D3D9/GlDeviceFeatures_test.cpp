#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/FlexibleVertexFormat.h"
#include "platform/D3D9/GlDevice.h"

#include "GlDeviceFixture.h"

// Instancing, two-sided stencil, anisotropic filtering, sRGB reads and
// writes and multisample targets on the headless drawing device, each
// compared with what the CPU computes for the same draw.

namespace Platform::D3D9 {
namespace {

// Clip coordinates of Direct3D screen positions (pixel centres on integers:
// clip -1 is the centre of pixel 0).
float ClipX(float sx) {
  return sx * 2.0f / static_cast<float>(kWidth) - 1.0f;
}
float ClipY(float sy) {
  return 1.0f - sy * 2.0f / static_cast<float>(kHeight);
}

// vs_3_0: o0 = v0 + v2 (position + instance offset), o1 = v3 (instance colour).
const std::vector<DWORD> kInstanceVertex = {
    0xFFFE0300, 0x0200001F, 0x80000000, 0x900F0000, 0x0200001F, 0x80010005, 0x900F0002, 0x0200001F,
    0x80020005, 0x900F0003, 0x0200001F, 0x80000000, 0xE00F0000, 0x0200001F, 0x80000005, 0xE00F0001,
    0x03000002, 0xE00F0000, 0x90E40000, 0x90E40002, 0x02000001, 0xE00F0001, 0x90E40003, 0x0000FFFF};
// ps_3_0: oC0 = v0 (texture coordinate 0).
const std::vector<DWORD> kCoordinatePixel = {0xFFFF0300, 0x0200001F, 0x80000005, 0x900F0000,
                                             0x02000001, 0x800F0800, 0x90E40000, 0x0000FFFF};

class GlFeatureTest : public GlDeviceTest {
 protected:
  // A buffer filled with the given floats.
  IDirect3DVertexBuffer9* FloatBuffer(const std::vector<float>& values) {
    IDirect3DVertexBuffer9* buffer = nullptr;
    const UINT bytes = static_cast<UINT>(values.size() * sizeof(float));
    EXPECT_EQ(device_->CreateVertexBuffer(bytes, 0, 0, D3DPOOL_MANAGED, &buffer, nullptr), S_OK);
    void* data = nullptr;
    EXPECT_EQ(buffer->Lock(0, bytes, &data, 0), S_OK);
    std::memcpy(data, values.data(), bytes);
    buffer->Unlock();
    return buffer;
  }

  // A clockwise quad over the pixels [x0, x1) x [y0, y1) (Direct3D screen).
  static std::vector<Vertex> PixelQuad(float x0, float y0, float x1, float y1, bool clockwise = true) {
    const Vertex tl{ClipX(x0 - 0.5f), ClipY(y0 - 0.5f), 0.5f, 1, 0, 0};
    const Vertex tr{ClipX(x1 - 0.5f), ClipY(y0 - 0.5f), 0.5f, 1, 1, 0};
    const Vertex bl{ClipX(x0 - 0.5f), ClipY(y1 - 0.5f), 0.5f, 1, 0, 1};
    const Vertex br{ClipX(x1 - 0.5f), ClipY(y1 - 0.5f), 0.5f, 1, 1, 1};
    if (clockwise) return {tl, tr, bl, br};
    return {tl, bl, tr, br};
  }

  void DrawStrip(const std::vector<Vertex>& strip, IDirect3DPixelShader9* pixel) {
    ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
    ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
    ASSERT_EQ(device_->SetPixelShader(pixel), S_OK);
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(strip.size() - 2), strip.data(),
                                       sizeof(Vertex)),
              S_OK);
  }

  void SetColour(float r, float g, float b, float a) {
    const float colour[4] = {r, g, b, a};
    ASSERT_EQ(device_->SetPixelShaderConstantF(0, colour, 1), S_OK);
  }
};

// ---- Instancing ----

struct InstancingCase {
  const char* name;
  UINT instances;   // INDEXEDDATA count on stream 0
  UINT records;     // instance records in stream 1
  bool drawnAtAll;  // false: the draw is refused
};

class GlInstancingTest : public GlFeatureTest, public ::testing::WithParamInterface<InstancingCase> {};

TEST_P(GlInstancingTest, EachInstanceTakesItsOwnOffsetAndColour) {
  const InstancingCase& c = GetParam();
  // The mesh: a 4 x 4 pixel square at the top left, indexed.
  const std::vector<float> mesh = {ClipX(-0.5f), ClipY(-0.5f), 0.5f, 1, ClipX(3.5f), ClipY(-0.5f), 0.5f, 1,
                                   ClipX(-0.5f), ClipY(3.5f),  0.5f, 1, ClipX(3.5f), ClipY(3.5f),  0.5f, 1};
  // Instance records: offset (clip units) and colour.
  struct Record {
    int dx, dy;
    float r, g, b;
  };
  const Record all[] = {{0, 0, 1, 0, 0}, {8, 0, 0, 1, 0}, {4, 8, 0, 0, 1}, {12, 12, 1, 1, 0}};
  std::vector<float> instanceData;
  for (UINT i = 0; i < c.records; ++i) {
    const Record& r = all[i];
    for (float v : {2.0f * r.dx / kWidth, -2.0f * r.dy / kHeight, 0.0f, 0.0f, r.r, r.g, r.b, 1.0f})
      instanceData.push_back(v);
  }
  IDirect3DVertexBuffer9* vertices = FloatBuffer(mesh);
  IDirect3DVertexBuffer9* instances = FloatBuffer(instanceData);
  IDirect3DIndexBuffer9* indices = nullptr;
  ASSERT_EQ(device_->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr), S_OK);
  void* data = nullptr;
  ASSERT_EQ(indices->Lock(0, 12, &data, 0), S_OK);
  const std::uint16_t list[6] = {0, 1, 2, 2, 1, 3};
  std::memcpy(data, list, sizeof list);
  indices->Unlock();

  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                        {1, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 1},
                                        {1, 16, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 2},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), S_OK);
  IDirect3DVertexShader9* vertex = nullptr;
  IDirect3DPixelShader9* pixel = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(kInstanceVertex.data(), &vertex), S_OK);
  ASSERT_EQ(device_->CreatePixelShader(kCoordinatePixel.data(), &pixel), S_OK);

  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetVertexDeclaration(declaration), S_OK);
  ASSERT_EQ(device_->SetVertexShader(vertex), S_OK);
  ASSERT_EQ(device_->SetPixelShader(pixel), S_OK);
  ASSERT_EQ(device_->SetStreamSource(0, vertices, 0, 16), S_OK);
  ASSERT_EQ(device_->SetStreamSource(1, instances, 0, 32), S_OK);
  ASSERT_EQ(device_->SetIndices(indices), S_OK);
  ASSERT_EQ(device_->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | c.instances), S_OK);
  ASSERT_EQ(device_->SetStreamSourceFreq(1, D3DSTREAMSOURCE_INSTANCEDATA | 1u), S_OK);
  const std::uint64_t drawn = AsDrawing(device_)->DrawnCount();
  ASSERT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), S_OK);
  EXPECT_EQ(AsDrawing(device_)->DrawnCount(), drawn + (c.drawnAtAll ? 1 : 0));
  ASSERT_EQ(device_->SetStreamSourceFreq(0, 1), S_OK);
  ASSERT_EQ(device_->SetStreamSourceFreq(1, 1), S_OK);

  std::vector<Rgba> expected(kWidth * kHeight, Rgba{0, 0, 0, 255});
  for (UINT i = 0; c.drawnAtAll && i < c.instances; ++i) {
    const Record& r = all[i];
    for (int y = r.dy; y < r.dy + 4; ++y)
      for (int x = r.dx; x < r.dx + 4; ++x)
        expected[static_cast<std::size_t>(y) * kWidth + x] =
            Rgba{static_cast<int>(r.r * 255), static_cast<int>(r.g * 255), static_cast<int>(r.b * 255), 255};
  }
  ExpectNear(ReadBackBuffer(), expected, 0);

  for (IUnknown* o :
       std::initializer_list<IUnknown*>{vertices, instances, indices, declaration, vertex, pixel})
    o->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, GlInstancingTest,
                         ::testing::Values(InstancingCase{"ThreeInstances", 3, 3, true},
                                           InstancingCase{"OneInstance", 1, 3, true},
                                           InstancingCase{"FourInstances", 4, 4, true},
                                           InstancingCase{"MoreInstancesThanRecordsRefused", 5, 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlFeatureTest, DrawsWithoutIndicesIgnoreTheFrequencies) {
  // Direct3D instances indexed draws only: a plain draw with the frequencies
  // still set draws its vertices once, stepping every stream per vertex.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetStreamSourceFreq(0, D3DSTREAMSOURCE_INDEXEDDATA | 3u), S_OK);
  SetColour(1, 1, 1, 1);
  DrawStrip(PixelQuad(0, 0, 16, 16), constantPixel_);
  ASSERT_EQ(device_->SetStreamSourceFreq(0, 1), S_OK);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, Rgba{255, 255, 255, 255}), 0);
}

// ---- Two-sided stencil ----

struct StencilCase {
  const char* name;
  bool twoSided;
  DWORD ccwFunc, ccwFail, ccwPass;
  int left, right;  // expected stencil values of the clockwise (left) and counter-clockwise (right) halves
};

class GlStencilTest : public GlFeatureTest, public ::testing::WithParamInterface<StencilCase> {};

TEST_P(GlStencilTest, WindingChoosesTheStencilStates) {
  const StencilCase& c = GetParam();
  constexpr DWORD kAlways = 8, kEqual = 3, kNever = 1, kKeep = 1, kIncrSat = 4;
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 1), S_OK);  // D3DCULL_NONE
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILMASK, 0xFF), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFF), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILREF, 5), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFUNC, kAlways), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFAIL, kKeep), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILZFAIL, kKeep), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, kIncrSat), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, c.twoSided), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CCW_STENCILFUNC, c.ccwFunc), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CCW_STENCILFAIL, c.ccwFail), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CCW_STENCILZFAIL, kKeep), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CCW_STENCILPASS, c.ccwPass), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0), S_OK);
  SetColour(1, 1, 1, 1);
  DrawStrip(PixelQuad(0, 0, 8, 16, true), constantPixel_);
  DrawStrip(PixelQuad(8, 0, 16, 16, false), constantPixel_);

  // Read the stencil values back through equality tests: value v paints grey v * 40.
  ASSERT_EQ(device_->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_TWOSIDEDSTENCILMODE, FALSE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFUNC, kEqual), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, kKeep), S_OK);
  for (int v = 0; v <= 6; ++v) {
    ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILREF, static_cast<DWORD>(v)), S_OK);
    SetColour(v * 40 / 255.0f, v * 40 / 255.0f, v * 40 / 255.0f, 1);
    DrawStrip(PixelQuad(0, 0, 16, 16), constantPixel_);
  }
  std::vector<Rgba> expected(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const int v = (x < 8 ? c.left : c.right) * 40;
      expected[y * kWidth + x] = Rgba{v, v, v, 255};
    }
  ExpectNear(ReadBackBuffer(), expected, 1);
  (void)kNever;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlStencilTest,
    ::testing::Values(StencilCase{"TwoSidedCounterClockwiseOpsApart", true, 8, 1, 3, 1, 5},
                      StencilCase{"OneSidedBothWindingsUseClockwiseOps", false, 8, 1, 3, 1, 1},
                      StencilCase{"TwoSidedCounterClockwiseFunctionFails", true, 1, 3, 4, 1, 5},
                      StencilCase{"TwoSidedCounterClockwiseKeeps", true, 8, 1, 1, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlFeatureTest, StencilStartsWithDirect3DsDefaults) {
  // All bits compared and written, functions ALWAYS, operations KEEP: turning
  // the test on and choosing only the pass operation counts the pixels drawn.
  DWORD value = 0;
  ASSERT_EQ(device_->GetRenderState(D3DRS_STENCILMASK, &value), S_OK);
  EXPECT_EQ(value, 0xFFFFFFFFu);
  ASSERT_EQ(device_->GetRenderState(D3DRS_CCW_STENCILFUNC, &value), S_OK);
  EXPECT_EQ(value, 8u);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_STENCIL, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, 4), S_OK);  // D3DSTENCILOP_INCRSAT
  SetColour(0, 0, 0, 1);
  DrawStrip(PixelQuad(0, 0, 8, 16), constantPixel_);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILPASS, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILFUNC, 3), S_OK);  // D3DCMP_EQUAL
  ASSERT_EQ(device_->SetRenderState(D3DRS_STENCILREF, 1), S_OK);
  SetColour(1, 1, 1, 1);
  DrawStrip(PixelQuad(0, 0, 16, 16), constantPixel_);
  std::vector<Rgba> expected(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x)
      expected[y * kWidth + x] = x < 8 ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 0, 255};
  ExpectNear(ReadBackBuffer(), expected, 0);
}

// ---- Anisotropic filtering ----

struct AnisotropyCase {
  const char* name;
  DWORD minFilter;
  DWORD maxAnisotropy;
  // The mip levels the stretched quad may show: GL fixes the coarsest
  // (log2 of the long axis over the samples); a part may take more samples
  // and a finer level.
  int finest, coarsest;
};

class GlAnisotropyTest : public GlFeatureTest, public ::testing::WithParamInterface<AnisotropyCase> {};

// Each level of a 16 x 16 texture is one colour; the quad repeats the texture
// 16 times across and once down, so a pixel spans 16 x 1 texels. Isotropic
// filtering picks the level of the longer side (log2 16 = 4); anisotropy N
// takes up to N samples along it and picks log2(16 / N) or finer.
TEST_P(GlAnisotropyTest, TheLevelFollowsTheSampleCountAlongTheLongAxis) {
  const AnisotropyCase& c = GetParam();
  const std::uint32_t colours[5] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu};
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 5, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), S_OK);
  for (UINT level = 0; level < 5; ++level) {
    const UINT edge = 16u >> level;
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), S_OK);
    for (UINT y = 0; y < edge; ++y)
      for (UINT x = 0; x < edge; ++x)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &colours[level], 4);
    texture->UnlockRect(level);
  }
  ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
  ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MINFILTER, c.minFilter), S_OK);
  ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR), S_OK);
  ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT), S_OK);
  ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, c.maxAnisotropy), S_OK);
  Vertex quad[4];
  FullQuad(quad, kWidth, kHeight);
  for (Vertex& v : quad) v.u *= 16.0f;
  ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
  ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
  ASSERT_EQ(device_->SetPixelShader(texturePixel_), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
  const std::vector<std::uint32_t> pixels = ReadBackBuffer();
  const auto levelOf = [&](std::uint32_t p) {
    for (int l = 0; l < 5; ++l)
      if (p == colours[l]) return l;
    return -1;
  };
  const int level = levelOf(pixels[0]);
  EXPECT_GE(level, c.finest) << "first pixel " << std::hex << pixels[0];
  EXPECT_LE(level, c.coarsest) << "first pixel " << std::hex << pixels[0];
  for (std::uint32_t p : pixels) ASSERT_EQ(p, pixels[0]) << "the whole quad shows one level";
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlAnisotropyTest,
    ::testing::Values(AnisotropyCase{"LinearIgnoresMaxAnisotropy", D3DTEXF_LINEAR, 16, 4, 4},
                      AnisotropyCase{"AnisotropicOneIsIsotropic", D3DTEXF_ANISOTROPIC, 1, 4, 4},
                      AnisotropyCase{"FourSamples", D3DTEXF_ANISOTROPIC, 4, 0, 2},
                      AnisotropyCase{"SixteenSamples", D3DTEXF_ANISOTROPIC, 16, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- sRGB ----

double SrgbToLinear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double LinearToSrgb(double c) {
  return c <= 0.0031308 ? c * 12.92 : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
}

struct SrgbCase {
  const char* name;
  bool read, write;
};

class GlSrgbTest : public GlFeatureTest, public ::testing::WithParamInterface<SrgbCase> {};

TEST_P(GlSrgbTest, ReadsDecodeAndWritesEncode) {
  const SrgbCase& c = GetParam();
  // A grey ramp across (value x * 17), alpha down the rows (y * 17).
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device_->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const std::uint32_t v = x * 17, a = y * 17;
      const std::uint32_t p = (a << 24) | (v << 16) | (v << 8) | v;
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &p, 4);
    }
  texture->UnlockRect(0);
  ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
  ASSERT_EQ(device_->SetSamplerState(0, D3DSAMP_SRGBTEXTURE, c.read), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SRGBWRITEENABLE, c.write), S_OK);
  DrawQuad(texturePixel_);
  std::vector<Rgba> expected(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      double v = x * 17 / 255.0;
      if (c.read) v = SrgbToLinear(v);
      if (c.write) v = LinearToSrgb(v);
      const int g = static_cast<int>(std::lround(v * 255));
      expected[y * kWidth + x] = Rgba{g, g, g, static_cast<int>(y * 17)};
    }
  ExpectNear(ReadBackBuffer(), expected, 1);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE), S_OK);
  texture->Release();
}

TEST_F(GlFeatureTest, PlainSurfaceCopiesStayAsStored) {
  // Plain surfaces are never sampled: a copy into a target moves the bytes.
  IDirect3DSurface9* plain = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain,
                                                 nullptr),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(plain->LockRect(&locked, nullptr, 0), S_OK);
  std::vector<Rgba> expected(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const std::uint32_t p = 0xFF000000u | ((x * 17) << 16) | ((y * 17) << 8) | ((x * 5 + y * 3) & 0xFF);
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &p, 4);
      expected[y * kWidth + x] = FromArgb(p);
    }
  plain->UnlockRect();
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  ASSERT_EQ(device_->StretchRect(plain, nullptr, back, nullptr, D3DTEXF_POINT), S_OK);
  ExpectNear(ReadBackBuffer(), expected, 0);
  back->Release();
  plain->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, GlSrgbTest,
                         ::testing::Values(SrgbCase{"Neither", false, false},
                                           SrgbCase{"ReadDecodes", true, false},
                                           SrgbCase{"WriteEncodes", false, true},
                                           SrgbCase{"ReadThenWriteRoundTrips", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Multisample targets ----

struct MultisampleCase {
  const char* name;
  D3DMULTISAMPLE_TYPE type;
  bool stretched;  // resolved into a target of half the size
};

class GlMultisampleTest : public GlFeatureTest, public ::testing::WithParamInterface<MultisampleCase> {};

// Sample positions in a pixel (from its top-left corner, rows down) of GL's
// standard patterns, which the Direct3D ones match.
std::vector<std::pair<double, double>> SamplePattern(D3DMULTISAMPLE_TYPE type) {
  switch (type) {
    case D3DMULTISAMPLE_2_SAMPLES:
      return {{0.75, 0.75}, {0.25, 0.25}};
    case D3DMULTISAMPLE_4_SAMPLES:
      return {{0.375, 0.125}, {0.875, 0.375}, {0.125, 0.625}, {0.625, 0.875}};
    default:
      return {{0.5, 0.5}};
  }
}

// A white triangle with sloped edges on black, drawn into a multisample target
// with a multisample depth surface, resolved by StretchRect; each pixel is
// white in the share of its samples the triangle covers.
TEST_P(GlMultisampleTest, ResolvedEdgesAverageTheCoveredSamples) {
  const MultisampleCase& c = GetParam();
  IDirect3DSurface9* target = nullptr;
  IDirect3DSurface9* depth = nullptr;
  IDirect3DSurface9* resolved = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, c.type, 0, FALSE, &target, nullptr),
            S_OK);
  ASSERT_EQ(
      device_->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, c.type, 0, TRUE, &depth, nullptr),
      S_OK);
  const UINT outW = c.stretched ? kWidth / 2 : kWidth, outH = c.stretched ? kHeight / 2 : kHeight;
  ASSERT_EQ(device_->CreateRenderTarget(outW, outH, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE, &resolved,
                                        nullptr),
            S_OK);
  IDirect3DSurface9* back = nullptr;
  IDirect3DSurface9* backDepth = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &back), S_OK);
  ASSERT_EQ(device_->GetDepthStencilSurface(&backDepth), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 1), S_OK);
  SetColour(1, 1, 1, 1);
  // Screen positions of the corners (Direct3D pixels, centres on integers).
  const double ax = 1.3, ay = 0.7, bx = 14.6, by = 3.2, cx = 5.1, cy = 15.4;
  const std::vector<Vertex> triangle = {
      {ClipX(static_cast<float>(ax)), ClipY(static_cast<float>(ay)), 0.5f, 1, 0, 0},
      {ClipX(static_cast<float>(bx)), ClipY(static_cast<float>(by)), 0.5f, 1, 0, 0},
      {ClipX(static_cast<float>(cx)), ClipY(static_cast<float>(cy)), 0.5f, 1, 0, 0}};
  ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
  ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
  ASSERT_EQ(device_->SetPixelShader(constantPixel_), S_OK);
  const std::uint64_t drawn = AsDrawing(device_)->DrawnCount();
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, triangle.data(), sizeof(Vertex)), S_OK);
  ASSERT_EQ(AsDrawing(device_)->DrawnCount(), drawn + 1);
  ASSERT_EQ(device_->StretchRect(target, nullptr, resolved, nullptr, D3DTEXF_POINT), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(backDepth), S_OK);

  // The reference: the samples inside the triangle (edge functions), in
  // Direct3D screen space where pixel (x, y) spans [x - 0.5, x + 0.5).
  const auto inside = [&](double px, double py) {
    const auto edge = [](double x0, double y0, double x1, double y1, double x, double y) {
      return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    const double e0 = edge(ax, ay, bx, by, px, py), e1 = edge(bx, by, cx, cy, px, py),
                 e2 = edge(cx, cy, ax, ay, px, py);
    return (e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0);
  };
  // GL may keep more samples than asked for (a part with four-sample
  // patterns only gives four for two): each pattern of at least the asked
  // count is a possible reference, and the closest one must match.
  std::vector<std::vector<std::pair<double, double>>> patterns = {SamplePattern(c.type)};
  if (c.type == D3DMULTISAMPLE_2_SAMPLES) patterns.push_back(SamplePattern(D3DMULTISAMPLE_4_SAMPLES));
  const std::vector<std::uint32_t> actual = ReadTarget(resolved);
  ASSERT_EQ(actual.size(), static_cast<std::size_t>(outW) * outH);
  std::vector<std::string> failures;
  for (const auto& pattern : patterns) {
    std::vector<double> full(kWidth * kHeight);
    for (UINT y = 0; y < kHeight; ++y)
      for (UINT x = 0; x < kWidth; ++x) {
        int covered = 0;
        for (const auto& [sx, sy] : pattern) covered += inside(x - 0.5 + sx, y - 0.5 + sy) ? 1 : 0;
        full[y * kWidth + x] = 255.0 * covered / static_cast<double>(pattern.size());
      }
    // A point-filtered half-size copy reads the pixel whose centre the
    // target pixel's centre maps to: 2x + 0.5 rounds to 2x + 1.
    std::vector<std::string> wrong;
    for (UINT y = 0; y < outH; ++y)
      for (UINT x = 0; x < outW; ++x) {
        const UINT fx = c.stretched ? 2 * x + 1 : x, fy = c.stretched ? 2 * y + 1 : y;
        const int e = static_cast<int>(std::lround(full[fy * kWidth + fx]));
        const int a = FromArgb(actual[y * outW + x]).r;
        if (std::abs(a - e) > 2)
          wrong.push_back("pixel " + std::to_string(x) + "," + std::to_string(y) + ": got " +
                          std::to_string(a) + " expected " + std::to_string(e));
      }
    if (failures.empty() || wrong.size() < failures.size()) failures = wrong;
    if (failures.empty()) break;
  }
  for (std::size_t i = 0; i < failures.size() && i < 5; ++i) ADD_FAILURE() << failures[i];
  // Multisampling shows: some edge pixels are neither black nor white.
  if (c.type != D3DMULTISAMPLE_NONE && !c.stretched) {
    EXPECT_TRUE(std::any_of(actual.begin(), actual.end(), [](std::uint32_t p) {
      const int r = FromArgb(p).r;
      return r > 10 && r < 245;
    }));
  }
  for (IUnknown* o : std::initializer_list<IUnknown*>{target, depth, resolved, back, backDepth}) o->Release();
}

INSTANTIATE_TEST_SUITE_P(Cases, GlMultisampleTest,
                         ::testing::Values(MultisampleCase{"SingleSample", D3DMULTISAMPLE_NONE, false},
                                           MultisampleCase{"TwoSamples", D3DMULTISAMPLE_2_SAMPLES, false},
                                           MultisampleCase{"FourSamples", D3DMULTISAMPLE_4_SAMPLES, false},
                                           MultisampleCase{"FourSamplesStretchedToHalf",
                                                           D3DMULTISAMPLE_4_SAMPLES, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlFeatureTest, MultisampleBackBufferPresentsResolved) {
  // A device whose back buffer has four samples presents the resolved frame.
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = D3DMULTISAMPLE_4_SAMPLES;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.Windowed = TRUE;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699u, 1.0f, 0), S_OK);
  ASSERT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  const PresentedFrame frame = AsDrawing(device)->LastPresentedFrame();
  ASSERT_EQ(frame.pixels.size(), kWidth * kHeight);
  EXPECT_TRUE(std::all_of(frame.pixels.begin(), frame.pixels.end(),
                          [](std::uint32_t p) { return p == 0xFF336699u; }));
  EXPECT_EQ(device->Release(), 0u);
}

// ---- Fixed function ----

struct FvfCase {
  const char* name;
  DWORD fvf;
  bool laidOut;
  UINT stride;
  std::vector<std::pair<BYTE, BYTE>> parts;  // (usage, type) in order
};

class FvfLayoutTest : public ::testing::TestWithParam<FvfCase> {};

TEST_P(FvfLayoutTest, FormatCodesBecomeStreamZeroElements) {
  const FvfCase& c = GetParam();
  std::vector<D3DVERTEXELEMENT9> elements;
  UINT stride = 0;
  ASSERT_EQ(ElementsFromFvf(c.fvf, &elements, &stride), c.laidOut);
  if (!c.laidOut) return;
  EXPECT_EQ(stride, c.stride);
  ASSERT_EQ(elements.size(), c.parts.size() + 1);
  WORD offset = 0;
  for (std::size_t i = 0; i < c.parts.size(); ++i) {
    EXPECT_EQ(elements[i].Stream, 0);
    EXPECT_EQ(elements[i].Usage, c.parts[i].first) << i;
    EXPECT_EQ(elements[i].Type, c.parts[i].second) << i;
    EXPECT_EQ(elements[i].Offset, offset) << i;
    offset = static_cast<WORD>(
        offset + (c.parts[i].second == D3DDECLTYPE_FLOAT1 || c.parts[i].second == D3DDECLTYPE_D3DCOLOR ? 4
                  : c.parts[i].second == D3DDECLTYPE_FLOAT2                                            ? 8
                  : c.parts[i].second == D3DDECLTYPE_FLOAT3                                            ? 12
                                                                                                       : 16));
  }
  EXPECT_EQ(elements.back().Stream, 0xFF);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FvfLayoutTest,
    ::testing::Values(FvfCase{"ScreenColourTexture",
                              D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1,
                              true,
                              28,
                              {{D3DDECLUSAGE_POSITIONT, D3DDECLTYPE_FLOAT4},
                               {D3DDECLUSAGE_COLOR, D3DDECLTYPE_D3DCOLOR},
                               {D3DDECLUSAGE_TEXCOORD, D3DDECLTYPE_FLOAT2}}},
                      FvfCase{"EveryPartInOrder",
                              D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_PSIZE | D3DFVF_DIFFUSE | D3DFVF_SPECULAR |
                                  D3DFVF_TEX2,
                              true,
                              52,
                              {{D3DDECLUSAGE_POSITION, D3DDECLTYPE_FLOAT3},
                               {D3DDECLUSAGE_NORMAL, D3DDECLTYPE_FLOAT3},
                               {D3DDECLUSAGE_PSIZE, D3DDECLTYPE_FLOAT1},
                               {D3DDECLUSAGE_COLOR, D3DDECLTYPE_D3DCOLOR},
                               {D3DDECLUSAGE_COLOR, D3DDECLTYPE_D3DCOLOR},
                               {D3DDECLUSAGE_TEXCOORD, D3DDECLTYPE_FLOAT2},
                               {D3DDECLUSAGE_TEXCOORD, D3DDECLTYPE_FLOAT2}}},
                      // Set 0 has three coordinates (size code 1), set 1 one (code 3).
                      FvfCase{"TextureCoordinateSizes",
                              D3DFVF_XYZW | D3DFVF_TEX2 | (1u << 16) | (3u << 18),
                              true,
                              32,
                              {{D3DDECLUSAGE_POSITION, D3DDECLTYPE_FLOAT4},
                               {D3DDECLUSAGE_TEXCOORD, D3DDECLTYPE_FLOAT3},
                               {D3DDECLUSAGE_TEXCOORD, D3DDECLTYPE_FLOAT1}}},
                      FvfCase{"BlendedPositionsNotLaidOut", 0x006 /* XYZB1 */, false, 0, {}},
                      FvfCase{"MoreThanEightSetsNotLaidOut", D3DFVF_XYZ | 0x900, false, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlFeatureTest, DeclarationsAndFormatsReplaceEachOther) {
  DWORD fvf = 1;
  ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), S_OK);
  ASSERT_EQ(device_->GetFVF(&fvf), S_OK);
  EXPECT_EQ(fvf, D3DFVF_XYZ | D3DFVF_DIFFUSE);
  ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
  ASSERT_EQ(device_->GetFVF(&fvf), S_OK);
  EXPECT_EQ(fvf, 0u);
  D3DMATRIX m{};
  ASSERT_EQ(device_->GetTransform(D3DTS_WORLD, &m), S_OK);
  EXPECT_EQ(m.m[0][0], 1.0f);
  EXPECT_EQ(m.m[3][0], 0.0f);
  EXPECT_EQ(device_->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(7), &m), D3DERR_INVALIDCALL);
  DWORD op = 0;
  ASSERT_EQ(device_->GetTextureStageState(0, D3DTSS_COLOROP, &op), S_OK);
  EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_MODULATE));
  ASSERT_EQ(device_->GetTextureStageState(1, D3DTSS_COLOROP, &op), S_OK);
  EXPECT_EQ(op, static_cast<DWORD>(D3DTOP_DISABLE));
}

// A screen-space vertex with a colour and a texture coordinate.
struct ScreenVertex {
  float x, y, z, rhw;
  std::uint32_t diffuse;
  float u, v;
};

struct Colour {
  double r, g, b, a;
};

Colour FromArgbColour(std::uint32_t p) {
  return {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0, (p >> 24) / 255.0};
}

struct StageCase {
  const char* name;
  bool texture;  // a texture at stage 0
  std::vector<std::pair<D3DTEXTURESTAGESTATETYPE, DWORD>> stage0, stage1;
  // The CPU reference: texel, diffuse, factor -> colour.
  Colour (*reference)(const Colour& t, const Colour& d, const Colour& f);
};

class GlStageTest : public GlFeatureTest, public ::testing::WithParamInterface<StageCase> {};

constexpr std::uint32_t kDiffuse = 0x80FF8040u;
constexpr std::uint32_t kFactor = 0x40C08020u;

std::uint32_t StageTexel(UINT x, UINT y) {
  return (static_cast<std::uint32_t>(255 - x * 8) << 24) | ((x * 16) << 16) | ((y * 16) << 8) | ((x + y) * 8);
}

// Without programs the texture stages colour the quad: each case sets the
// stages and gives the colour the CPU computes from the same inputs.
TEST_P(GlStageTest, StagesCombineTextureDiffuseAndFactor) {
  const StageCase& c = GetParam();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device_->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const std::uint32_t p = StageTexel(x, y);
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &p, 4);
    }
  texture->UnlockRect(0);
  ASSERT_EQ(device_->SetTexture(0, c.texture ? texture : nullptr), S_OK);
  for (const auto& [type, value] : c.stage0) ASSERT_EQ(device_->SetTextureStageState(0, type, value), S_OK);
  for (const auto& [type, value] : c.stage1) ASSERT_EQ(device_->SetTextureStageState(1, type, value), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_TEXTUREFACTOR, kFactor), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);

  // Pixel i's centre is at i: the quad's edges at -0.5 and 15.5 put texel
  // centre i on pixel centre i.
  const float e0 = -0.5f, e1 = static_cast<float>(kWidth) - 0.5f;
  const ScreenVertex quad[4] = {{e0, e0, 0.5f, 1, kDiffuse, 0, 0},
                                {e1, e0, 0.5f, 1, kDiffuse, 1, 0},
                                {e0, e1, 0.5f, 1, kDiffuse, 0, 1},
                                {e1, e1, 0.5f, 1, kDiffuse, 1, 1}};
  ASSERT_EQ(device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), S_OK);
  ASSERT_EQ(device_->SetVertexShader(nullptr), S_OK);
  ASSERT_EQ(device_->SetPixelShader(nullptr), S_OK);
  const std::uint64_t drawn = AsDrawing(device_)->DrawnCount();
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex)), S_OK);
  ASSERT_EQ(AsDrawing(device_)->DrawnCount(), drawn + 1) << "the fixed-function draw did not reach OpenGL";

  std::vector<Rgba> expected(kWidth * kHeight);
  const auto clamp = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const Colour t = c.texture ? FromArgbColour(StageTexel(x, y)) : Colour{1, 1, 1, 1};
      const Colour out = c.reference(t, FromArgbColour(kDiffuse), FromArgbColour(kFactor));
      expected[y * kWidth + x] = Rgba{clamp(out.r), clamp(out.g), clamp(out.b), clamp(out.a)};
    }
  ExpectNear(ReadBackBuffer(), expected, 2);
  texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlStageTest,
    ::testing::Values(StageCase{"DefaultModulatesTextureByDiffuse",
                                true,
                                {},
                                {},
                                [](const Colour& t, const Colour& d, const Colour&) {
                                  return Colour{t.r * d.r, t.g * d.g, t.b * d.b, t.a};
                                }},
                      // The default stage reads the texture for colour and alpha: without
                      // one it passes the diffuse colour on, alpha included.
                      StageCase{"NoTexturePassesTheDiffuseColourOn",
                                false,
                                {},
                                {},
                                [](const Colour&, const Colour& d, const Colour&) { return d; }},
                      StageCase{"SelectDiffuse",
                                true,
                                {{D3DTSS_COLOROP, D3DTOP_SELECTARG2}, {D3DTSS_ALPHAOP, D3DTOP_SELECTARG2}},
                                {},
                                [](const Colour&, const Colour& d, const Colour&) { return d; }},
                      StageCase{"AddFactorModulateAlpha",
                                true,
                                {{D3DTSS_COLOROP, D3DTOP_ADD},
                                 {D3DTSS_COLORARG2, D3DTA_TFACTOR},
                                 {D3DTSS_ALPHAOP, D3DTOP_MODULATE},
                                 {D3DTSS_ALPHAARG2, D3DTA_TFACTOR}},
                                {},
                                [](const Colour& t, const Colour&, const Colour& f) {
                                  return Colour{t.r + f.r, t.g + f.g, t.b + f.b, t.a * f.a};
                                }},
                      StageCase{"ComplementAndAlphaReplicate",
                                true,
                                {{D3DTSS_COLOROP, D3DTOP_SUBTRACT},
                                 {D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT},
                                 {D3DTSS_COLORARG2, D3DTA_DIFFUSE | D3DTA_ALPHAREPLICATE}},
                                {},
                                [](const Colour& t, const Colour& d, const Colour&) {
                                  return Colour{1 - t.r - d.a, 1 - t.g - d.a, 1 - t.b - d.a, t.a};
                                }},
                      StageCase{"SecondStageBlendsByTextureAlpha",
                                true,
                                {{D3DTSS_COLOROP, D3DTOP_SELECTARG1}},
                                {{D3DTSS_COLOROP, D3DTOP_BLENDCURRENTALPHA},
                                 {D3DTSS_COLORARG1, D3DTA_CURRENT},
                                 {D3DTSS_COLORARG2, D3DTA_TFACTOR},
                                 {D3DTSS_ALPHAOP, D3DTOP_MODULATE2X},
                                 {D3DTSS_ALPHAARG1, D3DTA_CURRENT},
                                 {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE}},
                                [](const Colour& t, const Colour& d, const Colour& f) {
                                  // Stage 0: the texture. Stage 1: current * current.a + factor * (1 -
                                  // current.a).
                                  const double a = t.a;
                                  return Colour{t.r * a + f.r * (1 - a), t.g * a + f.g * (1 - a),
                                                t.b * a + f.b * (1 - a), std::min(1.0, t.a * d.a * 2)};
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

struct TransformCase {
  const char* name;
  D3DMATRIX world, view, projection;
  float x0, y0, x1, y1, z;  // the model quad
};

D3DMATRIX Identity() {
  D3DMATRIX m{};
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

D3DMATRIX Translation(float x, float y, float z) {
  D3DMATRIX m = Identity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

D3DMATRIX Scale(float s) {
  D3DMATRIX m = Identity();
  m.m[0][0] = m.m[1][1] = s;
  return m;
}

// Perspective: w takes z.
D3DMATRIX Perspective() {
  D3DMATRIX m = Identity();
  m.m[2][3] = 1.0f;
  m.m[3][3] = 0.0f;
  m.m[2][2] = 0.5f;
  return m;
}

class GlTransformTest : public GlFeatureTest, public ::testing::WithParamInterface<TransformCase> {};

// Row vectors through world, view and projection, divided by w, then to
// Direct3D screen pixels: the quad covers the pixels whose centres fall in
// the projected rectangle.
TEST_P(GlTransformTest, ModelPositionsLandWhereTheMatricesPutThem) {
  const TransformCase& c = GetParam();
  struct ModelVertex {
    float x, y, z;
    std::uint32_t diffuse;
  };
  const std::uint32_t colour = 0xFF20C040u;
  const ModelVertex quad[4] = {{c.x0, c.y1, c.z, colour},
                               {c.x1, c.y1, c.z, colour},
                               {c.x0, c.y0, c.z, colour},
                               {c.x1, c.y0, c.z, colour}};
  ASSERT_EQ(device_->SetTransform(D3DTS_WORLD, &c.world), S_OK);
  ASSERT_EQ(device_->SetTransform(D3DTS_VIEW, &c.view), S_OK);
  ASSERT_EQ(device_->SetTransform(D3DTS_PROJECTION, &c.projection), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 1), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE), S_OK);
  ASSERT_EQ(device_->SetVertexShader(nullptr), S_OK);
  ASSERT_EQ(device_->SetPixelShader(nullptr), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ModelVertex)), S_OK);

  const auto project = [&](float x, float y, float z, double* sx, double* sy) {
    double v[4] = {x, y, z, 1};
    for (const D3DMATRIX* m : {&c.world, &c.view, &c.projection}) {
      double r[4] = {0, 0, 0, 0};
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) r[j] += v[i] * m->m[i][j];
      std::copy(r, r + 4, v);
    }
    *sx = (v[0] / v[3] + 1) / 2 * kWidth;
    *sy = (1 - v[1] / v[3]) / 2 * kHeight;
  };
  double ax, ay, bx, by;
  project(c.x0, c.y1, c.z, &ax, &ay);
  project(c.x1, c.y0, c.z, &bx, &by);
  std::vector<Rgba> expected(kWidth * kHeight, Rgba{0, 0, 0, 255});
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x)
      if (x >= ax && x < bx && y >= ay && y < by) expected[y * kWidth + x] = FromArgb(colour);
  ExpectNear(ReadBackBuffer(), expected, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GlTransformTest,
    ::testing::Values(
        // Corners at clip (-0.5, -0.5) .. (0.5, 0.5): pixels 4..11 (edges on centres 4 and 12).
        TransformCase{"Identity", Identity(), Identity(), Identity(), -0.5f, -0.5f, 0.5f, 0.5f, 0.5f},
        // World moves right by 2, view scales by a quarter: clip (-1, -0.5) .. (0, 0.5).
        TransformCase{"WorldThenView", Translation(2, 0, 0), Scale(0.25f), Identity(), -6, -2, -2, 2, 0.5f},
        // w = z = 2 halves the clip rectangle (-1, -1) .. (0.5, 1).
        TransformCase{"PerspectiveDivide", Identity(), Identity(), Perspective(), -2, -2, 1, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlFeatureTest, TranslatedAndFixedFunctionSidesPair) {
  // A translated vertex program with the fixed-function pixel stages: the
  // default stage modulates the texture by the (white) diffuse colour.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      device_->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
      S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  std::vector<Rgba> expected(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const std::uint32_t p = StageTexel(x, y);
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &p, 4);
      expected[y * kWidth + x] = FromArgb(p);
    }
  texture->UnlockRect(0);
  ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
  Vertex quad[4];
  FullQuad(quad, kWidth, kHeight);
  ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
  ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
  ASSERT_EQ(device_->SetPixelShader(nullptr), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
  ExpectNear(ReadBackBuffer(), expected, 1);

  // Fixed-function vertices with a translated pixel program: c0 everywhere.
  const ScreenVertex screen[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0, 0},
                                  {15.5f, -0.5f, 0.5f, 1, 0, 0, 0},
                                  {-0.5f, 15.5f, 0.5f, 1, 0, 0, 0},
                                  {15.5f, 15.5f, 0.5f, 1, 0, 0, 0}};
  SetColour(0.25f, 0.5f, 0.75f, 1.0f);
  ASSERT_EQ(device_->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), S_OK);
  ASSERT_EQ(device_->SetVertexShader(nullptr), S_OK);
  ASSERT_EQ(device_->SetPixelShader(constantPixel_), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, screen, sizeof(ScreenVertex)), S_OK);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, Rgba{64, 128, 191, 255}), 1);
  texture->Release();
}

}  // namespace
}  // namespace Platform::D3D9
