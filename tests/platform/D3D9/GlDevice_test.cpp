#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "Component/source/Draw/BatcherPrograms.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/DeviceCpuClock.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"
#include "platform/D3D9/GlShaderTranslator.h"
#include "platform/D3D9/SampledCallClock.h"
#include "platform/Kernel/ThreadClock.h"
#include "src/Dw/Display/BuiltinShaderCode.h"
#include "src/Dw/Display/RenderTargetCopy.h"

#include "GlDeviceFixture.h"

// Frames drawn headless through the OpenGL device, read back and compared
// with what the CPU computes for the same draw. Tolerances: 0 for clears and
// point-sampled copies of 8-bit data, 3/255 where the GL rasteriser's
// rounding of blends and DXT interpolation may differ from the reference.

namespace Platform::D3D9 {
namespace {

TEST_F(GlDeviceTest, ClearFillsTheTargetAndRectanglesOnlyTheirArea) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x80336699u, 1.0f, 0), S_OK);
  const RECT piece{4, 2, 8, 5};
  ASSERT_EQ(device_->Clear(1, &piece, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), S_OK);
  std::vector<Rgba> expected(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const bool inside = x >= 4 && x < 8 && y >= 2 && y < 5;
      expected[y * kWidth + x] = inside ? Rgba{255, 0, 0, 255} : Rgba{0x33, 0x66, 0x99, 0x80};
    }
  ExpectNear(ReadBackBuffer(), expected, 0);
}

// The time a thread spends in the device's GL work: calls that only record
// state add nothing; clears and read-backs, timed each, add time that lies
// within the thread's own CPU time; draws, timed on a sample, have one timed
// draw in every window of SampledCallClock::kWindow, and an estimate of the
// timed draws' times times kWindow: they lie within the loop's own CPU time,
// so the estimate is above zero and at most kWindow times that time. A closer
// bound would be a timing test: a timed draw that meets a page fault or a
// preemption counts kWindow times, and on a loaded machine one of the eight
// does now and then. Another thread's figure stays its own.
TEST_F(GlDeviceTest, OnlyCallsThatReachGlAddToTheCallingThreadsDeviceTime) {
  const std::uint64_t start = DeviceCpuNsOfThisThread();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, i % 2), S_OK);
  EXPECT_EQ(DeviceCpuNsOfThisThread(), start) << "state calls reached GL";
  DrawQuad(constantPixel_);  // the program made and linked: later draws are alike
  const std::uint64_t cpuBefore = Platform::GetThreadCpuNanoseconds();
  const DeviceCpuSplit before = DeviceCpuSplitOfThisThread();
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  (void)ReadBackBuffer();
  const DeviceCpuSplit afterTimed = DeviceCpuSplitOfThisThread();
  const std::uint64_t cpu = Platform::GetThreadCpuNanoseconds() - cpuBefore;
  EXPECT_GT(afterTimed.timedNs - before.timedNs, 0u);
  EXPECT_LE(afterTimed.timedNs - before.timedNs, cpu);
  EXPECT_EQ(afterTimed.drawEstimateNs, before.drawEstimateNs) << "a clear or read-back counted as a draw";

  constexpr std::uint64_t kWindows = 8;
  constexpr std::uint64_t kDraws = kWindows * SampledCallClock::kWindow;
  const std::uint64_t drawCpuBefore = Platform::GetThreadCpuNanoseconds();
  for (std::uint64_t i = 0; i < kDraws; ++i) DrawQuad(constantPixel_);
  const std::uint64_t drawCpu = Platform::GetThreadCpuNanoseconds() - drawCpuBefore;
  const DeviceCpuSplit afterDraws = DeviceCpuSplitOfThisThread();
  // kDraws calls in a row cover kWindows - 1 whole windows and parts of two more.
  const std::uint64_t timedDraws = afterDraws.timedDraws - afterTimed.timedDraws;
  EXPECT_GE(timedDraws, kWindows - 1);
  EXPECT_LE(timedDraws, kWindows + 1);
  EXPECT_EQ(afterDraws.timedNs, afterTimed.timedNs) << "draws timed one by one";
  const std::uint64_t estimate = afterDraws.drawEstimateNs - afterTimed.drawEstimateNs;
  EXPECT_GT(estimate, 0u);
  EXPECT_LE(estimate, drawCpu * SampledCallClock::kWindow);
  EXPECT_EQ(DeviceCpuNsOfThisThread(), afterDraws.timedNs + afterDraws.drawEstimateNs);

  std::uint64_t otherThread = 1;
  std::thread([&otherThread] { otherThread = DeviceCpuNsOfThisThread(); }).join();
  EXPECT_EQ(otherThread, 0u);
}

