#include "platform/D3D9/D3DXImage.h"
#include "platform/Kernel/Debug.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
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

}  // namespace
}  // namespace Platform::D3D9
