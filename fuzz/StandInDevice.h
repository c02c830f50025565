#pragma once

// The render interface over the recording stand-in device, made once and
// kept for the whole run, as the program keeps its device.

#include "platform/D3D9/D3D9Device.h"
#include "platform/D3D9/Direct3D9.h"
#include "src/Dw/Device/ManagedResource.h"
#include "src/Dw/Device/RenderDevice.h"
#include "src/Dw/Display/RenderInterfaceState.h"

namespace Fuzz::Support {

struct StandInDevice {
  StandInDevice() {
    namespace D3D = Platform::D3D9;
    namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
    RI::RenderInterfaceState::Reset();
    d3d = D3D::Direct3DCreate9(D3D::D3D_SDK_VERSION);
    D3D::D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = 16;
    params.BackBufferHeight = 16;
    params.BackBufferFormat = D3D::D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3D::D3DSWAPEFFECT_DISCARD;
    params.Windowed = 1;
    d3d->CreateDevice(0, D3D::D3DDEVTYPE_HAL, nullptr, D3D::D3DCREATE_MULTITHREADED, &params, &device);
    RI::GRC::SetDevice(device, d3d);
    RI::ManagedResourceRegistry::SetCurrent(&registry);
  }
  Platform::D3D9::IDirect3D9* d3d = nullptr;
  Platform::D3D9::IDirect3DDevice9* device = nullptr;
  YORB::Ulka::Engine::Dw::RenderInterface::ManagedResourceRegistry registry;
};

}  // namespace Fuzz::Support
