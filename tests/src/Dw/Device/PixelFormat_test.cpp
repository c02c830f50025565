#include "src/Dw/Device/PixelFormat.h"

#include <gtest/gtest.h>

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

using namespace Platform::D3D9;

TEST(PixelFormatTest, ImageSizes) {
  struct Case {
    std::uint32_t w, h;
    int code;
    std::uint32_t bytes;
  } cases[] = {{5, 5, 24, 32}, {5, 5, 4, 100}, {256, 256, 26, 65536},
               {4, 4, 25, 16}, {1, 1, 24, 8},  {3, 2, 2, 12}};
  for (const Case& c : cases) EXPECT_EQ(PixelFormat::GetImageSize(c.w, c.h, c.code), c.bytes) << c.code;
}

TEST(PixelFormatTest, NamesAndTranslations) {
  EXPECT_STREQ(PixelFormat::GetName(6), "G8B8");
  EXPECT_EQ(PixelFormat::ToD3D(6), D3DFMT_UNKNOWN);
  EXPECT_STREQ(PixelFormat::GetName(34), "");
  EXPECT_EQ(PixelFormat::FindByName("dxt5"), 26);
  EXPECT_EQ(PixelFormat::FindByName("nothing"), -1);
  EXPECT_EQ(PixelFormat::FromD3D(D3DFMT_UNKNOWN), 0);
  EXPECT_EQ(PixelFormat::FromD3D(D3DFMT_D16), 12);
  EXPECT_EQ(PixelFormat::FromD3D(D3DFMT_A2R10G10B10), 28);
  EXPECT_EQ(PixelFormat::FromD3D(D3DFMT_X8B8G8R8), 10);
  EXPECT_EQ(PixelFormat::ToD3D(24), D3DFMT_DXT1);
  EXPECT_EQ(PixelFormat::ToD3D(16), D3DFMT_D24FS8);
  EXPECT_EQ(PixelFormat::GetTotalBits(15), 32);
  EXPECT_TRUE(PixelFormat::IsDepth(13));
  EXPECT_FALSE(PixelFormat::IsColor(13));
  EXPECT_EQ(PixelFormat::GetStencilBits(14), 0);
  EXPECT_EQ(PixelFormat::FromColorBits(8, 8, 8, 8, false), 4);
  EXPECT_EQ(PixelFormat::FromColorBits(16, 16, 16, 16, true), 7);
  EXPECT_EQ(PixelFormat::FromColorBits(16, 16, 16, 16, false), -1);
  EXPECT_EQ(PixelFormat::FromDepthBits(24, 8), 15);
  EXPECT_EQ(PixelFormat::FromDepthBits(32, 0), -1);
}

TEST(PixelFormatTest, OtherCodes) {
  EXPECT_EQ(MultiSample::ToD3D(0), D3DMULTISAMPLE_NONE);
  EXPECT_EQ(MultiSample::ToD3D(3), D3DMULTISAMPLE_4_SAMPLES);
  EXPECT_EQ(MultiSample::FromD3D(D3DMULTISAMPLE_8_SAMPLES), 7);
  EXPECT_EQ(MultiSample::FromD3D(D3DMULTISAMPLE_NONMASKABLE), 0);
  EXPECT_EQ(Pool::ToD3D(1), D3DPOOL_SYSTEMMEM);
  EXPECT_EQ(Pool::ToD3D(2), D3DPOOL_MANAGED);
  EXPECT_EQ(Pool::FromD3D(D3DPOOL_MANAGED), 2);
  EXPECT_EQ(Pool::FromD3D(D3DPOOL_SCRATCH), 0);
  EXPECT_EQ(Usage::ToD3D(0x30103), D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL | D3DUSAGE_AUTOGENMIPMAP |
                                       D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY);
  EXPECT_EQ(Usage::ToD3D(0x8), 0u);  // engine-only bits stay behind
  EXPECT_EQ(Usage::FromD3D(D3DUSAGE_DYNAMIC), 0x30000u);
  EXPECT_EQ(Usage::FromD3D(D3DUSAGE_WRITEONLY), 0u);
}

TEST(PixelFormatTest, VertexStrides) {
  EXPECT_EQ(VertexFormat::GetStride(0x132), 36u);
  EXPECT_EQ(VertexFormat::GetStride(0x122), 24u);
  EXPECT_EQ(VertexFormat::GetStride(0x4), 16u);
  // Sets with size codes 1 (3 floats), 2 (4 floats), 3 (1 float).
  EXPECT_EQ(VertexFormat::GetStride(0x2 | (3 << 8) | (1 << 16) | (2 << 18) | (3 << 20)), 12u + 12 + 16 + 4);
  EXPECT_EQ(VertexFormat::GetStride(15 << 8), 15u * 8);  // sets past the word's bits count as 2 floats
}

TEST(PixelFormatTest, ScreenModesAndFileKinds) {
  EXPECT_EQ(ScreenMode::GetWidth(1), 720u);
  EXPECT_EQ(ScreenMode::GetHeight(21), 1600u);
  EXPECT_FALSE(ScreenMode::IsFullScreen(3));
  EXPECT_TRUE(ScreenMode::IsFullScreen(5));
  EXPECT_FALSE(ScreenMode::IsFullScreen(4));
  EXPECT_FALSE(ScreenMode::IsFullScreen(23));
  EXPECT_EQ(ScreenMode::GetWidth(22), 0u);

  EXPECT_EQ(GetShaderFileKind("a.b.PSH"), 1);
  EXPECT_EQ(GetShaderFileKind("shader"), 0);
  EXPECT_EQ(GetShaderFileKind("x.fpo"), 2);
  EXPECT_EQ(GetShaderFileKind("x.fx.bak"), 0);
  EXPECT_EQ(GetImageFileKind("LOGO.TGA"), kImageKindTga);
  EXPECT_EQ(GetImageFileKind("a.dds"), kImageKindDds);
  EXPECT_EQ(GetImageFileKind("a.dds.old"), kImageKindUnknown);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
