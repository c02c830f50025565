#pragma once

#include <gtest/gtest.h>

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "platform/D3D9/RecordingDevice.h"
#include "src/Dw/Device/ImmediateRenderDevice.h"
#include "src/Dw/Device/ManagedResource.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/RenderInterfaceState.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// A stand-in device with the render interface's process-wide pieces around
// it: the device pointers, the managed-resource registry and a render state
// cache over the immediate back end.
class DeviceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    RenderInterfaceState::Reset();
    d3d_ = Platform::D3D9::Direct3DCreate9(Platform::D3D9::D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    params_ = Platform::D3D9::D3DPRESENT_PARAMETERS{};
    params_.BackBufferWidth = 32;
    params_.BackBufferHeight = 16;
    params_.BackBufferFormat = Platform::D3D9::D3DFMT_X8R8G8B8;
    params_.BackBufferCount = 1;
    params_.SwapEffect = Platform::D3D9::D3DSWAPEFFECT_DISCARD;
    params_.Windowed = 1;
    Platform::D3D9::D3DPRESENT_PARAMETERS pp = params_;
    ASSERT_EQ(d3d_->CreateDevice(0, Platform::D3D9::D3DDEVTYPE_HAL, nullptr,
                                 Platform::D3D9::D3DCREATE_MULTITHREADED, &pp, &device_),
              Platform::D3D9::S_OK);
    GRC::SetDevice(device_, d3d_);
    registry_ = new ManagedResourceRegistry;
    ManagedResourceRegistry::SetCurrent(registry_);
    cache_ = new RenderStateCache(new ImmediateRenderDevice(device_));
    RenderStateCache::SetInstance(cache_);
  }

  void TearDown() override {
    delete cache_;
    delete registry_;
    GRC::SetDevice(nullptr, nullptr);
    RenderInterfaceState::Reset();
    if (device_) {
      EXPECT_EQ(AsRecording(device_)->LiveObjects(), 2)
          << "objects left behind";  // implicit swap chain and back buffer
      EXPECT_EQ(device_->Release(), 0u);
    }
    d3d_->Release();
  }

  // Drops and rebuilds default-pool objects around a device reset, in the
  // order the device reset uses.
  Platform::D3D9::HRESULT ResetThroughRegistry() {
    registry_->InvalidateAll();
    cache_->Reset();
    Platform::D3D9::D3DPRESENT_PARAMETERS pp = params_;
    const Platform::D3D9::HRESULT hr = device_->Reset(&pp);
    registry_->RestoreAll();
    return hr;
  }

  Platform::D3D9::IDirect3D9* d3d_ = nullptr;
  Platform::D3D9::IDirect3DDevice9* device_ = nullptr;
  Platform::D3D9::D3DPRESENT_PARAMETERS params_{};
  ManagedResourceRegistry* registry_ = nullptr;
  RenderStateCache* cache_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
