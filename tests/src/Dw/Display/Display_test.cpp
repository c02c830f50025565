#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/D3D9/D3D9Resources.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/ManagedResource.h"
#include "src/Dw/Device/Queries.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Device/Surface.h"
#include "src/Dw/Device/Texture.h"
#include "tests/src/Dw/RenderInterfaceFixture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

namespace D3D = Platform::D3D9;

using DisplayTest = RenderInterfaceFixture;

TEST_F(DisplayTest, DisplayForWindowTakesClientSizeAndPresents) {
  StartWithWindow(320, 200, 0);
  EXPECT_EQ(display_->width, 320u);
  EXPECT_EQ(display_->height, 200u);
  EXPECT_FLOAT_EQ(display_->aspect, 200.0f / 320.0f);
  EXPECT_FALSE(display_->ownsWindow);
  EXPECT_EQ(display_->screenMode, 0);
  EXPECT_EQ(GRC::GetCurrentDisplay(), display_);
  EXPECT_EQ(GRC::GetDisplayWindow(display_), window_);
  EXPECT_EQ(GetDeviceContext()->mainWindow, window_);

  const D3D::D3DPRESENT_PARAMETERS& pp = AsRecording(device_)->PresentParameters();
  EXPECT_EQ(pp.BackBufferWidth, 320u);
  EXPECT_EQ(pp.BackBufferHeight, 200u);
  EXPECT_EQ(pp.BackBufferFormat, D3D::D3DFMT_X8R8G8B8);
  EXPECT_EQ(pp.BackBufferCount, 1u);
  EXPECT_EQ(pp.SwapEffect, D3D::D3DSWAPEFFECT_DISCARD);
  EXPECT_EQ(pp.hDeviceWindow, reinterpret_cast<D3D::HWND>(window_));
  EXPECT_EQ(pp.Windowed, 1);
  EXPECT_EQ(pp.PresentationInterval, D3D::D3DPRESENT_INTERVAL_IMMEDIATE);
  EXPECT_EQ(AsRecording(device_)->BehaviourFlags(), D3D::D3DCREATE_MULTITHREADED | D3D::D3DCREATE_PUREDEVICE |
                                                        D3D::D3DCREATE_HARDWARE_VERTEXPROCESSING);

  // Both buffers start black: two clears and two presents at creation.
  const std::vector<D3D::ClearRecord> clears = AsRecording(device_)->GetClears();
  ASSERT_EQ(clears.size(), 2u);
  for (const D3D::ClearRecord& clear : clears) {
    EXPECT_EQ(clear.flags, D3D::D3DCLEAR_TARGET);
    EXPECT_EQ(clear.color, 0xFF000000u);
  }
  EXPECT_EQ(AsRecording(device_)->PresentCount(), 2u);
  ASSERT_NE(GRC::GetBackBuffer(), nullptr);
  EXPECT_EQ(GRC::GetBackBuffer()->GetWidth(), 320u);
  EXPECT_EQ(GRC::GetDepthSurface(), nullptr);

  GRC::Present();
  EXPECT_EQ(AsRecording(device_)->PresentCount(), 3u);
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 0u);
  EXPECT_EQ(GRC::GetUsedTextureMemory(),
            GetDeviceContext()->textureMemoryAtStart - GRC::GetAvailableTextureMemory());
  EXPECT_FLOAT_EQ(GRC::GetGamma(), 1.0f);
}