// A thread that leaves the device lets the context go, which makes the
// driver flush what it queued: that counts as the thread's GL work, within
// its own CPU time; leaving without the context counts nothing.
TEST_F(GlDeviceTest, LettingTheContextGoCountsAsGlWork) {
  DrawQuad(constantPixel_);  // a draw keeps the context on this thread
  const std::uint64_t cpuBefore = Platform::GetThreadCpuNanoseconds();
  const DeviceCpuSplit before = DeviceCpuSplitOfThisThread();
  LeaveDevice(device_);
  const DeviceCpuSplit left = DeviceCpuSplitOfThisThread();
  const std::uint64_t cpu = Platform::GetThreadCpuNanoseconds() - cpuBefore;
  EXPECT_GT(left.timedNs, before.timedNs);
  EXPECT_LE(left.timedNs - before.timedNs, cpu);
  EXPECT_EQ(left.drawEstimateNs, before.drawEstimateNs);
  LeaveDevice(device_);  // nothing held
  EXPECT_EQ(DeviceCpuSplitOfThisThread().timedNs, left.timedNs);
}

// DXT1 reference decoder (4 colours when colour0 > colour1, else 3 and transparent black).
std::vector<Rgba> DecodeDxt1(const std::vector<std::uint8_t>& data, UINT width, UINT height) {
  std::vector<Rgba> out(static_cast<std::size_t>(width) * height);
  const auto expand = [](std::uint16_t c) {
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return Rgba{(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2), 255};
  };
  const UINT blocksWide = (width + 3) / 4;
  for (UINT by = 0; by < (height + 3) / 4; ++by)
    for (UINT bx = 0; bx < blocksWide; ++bx) {
      const std::uint8_t* b = &data[(static_cast<std::size_t>(by) * blocksWide + bx) * 8];
      const std::uint16_t c0 = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
      const std::uint16_t c1 = static_cast<std::uint16_t>(b[2] | (b[3] << 8));
      Rgba p[4] = {expand(c0), expand(c1), {}, {}};
      if (c0 > c1) {
        p[2] = {(2 * p[0].r + p[1].r) / 3, (2 * p[0].g + p[1].g) / 3, (2 * p[0].b + p[1].b) / 3, 255};
        p[3] = {(p[0].r + 2 * p[1].r) / 3, (p[0].g + 2 * p[1].g) / 3, (p[0].b + 2 * p[1].b) / 3, 255};
      } else {
        p[2] = {(p[0].r + p[1].r) / 2, (p[0].g + p[1].g) / 2, (p[0].b + p[1].b) / 2, 255};
        p[3] = {0, 0, 0, 0};
      }
      const std::uint32_t bits = b[4] | (b[5] << 8) | (b[6] << 16) | (static_cast<std::uint32_t>(b[7]) << 24);
      for (int i = 0; i < 16; ++i) {
        const UINT x = bx * 4 + i % 4, y = by * 4 + i / 4;
        if (x < width && y < height) out[static_cast<std::size_t>(y) * width + x] = p[(bits >> (2 * i)) & 3];
      }
    }
  return out;
}

