#include "src/UlkaVfx/Model/DrawStateFog.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace D3D = Platform::D3D9;

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

D3D::DWORD Channel(float value) {
  return static_cast<D3D::DWORD>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void ApplyDrawStateFog(D3D::IDirect3DDevice9* device) {
  const Draw::VfxDrawState& state = Draw::VfxDrawState::Instance();
  const float nearDistance = state.fogParameters[0];
  const float farDistance = state.fogParameters[1];
  if (!(farDistance > nearDistance)) {
    device->SetRenderState(D3D::D3DRS_FOGENABLE, 0);
    return;
  }
  const float* c = state.fogColour;
  const D3D::DWORD colour =
      (Channel(c[3]) << 24) | (Channel(c[0]) << 16) | (Channel(c[1]) << 8) | Channel(c[2]);
  device->SetRenderState(D3D::D3DRS_FOGENABLE, 1);
  device->SetRenderState(D3D::D3DRS_FOGCOLOR, colour);
  device->SetRenderState(D3D::D3DRS_FOGTABLEMODE, D3D::D3DFOG_LINEAR);
  device->SetRenderState(D3D::D3DRS_FOGSTART, std::bit_cast<D3D::DWORD>(nearDistance));
  device->SetRenderState(D3D::D3DRS_FOGEND, std::bit_cast<D3D::DWORD>(farDistance));
}

void EndDrawStateFog(D3D::IDirect3DDevice9* device) {
  device->SetRenderState(D3D::D3DRS_FOGENABLE, 0);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