TEST_F(DisplayTest, BuiltinResourcesExistAfterTheFirstDisplay) {
  StartWithWindow(64, 32, 0);
  const DeviceContext& c = *GetDeviceContext();
  EXPECT_TRUE(c.builtinResourcesCreated);
  ASSERT_NE(c.dummySurface, nullptr);
  EXPECT_EQ(c.dummySurface->GetWidth(), 1u);
  EXPECT_EQ(c.dummySurface->GetHeight(), 1u);
  EXPECT_EQ(c.dummySurface->GetFormat(), 4u);
  ASSERT_NE(GRC::GetDefaultWhiteTexture(), nullptr);
  EXPECT_EQ(GRC::GetDefaultWhiteTexture()->GetFormat(), 4u);
  ASSERT_NE(GRC::GetDefaultOneTexture(), nullptr);
  EXPECT_EQ(GRC::GetDefaultOneTexture()->GetFormat(), 9u);
  ASSERT_NE(c.eventQuery, nullptr);
  EXPECT_NE(c.eventQuery->GetQuery(), nullptr);
  for (const void* program :
       {static_cast<const void*>(c.depthCopyVertex), static_cast<const void*>(c.depthCopyPixel),
        static_cast<const void*>(c.gammaVertex), static_cast<const void*>(c.gammaPixel)})
    EXPECT_NE(program, nullptr);
  EXPECT_NE(c.depthCopyPixel->GetShader(), nullptr);
  EXPECT_NE(c.depthCopyHandle, 0);
  EXPECT_NE(c.gammaHandle, 0);
  EXPECT_EQ(c.depthCopyPixel->GetConstantTable().GetRegister(c.depthCopyHandle), 0u);

  // The identity index buffer holds i at position i for all 65535 entries.
  D3D::IDirect3DIndexBuffer9* identity = GRC::GetIdentityIndexBuffer();
  ASSERT_NE(identity, nullptr);
  void* data = nullptr;
  ASSERT_EQ(identity->Lock(0, 0, &data, 0), D3D::S_OK);
  const auto* indices = static_cast<const std::uint16_t*>(data);
  bool identical = true;
  for (std::uint32_t i = 0; i < 65535; ++i) identical = identical && indices[i] == i;
  identity->Unlock();
  EXPECT_TRUE(identical);
}

TEST_F(DisplayTest, DepthFormatChoosesTheDepthSurfaceAndFlags) {
  struct Case {
    int depthFormat;
    bool expectDepth;
  };
  for (const Case& c : {Case{0, false}, Case{15, true}}) {
    SCOPED_TRACE(c.depthFormat);
    StartWithWindow(48, 24, c.depthFormat);
    const D3D::D3DPRESENT_PARAMETERS& pp = AsRecording(device_)->PresentParameters();
    EXPECT_EQ(pp.EnableAutoDepthStencil != 0, c.expectDepth);
    EXPECT_EQ(pp.Flags, c.expectDepth ? D3D::D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL : 0u);
    EXPECT_EQ(GRC::GetDepthSurface() != nullptr, c.expectDepth);
    if (c.expectDepth) {
      EXPECT_EQ(GRC::GetDepthSurface()->GetWidth(), 48u);
    }
    TearDown();
    SetUp();
  }
}

TEST_F(DisplayTest, ScreenModeDisplaysGetTheirOwnWindows) {
  struct Case {
    int mode;
    std::uint32_t width, height;  // back buffer
    int windowWidth;              // client
    float aspect;
  };
  for (const Case& c : {Case{0, 1280, 720, 1280, 0.5625f}, Case{1, 720, 480, 640, 0.75f},
                        Case{2, 1280, 720, 1280, 0.5625f}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_TRUE(InitializeRenderInterface(nullptr));
    Display* display = CreateDisplay(c.mode, 3, 0, 0);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->screenMode, c.mode == 0 ? 2 : c.mode);
    EXPECT_EQ(display->width, c.width);
    EXPECT_EQ(display->height, c.height);
    EXPECT_FLOAT_EQ(display->aspect, c.aspect);
    EXPECT_TRUE(display->ownsWindow);
    Platform::RECT client{};
    ASSERT_TRUE(Platform::GetClientRect(display->window, &client));
    EXPECT_EQ(client.right - client.left, c.windowWidth);
    EXPECT_EQ(client.bottom - client.top, static_cast<int>(c.height));
    EXPECT_NE(Platform::GetWindowLongA(display->window, Platform::GWL_STYLE) & Platform::WS_CAPTION, 0);
    char className[64] = {};
    Platform::GetClassNameA(display->window, className, sizeof className);
    EXPECT_STREQ(className, "Ulka.Framework.MainFrame");
    EXPECT_EQ(D3D::AsRecording(GRC::GetDevice())->PresentParameters().BackBufferWidth, c.width);
    const Platform::HWND window = display->window;
    TearDown();
    EXPECT_FALSE(Platform::IsWindow(window)) << "an owned window goes with its display";
    SetUp();
  }
}

