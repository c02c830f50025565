#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/D3DX9.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/ShaderCode/ShaderWriter.h"

namespace Platform::D3D9 {
namespace {

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AdapterConfiguration config;
    config.adapters[0].description = "Test Adapter 9000";
    config.adapters[0].textureMemoryBytes = 64ull * 1024 * 1024;
    SetAdapterConfiguration(config);
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = 64;
    pp.BackBufferHeight = 32;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    pp.EnableAutoDepthStencil = TRUE;
    pp.AutoDepthStencilFormat = D3DFMT_D24S8;
    params_ = pp;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &pp, &device_), S_OK);
  }

  void TearDown() override {
    if (device_) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    d3d_->Release();
    SetAdapterConfiguration(AdapterConfiguration{});
  }

  IDirect3DSurface9* RenderTarget(UINT w, UINT h, D3DFORMAT f = D3DFMT_A8R8G8B8) {
    IDirect3DSurface9* s = nullptr;
    EXPECT_EQ(device_->CreateRenderTarget(w, h, f, D3DMULTISAMPLE_NONE, 0, FALSE, &s, nullptr), S_OK);
    return s;
  }

  static std::uint32_t Pixel32(IDirect3DSurface9* s, UINT x, UINT y) {
    std::uint32_t v;
    std::memcpy(&v, AsRecording(s)->Pixels().Row(y) + x * 4, 4);
    return v;
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  D3DPRESENT_PARAMETERS params_{};
};

TEST(Direct3D9Test, AdapterHasNameAndTextureMemoryAndSdkVersionIsChecked) {
  AdapterConfiguration config;
  config.adapters[0].description = "Named Adapter";
  config.adapters[0].textureMemoryBytes = 256ull * 1024 * 1024;
  SetAdapterConfiguration(config);
  EXPECT_EQ(Direct3DCreate9(31), nullptr);
  IDirect3D9* d3d = Direct3DCreate9(32);
  ASSERT_NE(d3d, nullptr);
  D3DADAPTER_IDENTIFIER9 id{};
  ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), S_OK);
  EXPECT_STREQ(id.Description, "Named Adapter");
  EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 8;
  pp.BackBufferHeight = 8;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);
  EXPECT_EQ(device->GetAvailableTextureMem(), 256u * 1024 * 1024 - 8 * 8 * 4);  // less the back buffer
  device->Release();
  d3d->Release();
  SetAdapterConfiguration(AdapterConfiguration{});
}

TEST_F(DeviceTest, DefaultPoolMemoryCountsAgainstTextureMemory) {
  const UINT before = device_->GetAvailableTextureMem();
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture, nullptr), S_OK);
  EXPECT_EQ(device_->GetAvailableTextureMem(), before - 16 * 16 * 4);
  IDirect3DTexture9* managed = nullptr;
  ASSERT_EQ(device_->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
  EXPECT_EQ(device_->GetAvailableTextureMem(), before - 16 * 16 * 4);
  texture->Release();
  managed->Release();
  EXPECT_EQ(device_->GetAvailableTextureMem(), before);
}

TEST_F(DeviceTest, ClearFillsBoundTargetsInTheirFormatWithinTheViewport) {
  struct Case {
    D3DFORMAT format;
    D3DCOLOR color;
    std::vector<std::uint8_t> pixel;
  } cases[] = {
      {D3DFMT_A8R8G8B8, 0x80FF4020, {0x20, 0x40, 0xFF, 0x80}},
      {D3DFMT_X8R8G8B8, 0x00102030, {0x30, 0x20, 0x10, 0xFF}},
      {D3DFMT_A8B8G8R8, 0x80FF4020, {0xFF, 0x40, 0x20, 0x80}},
      {D3DFMT_R5G6B5, 0x00FF0000, {0x00, 0xF8}},
      {D3DFMT_L8, 0x00AB0000, {0xAB}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    IDirect3DSurface9* rt = RenderTarget(4, 4, c.format);
    ASSERT_EQ(device_->SetRenderTarget(0, rt), S_OK);
    D3DVIEWPORT9 vp{0, 0, 2, 4, 0, 1};
    device_->SetViewport(&vp);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, c.color, 1.0f, 0), S_OK);
    const std::size_t bpp = c.pixel.size();
    EXPECT_EQ(0, std::memcmp(AsRecording(rt)->Pixels().Row(3) + bpp, c.pixel.data(), bpp));
    // Outside the viewport the pixels stay zero.
    EXPECT_EQ(std::vector<std::uint8_t>(AsRecording(rt)->Pixels().Row(3) + 2 * bpp,
                                        AsRecording(rt)->Pixels().Row(3) + 3 * bpp),
              std::vector<std::uint8_t>(bpp, 0));
    rt->Release();
  }
}

