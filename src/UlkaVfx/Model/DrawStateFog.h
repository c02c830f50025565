#pragma once

// The fixed-function fog of the effect models and billboards: linear table
// fog with the fog the unit draw put into the effect renderer's draw state
// (the drawable's draw environment, else the default one). A fog without a
// range (far not beyond near) switches fog off.

#include "platform/D3D9/D3D9Device.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace D3D = ::Platform::D3D9;

// Sets the fog render states before a draw.
void ApplyDrawStateFog(D3D::IDirect3DDevice9* device);
// Switches fog off again after the draw.
void EndDrawStateFog(D3D::IDirect3DDevice9* device);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
