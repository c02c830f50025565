// Clears, copies and locks of the drawing device, drawn headless and read
// back: expected pixels come from Direct3D's documented rules (the sRGB
// curve, which rectangles a clear covers, what StretchRect accepts), not from
// the device's code.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "GlDeviceFixture.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/D3D9/RecordingResources.h"

namespace Platform::D3D9 {
namespace {

// The sRGB encoding of one 8-bit linear channel, as the sRGB standard writes
// it: 12.92 c below 0.0031308, else 1.055 c^(1/2.4) - 0.055.
int SrgbChannel(int linear) {
  const double c = linear / 255.0;
  const double encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1.0 / 2.4) - 0.055;
  return static_cast<int>(std::lround(encoded * 255.0));
}

std::vector<Rgba> Filled(Rgba value) {
  return std::vector<Rgba>(static_cast<std::size_t>(kWidth) * kHeight, value);
}

void Paint(std::vector<Rgba>& image, RECT r, Rgba value) {
  for (std::int32_t y = r.top; y < r.bottom; ++y)
    for (std::int32_t x = r.left; x < r.right; ++x) image[static_cast<std::size_t>(y) * kWidth + x] = value;
}

struct ClearCase {
  const char* name;
  bool srgbWrite;
  bool rectangleList;  // a list is handed over (with 'count' entries)
  DWORD count;
  std::uint32_t color;
};

using GlDeviceClearTest = GlDeviceTest;

TEST_F(GlDeviceClearTest, ClearCoversWhatTheRectangleListNamesInTheWrittenEncoding) {
  const RECT piece{2, 3, 9, 7};
  const ClearCase cases[] = {
      {"whole viewport, linear", false, false, 0, 0xFF336699u},
      {"whole viewport, sRGB write", true, false, 0, 0xFF336699u},
      {"one rectangle, sRGB write", true, true, 1, 0x80102040u},
      {"rectangle list of no rectangles", false, true, 0, 0xFFFF0000u},
      {"rectangle list of no rectangles, sRGB write", true, true, 0, 0xFFFF0000u},
  };
  constexpr std::uint32_t kBefore = 0xFF0000FFu;
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SRGBWRITEENABLE, FALSE), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kBefore, 1.0f, 0), S_OK);
    ASSERT_EQ(device_->SetRenderState(D3DRS_SRGBWRITEENABLE, c.srgbWrite ? TRUE : FALSE), S_OK);
    ASSERT_EQ(device_->Clear(c.count, c.rectangleList ? &piece : nullptr, D3DCLEAR_TARGET, c.color, 1.0f, 0),
              S_OK);

    const Rgba linear = FromArgb(c.color);
    const Rgba written =
        c.srgbWrite ? Rgba{SrgbChannel(linear.r), SrgbChannel(linear.g), SrgbChannel(linear.b), linear.a}
                    : linear;
    std::vector<Rgba> expected = Filled(FromArgb(kBefore));
    if (!c.rectangleList)
      expected = Filled(written);
    else if (c.count > 0)
      Paint(expected, piece, written);
    ExpectNear(ReadBackBuffer(), expected, 1);
  }
}

TEST_F(GlDeviceClearTest, ClearOfTheRecordingDeviceFollowsTheSameRules) {
  // The recording device keeps real pixels: the same rules hold in memory.
  IDirect3D9* recordingD3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(recordingD3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = kWidth;
  pp.BackBufferHeight = kHeight;
  pp.BackBufferFormat = D3DFMT_A8R8G8B8;
  pp.Windowed = TRUE;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(recordingD3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);
  RecordingDevice* recording = AsRecording(device);
  ASSERT_NE(recording, nullptr);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  const auto pixel = [&](UINT x, UINT y) {
    const PixelStore& store = static_cast<const RecordingSurface*>(AsRecording(back))->Pixels();
    std::uint32_t value;
    std::memcpy(&value, store.Row(y) + x * 4, 4);
    return value;
  };
  const RECT piece{2, 3, 9, 7};
  ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), S_OK);
  ASSERT_EQ(device->Clear(0, &piece, D3DCLEAR_TARGET, 0xFFFF0000u, 1.0f, 0), S_OK);
  EXPECT_EQ(pixel(4, 4), 0xFF0000FFu) << "a list of no rectangles clears nothing";
  ASSERT_EQ(device->SetRenderState(D3DRS_SRGBWRITEENABLE, TRUE), S_OK);
  ASSERT_EQ(device->Clear(1, &piece, D3DCLEAR_TARGET, 0x80336699u, 1.0f, 0), S_OK);
  const std::uint32_t encoded = 0x80000000u | (static_cast<std::uint32_t>(SrgbChannel(0x33)) << 16) |
                                (static_cast<std::uint32_t>(SrgbChannel(0x66)) << 8) |
                                static_cast<std::uint32_t>(SrgbChannel(0x99));
  EXPECT_EQ(pixel(4, 4), encoded);
  EXPECT_EQ(pixel(0, 0), 0xFF0000FFu);
  back->Release();
  EXPECT_EQ(device->Release(), 0u);
  recordingD3d->Release();
}