// A clear of the whole surface is written into its memory only when its
// pixels are next read; each way of reading or writing them afterwards sees
// what clearing pixel by pixel would have left, and the content version
// moves with each clear.
TEST_F(DeviceTest, WholeClearsWrittenLateReadAsClearedPixels) {
  constexpr std::uint32_t kFirst = 0xFF102030u, kSecond = 0x80405060u;
  struct Case {
    const char* name;
    // After two whole clears of the 4x4 source (kFirst, then kSecond): what
    // is done, and the pixels then expected at (0, 0), (3, 3) of `read`.
    std::function<void(IDirect3DSurface9* source, IDirect3DSurface9* target)> after;
    bool readTarget;
    std::uint32_t at00, at33;
  };
  const Case cases[] = {
      {"read straight", [](IDirect3DSurface9*, IDirect3DSurface9*) {}, false, kSecond, kSecond},
      {"locked",
       [](IDirect3DSurface9* source, IDirect3DSurface9*) {
         D3DLOCKED_RECT locked{};
         ASSERT_EQ(source->LockRect(&locked, nullptr, 0), S_OK);
         static_cast<std::uint32_t*>(locked.pBits)[0] = 0xFF00FF00u;
         source->UnlockRect();
       },
       false, 0xFF00FF00u, kSecond},
      {"a rectangle cleared over it",
       [this](IDirect3DSurface9*, IDirect3DSurface9*) {
         const RECT corner{3, 3, 4, 4};
         ASSERT_EQ(device_->Clear(1, &corner, D3DCLEAR_TARGET, 0xFF0000FFu, 1.0f, 0), S_OK);
       },
       false, kSecond, 0xFF0000FFu},
      {"copied whole into an X8 target (alpha set)",
       [this](IDirect3DSurface9* source, IDirect3DSurface9* target) {
         ASSERT_EQ(device_->StretchRect(source, nullptr, target, nullptr, D3DTEXF_LINEAR), S_OK);
       },
       true, 0xFF405060u, 0xFF405060u},
      {"copied into part of a cleared target",
       [this](IDirect3DSurface9* source, IDirect3DSurface9* target) {
         ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
         ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF070707u, 1.0f, 0), S_OK);
         const RECT part{0, 0, 2, 2};
         ASSERT_EQ(device_->StretchRect(source, nullptr, target, &part, D3DTEXF_POINT), S_OK);
       },
       true, 0xFF405060u, 0xFF070707u},
      {"a part of it cleared to the colour it holds",
       [this](IDirect3DSurface9*, IDirect3DSurface9*) {
         const RECT part{1, 1, 3, 3};
         ASSERT_EQ(device_->Clear(1, &part, D3DCLEAR_TARGET, kSecond, 1.0f, 0), S_OK);
       },
       false, kSecond, kSecond},
      {"a whole target copied over a cleared one",
       [this](IDirect3DSurface9* source, IDirect3DSurface9* target) {
         ASSERT_EQ(device_->SetRenderTarget(0, target), S_OK);
         ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF070707u, 1.0f, 0), S_OK);
         AsRecording(source)->Pixels().Row(3)[12] = 0x11;  // the source no longer one colour
         ASSERT_EQ(device_->StretchRect(source, nullptr, target, nullptr, D3DTEXF_POINT), S_OK);
       },
       true, 0xFF405060u, 0xFF405011u},
  };
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DSurface9* source = RenderTarget(4, 4);
    IDirect3DSurface9* target = RenderTarget(4, 4, D3DFMT_X8R8G8B8);
    ASSERT_EQ(device_->SetRenderTarget(0, source), S_OK);
    const std::uint64_t version = AsRecording(source)->ContentVersion();
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kFirst, 1.0f, 0), S_OK);
    const std::uint64_t afterFirst = AsRecording(source)->ContentVersion();
    EXPECT_GT(afterFirst, version);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, kSecond, 1.0f, 0), S_OK);
    EXPECT_GT(AsRecording(source)->ContentVersion(), afterFirst);
    c.after(source, target);
    IDirect3DSurface9* read = c.readTarget ? target : source;
    EXPECT_EQ(Pixel32(read, 0, 0), c.at00);
    EXPECT_EQ(Pixel32(read, 3, 3), c.at33);
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), S_OK);
    source->Release();
    target->Release();
  }
  backBuffer->Release();
}

// A converting copy of a source whose whole clear is not yet written gives the
// target the pixels a copy of the written source gives, for each filter and
// for a stretch (a copy into part of the target converts pixel by pixel).
// A target or depth surface that is only cleared keeps no pixel memory; the
// memory is made, zeroed or holding the clear, when its pixels are asked for.
TEST_F(DeviceTest, SurfacesMakeTheirMemoryWhenTheirPixelsAreFirstAskedFor) {
  IDirect3DSurface9* fresh = RenderTarget(4, 4);
  IDirect3DSurface9* cleared = RenderTarget(4, 4);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(
      device_->CreateDepthStencilSurface(4, 4, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
      S_OK);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(cleared, nullptr);
  EXPECT_FALSE(AsRecording(fresh)->IsMemoryMade());
  EXPECT_TRUE(AsRecording(fresh)->HasMemory()) << "it keeps its pixels in memory, once made";
  IDirect3DSurface9* backBuffer = nullptr;
  IDirect3DSurface9* autoDepth = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), S_OK);
  ASSERT_EQ(device_->GetDepthStencilSurface(&autoDepth), S_OK);
  ASSERT_EQ(device_->SetRenderTarget(0, cleared), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
  ASSERT_EQ(
      device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF102030u, 1.0f, 0),
      S_OK);
  ASSERT_EQ(
      device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF405060u, 0.5f, 0),
      S_OK);
  EXPECT_FALSE(AsRecording(cleared)->IsMemoryMade());
  EXPECT_FALSE(AsRecording(depth)->IsMemoryMade());
  EXPECT_EQ(Pixel32(fresh, 3, 3), 0u) << "new memory reads as zero";
  EXPECT_EQ(Pixel32(cleared, 0, 0), 0xFF405060u);
  EXPECT_EQ(Pixel32(cleared, 3, 3), 0xFF405060u);
  EXPECT_TRUE(AsRecording(fresh)->IsMemoryMade());
  EXPECT_TRUE(AsRecording(cleared)->IsMemoryMade());
  EXPECT_EQ(AsRecording(cleared)->Pixels().bytes.size(), 4u * 4u * 4u);
  ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(autoDepth), S_OK);
  autoDepth->Release();
  backBuffer->Release();
  depth->Release();
  cleared->Release();
  fresh->Release();
}

TEST_F(DeviceTest, ConvertingCopiesOfAWholeClearNotYetWrittenMatchWrittenOnes) {
  struct Case {
    const char* name;
    UINT targetWidth;
    D3DTEXTUREFILTERTYPE filter;
    bool partTarget;
  };
  const Case cases[] = {{"same size, point", 4, D3DTEXF_POINT, false},
                        {"stretched, point", 7, D3DTEXF_POINT, false},
                        {"same size, linear", 4, D3DTEXF_LINEAR, false},
                        {"stretched, linear", 7, D3DTEXF_LINEAR, false},
                        {"into part of the target", 7, D3DTEXF_POINT, true}};
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device_->GetRenderTarget(0, &backBuffer), S_OK);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DSurface9* source = RenderTarget(4, 4, D3DFMT_A2R10G10B10);
    IDirect3DSurface9* late = RenderTarget(c.targetWidth, 4);
    IDirect3DSurface9* written = RenderTarget(c.targetWidth, 4);
    ASSERT_EQ(device_->SetRenderTarget(0, source), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xC0336699u, 1.0f, 0), S_OK);
    const RECT part{1, 1, 3, 3};
    const RECT* targetRect = c.partTarget ? &part : nullptr;
    ASSERT_EQ(device_->StretchRect(source, nullptr, late, targetRect, c.filter), S_OK);
    (void)AsRecording(source)->Pixels();  // now written
    ASSERT_EQ(device_->StretchRect(source, nullptr, written, targetRect, c.filter), S_OK);
    EXPECT_EQ(AsRecording(late)->Pixels().bytes, AsRecording(written)->Pixels().bytes);
    EXPECT_NE(Pixel32(late, 2, 2), 0u);
    ASSERT_EQ(device_->SetRenderTarget(0, backBuffer), S_OK);
    for (IDirect3DSurface9* surface : {source, late, written}) surface->Release();
  }
  backBuffer->Release();
}

