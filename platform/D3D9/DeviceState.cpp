#include "platform/D3D9/DeviceState.h"

namespace Platform::D3D9 {

void DeviceStateChanges::Merge(const DeviceStateChanges& other) {
  renderStates = renderStates || other.renderStates;
  samplers |= other.samplers;
  textures |= other.textures;
  stageStates = stageStates || other.stageStates;
  transforms = transforms || other.transforms;
  vertexInput = vertexInput || other.vertexInput;
  shaders = shaders || other.shaders;
  targets = targets || other.targets;
  viewport = viewport || other.viewport;
  vertexConstants = vertexConstants || other.vertexConstants;
  pixelConstants = pixelConstants || other.pixelConstants;
}

DeviceStateChanges DeviceStateChanges::None() {
  DeviceStateChanges none;
  none.renderStates = false;
  none.samplers = 0;
  none.textures = 0;
  none.stageStates = false;
  none.transforms = false;
  none.vertexInput = false;
  none.shaders = false;
  none.targets = false;
  none.viewport = false;
  none.vertexConstants = false;
  none.pixelConstants = false;
  return none;
}

DeviceState::DeviceState() {
  for (D3DMATRIX& m : transforms) {
    m = D3DMATRIX{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  }
  // Stage 0 modulates the texture by the diffuse colour and takes the
  // texture's alpha; later stages are off; stage i reads coordinate set i.
  for (int stage = 0; stage < kStages; ++stage) {
    DWORD* s = stageStates[stage];
    for (int type = 0; type < kStageStateCount; ++type) s[type] = 0;
    s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
    s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
    s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
    s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    s[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(stage);
  }
}

int DeviceState::SamplerSlot(DWORD sampler) {
  if (sampler < static_cast<DWORD>(kPixelSamplers)) return static_cast<int>(sampler);
  if (sampler == D3DDMAPSAMPLER) return kDisplacementSlot;
  if (sampler >= D3DVERTEXTEXTURESAMPLER0 && sampler < D3DVERTEXTEXTURESAMPLER0 + kVertexSamplers)
    return kFirstVertexSlot + static_cast<int>(sampler - D3DVERTEXTEXTURESAMPLER0);
  return -1;
}

int DeviceState::TransformSlot(DWORD state) {
  switch (state) {
    case D3DTS_WORLD:
      return 0;
    case D3DTS_VIEW:
      return 1;
    case D3DTS_PROJECTION:
      return 2;
    default:
      return -1;
  }
}

DWORD DeviceState::RenderState(DWORD state) const {
  return state < static_cast<DWORD>(kRenderStateCount) ? renderStates[state] : 0;
}

DWORD DeviceState::SamplerState(DWORD sampler, DWORD type) const {
  const int slot = SamplerSlot(sampler);
  return slot >= 0 && type < static_cast<DWORD>(kSamplerStateCount) ? samplerStates[slot][type] : 0;
}

IDirect3DBaseTexture9* DeviceState::Texture(DWORD sampler) const {
  const int slot = SamplerSlot(sampler);
  return slot >= 0 ? textures[static_cast<std::size_t>(slot)] : nullptr;
}

DWORD DeviceState::StageState(DWORD stage, DWORD type) const {
  return stage < static_cast<DWORD>(kStages) && type < static_cast<DWORD>(kStageStateCount)
             ? stageStates[stage][type]
             : 0;
}

D3DMATRIX DeviceState::Transform(DWORD state) const {
  const int slot = TransformSlot(state);
  if (slot >= 0) return transforms[slot];
  D3DMATRIX identity{};
  for (int i = 0; i < 4; ++i) identity.m[i][i] = 1.0f;
  return identity;
}

}  // namespace Platform::D3D9
