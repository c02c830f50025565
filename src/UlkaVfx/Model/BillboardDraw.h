#pragma once

// Draws the billboard module's vertices (four per particle, corners in fan
// order) with the effect renderer's camera block: the drawing side of the
// billboard control module.

#include <cstddef>

#include "platform/D3D9/D3D9Device.h"
#include "src/UlkaVfx/Model/VfxTexture.h"
#include "src/Vfx/VekControl/Controls/Billboard.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// Additive (true) or alpha blending; the texture may be null (vertex colour
// alone). Answers the number of quads drawn.
std::size_t DrawBillboards(Platform::D3D9::IDirect3DDevice9* device,
                           const Vfx::VekControl::Controls::BillboardVertex* vertices,
                           std::size_t vertexCount, const VfxTexture* texture, bool additive);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