// Depth or stencil cleared alone over a depth surface whose whole clear is not
// yet written: each keeps the other part, as over written pixels.
TEST_F(DeviceTest, DepthOrStencilAloneOverAWholeClearNotYetWritten) {
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(
      device_->CreateDepthStencilSurface(5, 3, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
      S_OK);
  ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x33), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0x77), S_OK);
  EXPECT_EQ(Pixel32(depth, 4, 2), 0x00000033u) << "depth 0, the stencil kept";
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x33), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 0.0f, 0x5A), S_OK);
  EXPECT_EQ(Pixel32(depth, 0, 0), 0xFFFFFF5Au) << "the stencil 0x5A, depth 1 kept";
  ASSERT_EQ(device_->SetDepthStencilSurface(nullptr), S_OK);
  depth->Release();
}

// The program's recording device keeps no records (nobody reads them there);
// the default one, which tests read, keeps every one.
TEST_F(DeviceTest, TheProgramsRecordingDeviceKeepsNoRecords) {
  struct Case {
    const char* name;
    DeviceKind kind;
    std::size_t records;
  };
  const Case cases[] = {{"default", DeviceKind::Recording, 1},
                        {"program", DeviceKind::RecordingWithoutRecords, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetDeviceKind(c.kind);
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    SetDeviceKind(DeviceKind::Recording);
    ASSERT_NE(d3d, nullptr);
    D3DPRESENT_PARAMETERS pp = params_;
    IDirect3DDevice9* device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &pp, &device), S_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030u, 1.0f, 0), S_OK);
    EXPECT_EQ(AsRecording(device)->GetClears().size(), c.records);
    EXPECT_EQ(AsRecording(device)->CallCount(DeviceMethod::Clear), 1) << "calls are counted either way";
    EXPECT_EQ(device->Release(), 0u);
    d3d->Release();
  }
}

TEST_F(DeviceTest, ClearOfDepthAndStencilFollowsFlagsAndFormat) {
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(device_->GetDepthStencilSurface(&depth), S_OK);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0x5A), S_OK);
  std::uint32_t v;
  std::memcpy(&v, AsRecording(depth)->Pixels().Row(0), 4);
  EXPECT_EQ(v, 0xFFFFFF5Au);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 0.0f, 0x11), S_OK);
  std::memcpy(&v, AsRecording(depth)->Pixels().Row(5) + 8, 4);
  EXPECT_EQ(v, 0x0000005Au);  // stencil untouched
  IDirect3DSurface9* d24x8 = nullptr;
  ASSERT_EQ(
      device_->CreateDepthStencilSurface(4, 4, D3DFMT_D24X8, D3DMULTISAMPLE_NONE, 0, FALSE, &d24x8, nullptr),
      S_OK);
  device_->SetDepthStencilSurface(d24x8);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 1), D3DERR_INVALIDCALL);
  device_->SetDepthStencilSurface(nullptr);
  EXPECT_EQ(device_->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);
  EXPECT_EQ(AsRecording(device_)->GetClears().size(), 4u);  // every clear is recorded, failed ones too
  d24x8->Release();
  depth->Release();
}

// A 10-bit scene target copied into an 8-bit back buffer: the copy converts
// the format (as drivers offer between render-target formats); depth and
// colour never convert into one another.
TEST_F(DeviceTest, StretchRectConvertsBetweenColourFormats) {
  IDirect3DSurface9* src = RenderTarget(2, 1, D3DFMT_A2B10G10R10);
  IDirect3DSurface9* dst = RenderTarget(2, 1, D3DFMT_X8R8G8B8);
  // A2B10G10R10: red in bits 0-9, green 10-19, blue 20-29, alpha 30-31.
  const auto pack = [](std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return r | g << 10 | b << 20 | a << 30;
  };
  const std::uint32_t pixels[2] = {pack(1023, 0, 512, 3), pack(0, 1023, 0, 0)};
  std::memcpy(AsRecording(src)->Pixels().Row(0), pixels, sizeof pixels);
  ASSERT_EQ(device_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_POINT), S_OK);
  // 512 / 1023 of 255 is 127.6: 128; X8 keeps its unused byte at 255.
  EXPECT_EQ(Pixel32(dst, 0, 0) & 0x00FFFFFFu, 0x00FF0080u);
  EXPECT_EQ(Pixel32(dst, 1, 0) & 0x00FFFFFFu, 0x0000FF00u);
  IDirect3DSurface9* depth = nullptr;
  ASSERT_EQ(
      device_->CreateDepthStencilSurface(2, 1, D3DFMT_D24S8, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
      S_OK);
  EXPECT_EQ(device_->StretchRect(src, nullptr, depth, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
  depth->Release();
  src->Release();
  dst->Release();
}

// A converting copy of a row with runs of equal pixels gives each pixel what
// a copy of that pixel alone gives.
TEST_F(DeviceTest, ConvertingCopiesOfRunsMatchSinglePixelCopies) {
  const std::uint32_t a = 0x3FF003FFu, b = 0x80100401u, c = 0x00000000u;
  // Rows with runs; the second and third alike, the fourth differing from
  // them in its last pixel only.
  const std::uint32_t rows[4][10] = {{a, a, a, b, b, a, c, c, b, a},
                                     {c, c, b, b, b, b, a, a, a, c},
                                     {c, c, b, b, b, b, a, a, a, c},
                                     {c, c, b, b, b, b, a, a, a, b}};
  constexpr UINT kWidth = 10, kHeight = 4;
  IDirect3DSurface9* src = RenderTarget(kWidth, kHeight, D3DFMT_A2B10G10R10);
  IDirect3DSurface9* dst = RenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8);
  for (UINT y = 0; y < kHeight; ++y) std::memcpy(AsRecording(src)->Pixels().Row(y), rows[y], sizeof rows[y]);
  ASSERT_EQ(device_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_POINT), S_OK);
  IDirect3DSurface9* one = RenderTarget(1, 1, D3DFMT_A8R8G8B8);
  for (UINT y = 0; y < kHeight; ++y)
    for (UINT x = 0; x < kWidth; ++x) {
      const RECT from{static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                      static_cast<std::int32_t>(x + 1), static_cast<std::int32_t>(y + 1)};
      ASSERT_EQ(device_->StretchRect(src, &from, one, nullptr, D3DTEXF_POINT), S_OK);
      EXPECT_EQ(Pixel32(dst, x, y), Pixel32(one, 0, 0)) << "at " << x << "," << y;
    }
  one->Release();
  src->Release();
  dst->Release();
}