TEST_F(DisplayTest, SecondDisplayCreatedInASceneIsNotCurrent) {
  StartWithWindow(64, 64, 0);
  RenderTargetSet::Current().BindDisplayTargets();
  ASSERT_TRUE(BeginScene());
  Display* current = CreateDisplay(4, 3, 0, 0);
  EXPECT_EQ(current, display_);
  ASSERT_EQ(GetDeviceContext()->displays.size(), 2u);
  Display* second = nullptr;
  for (Display* d : GetDeviceContext()->displays)
    if (d != display_) second = d;
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->swapChain, nullptr);
  EXPECT_FALSE(AsRecording(second->swapChain)->IsImplicit());
  EXPECT_EQ(second->backBuffer->GetWidth(), 320u);
  EXPECT_FALSE(GRC::SetCurrentDisplay(second));
  EXPECT_TRUE(GRC::SetCurrentDisplay(display_)) << "already current";
  EndScene();
  EXPECT_TRUE(GRC::SetCurrentDisplay(second));
  EXPECT_EQ(GRC::GetDisplayWidth(), 320u);
  GRC::DestroyDisplay(second);
  EXPECT_EQ(GRC::GetCurrentDisplay(), nullptr);
  EXPECT_EQ(GRC::GetBackBuffer(), nullptr);
  GRC::DestroyDisplay(second);  // no longer in the set: nothing happens
  EXPECT_TRUE(GRC::SetCurrentDisplay(display_));
}

// One frame of the framework: targets, scene, a clear and a draw, present.
void RenderFrame() {
  RenderTargetSet::Current().BindDisplayTargets();
  ASSERT_TRUE(BeginScene());
  GRC::Clear(1, 0xFF0000FFu, 1.0f, 0);
  GRC::DrawVertices(GRC::kTriangles, 0, 3);
  EndScene();
  GRC::Present();
  RenderTargetSet::Current().BindDisplayTargets();
  GRC::ResetBindings();
}

TEST_F(DisplayTest, LostDeviceLeadsToExactlyOneResetAndTheSceneContinues) {
  StartWithWindow(64, 48, 15);
  RenderFrame();

  // Lost: nothing to do until the driver says the device can be reset.
  AsRecording(device_)->SetCondition(D3D::RecordingDevice::Condition::Lost);
  RenderFrame();
  RenderFrame();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 0u);
  EXPECT_EQ(CountMessages(Platform::WM_CLOSE), 0);

  AsRecording(device_)->SetCondition(D3D::RecordingDevice::Condition::NotReset);
  RenderFrame();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 1u);
  EXPECT_EQ(AsRecording(device_)->GetCondition(), D3D::RecordingDevice::Condition::Operational);
  ASSERT_NE(GRC::GetBackBuffer(), nullptr);
  ASSERT_NE(GRC::GetDepthSurface(), nullptr);
  EXPECT_EQ(GRC::GetDepthSurface()->GetWidth(), 64u);
  EXPECT_NE(GetDeviceContext()->dummySurface->GetDeviceSurface(), nullptr) << "managed resources restored";

  AsRecording(device_)->ClearRecords();
  const std::uint32_t before = AsRecording(device_)->PresentCount();
  RenderFrame();
  RenderFrame();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 1u);
  EXPECT_EQ(AsRecording(device_)->PresentCount(), before + 2);
  const std::vector<D3D::DrawRecord> draws = AsRecording(device_)->GetDraws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].renderTarget0, GRC::GetBackBuffer()->GetDeviceSurface());
  EXPECT_EQ(draws[0].indices, GRC::GetIdentityIndexBuffer());
  EXPECT_EQ(CountMessages(Platform::WM_CLOSE), 0);
}

TEST_F(DisplayTest, DriverInternalErrorClosesTheWindow) {
  StartWithWindow(32, 32, 0);
  AsRecording(device_)->SetCondition(D3D::RecordingDevice::Condition::DriverInternalError);
  GRC::Present();
  EXPECT_EQ(CountMessages(Platform::WM_CLOSE), 1);
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 0u);
  AsRecording(device_)->SetCondition(D3D::RecordingDevice::Condition::Operational);
}