TEST_F(GlDeviceTest, TexturedQuadFromDxt1MatchesTheDecodedBlocks) {
  // 16 x 16 texels, 16 blocks: four-colour and three-colour blocks with
  // varied indices.
  std::vector<std::uint8_t> blocks;
  for (int i = 0; i < 16; ++i) {
    const std::uint16_t a = static_cast<std::uint16_t>(0xF800 - i * 0x0841);
    const std::uint16_t b = static_cast<std::uint16_t>(0x001F + i * 0x0820);
    const bool fourColour = i % 3 != 0;
    const std::uint16_t c0 = fourColour ? std::max(a, b) : std::min(a, b);
    const std::uint16_t c1 = fourColour ? std::min(a, b) : std::max(a, b);
    const std::uint32_t indices = 0xE4E4E4E4u ^ (static_cast<std::uint32_t>(i) * 0x1234567u);
    for (std::uint8_t byte :
         {static_cast<std::uint8_t>(c0), static_cast<std::uint8_t>(c0 >> 8), static_cast<std::uint8_t>(c1),
          static_cast<std::uint8_t>(c1 >> 8), static_cast<std::uint8_t>(indices),
          static_cast<std::uint8_t>(indices >> 8), static_cast<std::uint8_t>(indices >> 16),
          static_cast<std::uint8_t>(indices >> 24)})
      blocks.push_back(byte);
  }
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture, nullptr),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), S_OK);
  for (UINT row = 0; row < 4; ++row)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + row * locked.Pitch, &blocks[row * 32], 32);
  texture->UnlockRect(0);

  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetTexture(0, texture), S_OK);
  DrawQuad(texturePixel_);
  ExpectNear(ReadBackBuffer(), DecodeDxt1(blocks, kWidth, kHeight), 3);
  texture->Release();
}

TEST_F(GlDeviceTest, AlphaBlendingMixesSourceAndTargetByTheSourceAlpha) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF2040C0u, 1.0f, 0), S_OK);
  const float colour[4] = {1.0f, 0.5f, 0.0f, 0.25f};
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, colour, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SRCBLEND, 5), S_OK);   // D3DBLEND_SRCALPHA
  ASSERT_EQ(device_->SetRenderState(D3DRS_DESTBLEND, 6), S_OK);  // D3DBLEND_INVSRCALPHA
  DrawQuad(constantPixel_);
  const auto mix = [](float s, int d, float a) {
    return static_cast<int>(std::lround(s * 255 * a + d * (1 - a)));
  };
  const Rgba e{mix(1.0f, 0x20, 0.25f), mix(0.5f, 0x40, 0.25f), mix(0.0f, 0xC0, 0.25f),
               mix(0.25f, 0xFF, 0.25f)};
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, e), 2);
}

TEST_F(GlDeviceTest, CulledWindingAndAlphaTestDropPixels) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  const float colour[4] = {1.0f, 1.0f, 1.0f, 0.5f};
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, colour, 1), S_OK);
  // The quad is clockwise on screen: culling clockwise faces drops it.
  ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 2), S_OK);
  DrawQuad(constantPixel_);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, Rgba{0, 0, 0, 255}), 0);
  // Counter-clockwise culling (the default) keeps it; alpha 128 fails "greater than 200".
  ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 3), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHAREF, 200), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHAFUNC, 5), S_OK);  // D3DCMP_GREATER
  DrawQuad(constantPixel_);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, Rgba{0, 0, 0, 255}), 0);
  ASSERT_EQ(device_->SetRenderState(D3DRS_ALPHAREF, 100), S_OK);
  DrawQuad(constantPixel_);
  ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, Rgba{255, 255, 255, 128}), 1);
}

TEST_F(GlDeviceTest, RenderTargetTextureDrawnThenSampled) {
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                   D3DPOOL_DEFAULT, &target, nullptr),
            S_OK);
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(target->GetSurfaceLevel(0, &level), S_OK);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &back), S_OK);

  // Into the texture: blue everywhere, a red band in rows 4..7.
  ASSERT_EQ(device_->SetRenderTarget(0, level), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), S_OK);
  const RECT band{0, 4, static_cast<std::int32_t>(kWidth), 8};
  ASSERT_EQ(device_->Clear(1, &band, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), S_OK);
  // Back to the back buffer, drawing the texture: rows keep their places.
  ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->SetTexture(0, target), S_OK);
  DrawQuad(texturePixel_);
  std::vector<Rgba> expected(kWidth * kHeight, Rgba{0, 0, 255, 255});
  for (UINT y = 4; y < 8; ++y)
    for (UINT x = 0; x < kWidth; ++x) expected[y * kWidth + x] = Rgba{255, 0, 0, 255};
  ExpectNear(ReadBackBuffer(), expected, 0);

  // StretchRect from the texture's surface into the back buffer's left half.
  const RECT left{0, 0, static_cast<std::int32_t>(kWidth / 2), static_cast<std::int32_t>(kHeight)};
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->StretchRect(level, &left, back, &left, D3DTEXF_POINT), S_OK);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = kWidth / 2; x < kWidth; ++x) expected[y * kWidth + x] = Rgba{0, 255, 0, 255};
  ExpectNear(ReadBackBuffer(), expected, 0);

  level->Release();
  back->Release();
  target->Release();
}