TEST_F(DeviceTest, StretchRectCopiesAndScalesPixels) {
  IDirect3DSurface9* src = RenderTarget(2, 2);
  IDirect3DSurface9* dst = RenderTarget(4, 4);
  const std::uint32_t colors[4] = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004};
  std::memcpy(AsRecording(src)->Pixels().Row(0), colors, 8);
  std::memcpy(AsRecording(src)->Pixels().Row(1), colors + 2, 8);
  ASSERT_EQ(device_->StretchRect(src, nullptr, dst, nullptr, D3DTEXF_POINT), S_OK);
  EXPECT_EQ(Pixel32(dst, 0, 0), 0xFF000001u);
  EXPECT_EQ(Pixel32(dst, 3, 0), 0xFF000002u);
  EXPECT_EQ(Pixel32(dst, 1, 3), 0xFF000003u);
  EXPECT_EQ(Pixel32(dst, 3, 3), 0xFF000004u);
  const RECT s{1, 1, 2, 2}, d{0, 0, 1, 1};
  ASSERT_EQ(device_->StretchRect(src, &s, dst, &d, D3DTEXF_POINT), S_OK);
  EXPECT_EQ(Pixel32(dst, 0, 0), 0xFF000004u);
  EXPECT_EQ(device_->StretchRect(src, nullptr, src, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
  const RECT outside{0, 0, 3, 3};
  EXPECT_EQ(device_->StretchRect(src, &outside, dst, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
  ASSERT_EQ(AsRecording(device_)->GetStretches().size(), 4u);
  EXPECT_TRUE(AsRecording(device_)->GetStretches()[1].hasSourceRect);
  src->Release();
  dst->Release();
}

// Point copies of 32-bit pixels against a per-pixel reference: each target
// pixel inside the target rectangle is the source pixel nearest its centre
// (the unused byte of an X8 target set), every pixel outside keeps its bytes.
TEST_F(DeviceTest, PointCopiesMatchThePixelByPixelReference) {
  struct Case {
    const char* name;
    UINT sourceWidth, sourceHeight, targetWidth, targetHeight;
    RECT source, target;
    D3DFORMAT sourceFormat, targetFormat;
  };
  const Case cases[] = {
      {"whole, same size", 7, 5, 7, 5, {0, 0, 7, 5}, {0, 0, 7, 5}, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
      {"offset rows, same width", 9, 6, 8, 8, {2, 1, 7, 5}, {3, 2, 8, 6}, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
      {"into X8", 6, 4, 6, 4, {1, 0, 5, 4}, {0, 0, 4, 4}, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
      {"halved", 8, 6, 4, 3, {0, 0, 8, 6}, {0, 0, 4, 3}, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
      {"odd shrink into X8", 11, 7, 5, 5, {1, 2, 11, 7}, {1, 1, 4, 4}, D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8},
      {"widened, same height", 3, 4, 8, 4, {0, 0, 3, 4}, {0, 0, 8, 4}, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DSurface9* src = RenderTarget(c.sourceWidth, c.sourceHeight, c.sourceFormat);
    IDirect3DSurface9* dst = RenderTarget(c.targetWidth, c.targetHeight, c.targetFormat);
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return seed;
    };
    for (UINT y = 0; y < c.sourceHeight; ++y)
      for (UINT x = 0; x < c.sourceWidth; ++x) {
        const std::uint32_t v = next();
        std::memcpy(AsRecording(src)->Pixels().Row(y) + 4 * x, &v, 4);
      }
    for (UINT y = 0; y < c.targetHeight; ++y)
      for (UINT x = 0; x < c.targetWidth; ++x) {
        const std::uint32_t v = next() & 0x00FFFFFFu;  // alpha 0, to tell forced alpha apart
        std::memcpy(AsRecording(dst)->Pixels().Row(y) + 4 * x, &v, 4);
      }
    const std::vector<std::uint8_t> before = AsRecording(dst)->Pixels().bytes;
    ASSERT_EQ(device_->StretchRect(src, &c.source, dst, &c.target, D3DTEXF_POINT), S_OK);
    const UINT sw = static_cast<UINT>(c.source.right - c.source.left);
    const UINT sh = static_cast<UINT>(c.source.bottom - c.source.top);
    const UINT tw = static_cast<UINT>(c.target.right - c.target.left);
    const UINT th = static_cast<UINT>(c.target.bottom - c.target.top);
    const UINT pitch = AsRecording(dst)->Pixels().rowPitch;
    for (UINT y = 0; y < c.targetHeight; ++y)
      for (UINT x = 0; x < c.targetWidth; ++x) {
        std::uint32_t expected;
        const bool inside = x >= static_cast<UINT>(c.target.left) && x < static_cast<UINT>(c.target.right) &&
                            y >= static_cast<UINT>(c.target.top) && y < static_cast<UINT>(c.target.bottom);
        if (inside) {
          // The centre of target pixel (x, y) in source pixels, rounded down.
          const double cx = (x - c.target.left + 0.5) * sw / tw, cy = (y - c.target.top + 0.5) * sh / th;
          expected = Pixel32(src, static_cast<UINT>(c.source.left) + static_cast<UINT>(cx),
                             static_cast<UINT>(c.source.top) + static_cast<UINT>(cy));
          if (c.targetFormat == D3DFMT_X8R8G8B8) expected |= 0xFF000000u;
        } else {
          std::memcpy(&expected, before.data() + y * pitch + 4 * x, 4);
        }
        EXPECT_EQ(Pixel32(dst, x, y), expected) << "at " << x << "," << y;
      }
    src->Release();
    dst->Release();
  }
}

// A clear of one part of a depth-stencil pixel (depth alone, stencil alone)
// keeps the other part of every pixel, whatever its bits were.
TEST_F(DeviceTest, PartialDepthStencilClearsKeepTheOtherPart) {
  struct Case {
    const char* name;
    D3DFORMAT format;
    DWORD flags;
    float z;
    DWORD stencil;
    std::uint32_t written;  // bits of the pixel the clear writes
    std::uint32_t value;    // their value
  };
  const float half = 0.5f;
  std::uint32_t halfBits;
  std::memcpy(&halfBits, &half, 4);
  const Case cases[] = {
      {"D24S8 depth", D3DFMT_D24S8, D3DCLEAR_ZBUFFER, 1.0f, 0x33, 0xFFFFFF00u, 0xFFFFFF00u},
      {"D24S8 depth zero", D3DFMT_D24S8, D3DCLEAR_ZBUFFER, 0.0f, 0x33, 0xFFFFFF00u, 0u},
      {"D24S8 stencil", D3DFMT_D24S8, D3DCLEAR_STENCIL, 0.25f, 0x1A5, 0x000000FFu, 0x000000A5u},
      {"D24FS8 depth", D3DFMT_D24FS8, D3DCLEAR_ZBUFFER, 0.5f, 0, 0xFFFFFF00u, (halfBits >> 8) << 8},
      {"D24FS8 stencil", D3DFMT_D24FS8, D3DCLEAR_STENCIL, 0.5f, 0x7E, 0x000000FFu, 0x0000007Eu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DSurface9* depth = nullptr;
    ASSERT_EQ(
        device_->CreateDepthStencilSurface(5, 3, c.format, D3DMULTISAMPLE_NONE, 0, FALSE, &depth, nullptr),
        S_OK);
    PixelStore& store = AsRecording(depth)->Pixels();
    std::uint32_t seed = 777;
    for (UINT y = 0; y < 3; ++y)
      for (UINT x = 0; x < 5; ++x) {
        seed = seed * 1664525u + 1013904223u;
        std::memcpy(store.Row(y) + 4 * x, &seed, 4);
      }
    const std::vector<std::uint8_t> before = store.bytes;
    ASSERT_EQ(device_->SetDepthStencilSurface(depth), S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, c.flags, 0, c.z, c.stencil), S_OK);
    for (UINT y = 0; y < 3; ++y)
      for (UINT x = 0; x < 5; ++x) {
        std::uint32_t old, now;
        std::memcpy(&old, before.data() + y * store.rowPitch + 4 * x, 4);
        std::memcpy(&now, store.Row(y) + 4 * x, 4);
        EXPECT_EQ(now, (old & ~c.written) | c.value) << "at " << x << "," << y;
      }
    device_->SetDepthStencilSurface(nullptr);
    depth->Release();
  }
}

TEST_F(DeviceTest, GetRenderTargetDataCopiesIntoSystemMemoryOnly) {
  IDirect3DSurface9* rt = RenderTarget(4, 2);
  device_->SetRenderTarget(0, rt);
  device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0);
  IDirect3DSurface9* sys = nullptr;
  ASSERT_EQ(device_->CreateOffscreenPlainSurface(4, 2, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr),
            S_OK);
  ASSERT_EQ(device_->GetRenderTargetData(rt, sys), S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(sys->LockRect(&locked, nullptr, D3DLOCK_READONLY), S_OK);
  std::uint32_t v;
  std::memcpy(&v, static_cast<std::uint8_t*>(locked.pBits) + locked.Pitch + 12, 4);
  EXPECT_EQ(v, 0xFF123456u);
  EXPECT_EQ(sys->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // already locked
  sys->UnlockRect();
  IDirect3DSurface9* other = RenderTarget(4, 2);
  EXPECT_EQ(device_->GetRenderTargetData(rt, other), D3DERR_INVALIDCALL);
  other->Release();
  sys->Release();
  device_->SetRenderTarget(0, nullptr);  // refused: target 0 cannot be null
  rt->Release();
  EXPECT_EQ(AsRecording(device_)->GetState().renderTargets[0], nullptr);  // a destroyed target is unbound
}

TEST_F(DeviceTest, ResetIsRefusedWhileDefaultPoolObjectsLive) {
  IDirect3DVertexBuffer9* vb = nullptr;
  IDirect3DTexture9* managed = nullptr;
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr), S_OK);
  ASSERT_EQ(device_->CreateTexture(8, 8, 0, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &managed, nullptr), S_OK);
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_EVENT, &query), S_OK);
  EXPECT_EQ(AsRecording(device_)->LiveDefaultPoolObjects(), 2);
  D3DPRESENT_PARAMETERS pp = params_;
  EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  vb->Release();
  query->Release();
  // A back buffer held by the caller blocks the reset too.
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  EXPECT_EQ(device_->Reset(&pp), D3DERR_INVALIDCALL);
  back->Release();
  pp.BackBufferWidth = 128;
  ASSERT_EQ(device_->Reset(&pp), S_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), S_OK);
  ASSERT_EQ(device_->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 128u);
  back->Release();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 1u);
  managed->Release();
}

TEST_F(DeviceTest, FailureConditionsDriveTheRecoveryPaths) {
  struct Case {
    RecordingDevice::Condition condition;
    HRESULT present;
    HRESULT cooperative;
    HRESULT reset;
  } cases[] = {
      {RecordingDevice::Condition::Lost, D3DERR_DEVICELOST, D3DERR_DEVICELOST, D3DERR_DEVICELOST},
      {RecordingDevice::Condition::NotReset, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, S_OK},
      {RecordingDevice::Condition::DriverInternalError, D3DERR_DRIVERINTERNALERROR,
       D3DERR_DRIVERINTERNALERROR, D3DERR_DRIVERINTERNALERROR},
  };
  for (const Case& c : cases) {
    AsRecording(device_)->SetCondition(c.condition);
    EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), c.present);
    EXPECT_EQ(device_->TestCooperativeLevel(), c.cooperative);
    D3DPRESENT_PARAMETERS pp = params_;
    EXPECT_EQ(device_->Reset(&pp), c.reset);
    AsRecording(device_)->SetCondition(RecordingDevice::Condition::Operational);
  }
  AsRecording(device_)->FailNextReset(D3DERR_DRIVERINTERNALERROR);
  D3DPRESENT_PARAMETERS pp = params_;
  EXPECT_EQ(device_->Reset(&pp), D3DERR_DRIVERINTERNALERROR);
  EXPECT_EQ(device_->Reset(&pp), S_OK);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), S_OK);
  AsRecording(device_)->FailNextCreations(1);
  IDirect3DTexture9* t = nullptr;
  EXPECT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
            D3DERR_OUTOFVIDEOMEMORY);
  ASSERT_EQ(device_->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), S_OK);
  t->Release();
}

