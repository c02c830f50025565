#include "src/Dw/RenderStateCache.h"
#include "src/Dw/ThreadedRenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

IRenderDevice* CreateDeferredRenderDevice(D3D::IDirect3DDevice9* device, bool useAffinity) {
  return new DeferredRenderDevice(device, useAffinity);
}

IRenderDevice* CreateParallelRenderDevice(D3D::IDirect3DDevice9* device, int threadCount, int reserved,
                                          bool useAffinity) {
  return new ParallelRenderDevice(device, threadCount, reserved, useAffinity);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
