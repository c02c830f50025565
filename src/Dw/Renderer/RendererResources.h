#pragma once

// Start-up of the renderer's resource side: registers the resource-node
// factories of its file kinds (model, textures, material, PRT) with the
// scene graph's registry, sets the device defaults and creates the default
// resources. The renderer's bump allocator over the framework's pool, which
// the framework installs around instance builds, comes with it.

#include "src/Dw/Renderer/Core/FixedPool.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

class RendererDefaultResources;

// Registers the factories ('wrb', 'dds', 'txb', 'sdrb', 'sdw', 'pbs', 'prt'),
// sets depth test on with less-or-equal, the three transforms to identity and
// creates the default resources; null (nothing done) while they exist.
RendererDefaultResources* RegisterRendererResources();

}  // namespace YORB::Ulka::Engine::Dw::Renderer