TEST_F(DeviceTest, QueriesCompleteAfterTheConfiguredDelay) {
  AsRecording(device_)->SetQueryCompletionDelay(3);
  AsRecording(device_)->SetOcclusionResult(1234);
  IDirect3DQuery9* query = nullptr;
  ASSERT_EQ(device_->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), S_OK);
  query->Issue(D3DISSUE_BEGIN);
  query->Issue(D3DISSUE_END);
  DWORD pixels = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH), S_FALSE);
  EXPECT_EQ(query->GetData(&pixels, sizeof pixels, D3DGETDATA_FLUSH), S_OK);
  EXPECT_EQ(pixels, 1234u);
  AsRecording(device_)->SetCondition(RecordingDevice::Condition::Lost);
  EXPECT_EQ(query->GetData(nullptr, 0, D3DGETDATA_FLUSH), D3DERR_DEVICELOST);
  AsRecording(device_)->SetCondition(RecordingDevice::Condition::Operational);
  EXPECT_EQ(device_->CreateQuery(static_cast<D3DQUERYTYPE>(3), nullptr), D3DERR_NOTAVAILABLE);
  query->Release();
}

TEST_F(DeviceTest, LevelSurfacesShareTheTexturesReferenceCount) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device_->CreateTexture(8, 4, 0, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &texture,
                                   nullptr),
            S_OK);
  EXPECT_EQ(texture->GetLevelCount(), 4u);  // 8x4, 4x2, 2x1, 1x1
  IDirect3DSurface9* level = nullptr;
  ASSERT_EQ(texture->GetSurfaceLevel(2, &level), S_OK);
  EXPECT_EQ(RecordedRefCount(texture), 2u);
  D3DSURFACE_DESC desc{};
  level->GetDesc(&desc);
  EXPECT_EQ(desc.Width, 2u);
  EXPECT_EQ(desc.Height, 1u);
  device_->SetRenderTarget(0, level);
  EXPECT_EQ(texture->Release(), 1u);  // the level still holds it
  EXPECT_EQ(AsRecording(device_)->GetState().renderTargets[0], level);
  EXPECT_EQ(level->Release(), 0u);
  EXPECT_EQ(AsRecording(device_)->GetState().renderTargets[0], nullptr);
}

