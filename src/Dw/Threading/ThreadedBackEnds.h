#pragma once

// Making the render state cache's device back end. The cache takes whatever
// back end it is given; the threaded ones live above it, so the choice by
// mode is made here and the display hands the result to the cache.

#include "platform/D3D9/D3D9Forward.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class IRenderDevice;

// The back end a mode selects (see ChooseBackEnd; mode 0 asks the machine's
// physical core count), owned by the caller; null when the mode selects none.
IRenderDevice* CreateBackEnd(Platform::D3D9::IDirect3DDevice9* device, int mode, bool useAffinity);

// The threaded back ends on their own.
IRenderDevice* CreateDeferredRenderDevice(Platform::D3D9::IDirect3DDevice9* device, bool useAffinity);
IRenderDevice* CreateParallelRenderDevice(Platform::D3D9::IDirect3DDevice9* device, int threadCount,
                                          int reserved, bool useAffinity);

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