// A render-target texture released and another made before the device's next
// call: the allocator usually hands the new texture or its level surface the
// old one's address, and the new texture must still draw into what it samples.
TEST_F(GlDeviceTest, RenderTargetTextureMadeWhereAReleasedOneWas) {
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &back), S_OK);
  constexpr std::uint32_t kColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
  int reused = 0;
  IDirect3DTexture9* previous = nullptr;
  const void* previousTexture = nullptr;
  const void* previousLevel = nullptr;
  for (const std::uint32_t colour : kColours) {
    if (previous) previous->Release();
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                     D3DPOOL_DEFAULT, &target, nullptr),
              S_OK);
    IDirect3DSurface9* level = nullptr;
    ASSERT_EQ(target->GetSurfaceLevel(0, &level), S_OK);
    if (target == previousTexture || level == previousLevel) ++reused;
    ASSERT_EQ(device_->SetRenderTarget(0, level), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), S_OK);
    level->Release();
    ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->SetTexture(0, target), S_OK);
    DrawQuad(texturePixel_);
    ASSERT_EQ(device_->SetTexture(0, nullptr), S_OK);
    ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, FromArgb(colour)), 0);
    previous = target;
    previousTexture = target;
    previousLevel = level;
  }
  previous->Release();
  back->Release();
  // Under a sanitizer's quarantine addresses do not come back; the colours
  // are checked either way.
  RecordProperty("addresses_reused", reused);
}

TEST_F(GlDeviceTest, PresentHandsTheFrameToTheSinkAndKeepsIt) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233u, 1.0f, 0), S_OK);
  int frames = 0;
  SetPresentSink([&](HWND, const PresentedFrame& frame) {
    ++frames;
    EXPECT_EQ(frame.width, kWidth);
  });
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  SetPresentSink(nullptr);
  EXPECT_EQ(frames, 1);
  const PresentedFrame frame = AsDrawing(device_)->LastPresentedFrame();
  ASSERT_EQ(frame.pixels.size(), kWidth * kHeight);
  EXPECT_EQ(frame.pixels[0], 0xFF112233u);
  EXPECT_EQ(frame.pixels.back(), 0xFF112233u);
}

TEST_F(GlDeviceTest, GammaCopyProgramMatchesTheDitheredReference) {
  using namespace YORB::Ulka::Engine::Dw::RenderInterface;
  const auto& vsCode = GetUtilityProgramCode(UtilityProgram::GammaVertex);
  const auto& psCode = GetUtilityProgramCode(UtilityProgram::GammaPixel);
  IDirect3DVertexShader9* vs = nullptr;
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(vsCode.data(), &vs), S_OK);
  ASSERT_EQ(device_->CreatePixelShader(psCode.data(), &ps), S_OK);
  // A source with a horizontal ramp in red and a vertical one in green.
  IDirect3DTexture9* source = nullptr;
  ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &source, nullptr),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(source->LockRect(0, &locked, nullptr, 0), S_OK);
  std::vector<std::uint32_t> texels(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const std::uint32_t r = x * 255 / (kWidth - 1), g = y * 255 / (kHeight - 1), b = 77;
      texels[y * kWidth + x] = 0xFF000000u | (r << 16) | (g << 8) | b;
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4,
                  &texels[y * kWidth + x], 4);
    }
  source->UnlockRect(0);

  const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                        {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                        D3DDECL_END()};
  IDirect3DVertexDeclaration9* declaration = nullptr;
  ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration), S_OK);
  GRC::QuadVertex quad[4];
  const RECT whole{0, 0, static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(kHeight)};
  GRC::BuildGammaQuad(whole, kWidth, kHeight, whole, kWidth, kHeight, quad);
  const float gamma = 0.8f;
  const float calibration[4] = {gamma, gamma, gamma, gamma};
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, calibration, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_CULLMODE, 1), S_OK);
  ASSERT_EQ(device_->SetTexture(0, source), S_OK);
  ASSERT_EQ(device_->SetVertexDeclaration(declaration), S_OK);
  ASSERT_EQ(device_->SetVertexShader(vs), S_OK);
  ASSERT_EQ(device_->SetPixelShader(ps), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(GRC::QuadVertex)), S_OK);
  EXPECT_EQ(AsDrawing(device_)->SkippedDrawCount(), 0u);

  std::vector<Rgba> expected(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const Rgba t = FromArgb(texels[y * kWidth + x]);
      const auto channel = [&](int v) {
        return static_cast<int>(std::lround(GRC::GammaDitherChannel(v / 255.0f, gamma, x, y) * 255.0f));
      };
      expected[y * kWidth + x] = Rgba{channel(t.r), channel(t.g), channel(t.b), 255};
    }
  // One step: the dither threshold decides between two neighbouring values.
  ExpectNear(ReadBackBuffer(), expected, 1);
  declaration->Release();
  source->Release();
  vs->Release();
  ps->Release();
}