TEST_F(DeviceTest, StatesAcceptAnyValueIncludingVendorCodes) {
  EXPECT_EQ(d3d_->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_SURFACE,
                                    static_cast<D3DFORMAT>(kFourCC_ATOC)),
            S_OK);
  device_->SetRenderState(D3DRS_ADAPTIVETESS_Y, kFourCC_ATOC);
  device_->SetRenderState(D3DRS_POINTSIZE, 0x314D3241);  // "A2M1"
  device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(250), 7);
  const DeviceState state = AsRecording(device_)->GetState();
  EXPECT_EQ(state.RenderState(D3DRS_ADAPTIVETESS_Y), kFourCC_ATOC);
  EXPECT_EQ(state.RenderState(D3DRS_POINTSIZE), 0x314D3241u);
  EXPECT_EQ(state.RenderState(250), 7u);
  EXPECT_EQ(AsRecording(device_)->CallCount(DeviceMethod::SetRenderState), 3);
  EXPECT_EQ(device_->SetSamplerState(16, D3DSAMP_MAGFILTER, 1), D3DERR_INVALIDCALL);
  EXPECT_EQ(device_->SetSamplerState(257, D3DSAMP_MAGFILTER, 2), S_OK);
}

TEST_F(DeviceTest, DrawsAreRecordedWithTheirData) {
  const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const std::uint16_t indices[3] = {0, 1, 2};
  ASSERT_EQ(
      device_->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, 3, 1, indices, D3DFMT_INDEX16, vertices, 12),
      S_OK);
  EXPECT_EQ(device_->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 3, 0, 1),
            D3DERR_INVALIDCALL);  // no indices
  ASSERT_EQ(device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, vertices, 9), S_OK);
  const std::vector<DrawRecord> draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].indexData.size(), 6u);
  EXPECT_EQ(draws[0].vertexData.size(), 36u);
  EXPECT_EQ(0, std::memcmp(draws[0].vertexData.data(), vertices, 36));
  EXPECT_EQ(draws[1].numVertices, 4u);
  EXPECT_EQ(draws[1].vertexData.size(), 36u);
}

TEST_F(DeviceTest, TwoThreadsUseTheDeviceSafely) {
  auto work = [this](DWORD base) {
    for (DWORD i = 0; i < 2000; ++i) {
      device_->SetRenderState(static_cast<D3DRENDERSTATETYPE>(base), i);
      IDirect3DVertexBuffer9* vb = nullptr;
      if (i % 100 == 0 && device_->CreateVertexBuffer(16, 0, 0, D3DPOOL_MANAGED, &vb, nullptr) == S_OK)
        vb->Release();
    }
  };
  std::thread a(work, 100), b(work, 101);
  a.join();
  b.join();
  EXPECT_EQ(AsRecording(device_)->CallCount(DeviceMethod::SetRenderState), 4000);
  EXPECT_EQ(AsRecording(device_)->GetState().RenderState(100), 1999u);
}

