#include "Application/Scene/ResultScreenshot.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "tests/support/PngRead.h"
#include "tests/support/TempFolder.h"

namespace Application::Scene {
namespace {

using namespace Platform::D3D9;

class ResultScreenshotTest : public ::testing::Test {
 protected:
  static constexpr UINT kWidth = 40;
  static constexpr UINT kHeight = 24;

  void SetUp() override {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS pp{};
    pp.BackBufferWidth = kWidth;
    pp.BackBufferHeight = kHeight;
    pp.BackBufferFormat = D3DFMT_X8R8G8B8;
    pp.BackBufferCount = 1;
    pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
    pp.Windowed = TRUE;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &device_), S_OK);
  }
  void TearDown() override {
    if (device_ != nullptr) {
      EXPECT_EQ(device_->Release(), 0u);
    }
    d3d_->Release();
  }

  // A frame: a dark background with a light panel where a result screen's
  // text would be.
  void DrawFrame() {
    ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0), S_OK);
    const RECT panel{10, 4, 30, 12};
    ASSERT_EQ(device_->Clear(1, &panel, D3DCLEAR_TARGET, 0xFFE0C040, 1.0f, 0), S_OK);
  }

  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  TestSupport::TempFolder folder_{"corvane_screenshot_"};
};

TEST_F(ResultScreenshotTest, TheDrawnFrameIsSavedOnceAsAPngWithItsPixels) {
  DrawFrame();
  const std::string path = (folder_.Path() / "result.png").string();
  ResultScreenshot shot(path);
  ASSERT_TRUE(shot.IsPending());
  ASSERT_TRUE(shot.Capture(device_));
  EXPECT_FALSE(shot.IsPending());

  TestSupport::PngImage png;
  std::string why;
  ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile(path), &png, &why)) << why;
  EXPECT_EQ(png.width, kWidth);
  EXPECT_EQ(png.height, kHeight);
  ASSERT_EQ(png.colourType, 2);  // RGB: the back buffer has no alpha
  auto pixel = [&](UINT x, UINT y) { return png.Rgb(x, y); };
  for (UINT y = 0; y < kHeight; ++y) EXPECT_EQ(png.FilterOfRow(y), 0) << "filter of row " << y;
  EXPECT_EQ(pixel(0, 0), 0x102030u);
  EXPECT_EQ(pixel(kWidth - 1, kHeight - 1), 0x102030u);
  EXPECT_EQ(pixel(10, 4), 0xE0C040u);
  EXPECT_EQ(pixel(29, 11), 0xE0C040u);
  EXPECT_EQ(pixel(30, 11), 0x102030u);

  // A later frame does not overwrite it.
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), S_OK);
  EXPECT_FALSE(shot.Capture(device_));
  ASSERT_TRUE(TestSupport::DecodePng(TestSupport::ReadWholeFile(path), &png, &why)) << why;
  EXPECT_EQ(pixel(10, 4), 0xE0C040u);
}

TEST_F(ResultScreenshotTest, FailuresAreSaidOnceAndNotRetried) {
  struct Case {
    const char* name;
    std::string path;
    bool withDevice;
  };
  const Case cases[] = {
      {"no device", (folder_.Path() / "a.png").string(), false},
      {"a folder that does not exist", (folder_.Path() / "missing" / "b.png").string(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawFrame();
    ResultScreenshot shot(c.path);
    EXPECT_FALSE(shot.Capture(c.withDevice ? device_ : nullptr));
    EXPECT_FALSE(shot.IsPending());
  }
  EXPECT_FALSE(ResultScreenshot().IsPending());
}

// The back buffer holds the frame before the one being drawn: the capture is
// due once the result screen was complete in two frames in a row.
TEST(ResultScreenshotTiming, DueAfterTwoCompleteFramesInARow) {
  ResultScreenshot shot("result.png");
  EXPECT_FALSE(shot.IsDue(false));
  EXPECT_FALSE(shot.IsDue(true));
  EXPECT_FALSE(shot.IsDue(false)) << "an incomplete frame starts the count again";
  EXPECT_FALSE(shot.IsDue(true));
  EXPECT_TRUE(shot.IsDue(true));
  EXPECT_FALSE(ResultScreenshot().IsDue(true)) << "nothing asked for";
}

}  // namespace
}  // namespace Application::Scene
