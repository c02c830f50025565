#include "platform/D3D9/D3DXImage.h"
#include "platform/Kernel/Debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/D3D9/Direct3D9.h"

namespace Platform::D3D9 {
namespace {

TEST(D3DXImageTest, ScreenshotPathThroughDdsInMemoryToBmpFile) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 3;
  pp.BackBufferHeight = 2;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00112233, 1.0f, 0);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), S_OK);

  ID3DXBuffer* dds = nullptr;
  ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&dds, D3DXIFF_DDS, back, nullptr, nullptr), S_OK);
  EXPECT_EQ(dds->GetBufferSize(), 128u + 3 * 2 * 4);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, dds->GetBufferPointer(), dds->GetBufferSize(),
                                                D3DX_DEFAULT, D3DX_DEFAULT, 1, 0, D3DFMT_R8G8B8,
                                                D3DPOOL_SYSTEMMEM, 1, 1, 0, nullptr, nullptr, &texture),
            S_OK);
  const std::string path = ::testing::TempDir() + "corvane_shot.bmp";
  ASSERT_EQ(D3DXSaveTextureToFileA(path.c_str(), D3DXIFF_BMP, texture, nullptr), S_OK);
  std::ifstream file(path, std::ios::binary);
  const std::vector<char> bmp((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bmp.size(), 54u + 2 * 12);  // rows of 9 bytes padded to 12
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(static_cast<std::uint8_t>(bmp[54]), 0x33);  // blue first
  EXPECT_EQ(static_cast<std::uint8_t>(bmp[56]), 0x11);
  std::remove(path.c_str());
  texture->Release();

  EXPECT_EQ(D3DXCreateTextureFromFileInMemoryEx(device, "not an image at all, long enough? no", 36, 0, 0, 1,
                                                0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, 1, 1, 0, nullptr, nullptr,
                                                &texture),
            D3DXERR_INVALIDDATA);
  EXPECT_EQ(texture, nullptr);
  // A gap of the stand-in answers E_NOTIMPL and says so once in the debugger output.
  Platform::ClearRecordedDebugOutput();
  ID3DXBuffer* jpg = nullptr;
  EXPECT_EQ(D3DXSaveSurfaceToFileInMemory(&jpg, D3DXIFF_JPG, back, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(D3DXSaveSurfaceToFileInMemory(&jpg, D3DXIFF_JPG, back, nullptr, nullptr), E_NOTIMPL);
  EXPECT_EQ(jpg, nullptr);
  int notices = 0;
  for (const std::string& text : Platform::GetRecordedDebugOutput())
    notices += text.find("D3DXSaveSurfaceToFileInMemory") != std::string::npos &&
               text.find("not implemented") != std::string::npos;
  EXPECT_EQ(notices, 1);
  dds->Release();
  back->Release();
  EXPECT_EQ(device->Release(), 0u);
  d3d->Release();
}

// A 4 x 4 image loaded into a texture of three levels: each level below
// the first is the box average of the one above (level 2 the mean of all).
TEST(D3DXImageTest, MipLevelsAreFilteredFromTheLevelAbove) {
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  D3DPRESENT_PARAMETERS pp{};
  pp.BackBufferWidth = 4;
  pp.BackBufferHeight = 4;
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  IDirect3DDevice9* device = nullptr;
  ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device), S_OK);
  IDirect3DSurface9* image = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(4, 4, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &image, nullptr),
            S_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(image->LockRect(&locked, nullptr, 0), S_OK);
  std::uint32_t pixels[16];
  for (std::uint32_t i = 0; i < 16; ++i) pixels[i] = 0xFF000000u | (i * 16) << 16 | (i * 4) << 8;
  for (int y = 0; y < 4; ++y)
    std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, pixels + 4 * y, 16);
  image->UnlockRect();
  ID3DXBuffer* dds = nullptr;
  ASSERT_EQ(D3DXSaveSurfaceToFileInMemory(&dds, D3DXIFF_DDS, image, nullptr, nullptr), S_OK);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(
      D3DXCreateTextureFromFileInMemoryEx(device, dds->GetBufferPointer(), dds->GetBufferSize(), D3DX_DEFAULT,
                                          D3DX_DEFAULT, 3, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                          D3DX_FILTER_NONE, D3DX_FILTER_BOX, 0, nullptr, nullptr, &texture),
      S_OK);
  const auto level = [&](UINT l) {
    IDirect3DSurface9* surface = nullptr;
    EXPECT_EQ(texture->GetSurfaceLevel(l, &surface), S_OK);
    D3DSURFACE_DESC desc{};
    surface->GetDesc(&desc);
    D3DLOCKED_RECT r{};
    EXPECT_EQ(surface->LockRect(&r, nullptr, D3DLOCK_READONLY), S_OK);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(desc.Width) * desc.Height);
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&out[y * desc.Width], static_cast<const std::uint8_t*>(r.pBits) + y * r.Pitch,
                  desc.Width * 4);
    surface->UnlockRect();
    surface->Release();
    return out;
  };
  // Red 16 i and green 4 i: a block's mean is that of its indices.
  const auto pixel = [](double i) {
    const auto round = [](double v) { return static_cast<std::uint32_t>(v + 0.5); };
    return 0xFF000000u | round(i * 16) << 16 | round(i * 4) << 8;
  };
  EXPECT_EQ(level(1), (std::vector<std::uint32_t>{pixel(2.5), pixel(4.5), pixel(10.5), pixel(12.5)}));
  EXPECT_EQ(level(2), (std::vector<std::uint32_t>{pixel(7.5)}));
  texture->Release();
  dds->Release();
  image->Release();
  EXPECT_EQ(device->Release(), 0u);
  d3d->Release();
}

}  // namespace
}  // namespace Platform::D3D9