// ps_3_0 sampling sampler s0 of the given kind (dcl token) at the coordinate
// in c0: mov r1, c0; texld r0, r1, s0; mov oC0, r0.
std::vector<DWORD> SampleAtConstant(DWORD samplerDeclaration) {
  return {0xFFFF0300, 0x0200001F, samplerDeclaration, 0xA00F0800, 0x02000001,
          0x800F0001, 0xA0E40000, 0x03000042,         0x800F0000, 0x80E40001,
          0xA0E40800, 0x02000001, 0x800F0800,         0x80E40000, 0x0000FFFF};
}
constexpr DWORD kDeclareCube = 0x98000000;    // dcl_cube
constexpr DWORD kDeclareVolume = 0xA0000000;  // dcl_volume

TEST_F(GlDeviceTest, VolumeTextureSlicesAreSampledByDepth) {
  const std::vector<DWORD> code = SampleAtConstant(kDeclareVolume);
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(code.data(), &ps), S_OK);
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(device_->CreateVolumeTexture(2, 2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &volume, nullptr),
            S_OK);
  D3DLOCKED_BOX box{};
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
  const std::uint32_t slices[2] = {0xFFFF0000u, 0xFF0000FFu};
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        std::memcpy(static_cast<std::uint8_t*>(box.pBits) + z * box.SlicePitch + y * box.RowPitch + x * 4,
                    &slices[z], 4);
  volume->UnlockBox(0);
  ASSERT_EQ(device_->SetTexture(0, volume), S_OK);
  for (int z = 0; z < 2; ++z) {
    const float at[4] = {0.25f, 0.25f, 0.25f + 0.5f * static_cast<float>(z), 0.0f};
    ASSERT_EQ(device_->SetPixelShaderConstantF(0, at, 1), S_OK);
    DrawQuad(ps);
    ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, FromArgb(slices[z])), 0);
  }
  volume->Release();
  ps->Release();
}

// DXT volumes: two slices of one solid block each, sampled by depth (GL
// without 3D S3TC gets them decompressed; the draw reports success only when
// the upload went through).
struct DxtVolumeCase {
  const char* name;
  D3DFORMAT format;
  UINT blockBytes;
};

class GlDxtVolumeTest : public GlDeviceTest, public ::testing::WithParamInterface<DxtVolumeCase> {};