TEST_F(DeviceTest, ConstantTableIsFoundInShaderByteCode) {
  Platform::ShaderCode::ShaderDescription d;
  d.kind = Platform::ShaderCode::ShaderKind::Vertex;
  d.constants = {Platform::ShaderCode::Float4Constant("g_color", 4)};
  d.instructions = {0x02000001u, 0x800F0000u, 0xA0E40004u};  // some instruction words
  const std::vector<std::uint32_t> code = Platform::ShaderCode::WriteShader(d);
  EXPECT_EQ(GetShaderByteCodeSize(code.data()), code.size() * 4);
  ID3DXConstantTable* table = nullptr;
  ASSERT_EQ(D3DXGetShaderConstantTable(code.data(), &table), S_OK);
  EXPECT_EQ(table->GetBufferSize(), Platform::ShaderCode::WriteConstantTable(d).size());
  table->Release();
  IDirect3DVertexShader9* vs = nullptr;
  ASSERT_EQ(device_->CreateVertexShader(code.data(), &vs), S_OK);
  IDirect3DPixelShader9* ps = nullptr;
  EXPECT_EQ(device_->CreatePixelShader(code.data(), &ps), D3DERR_INVALIDCALL);  // vertex byte code
  vs->Release();
  d.withConstantTable = false;
  const std::vector<std::uint32_t> bare = Platform::ShaderCode::WriteShader(d);
  EXPECT_EQ(D3DXGetShaderConstantTable(bare.data(), &table), D3DXERR_INVALIDDATA);
  EXPECT_EQ(table, nullptr);
}

TEST_F(DeviceTest, LoadSurfaceFromMemoryCopiesCompressedBlocks) {
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTexture(device_, 16, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), S_OK);
  IDirect3DSurface9* level = nullptr;
  texture->GetSurfaceLevel(0, &level);
  std::vector<std::uint8_t> blocks(4 * 2 * 8);
  for (std::size_t i = 0; i < blocks.size(); ++i) blocks[i] = static_cast<std::uint8_t>(i);
  const RECT rect{0, 0, 16, 8};
  ASSERT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, &rect, blocks.data(), D3DFMT_DXT1, 32, nullptr, &rect,
                                      D3DX_FILTER_NONE, 0),
            S_OK);
  EXPECT_EQ(AsRecording(level)->Pixels().bytes, blocks);
  EXPECT_EQ(D3DXLoadSurfaceFromMemory(level, nullptr, &rect, blocks.data(), D3DFMT_A8R8G8B8, 64, nullptr,
                                      &rect, D3DX_FILTER_NONE, 0),
            E_NOTIMPL);
  level->Release();
  texture->Release();
}

TEST(PerfEventTest, EventsAreRecordedInOrder) {
  const PerfEventRecorder recorder;
  ClearPerfEvents();
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF0000, u"GRC::Copy"), 0);
  EXPECT_EQ(D3DPERF_EndEvent(), 0);
  EXPECT_EQ(D3DPERF_EndEvent(), -1);
  const std::vector<PerfEvent> events = GetPerfEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].name, u"GRC::Copy");
  EXPECT_EQ(events[0].color, 0xFF0000u);
}

TEST(PerfEventTest, OnlyTheNewestEventsAreKept) {
  const PerfEventRecorder recorder;
  ClearPerfEvents();
  const std::size_t total = kMaxPerfEvents + 10;
  for (std::size_t i = 0; i < total; ++i) {
    const std::u16string name = u"event " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26));
    D3DPERF_BeginEvent(static_cast<D3DCOLOR>(i), name.c_str());
    D3DPERF_EndEvent();
  }
  const std::vector<PerfEvent> events = GetPerfEvents();
  ASSERT_EQ(events.size(), kMaxPerfEvents);
  // The last begin marker is the newest event's; the oldest were dropped.
  EXPECT_EQ(events[events.size() - 2].color, static_cast<D3DCOLOR>(total - 1));
  EXPECT_FALSE(events.back().begin);
  // Two events a pair: the first kept pair is number total - kMaxPerfEvents / 2.
  EXPECT_TRUE(events.front().begin);
  EXPECT_EQ(events.front().color, static_cast<D3DCOLOR>(total - kMaxPerfEvents / 2));
  ClearPerfEvents();
}

// Without a recorder the markers keep nothing, but they still answer the
// nesting level as a capture tool would see it.
TEST(PerfEventTest, WithoutARecorderMarkersOnlyCountTheirNesting) {
  ClearPerfEvents();
  ASSERT_FALSE(IsRecordingPerfEvents());
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF, u"outer"), 0);
  EXPECT_EQ(D3DPERF_BeginEvent(0xFF, u"inner"), 1);
  EXPECT_EQ(D3DPERF_EndEvent(), 1);
  EXPECT_EQ(D3DPERF_EndEvent(), 0);
  EXPECT_EQ(D3DPERF_EndEvent(), -1);
  EXPECT_TRUE(GetPerfEvents().empty());
}

// Only the markers made while some recorder lives are kept; a second
// recorder going away leaves the first one recording.
TEST(PerfEventTest, MarkersAreRecordedOnlyWhileARecorderLives) {
  ClearPerfEvents();
  D3DPERF_BeginEvent(1, u"before");
  D3DPERF_EndEvent();
  std::vector<PerfEvent> events;
  {
    const PerfEventRecorder first;
    {
      const PerfEventRecorder second;
      EXPECT_TRUE(IsRecordingPerfEvents());
      D3DPERF_BeginEvent(2, u"both");
      D3DPERF_EndEvent();
    }
    EXPECT_TRUE(IsRecordingPerfEvents());
    D3DPERF_BeginEvent(3, u"first only");
    D3DPERF_EndEvent();
    events = GetPerfEvents();
  }
  EXPECT_FALSE(IsRecordingPerfEvents());
  D3DPERF_BeginEvent(4, u"after");
  D3DPERF_EndEvent();
  EXPECT_EQ(GetPerfEvents().size(), 4u);  // "after" was not kept
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].name, u"both");
  EXPECT_EQ(events[0].color, 2u);
  EXPECT_TRUE(events[0].begin);
  EXPECT_FALSE(events[1].begin);
  EXPECT_EQ(events[2].name, u"first only");
  EXPECT_EQ(events[2].color, 3u);
  EXPECT_FALSE(events[3].begin);
  ClearPerfEvents();
}

// A recorder that starts inside an open marker keeps that marker's end and
// the nesting it answers stays the one counted before; an end with nothing
// open is neither counted nor recorded.
TEST(PerfEventTest, ARecorderStartedInsideAMarkerKeepsItsEndOnly) {
  ClearPerfEvents();
  EXPECT_EQ(D3DPERF_BeginEvent(1, u"open before"), 0);
  {
    const PerfEventRecorder recorder;
    EXPECT_EQ(D3DPERF_BeginEvent(2, u"inner"), 1);
    EXPECT_EQ(D3DPERF_EndEvent(), 1);
    EXPECT_EQ(D3DPERF_EndEvent(), 0);
    EXPECT_EQ(D3DPERF_EndEvent(), -1);
    const std::vector<PerfEvent> events = GetPerfEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].begin);
    EXPECT_EQ(events[0].name, u"inner");
    EXPECT_EQ(events[0].color, 2u);
    EXPECT_FALSE(events[1].begin);
    EXPECT_FALSE(events[2].begin);
    EXPECT_TRUE(events[2].name.empty());
  }
  ClearPerfEvents();
}

