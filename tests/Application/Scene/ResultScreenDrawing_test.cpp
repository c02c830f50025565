// The result screen's path to its screenshot on the drawing device: a
// textured quad drawn through the 2D batcher into the back buffer of a
// headless window, read back as the screenshot reads it, on the drawing
// thread and, as in the program (a render thread draws what the scene thread
// recorded), on another thread than the one that made the device and reads
// the pixels.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Application/Scene/ResultScreenshot.h"
#include "Component/source/Draw/PrimitiveBatcher.h"
#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/DeviceSelection.h"
#include "platform/D3D9/GlContext.h"
#include "src/Dw/Device/Texture.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"
#include "tests/support/TempFolder.h"

namespace Application::Scene {
namespace {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace D3D = Platform::D3D9;
namespace PB = Component::Draw::PrimitiveBatcher;

constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 32;
constexpr std::uint32_t kArgb = 4;
constexpr std::uint32_t kManagedPool = 2;
constexpr std::uint32_t kClearColour = 0xFF102030;
constexpr std::uint32_t kTexel = 0xFFE0C040;

class ResultScreenDrawingTest : public RI::RenderInterfaceFixture {
 protected:
  void SetUp() override {
    std::string reason;
    if (!D3D::GlDrawingAvailable(&reason)) GTEST_SKIP() << "no OpenGL through EGL here: " << reason;
    RenderInterfaceFixture::SetUp();
    D3D::SetDeviceKind(D3D::DeviceKind::Drawing);
    drawing_ = true;
    StartWithWindow(kWidth, kHeight, 0);
    ASSERT_TRUE(PB::Initialize());
    ASSERT_TRUE(PB::CreatePrograms());
    texture_ = RI::BaseTexture::Create(8, 8, 1, 0, kArgb, kManagedPool);
    ASSERT_NE(texture_, nullptr);
    const std::vector<std::uint32_t> texels(64, kTexel);
    texture_->UploadLevel(0, 0, kArgb, false, texels.data(), 0);
  }
  void TearDown() override {
    if (!drawing_) return;
    delete texture_;
    PB::DestroyPrograms();
    PB::Shutdown();
    // The drawing device keeps no implicit-object count the fixture checks.
    RI::FinalizeRenderInterface();
    RI::RenderInterfaceState::Reset();
    D3D::SetDeviceKind(D3D::DeviceKind::Recording);
  }

  // One frame of the overlay pass: cleared, a textured quad through the
  // batcher at (16, 8) to (24, 16), the scene ended.
  void DrawFrame() {
    ASSERT_EQ(device_->BeginScene(), D3D::S_OK);
    ASSERT_EQ(device_->Clear(0, nullptr, D3D::D3DCLEAR_TARGET, kClearColour, 1.0f, 0), D3D::S_OK);
    PB::ResetState();
    PB::DrawRect(Component::Draw::Rect{16.0f, 8.0f, 8.0f, 8.0f},
                 Component::Draw::Rect{0.0f, 0.0f, 8.0f, 8.0f},
                 Component::Draw::Colour{1.0f, 1.0f, 1.0f, 1.0f}, texture_);
    PB::Flush();
    ASSERT_EQ(device_->EndScene(), D3D::S_OK);
  }

  void ExpectQuadOnClear(const std::vector<std::uint32_t>& pixels) {
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth) * kHeight);
    auto at = [&](std::uint32_t x, std::uint32_t y) { return pixels[y * kWidth + x] & 0xFFFFFFu; };
    EXPECT_EQ(at(0, 0), kClearColour & 0xFFFFFFu);
    EXPECT_EQ(at(16, 8), kTexel & 0xFFFFFFu);
    EXPECT_EQ(at(23, 15), kTexel & 0xFFFFFFu);
    EXPECT_EQ(at(24, 15), kClearColour & 0xFFFFFFu);
    EXPECT_EQ(at(16, 16), kClearColour & 0xFFFFFFu);
  }

  // The back buffer read back as the screenshot reads it: ARGB per pixel.
  std::vector<std::uint32_t> ReadBackBuffer() {
    std::vector<std::uint32_t> pixels;
    D3D::IDirect3DSurface9* target = nullptr;
    if (device_->GetBackBuffer(0, 0, D3D::D3DBACKBUFFER_TYPE_MONO, &target) != D3D::S_OK || target == nullptr)
      return pixels;
    D3D::D3DSURFACE_DESC desc{};
    target->GetDesc(&desc);
    D3D::IDirect3DSurface9* copy = nullptr;
    if (device_->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3D::D3DPOOL_SYSTEMMEM,
                                             &copy, nullptr) == D3D::S_OK &&
        device_->GetRenderTargetData(target, copy) == D3D::S_OK) {
      D3D::D3DLOCKED_RECT locked{};
      if (copy->LockRect(&locked, nullptr, D3D::D3DLOCK_READONLY) == D3D::S_OK) {
        pixels.resize(static_cast<std::size_t>(desc.Width) * desc.Height);
        for (std::uint32_t y = 0; y < desc.Height; ++y)
          std::memcpy(&pixels[static_cast<std::size_t>(y) * desc.Width],
                      static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch, desc.Width * 4);
        copy->UnlockRect();
      }
    }
    if (copy != nullptr) copy->Release();
    target->Release();
    return pixels;
  }

  bool drawing_ = false;
  RI::BaseTexture* texture_ = nullptr;
};

TEST_F(ResultScreenDrawingTest, ABatchedTexturedQuadReachesTheReadBack) {
  DrawFrame();
  ExpectQuadOnClear(ReadBackBuffer());
}

// The device made here, the frame drawn by a render thread, the screenshot
// taken here: the GL context follows the calls from thread to thread.
TEST_F(ResultScreenDrawingTest, AFrameDrawnOnARenderThreadIsReadOnTheSceneThread) {
  std::thread renderThread([this] { DrawFrame(); });
  renderThread.join();
  ExpectQuadOnClear(ReadBackBuffer());
  // Frames keep moving between the two threads.
  for (int frame = 0; frame < 3; ++frame) {
    std::thread next([this] { DrawFrame(); });
    next.join();
  }
  ExpectQuadOnClear(ReadBackBuffer());
  TestSupport::TempFolder folder{"corvane_result_drawing_"};
  ResultScreenshot shot((folder.Path() / "result.png").string());
  EXPECT_TRUE(shot.Capture(device_));
}

}  // namespace
}  // namespace Application::Scene
