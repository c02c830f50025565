#include "src/Dw/ImmediateRenderDevice.h"
#include "src/Dw/RenderStateCache.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

// The threaded back ends are not part of this build yet; the immediate back
// end serves their modes so that every mode yields a working device.
IRenderDevice* CreateDeferredRenderDevice(D3D::IDirect3DDevice9* device, bool) {
  return new ImmediateRenderDevice(device);
}

IRenderDevice* CreateParallelRenderDevice(D3D::IDirect3DDevice9* device, int, int, bool) {
  return new ImmediateRenderDevice(device);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
