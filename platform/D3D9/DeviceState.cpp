#include "platform/D3D9/DeviceState.h"

#include <initializer_list>

namespace Platform::D3D9 {

namespace {

using GroupTable = std::array<RenderStateGroup, DeviceState::kRenderStateCount>;

constexpr GroupTable MakeGroupTable() {
  GroupTable table{};
  for (RenderStateGroup& group : table) group = kOtherStates;
  const auto put = [&table](RenderStateGroup group, std::initializer_list<DWORD> states) {
    for (const DWORD state : states) table[state] = group;
  };
  put(kDepthStates, {7 /* ZENABLE */, 14 /* ZWRITEENABLE */, 23 /* ZFUNC */});
  put(kCullStates, {22 /* CULLMODE */});
  put(kBlendStates, {19 /* SRCBLEND */, 20 /* DESTBLEND */, 27 /* ALPHABLENDENABLE */,
                     168 /* COLORWRITEENABLE */, 171 /* BLENDOP */, 190, 191, 192 /* COLORWRITEENABLE1..3 */,
                     193 /* BLENDFACTOR */, 206 /* SEPARATEALPHABLENDENABLE */, 207 /* SRCBLENDALPHA */,
                     208 /* DESTBLENDALPHA */, 209 /* BLENDOPALPHA */});
  put(kScissorStates, {174 /* SCISSORTESTENABLE */});
  put(kStencilStates, {52, 53, 54, 55, 56, 57, 58, 59 /* STENCILENABLE..STENCILWRITEMASK */,
                       185 /* TWOSIDEDSTENCILMODE */, 186, 187, 188, 189 /* CCW_STENCILFAIL..FUNC */});
  put(kRasterStates,
      {8 /* FILLMODE */, 9 /* SHADEMODE */, 154 /* POINTSIZE */, 155 /* POINTSIZE_MIN */,
       156 /* POINTSPRITEENABLE */, 157 /* POINTSCALEENABLE */, 158, 159, 160 /* POINTSCALE_A..C */,
       166 /* POINTSIZE_MAX */, 175 /* SLOPESCALEDEPTHBIAS */, 195 /* DEPTHBIAS */});
  put(kPixelOutputStates,
      {15 /* ALPHATESTENABLE */, 24 /* ALPHAREF */, 25 /* ALPHAFUNC */, 194 /* SRGBWRITEENABLE */});
  put(kFogStates, {28 /* FOGENABLE */, 34 /* FOGCOLOR */, 35 /* FOGTABLEMODE */, 36 /* FOGSTART */,
                   37 /* FOGEND */, 38 /* FOGDENSITY */, 48 /* RANGEFOGENABLE */, 140 /* FOGVERTEXMODE */});
  put(kFixedFunctionStates,
      {29 /* SPECULARENABLE */, 60 /* TEXTUREFACTOR */, 137 /* LIGHTING */, 139 /* AMBIENT */,
       141 /* COLORVERTEX */, 142 /* LOCALVIEWER */, 143 /* NORMALIZENORMALS */, 145, 146, 147,
       148 /* material sources */, 151 /* VERTEXBLEND */, 152 /* CLIPPLANEENABLE */});
  return table;
}

constexpr GroupTable kGroups = MakeGroupTable();

}  // namespace

RenderStateGroup GroupOfRenderState(DWORD state) {
  return state < static_cast<DWORD>(DeviceState::kRenderStateCount) ? kGroups[state] : kOtherStates;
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