TEST_P(GlDxtVolumeTest, SlicesSampleTheirBlocksColour) {
  const DxtVolumeCase& c = GetParam();
  const std::vector<DWORD> code = SampleAtConstant(kDeclareVolume);
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(code.data(), &ps), S_OK);
  IDirect3DVolumeTexture9* volume = nullptr;
  ASSERT_EQ(device_->CreateVolumeTexture(4, 4, 2, 1, 0, c.format, D3DPOOL_MANAGED, &volume, nullptr), S_OK);
  // R5G6B5 end points, both the same: every index gives that colour.
  const std::uint16_t colours[2] = {0xF800, 0x001F};  // red, blue
  D3DLOCKED_BOX box{};
  ASSERT_EQ(volume->LockBox(0, &box, nullptr, 0), S_OK);
  for (int z = 0; z < 2; ++z) {
    std::uint8_t block[16] = {};
    std::uint8_t* colourBlock = block + (c.blockBytes - 8);
    if (c.blockBytes == 16) {
      if (c.format == D3DFMT_DXT5) {
        block[0] = block[1] = 0xFF;  // alpha end points 255: every alpha index reads 255
      } else {
        std::memset(block, 0xFF, 8);  // explicit alpha 15 everywhere
      }
    }
    std::memcpy(colourBlock, &colours[z], 2);
    std::memcpy(colourBlock + 2, &colours[z], 2);
    std::memcpy(static_cast<std::uint8_t*>(box.pBits) + z * box.SlicePitch, block, c.blockBytes);
  }
  volume->UnlockBox(0);
  ASSERT_EQ(device_->SetTexture(0, volume), S_OK);
  const std::uint32_t expected[2] = {0xFFFF0000u, 0xFF0000FFu};
  for (int z = 0; z < 2; ++z) {
    const float at[4] = {0.25f, 0.25f, 0.25f + 0.5f * static_cast<float>(z), 0.0f};
    ASSERT_EQ(device_->SetPixelShaderConstantF(0, at, 1), S_OK);
    DrawQuad(ps);
    ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, FromArgb(expected[z])), 0);
  }
  EXPECT_EQ(AsDrawing(device_)->SkippedDrawCount(), 0u);
  volume->Release();
  ps->Release();
}

INSTANTIATE_TEST_SUITE_P(Formats, GlDxtVolumeTest,
                         ::testing::Values(DxtVolumeCase{"DXT1", D3DFMT_DXT1, 8},
                                           DxtVolumeCase{"DXT3", D3DFMT_DXT3, 16},
                                           DxtVolumeCase{"DXT5", D3DFMT_DXT5, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlDeviceTest, CubeTextureFacesAreChosenByDirection) {
  const std::vector<DWORD> code = SampleAtConstant(kDeclareCube);
  IDirect3DPixelShader9* ps = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(code.data(), &ps), S_OK);
  IDirect3DCubeTexture9* cube = nullptr;
  ASSERT_EQ(device_->CreateCubeTexture(2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr), S_OK);
  const std::uint32_t faces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                  0xFFFFFF00u, 0xFF00FFFFu, 0xFFFF00FFu};
  for (int f = 0; f < 6; ++f) {
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(cube->LockRect(static_cast<D3DCUBEMAP_FACES>(f), 0, &locked, nullptr, 0), S_OK);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x)
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &faces[f], 4);
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(f), 0);
  }
  ASSERT_EQ(device_->SetTexture(0, cube), S_OK);
  // +X, -X, +Y, -Y, +Z, -Z in Direct3D's face order.
  const float directions[6][4] = {{1, 0.1f, 0.1f, 0},  {-1, 0.1f, 0.1f, 0}, {0.1f, 1, 0.1f, 0},
                                  {0.1f, -1, 0.1f, 0}, {0.1f, 0.1f, 1, 0},  {0.1f, 0.1f, -1, 0}};
  for (int f = 0; f < 6; ++f) {
    ASSERT_EQ(device_->SetPixelShaderConstantF(0, directions[f], 1), S_OK);
    DrawQuad(ps);
    ExpectNear(ReadBackBuffer(), std::vector<Rgba>(kWidth * kHeight, FromArgb(faces[f])), 0);
  }
  cube->Release();
  ps->Release();
}

TEST_F(GlDeviceTest, OcclusionQueryCountsTheDrawnPixels) {
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), S_OK);
  const float colour[4] = {1, 1, 1, 1};
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, colour, 1), S_OK);
  // A 5 x 3 scissor rectangle lets 15 of the quad's pixels through.
  const RECT scissor{2, 3, 7, 6};
  ASSERT_EQ(device_->SetScissorRect(&scissor), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), S_OK);
  ASSERT_EQ(query->Issue(D3DISSUE_BEGIN), S_OK);
  DrawQuad(constantPixel_);
  ASSERT_EQ(query->Issue(D3DISSUE_END), S_OK);
  DWORD pixels = 0;
  HRESULT hr = S_FALSE;
  for (int poll = 0; poll < 1000 && hr == S_FALSE; ++poll)
    hr = query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH);
  ASSERT_EQ(hr, S_OK);
  EXPECT_EQ(pixels, 15u);
  query->Release();

  IDirect3DQuery9* event = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &event), S_OK);
  ASSERT_EQ(event->Issue(D3DISSUE_END), S_OK);
  BOOL done = FALSE;
  EXPECT_EQ(event->GetData(&done, sizeof done, D3DGETDATA_FLUSH), S_OK);
  EXPECT_EQ(done, TRUE);
  event->Release();
}

