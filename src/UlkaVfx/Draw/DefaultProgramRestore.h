#pragma once

// Puts back the programs a pass found bound: a program of the render layer's
// default set by its index (so the set's constants follow it), any other
// program as it was.

#include "src/Dw/Display/ImmediateLayer.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

// The default-set index of a bound default program; -1 when none matches.
int DefaultVertexProgramIndex(const Dw::RenderInterface::DefaultVertexProgramBlock* block);
int DefaultPixelProgramIndex(const Dw::RenderInterface::DefaultPixelProgramBlock* block);

void RestorePrograms(const Dw::RenderInterface::ShaderBindings& saved);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
