#pragma once

// The device and Direct3D object that device objects are created on. The
// device context sets them when it creates the device and clears them when
// it releases it.

namespace Platform::D3D9 {
class IDirect3D9;
class IDirect3DDevice9;
}  // namespace Platform::D3D9

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

Platform::D3D9::IDirect3DDevice9* GetDevice();
Platform::D3D9::IDirect3D9* GetDirect3D();
void SetDevice(Platform::D3D9::IDirect3DDevice9* device, Platform::D3D9::IDirect3D9* d3d);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
