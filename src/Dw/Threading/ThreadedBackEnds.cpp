#include "src/Dw/Threading/ThreadedBackEnds.h"

#include "src/Dw/Device/ImmediateRenderDevice.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Threading/ProcessorTopology.h"
#include "src/Dw/Threading/ThreadedRenderDevice.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

namespace D3D = Platform::D3D9;

IRenderDevice* CreateBackEnd(D3D::IDirect3DDevice9* device, int mode, bool useAffinity) {
  const BackEndChoice choice =
      ChooseBackEnd(mode, mode == 0 ? GRC::QueryProcessorTopology().physicalCoreCount : 0);
  switch (choice.kind) {
    case BackEndChoice::Kind::Immediate:
      return new ImmediateRenderDevice(device);
    case BackEndChoice::Kind::Deferred:
      return CreateDeferredRenderDevice(device, useAffinity);
    case BackEndChoice::Kind::Parallel:
      return CreateParallelRenderDevice(device, choice.threadCount, 1, useAffinity);
    case BackEndChoice::Kind::None:
      break;
  }
  return nullptr;
}

IRenderDevice* CreateDeferredRenderDevice(D3D::IDirect3DDevice9* device, bool useAffinity) {
  return new DeferredRenderDevice(device, useAffinity);
}

IRenderDevice* CreateParallelRenderDevice(D3D::IDirect3DDevice9* device, int threadCount, int reserved,
                                          bool useAffinity) {
  return new ParallelRenderDevice(device, threadCount, reserved, useAffinity);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
