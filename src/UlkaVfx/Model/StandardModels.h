#pragma once

// The two models the effect writer writes besides effects: a unit quad in the
// XY plane facing +Z and the unit cube (24 vertices, 36 indices), each with one
// material that samples texture reference 0.

#include "src/UlkaVfx/Model/VfxModelResource.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

ModelDescription MakeQuadModel();
ModelDescription MakeCubeModel();

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