// A render thread keeps the GL context between its draws; once it is done
// with a batch and waits for the next one, another thread (one that loads
// programs or presents) must get the context at once instead of waiting for
// the render thread's next call and then going without GL.
TEST_F(GlDeviceTest, AThreadThatLeavesTheDeviceHandsTheContextBack) {
  const float colour[4] = {0, 1, 0, 1};
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, colour, 1), S_OK);
  std::promise<void> drawn, finish;
  std::thread render([&] {
    DrawQuad(constantPixel_);  // a draw keeps the context on this thread
    LeaveDevice(device_);
    drawn.set_value();
    finish.get_future().wait();  // idle, as between two batches
  });
  drawn.get_future().wait();
  IDirect3DPixelShader9* loaded = nullptr;
  ASSERT_EQ(device_->CreatePixelShader(kConstantPixel.data(), &loaded), S_OK);
  ASSERT_NE(loaded, nullptr);
  DrawQuad(loaded);  // fails when the context stayed with the idle thread
  finish.set_value();
  render.join();
  const std::vector<std::uint32_t> pixels = ReadBackBuffer();
  EXPECT_EQ(pixels[0] & 0x00FFFFFFu, 0x0000FF00u);
  loaded->Release();
  LeaveDevice(nullptr);  // nothing to leave
}

TEST(GlShaderTranslation, EveryBuiltInAndBatcherProgramCompilesAndLinksInOpenGL) {
  std::string reason;
  if (!GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
  using namespace YORB::Ulka::Engine::Dw::RenderInterface;
  std::vector<std::pair<std::string, const std::vector<std::uint32_t>*>> programs;
  for (UtilityProgram p : {UtilityProgram::DepthCopyVertex, UtilityProgram::DepthCopyPixel,
                           UtilityProgram::GammaVertex, UtilityProgram::GammaPixel})
    programs.emplace_back("utility " + std::to_string(static_cast<int>(p)), &GetUtilityProgramCode(p));
  for (int i = 0; i < 8; ++i) {
    programs.emplace_back("default vertex " + std::to_string(i), &GetDefaultVertexProgramCode(i));
    programs.emplace_back("default pixel " + std::to_string(i), &GetDefaultPixelProgramCode(i));
  }
  for (int i = 0; i < Component::Draw::kBatcherVertexPrograms; ++i)
    programs.emplace_back("batcher vertex " + std::to_string(i),
                          &Component::Draw::GetBatcherVertexProgramCode(i));
  for (int i = 0; i < Component::Draw::kBatcherPixelPrograms; ++i)
    programs.emplace_back("batcher pixel " + std::to_string(i),
                          &Component::Draw::GetBatcherPixelProgramCode(i));

  IDirect3D9* d3d = new GlDirect3D9(AdapterConfiguration{});
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  pp.Windowed = TRUE;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);
  for (const auto& [name, code] : programs) {
    ASSERT_FALSE(code->empty()) << name;
    const TranslatedShader translated = TranslateShader(code->data(), code->size());
    EXPECT_TRUE(translated.ok) << name << ": " << translated.error;
  }
  device->Release();
  d3d->Release();
}

TEST(GlShaderTranslation, MalformedByteCodeFailsWithAReason) {
  const std::uint32_t truncated[] = {0xFFFE0300, 0x02000001};
  const TranslatedShader t = TranslateShader(truncated, 2);
  EXPECT_FALSE(t.ok);
  EXPECT_FALSE(t.error.empty());
  EXPECT_FALSE(TranslateShader(nullptr, 0).ok);
}

}  // namespace
}  // namespace Platform::D3D9
