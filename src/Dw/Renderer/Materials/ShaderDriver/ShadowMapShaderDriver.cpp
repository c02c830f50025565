#include "src/Dw/Renderer/Materials/ShaderDriver/ShadowMapShaderDriver.h"

#include <algorithm>
#include <cstdio>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver {

namespace {

namespace D3D = Platform::D3D9;

constexpr std::uint32_t kOpaqueWhite = 0xFFFFFFFFu;
// D3DTEXTUREADDRESS values.
constexpr D3D::DWORD kAddressWrap = 1;
constexpr D3D::DWORD kAddressBorder = 4;
constexpr int kKindPerObject = 1;
constexpr int kKindSplit = 0;
constexpr int kNameBuffer = 64;

constexpr float kTaps[ShadowMapShaderDriver::kFilterTaps][2] = {{-1.0f, -2.0f}, {-2.0f, 1.0f},  {1.0f, 2.0f},
                                                                {2.0f, -1.0f},  {-0.5f, -1.5f}, {-1.5f, 0.5f},
                                                                {0.5f, 1.5f},   {1.5f, -0.5f}};

RenderInterface::BaseTexture* SplitTexture(const ShadowSplit& split) {
  if (split.texture == nullptr) return nullptr;
  RenderInterface::BaseTexture* colour = split.texture->GetColorTexture(0);
  return colour != nullptr ? colour : split.texture->GetDepthTexture();
}

float SplitSize(const ShadowSplit& split) {
  const std::uint32_t width = split.texture != nullptr ? split.texture->GetWidth() : 0;
  return width > 0 ? static_cast<float>(width) : 1.0f;
}

}  // namespace

bool ShadowMapShaderDriver::Initialize(PixelShader& program) {
  const RenderInterface::ShaderConstantTable* table = TableOf(program);
  colour_ = Find(table, "shadowColor");
  splitRange_ = Find(table, "shadowSplitRange");
  fade_ = Find(table, "shadowFadeParam");
  char name[kNameBuffer];
  for (int s = 0; s < kSplits; ++s) {
    for (int r = 0; r < 4; ++r) {
      std::snprintf(name, sizeof name, "shadowProjMatrix%d[%d]", r, s);
      projection_[s][r] = Find(table, name);
    }
    invTexSize_[s] = FindIndexed(table, "shadowInvTexSize[%d]", s);
  }
  if (projection_[0][0] == kNoHandle) {
    for (int r = 0; r < 4; ++r) projection_[0][r] = FindIndexed(table, "shadowProjMatrix%d", r);
  }
  for (int s = 0; s < kSplits; ++s) {
    for (int k = 0; k < kMaxTaps; ++k) {
      std::snprintf(name, sizeof name, "shadowOffset%d[%d]", s, k);
      offsets_[s][k] = Find(table, name);
      if (offsets_[s][k] == kNoHandle) break;
    }
  }
  for (int r = 0; r < 4; ++r) view_[r] = FindIndexed(table, "shadowViewMatrix[%d]", r);
  return true;
}

void ShadowMapShaderDriver::BindShadowMap(int stage, const DrawContext& context, int split) {
  RenderInterface::GRC::SetTexture(stage, SplitTexture(context.splits[split]));
  RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
  if (cache == nullptr) return;
  const auto sampler = static_cast<D3D::DWORD>(stage);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_ADDRESSU, kAddressBorder);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_ADDRESSV, kAddressBorder);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_ADDRESSW, kAddressWrap);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_BORDERCOLOR, kOpaqueWhite);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_MAGFILTER, D3D::D3DTEXF_POINT);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_MINFILTER, D3D::D3DTEXF_POINT);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_MIPFILTER, D3D::D3DTEXF_NONE);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_MAXMIPLEVEL, 0);
  cache->SetSamplerState(sampler, D3D::D3DSAMP_MAXANISOTROPY, 1);
}

void ShadowMapShaderDriver::Apply(DrawContext& context, PixelShader& program) {
  const bool receive = context.shadowReceive != 0;
  const int n = std::clamp(context.splitCount, 0, DrawContext::kSplits);
  const bool perObject = context.shadowKind == kKindPerObject;
  float colourAlpha = context.shadowColour.w * (perObject ? context.shadowColourScale : 1.0f);
  if (!receive) {
    const float none[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    UploadPixel(program, colour_, none);
  } else {
    for (int s = 0; s < n && s < kSplits; ++s) BindShadowMap(kFirstStage + s, context, s);
    Math::Vector colour = context.shadowColour;
    colour.w = colourAlpha;
    UploadPixel(program, colour_, colour);
    for (int r = 0; r < 4; ++r) UploadPixel(program, view_[r], context.storedLightView.m[r]);

    Math::Matrix toTexture;
    toTexture.SetIdentity();
    toTexture.m[0][0] = 0.5f;
    toTexture.m[1][1] = -0.5f;
    for (int s = 0; s < n && s < kSplits; ++s) {
      Math::Matrix m = context.splits[s].shadowMatrix;
      const float step = context.shadowFilterScale / SplitSize(context.splits[s]);
      if (offsets_[s][0] != kNoHandle) {
        toTexture.Multiply(m, m);  // every row of the split matrix through the texture mapping
        if (context.shadowFilterMode == 0 || context.shadowFilterMode == 1) {
          for (int k = 0; k < kFilterTaps && offsets_[s][k] != kNoHandle; ++k) {
            const float tap[4] = {kTaps[k][0] * step + 0.5f, kTaps[k][1] * step + 0.5f, 0.0f, 0.0f};
            UploadPixel(program, offsets_[s][k], tap);
          }
        }
      } else {
        const float inverse[4] = {step, 0.0f, 0.0f, 0.0f};
        UploadPixel(program, invTexSize_[s], inverse);
      }
      if (projection_[s][0] != kNoHandle) {
        for (int r = 0; r < 4; ++r) UploadPixel(program, projection_[s][r], m.m[r]);
      }
    }
  }

  float p = 0.0f;
  float q = 0.0f;
  if (perObject) {
    p = context.shadowFadeStart;
    q = context.shadowFadeLength;
  } else if (context.shadowKind == kKindSplit) {
    p = context.splitFar[std::clamp(n - 1, 0, 2)];
    q = context.lastSplitExtension;
  }
  const float fade[4] = {p, q, receive ? 1.0f : 0.0f, colourAlpha};
  UploadPixel(program, fade_, fade);

  float f = 0.0f;
  if (perObject && context.shadowFadeLength != 0.0f)
    f = std::clamp((context.shadowFadeDistance - context.shadowFadeStart) / context.shadowFadeLength, 0.0f,
                   1.0f);
  const float range[4] = {n == 1 ? kSingleSplitRange : context.splitFar[0], context.splitFar[1],
                          context.splitRangeZ, f};
  UploadPixel(program, splitRange_, range);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer::shaderDriver
