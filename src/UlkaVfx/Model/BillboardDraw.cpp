#include "src/UlkaVfx/Model/BillboardDraw.h"

#include <cstring>
#include <vector>

#include "src/UlkaVfx/Draw/VfxDrawState.h"
#include "src/UlkaVfx/Model/DeviceCodes.h"
#include "src/UlkaVfx/Model/DrawStateFog.h"

namespace D3D = Platform::D3D9;

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

constexpr D3D::DWORD kBillboardFvf = D3D::D3DFVF_XYZ | D3D::D3DFVF_DIFFUSE | D3D::D3DFVF_TEX1;
using Vertex = Vfx::VekControl::Controls::BillboardVertex;

D3D::D3DMATRIX AsD3D(const Math::Matrix& m) {
  D3D::D3DMATRIX out{};
  std::memcpy(&out, &m, sizeof out);
  return out;
}

}  // namespace

std::size_t DrawBillboards(D3D::IDirect3DDevice9* device, const Vertex* vertices, std::size_t vertexCount,
                           const VfxTexture* texture, bool additive) {
  const std::size_t quads = vertexCount / Vfx::VekControl::Controls::kBillboardCorners;
  if (device == nullptr || vertices == nullptr || quads == 0) return 0;
  // Two triangles per quad from the corners (0, 1, 2) and (0, 2, 3).
  std::vector<Vertex> triangles;
  triangles.reserve(quads * 6);
  for (std::size_t q = 0; q < quads; ++q) {
    const Vertex* c = vertices + q * 4;
    for (int i : {0, 1, 2, 0, 2, 3}) triangles.push_back(c[i]);
  }
  const Draw::VfxDrawState& state = Draw::VfxDrawState::Instance();
  D3D::D3DMATRIX identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  const D3D::D3DMATRIX view = AsD3D(state.camera.view);
  const D3D::D3DMATRIX projection = AsD3D(state.camera.projection);
  device->SetTransform(D3D::D3DTS_WORLD, &identity);
  device->SetTransform(D3D::D3DTS_VIEW, &view);
  device->SetTransform(D3D::D3DTS_PROJECTION, &projection);
  device->SetVertexShader(nullptr);
  device->SetPixelShader(nullptr);
  device->SetFVF(kBillboardFvf);
  device->SetRenderState(D3D::D3DRS_LIGHTING, 0);
  device->SetRenderState(D3D::D3DRS_CULLMODE, DeviceCodes::kCullNone);
  device->SetRenderState(D3D::D3DRS_ALPHABLENDENABLE, 1);
  device->SetRenderState(D3D::D3DRS_SRCBLEND, DeviceCodes::kBlendSourceAlpha);
  device->SetRenderState(D3D::D3DRS_DESTBLEND,
                         additive ? DeviceCodes::kBlendOne : DeviceCodes::kBlendInverseSourceAlpha);
  device->SetRenderState(D3D::D3DRS_ZWRITEENABLE, 0);
  ApplyDrawStateFog(device);
  const bool textured = texture != nullptr && texture->GetTexture() != nullptr;
  device->SetTexture(0, textured ? texture->GetTexture() : nullptr);
  device->SetTextureStageState(0, D3D::D3DTSS_COLOROP,
                               textured ? D3D::D3DTOP_MODULATE : D3D::D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3D::D3DTSS_COLORARG1, D3D::D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3D::D3DTSS_COLORARG2, D3D::D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3D::D3DTSS_ALPHAOP,
                               textured ? D3D::D3DTOP_MODULATE : D3D::D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3D::D3DTSS_ALPHAARG1, D3D::D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3D::D3DTSS_ALPHAARG2, D3D::D3DTA_DIFFUSE);
  device->SetTextureStageState(1, D3D::D3DTSS_COLOROP, D3D::D3DTOP_DISABLE);
  device->DrawPrimitiveUP(D3D::D3DPT_TRIANGLELIST, static_cast<D3D::UINT>(quads * 2), triangles.data(),
                          sizeof(Vertex));
  device->SetTexture(0, nullptr);
  EndDrawStateFog(device);
  device->SetRenderState(D3D::D3DRS_ZWRITEENABLE, 1);
  device->SetRenderState(D3D::D3DRS_ALPHABLENDENABLE, 0);
  return quads;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
