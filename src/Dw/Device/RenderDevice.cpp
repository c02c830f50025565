#include "src/Dw/Device/RenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC {

namespace {

struct Current {
  Platform::D3D9::IDirect3DDevice9* device = nullptr;
  Platform::D3D9::IDirect3D9* d3d = nullptr;
};

Current& Get() {
  static Current current;
  return current;
}

}  // namespace

Platform::D3D9::IDirect3DDevice9* GetDevice() {
  return Get().device;
}
Platform::D3D9::IDirect3D9* GetDirect3D() {
  return Get().d3d;
}

void SetDevice(Platform::D3D9::IDirect3DDevice9* device, Platform::D3D9::IDirect3D9* d3d) {
  Get().device = device;
  Get().d3d = d3d;
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface::GRC
