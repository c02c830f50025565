#pragma once

// The fixed-function fog of the effect models and billboards: linear table
// fog with the fog the unit draw put into the effect renderer's draw state
// (the drawable's draw environment, else the default one). A fog without a
// range (far not beyond near) switches fog off.

#include "platform/D3D9/D3D9Device.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

// Sets the fog render states before a draw.
void ApplyDrawStateFog(Platform::D3D9::IDirect3DDevice9* device);
// Switches fog off again after the draw.
void EndDrawStateFog(Platform::D3D9::IDirect3DDevice9* device);

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