TEST_F(GlDeviceTest, LockableRenderTargetReadsBackWhatWasDrawn) {
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, TRUE,
                                        &target, nullptr),
            S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000u, 1.0f, 0), S_OK);
  const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};  // opaque green
  ASSERT_EQ(device_->SetPixelShaderConstantF(0, color, 1), S_OK);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, TRUE), S_OK);
  const RECT band{0, 4, static_cast<std::int32_t>(kWidth), 8};
  ASSERT_EQ(device_->SetScissorRect(&band), S_OK);
  DrawQuad(constantPixel_);
  ASSERT_EQ(device_->SetRenderState(D3DRS_SCISSORTESTENABLE, FALSE), S_OK);

  D3DLOCKED_RECT locked{};
  ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
  for (UINT y = 0; y < kHeight; ++y)
    std::memcpy(&pixels[static_cast<std::size_t>(y) * kWidth],
                static_cast<const std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                kWidth * 4);
  ASSERT_EQ(target->UnlockRect(), S_OK);
  std::vector<Rgba> expected = Filled({0, 0, 0, 255});
  Paint(expected, band, {0, 255, 0, 255});
  ExpectNear(pixels, expected, 0);

  // What the caller writes through a lock is what the target then holds.
  ASSERT_EQ(target->LockRect(&locked, nullptr, 0), S_OK);
  auto* row = static_cast<std::uint8_t*>(locked.pBits);
  const std::uint32_t red = 0xFFFF0000u;
  std::memcpy(row, &red, 4);  // pixel (0, 0)
  ASSERT_EQ(target->UnlockRect(), S_OK);
  Paint(expected, RECT{0, 0, 1, 1}, {255, 0, 0, 255});
  ExpectNear(ReadTarget(target), expected, 0);

  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);
  back->Release();
  target->Release();
}

TEST_F(GlDeviceTest, RenderTargetsKeepNoMemoryCopyUntilAsked) {
  IDirect3DSurface9* target = nullptr;
  ASSERT_EQ(device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                        &target, nullptr),
            S_OK);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                               &depth, nullptr),
            S_OK);
  IDirect3DSurface9* autoDepth = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&autoDepth), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
  ASSERT_EQ(
      device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF123456u, 0.5f, 7),
      S_OK);
  const RECT whole{0, 0, static_cast<std::int32_t>(kWidth), static_cast<std::int32_t>(kHeight)};
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  ASSERT_EQ(device_->StretchRect(target, &whole, back, &whole, D3DTEXF_POINT), S_OK);
  for (IDirect3DSurface9* s : {target, depth, back, autoDepth})
    EXPECT_FALSE(AsRecording(s)->HasMemory()) << "a surface only the GPU uses has no memory copy";
  ExpectNear(ReadTarget(target), Filled({0x12, 0x34, 0x56, 0xFF}), 0);
  ExpectNear(ReadBackBuffer(), Filled({0x12, 0x34, 0x56, 0xFF}), 0);
  ASSERT_EQ(device_->SetRenderTarget(0, back), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(autoDepth), S_OK);
  autoDepth->Release();
  back->Release();
  depth->Release();
  target->Release();
}

struct StretchCase {
  const char* name;
  enum class Kind { RenderTargetTexture, PlainTexture, Depth } kind;
  bool partial;  // a rectangle smaller than the surface
  HRESULT expected;
};

TEST_F(GlDeviceTest, StretchRectRefusesWhatDirect3DRefuses) {
  const StretchCase cases[] = {
      {"into a render-target texture", StretchCase::Kind::RenderTargetTexture, true, S_OK},
      {"into a texture that is not a render target", StretchCase::Kind::PlainTexture, false,
       D3DERR_INVALIDCALL},
      {"whole depth surface", StretchCase::Kind::Depth, false, S_OK},
      {"part of a depth surface", StretchCase::Kind::Depth, true, D3DERR_INVALIDCALL},
  };
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  const RECT part{0, 0, 8, 8};
  for (const StretchCase& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DTexture9* texture = nullptr;
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* target = nullptr;
    if (c.kind == StretchCase::Kind::Depth) {
      ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                   FALSE, &source, nullptr),
                S_OK);
      ASSERT_EQ(device_->CreateDepthStencilSurface(kWidth, kHeight, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0,
                                                   FALSE, &target, nullptr),
                S_OK);
    } else {
      const DWORD usage = c.kind == StretchCase::Kind::RenderTargetTexture ? D3DUSAGE_RENDERTARGET : 0;
      ASSERT_EQ(device_->CreateTexture(kWidth, kHeight, 1, usage, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                       nullptr),
                S_OK);
      ASSERT_EQ(texture->GetSurfaceLevel(0, &target), S_OK);
      source = back;
      source->AddRef();
    }
    const RECT* rect = c.partial ? &part : nullptr;
    EXPECT_EQ(device_->StretchRect(source, rect, target, rect, D3DTEXF_POINT), c.expected);
    target->Release();
    source->Release();
    if (texture) texture->Release();
  }
  back->Release();
}

}  // namespace
}  // namespace Platform::D3D9