TEST_F(DisplayTest, FailedResetClosesTheWindowAndLeavesDisplaysEmpty) {
  StartWithWindow(32, 32, 0);
  AsRecording(device_)->SetCondition(D3D::RecordingDevice::Condition::NotReset);
  AsRecording(device_)->FailNextReset(D3D::D3DERR_DEVICELOST);
  GRC::Present();
  EXPECT_EQ(CountMessages(Platform::WM_CLOSE), 1);
  EXPECT_EQ(display_->swapChain, nullptr);
  EXPECT_EQ(GRC::GetBackBuffer(), nullptr);
  // Still running (the window decides about WM_CLOSE): the next present resets
  // again from the parameters of the failed attempt and brings the display back.
  GRC::Present();
  EXPECT_EQ(AsRecording(device_)->GetCondition(), D3D::RecordingDevice::Condition::Operational);
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 1u);
  ASSERT_NE(GRC::GetBackBuffer(), nullptr);
  EXPECT_EQ(GRC::GetBackBuffer()->GetWidth(), 32u);
  EXPECT_EQ(CountMessages(Platform::WM_CLOSE), 1);
  RenderFrame();
}

TEST_F(DisplayTest, WindowModeRequestResetsOnlyOnChange) {
  StartWithWindow(32, 32, 0);
  GRC::RequestWindowMode(true);
  GRC::Present();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 0u);
  EXPECT_FALSE(GRC::IsFullScreen());

  GRC::RequestWindowMode(false);
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 0u) << "applied by the next present";
  GRC::Present();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 1u);
  EXPECT_TRUE(GRC::IsFullScreen());
  EXPECT_EQ(AsRecording(device_)->PresentParameters().Windowed, 0);
  GRC::Present();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 1u);

  GRC::RequestWindowMode(true);
  GRC::Present();
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 2u);
  EXPECT_FALSE(GRC::IsFullScreen());
}

TEST_F(DisplayTest, ResizeGivesTheDisplayANewSwapChain) {
  StartWithWindow(32, 32, 15);
  GRC::ResizeDisplay(display_, 100, 0);
  EXPECT_EQ(display_->width, 100u);
  EXPECT_EQ(display_->height, 1u);
  EXPECT_FLOAT_EQ(display_->aspect, 0.01f);
  ASSERT_NE(display_->backBuffer, nullptr);
  EXPECT_EQ(display_->backBuffer->GetWidth(), 100u);
  ASSERT_NE(display_->depth, nullptr);
  EXPECT_EQ(display_->depth->GetWidth(), 100u);
  EXPECT_FALSE(AsRecording(display_->swapChain)->IsImplicit());
  RenderFrame();
}

TEST_F(DisplayTest, ReadBackBufferCopiesTheClearedPixels) {
  StartWithWindow(4, 2, 0);
  RenderTargetSet::Current().BindDisplayTargets();
  BeginScene();
  GRC::Clear(1, 0xFF336699u, 1.0f, 0);  // red 0x99, green 0x66, blue 0x33
  EndScene();
  std::vector<std::uint32_t> pixels(8, 0);
  GRC::ReadBackBuffer(pixels.data());
  for (std::uint32_t p : pixels) EXPECT_EQ(p & 0x00FFFFFFu, 0x00996633u);
}

TEST_F(DisplayTest, DisplayWindowClosesOnEscape) {
  ASSERT_TRUE(InitializeRenderInterface(nullptr));
  Display* display = CreateDisplay(4, 3, 0, 0);
  ASSERT_NE(display, nullptr);
  Platform::SendMessageA(display->window, Platform::WM_KEYDOWN, Platform::VK_ESCAPE, 0);
  Platform::MSG msg;
  bool quit = false;
  while (Platform::PeekMessageA(&msg, nullptr, 0, 0, Platform::PM_REMOVE))
    quit = quit || msg.message == Platform::WM_QUIT;
  EXPECT_TRUE(quit);
  EXPECT_TRUE(Platform::IsWindow(display->window));
}

