#pragma once

// The headless drawing device the GL pixel tests share: a 16 x 16 back buffer
// with a depth-stencil surface, a pass-through vertex program and two pixel
// programs, and helpers that read targets back and compare them with CPU
// references.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/GlContext.h"
#include "platform/D3D9/GlDevice.h"
#include "platform/D3D9/GlDirect3D9.h"

// Not in an unnamed namespace: the test files that include this share one
// fixture class (GoogleTest refuses a suite whose fixtures differ).
namespace Platform::D3D9 {

constexpr UINT kWidth = 16;
constexpr UINT kHeight = 16;

// vs_3_0: o0 = v0 (clip position), o1 = v1 (texture coordinate).
const std::vector<DWORD> kPassVertex = {0xFFFE0300, 0x0200001F, 0x80000000, 0x900F0000, 0x0200001F,
                                        0x80000005, 0x900F0001, 0x0200001F, 0x80000000, 0xE00F0000,
                                        0x0200001F, 0x80000005, 0xE00F0001, 0x02000001, 0xE00F0000,
                                        0x90E40000, 0x02000001, 0xE00F0001, 0x90E40001, 0x0000FFFF};
// ps_3_0: oC0 = tex2D(s0, v0).
const std::vector<DWORD> kTexturePixel = {0xFFFF0300, 0x0200001F, 0x80000005, 0x900F0000, 0x0200001F,
                                          0x90000000, 0xA00F0800, 0x03000042, 0x800F0000, 0x90E40000,
                                          0xA0E40800, 0x02000001, 0x800F0800, 0x80E40000, 0x0000FFFF};
// ps_3_0: oC0 = c0.
const std::vector<DWORD> kConstantPixel = {0xFFFF0300, 0x02000001, 0x800F0800, 0xA0E40000, 0x0000FFFF};

struct Vertex {
  float x, y, z, w, u, v;
};

// A quad covering the whole target with Direct3D's pixel centres: texel i
// lands on pixel i.
inline void FullQuad(Vertex out[4], UINT width, UINT height) {
  const float dx = 1.0f / static_cast<float>(width), dy = 1.0f / static_cast<float>(height);
  out[0] = {-1 - dx, 1 + dy, 0.5f, 1, 0, 0};
  out[1] = {1 - dx, 1 + dy, 0.5f, 1, 1, 0};
  out[2] = {-1 - dx, -1 + dy, 0.5f, 1, 0, 1};
  out[3] = {1 - dx, -1 + dy, 0.5f, 1, 1, 1};
}

struct Rgba {
  int r, g, b, a;
};

inline Rgba FromArgb(std::uint32_t p) {
  return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF),
          static_cast<int>(p >> 24)};
}

class GlDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    if (!GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    d3d_ = new GlDirect3D9(AdapterConfiguration{});
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_A8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), S_OK);
    ASSERT_NE(AsDrawing(device_), nullptr);
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    ASSERT_EQ(device_->CreateVertexDeclaration(elements, &declaration_), S_OK);
    // The quads are drawn without depth (the depth surface starts undefined).
    ASSERT_EQ(device_->SetRenderState(D3DRS_ZENABLE, FALSE), S_OK);
    ASSERT_EQ(device_->CreateVertexShader(kPassVertex.data(), &passVertex_), S_OK);
    ASSERT_EQ(device_->CreatePixelShader(kTexturePixel.data(), &texturePixel_), S_OK);
    ASSERT_EQ(device_->CreatePixelShader(kConstantPixel.data(), &constantPixel_), S_OK);
  }

  void TearDown() override {
    for (IUnknown* o :
         std::initializer_list<IUnknown*>{declaration_, passVertex_, texturePixel_, constantPixel_}) {
      if (o) o->Release();
    }
    if (device_) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    if (d3d_) d3d_->Release();
  }

  // The pixels of a render target, through GetRenderTargetData (ARGB).
  std::vector<std::uint32_t> ReadTarget(IDirect3DSurface9* target) {
    D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    IDirect3DSurface9* copy = nullptr;
    EXPECT_EQ(device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                   &copy, nullptr),
              S_OK);
    EXPECT_EQ(device_->GetRenderTargetData(target, copy), S_OK);
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&pixels[static_cast<std::size_t>(y) * desc.Width],
                  static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                  desc.Width * 4);
    copy->UnlockRect();
    copy->Release();
    return pixels;
  }

  std::vector<std::uint32_t> ReadBackBuffer() {
    IDirect3DSurface9* back = nullptr;
    EXPECT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
    std::vector<std::uint32_t> pixels = ReadTarget(back);
    back->Release();
    return pixels;
  }

  void DrawQuad(IDirect3DPixelShader9* pixel, UINT width = kWidth, UINT height = kHeight) {
    Vertex quad[4];
    FullQuad(quad, width, height);
    ASSERT_EQ(device_->SetVertexDeclaration(declaration_), S_OK);
    ASSERT_EQ(device_->SetVertexShader(passVertex_), S_OK);
    ASSERT_EQ(device_->SetPixelShader(pixel), S_OK);
    const std::uint64_t before = AsDrawing(device_)->DrawnCount();
    ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex)), S_OK);
    ASSERT_EQ(AsDrawing(device_)->DrawnCount(), before + 1) << "the draw did not reach OpenGL";
  }

  static void ExpectNear(const std::vector<std::uint32_t>& actual, const std::vector<Rgba>& expected,
                         int tolerance, bool checkAlpha = true) {
    ASSERT_EQ(actual.size(), expected.size());
    int reported = 0;
    for (std::size_t i = 0; i < actual.size(); ++i) {
      const Rgba a = FromArgb(actual[i]);
      const Rgba& e = expected[i];
      const bool ok = std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
                      std::abs(a.b - e.b) <= tolerance && (!checkAlpha || std::abs(a.a - e.a) <= tolerance);
      if (!ok && reported++ < 5)
        ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << ": got " << a.r << "," << a.g << ","
                      << a.b << "," << a.a << " expected " << e.r << "," << e.g << "," << e.b << "," << e.a;
    }
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  IDirect3DVertexDeclaration9* declaration_ = nullptr;
  IDirect3DVertexShader9* passVertex_ = nullptr;
  IDirect3DPixelShader9* texturePixel_ = nullptr;
  IDirect3DPixelShader9* constantPixel_ = nullptr;
};

}  // namespace Platform::D3D9