// Each thread nests its own markers; a clear closes the open markers of
// every thread, as the recorded log starts again.
TEST(PerfEventTest, EachThreadCountsItsOwnNestingAndAClearClosesThemAll) {
  ClearPerfEvents();
  EXPECT_EQ(D3DPERF_BeginEvent(0, u"main"), 0);
  int otherBegin = -2;
  int otherEnd = -2;
  int otherExtraEnd = -2;
  std::thread other([&] {
    otherBegin = D3DPERF_BeginEvent(0, u"other");
    otherEnd = D3DPERF_EndEvent();
    otherExtraEnd = D3DPERF_EndEvent();
  });
  other.join();
  EXPECT_EQ(otherBegin, 0);
  EXPECT_EQ(otherEnd, 0);
  EXPECT_EQ(otherExtraEnd, -1);
  EXPECT_EQ(D3DPERF_BeginEvent(0, u"main inner"), 1);
  ClearPerfEvents();
  EXPECT_EQ(D3DPERF_EndEvent(), -1);
  EXPECT_EQ(D3DPERF_BeginEvent(0, u"again"), 0);
  EXPECT_EQ(D3DPERF_EndEvent(), 0);
}

}  // namespace
// Texture requests beyond the caps the device reports, with more levels than
// the full chain, or with more bytes than the bound fail as on a real device
// instead of allocating what a damaged file header asks for.
TEST_F(DeviceTest, TextureRequestsBeyondTheCapsAreRefused) {
  struct Case {
    const char* name;
    int kind;  // 0 2D, 1 volume, 2 cube
    UINT width, height, depth, levels;
    D3DFORMAT format;
    HRESULT expected;
  };
  const Case cases[] = {
      {"2d at the edge limit, one level", 0, 8192, 1, 1, 1, D3DFMT_L8, S_OK},
      {"2d past the edge limit", 0, 8193, 1, 1, 1, D3DFMT_L8, D3DERR_INVALIDCALL},
      {"2d 65535 square", 0, 65535, 65535, 1, 0, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"2d full chain by count", 0, 4, 4, 1, 3, D3DFMT_A8R8G8B8, S_OK},
      {"2d one level past the chain", 0, 4, 4, 1, 4, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"2d 255 levels of 1x1", 0, 1, 1, 1, 255, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"2d beyond the byte bound", 0, 8192, 8192, 1, 0, D3DFMT_A32B32G32R32F, D3DERR_INVALIDCALL},
      {"volume past the extent", 1, 1, 1, 2049, 1, D3DFMT_L8, D3DERR_INVALIDCALL},
      {"volume at the extent", 1, 1, 1, 2048, 1, D3DFMT_L8, S_OK},
      {"volume beyond the byte bound", 1, 2048, 2048, 2048, 1, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
      {"cube past the edge limit", 2, 8193, 8193, 1, 1, D3DFMT_L8, D3DERR_INVALIDCALL},
      {"cube beyond the byte bound", 2, 8192, 8192, 1, 1, D3DFMT_A16B16G16R16F, D3DERR_INVALIDCALL},
      {"cube 40 levels of 1x1", 2, 1, 1, 1, 40, D3DFMT_A8R8G8B8, D3DERR_INVALIDCALL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IDirect3DBaseTexture9* made = nullptr;
    HRESULT hr;
    if (c.kind == 0) {
      IDirect3DTexture9* t = nullptr;
      hr = device_->CreateTexture(c.width, c.height, c.levels, 0, c.format, D3DPOOL_MANAGED, &t, nullptr);
      made = t;
    } else if (c.kind == 1) {
      IDirect3DVolumeTexture9* t = nullptr;
      hr = device_->CreateVolumeTexture(c.width, c.height, c.depth, c.levels, 0, c.format, D3DPOOL_MANAGED,
                                        &t, nullptr);
      made = t;
    } else {
      IDirect3DCubeTexture9* t = nullptr;
      hr = device_->CreateCubeTexture(c.width, c.levels, 0, c.format, D3DPOOL_MANAGED, &t, nullptr);
      made = t;
    }
    EXPECT_EQ(hr, c.expected);
    EXPECT_EQ(made != nullptr, c.expected == S_OK);
    if (made) made->Release();
  }
}

// Byte code measured within the bytes of its blob: a comment or an end token
// past them gives 0, so a damaged program is never walked outside its file.
TEST(ShaderByteCodeTest, SizeWithinTheBlobIsFoundOrZero) {
  struct Case {
    const char* name;
    std::vector<DWORD> tokens;
    std::size_t blobTokens;  // the blob's length in tokens
    std::size_t expected;    // bytes
  };
  const Case cases[] = {
      {"version and end", {0xFFFF0300u, 0x0000FFFFu}, 2, 8},
      {"a comment of two tokens", {0xFFFF0300u, 0x0002FFFEu, 1, 2, 0x0000FFFFu}, 5, 20},
      {"no end token", {0xFFFF0300u, 1, 2, 3}, 4, 0},
      {"end token past the blob", {0xFFFF0300u, 1, 0x0000FFFFu}, 2, 0},
      {"comment longer than the blob", {0xFFFF0300u, 0x7FFFFFFEu, 0x0000FFFFu}, 3, 0},
      {"comment skipping the end token", {0xFFFF0300u, 0x0001FFFEu, 0x0000FFFFu, 7}, 4, 0},
      {"version only", {0xFFFF0300u}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<DWORD[]> blob(new DWORD[c.blobTokens]);
    std::memcpy(blob.get(), c.tokens.data(), c.blobTokens * sizeof(DWORD));
    EXPECT_EQ(GetShaderByteCodeSize(blob.get(), c.blobTokens * sizeof(DWORD)), c.expected);
  }
  EXPECT_EQ(GetShaderByteCodeSize(nullptr, 8), 0u);
}

}  // namespace Platform::D3D9
