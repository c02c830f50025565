#pragma once

// The render interface started for a window of the window stand-in, with a
// display made for it over the immediate back end, as the framework does at
// start-up. Messages that reach the window are recorded.

#include <gtest/gtest.h>

#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "platform/Kernel/Debug.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderInterfaceState.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/Stereo.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class RenderInterfaceFixture : public ::testing::Test {
 protected:
  static std::vector<Platform::UINT>& Messages() {
    static std::vector<Platform::UINT> messages;
    return messages;
  }

  static Platform::LRESULT RecordingProcedure(Platform::HWND window, Platform::UINT message,
                                              Platform::WPARAM w, Platform::LPARAM l) {
    Messages().push_back(message);
    if (message == Platform::WM_CLOSE) return 0;  // the application decides; keep the window
    return Platform::DefWindowProcA(window, message, w, l);
  }

  // depthFormat 0: no depth surface.
  void StartWithWindow(int clientWidth, int clientHeight, int depthFormat) {
    Platform::WNDCLASSEXA windowClass;
    windowClass.lpfnWndProc = &RecordingProcedure;
    windowClass.lpszClassName = "RenderTestWindow";
    Platform::RegisterClassExA(&windowClass);
    window_ = Platform::CreateWindowExA(0, "RenderTestWindow", "test", Platform::WS_POPUP, 10, 10,
                                        clientWidth, clientHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(InitializeRenderInterface(nullptr));
    display_ = CreateDisplayForWindow(window_, 3, depthFormat, 0, 0, false, 1, false);
    ASSERT_NE(display_, nullptr);
    device_ = GRC::GetDevice();
    ASSERT_NE(device_, nullptr);
    Messages().clear();
  }

  void SetUp() override {
    Platform::ResetWindowSystem();
    Platform::D3D9::SetAdapterConfiguration(Platform::D3D9::AdapterConfiguration{});
    Platform::ClearRecordedMessageBoxes();
    RenderInterfaceState::Reset();
    Messages().clear();
  }

  void TearDown() override {
    Platform::D3D9::IDirect3DDevice9* device = GRC::GetDevice();
    if (device) device->AddRef();
    FinalizeRenderInterface();
    EXPECT_EQ(GetDeviceContext(), nullptr);
    EXPECT_EQ(RenderStateCache::GetInstance(), nullptr);
    if (device) {
      // The implicit swap chain, its back buffer and the automatic depth surface.
      const int implicit = 2 + (AsRecording(device)->PresentParameters().EnableAutoDepthStencil ? 1 : 0);
      EXPECT_EQ(AsRecording(device)->LiveObjects(), implicit) << "objects left behind";
      EXPECT_EQ(device->Release(), 0u);
    }
    RenderInterfaceState::Reset();
  }

  int CountMessages(Platform::UINT message) const {
    int n = 0;
    for (Platform::UINT m : Messages()) n += m == message;
    return n;
  }

  Platform::HWND window_ = nullptr;
  Display* display_ = nullptr;
  Platform::D3D9::IDirect3DDevice9* device_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