TEST_F(DisplayTest, PerfHudSearchTakesTheFirstPerfHudAdapter) {
  for (bool search : {false, true}) {
    SCOPED_TRACE(search);
    D3D::AdapterConfiguration configuration;
    configuration.adapters.resize(3);
    configuration.adapters[1].description = "NVIDIA PerfHUD";
    configuration.adapters[2].description = "PerfHUD too";
    D3D::SetAdapterConfiguration(configuration);
    GRC::SetPerfHudSearch(search);
    StartWithWindow(16, 16, 0);
    D3D::D3DCAPS9 caps{};
    ASSERT_EQ(device_->GetDeviceCaps(&caps), D3D::S_OK);
    EXPECT_EQ(caps.AdapterOrdinal, search ? 1u : 0u);
    EXPECT_EQ(caps.DeviceType, search ? D3D::D3DDEVTYPE_REF : D3D::D3DDEVTYPE_HAL);
    TearDown();
    SetUp();
  }
}

TEST_F(DisplayTest, WaitForGpuPollsAnEventQueryToCompletion) {
  StartWithWindow(16, 16, 0);
  AsRecording(device_)->SetQueryCompletionDelay(3);
  AsRecording(device_)->ResetCallCounts();
  GRC::WaitForGpu();
  EXPECT_EQ(AsRecording(device_)->CallCount(D3D::DeviceMethod::CreateQuery), 1);
  AsRecording(device_)->SetQueryCompletionDelay(0);
}

TEST_F(DisplayTest, FinalizeReleasesEverythingAndMayStartAgain) {
  StartWithWindow(16, 16, 15);
  FinalizeRenderInterface();
  EXPECT_EQ(GRC::GetDevice(), nullptr);
  EXPECT_EQ(DwLiveBlocks(kCategoryRenderInterface), 0);
  // Callers that ask for the display size before any display exists (a
  // window that could not take a device) read 0, not through a null display.
  EXPECT_EQ(GRC::GetDisplayWidth(), 0u);
  EXPECT_EQ(GRC::GetDisplayHeight(), 0u);
  EXPECT_EQ(GRC::GetDisplayAspect(), 0.0f);
  StartWithWindow(16, 16, 0);
  EXPECT_EQ(display_->width, 16u);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface

namespace YORB::Ulka::Engine::Dw::RenderInterface {
namespace {

class DisplayBackEndTest : public RenderInterfaceFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DisplayBackEndTest, FramesPresentOverEveryBackEnd) {
  Platform::WNDCLASSEXA windowClass;
  windowClass.lpfnWndProc = &RecordingProcedure;
  windowClass.lpszClassName = "RenderTestWindow";
  Platform::RegisterClassExA(&windowClass);
  window_ = Platform::CreateWindowExA(0, "RenderTestWindow", "test", Platform::WS_POPUP, 0, 0, 32, 16,
                                      nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(InitializeRenderInterface(nullptr));
  display_ = CreateDisplayForWindow(window_, 3, 15, 0, 0, false, GetParam(), false);
  device_ = GRC::GetDevice();
  ASSERT_NE(device_, nullptr);
  const std::uint32_t before = AsRecording(device_)->PresentCount();
  for (int frame = 0; frame < 4; ++frame) {
    RenderTargetSet::Current().BindDisplayTargets();
    ASSERT_TRUE(BeginScene());
    GRC::Clear(3, 0xFF00FF00u, 1.0f, 0);
    GRC::DrawVertices(GRC::kTriangles, 0, 3);
    EndScene();
    GRC::Present();
    RenderTargetSet::Current().BindDisplayTargets();
    GRC::ResetBindings();
  }
  device_->AddRef();
  FinalizeRenderInterface();  // stops the back end's workers after their last frame
  EXPECT_GE(AsRecording(device_)->PresentCount(), before + 3)
      << "a threaded back end may keep the last frame";
  EXPECT_EQ(AsRecording(device_)->ResetCount(), 0u);
  EXPECT_EQ(device_->Release(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, DisplayBackEndTest, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
