#include "src/Dw/Renderer/Context/DrawContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/DefaultShader.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
using Math::Matrix;
using Math::Vector;

// Render states the context sets that the stand-in's enumeration does not name.
constexpr auto kStencilEnable = static_cast<D3D::D3DRENDERSTATETYPE>(52);
constexpr auto kFillMode = static_cast<D3D::D3DRENDERSTATETYPE>(8);
constexpr auto kColourWrite1 = static_cast<D3D::D3DRENDERSTATETYPE>(190);
constexpr auto kColourWrite2 = static_cast<D3D::D3DRENDERSTATETYPE>(191);
constexpr auto kColourWrite3 = static_cast<D3D::D3DRENDERSTATETYPE>(192);
constexpr D3D::DWORD kAllChannels = 15;
constexpr D3D::DWORD kCullClockwise = 2;
constexpr D3D::DWORD kFillSolid = 3;
constexpr D3D::DWORD kLessEqual = 4;
constexpr float kThird = 0.33333334f;

Vector V(float x, float y, float z, float w) {
  return Vector{x, y, z, w};
}

void SetState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value) {
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance())
    cache->SetRenderState(state, value);
}

void BindDefaultPrograms(bool vertexToo) {
  if (vertexToo) RenderInterface::GRC::SetDefaultVertexShader(DrawContext::kDefaultProgram);
  RenderInterface::GRC::SetDefaultPixelShader(DrawContext::kDefaultProgram);
}

void FillKeyBlock(ColourKeyBlock& block, const Vector& start) {
  block.start = start;
  block.end = V(0, 0, 0, 1);
  for (int i = 1; i <= ColourKeyBlock::kKeys; ++i) {
    const float v = static_cast<float>(255 - static_cast<int>(static_cast<float>(i) * 25.5f)) / 255.0f;
    block.keys[i - 1] = V(0, 0, v, 1);
  }
  block.keyVector = V(0.1f, 0.2f, 0.3f, 0.4f);
  block.secondKeyVector = V(0.5f, 0.6f, 0.7f, 0.8f);
}

}  // namespace

DrawContext::DrawContext() {
  // Everything not named below starts as zero bytes; the members are plain
  // data, so clearing the object first gives the documented zero defaults.
  std::memset(static_cast<void*>(this), 0, sizeof(*this));
  view.SetIdentity();
  projection.SetIdentity();
  meshWorld.SetIdentity();
  inverseViewTransposed.SetIdentity();
  viewProjection.SetIdentity();

  latitudeStart = 0.0f;
  latitudeBase = 1.0f;
  latitudeEnd = 1.0f;
  glareLdrScale = 1.0f;
  baseColour0 = V(160.0f / 255.0f, 160.0f / 255.0f, 160.0f / 255.0f, 1.0f);
  baseColour1 = V(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f);
  furtherColour = V(0.4f, 0.4f, 0.4f, 1.0f);

  fogColour = V(0, 0, 0, 1);
  fogNear = 4096.0f;
  fogFar = 4096.0f;
  fogDensity = 1.0f;
  defaultFog.colour = V(0, 0, 0, 0);
  defaultFog.nearDistance = 4096.0f;
  defaultFog.farDistance = 4096.0f;
  defaultFog.density = 1.0f;
  fogReceive = 1;

  shadowMode = static_cast<std::uint32_t>(ShadowTechnique::TrapezoidSce);
  splitCount = 1;
  splitFar[0] = 10.0f;
  splitFar[1] = 25.0f;
  splitFar[2] = 30.0f;
  depthBias = 0.005f;
  depthBiasOverride = -1.0f;  // none: the depth bias applies
  slopeScaleBias = 1.0f;
  trapezoidFocusDistance = 5.0f;
  trapezoidFarLimit = 100.0f;
  nearOverride = -1.0f;
  shadowColourScale = 1.0f;
  lightDirection = V(0, 1, 0, 1);
  lightDirectionOverride = V(0, 1, 0, 1);
  presetCasterMin = V(-10, -10, -10, 1);
  presetCasterMax = V(10, 10, 10, 1);
  trapezoidFocus[0] = 0.2f;
  trapezoidFocus[1] = 0.2f;
  trapezoidFocus[2] = 0.4f;
  lastSplitExtension = 15.0f;
  shadowFilterScale = 0.5f;
  shadowFadeStart = 25.0f;
  shadowFadeLength = 15.0f;
  shadowFloats[0] = 25.0f;
  shadowFloats[1] = 15.0f;
  splitBiasScale = 1.0f;

  cullingEnabled = 1;

  extraMatrix.SetIdentity();
  prtBlockCount = 12;
  prtParameter = V(1, 1, 1, 1);
  pixelClipNear = -1.0f;
  pixelClipFar = -1.0f;

  FillKeyBlock(verticalColour, V(0, 0, 1, 1));
  FillKeyBlock(lightColour, V(1, 0, 0, 1));
  lightColourBlend = 1.0f;
  gradation.ambient = V(0, 0, 0, 1);
  gradation.diffuse = V(0, 0, 0, 1);
  for (GradationExtra& e : gradation.extras) {
    e.colour = V(0, 0, 1, 1);
    e.parameter = V(1, 0, 1, 1);
    e.alpha = V(0, 1, 1, 1);
  }
  for (int i = 0; i < 2; ++i) {
    gradation.mainLight[i] = V(1, 0, 1, 1);
    gradation.subLight[i] = V(1, 0, 1, 1);
  }

  drawEnabled = drawFlag1 = drawFlag2 = drawFlag3 = drawFlag4 = 1;
  drawFlag6 = drawFlag7 = drawFlag11 = 1;

  colourA = color = colourB = colourC = V(1, 1, 1, 1);
  colourFloat0 = 1.0f;
  colourFloat3 = 1.0f;
  cubeMapSlot = -1;
  shadowKind = 2;
  cellEdgeColour[3] = 192;
  cubeBlendIndex = -1;
  extraAlpha = V(1, 0, 0, 1);
}

void DrawContext::BeginView() {
  const D3D::DWORD mask = colourWritesOff != 0 ? 0 : kAllChannels;
  SetState(D3D::D3DRS_COLORWRITEENABLE, mask);
  SetState(kColourWrite1, mask);
  SetState(kColourWrite2, mask);
  SetState(kColourWrite3, mask);
  SetState(kStencilEnable, 0);
  SetState(D3D::D3DRS_CULLMODE, kCullClockwise);
  SetState(kFillMode, kFillSolid);
  SetState(D3D::D3DRS_ZFUNC, kLessEqual);
  SetState(D3D::D3DRS_ZENABLE, 1);

  Matrix identity;
  identity.SetIdentity();
  RenderInterface::GRC::SetTransform(kProjectionSlot, projection);
  RenderInterface::GRC::SetTransform(kViewSlot, view);
  RenderInterface::GRC::SetTransform(kWorldSlot, identity);
  BindDefaultPrograms(true);

  projection.Multiply(viewProjection, view);  // view first, then projection: view x projection
  Matrix inverse;
  view.InverseAffine(inverse);
  inverse.Transpose(inverseViewTransposed);

  currentMaterial = nullptr;  // the material cache starts afresh with the view
  GetCurrentDrawState().ResetMaterialMemo();
  frameMarker = 0;
}

void DrawContext::UpdateViewProjection() {
  RenderInterface::GRC::SetTransform(kProjectionSlot, projection);
  projection.Multiply(viewProjection, view);
}

void DrawContext::SetVertexProgramOverride(const void* program) {
  if (program == vertexProgramOverride) return;
  vertexProgramOverride = program;
  BindDefaultPrograms(true);
}

void DrawContext::SetPixelProgramOverride(const void* program) {
  if (program == pixelProgramOverride) return;
  pixelProgramOverride = program;
  BindDefaultPrograms(false);
}

void DrawContext::SetDebugName(const char* text) {
  std::memset(debugName, 0, sizeof(debugName));
  if (text == nullptr) return;
  std::strncpy(debugName, text, sizeof(debugName) - 1);
}

Vector DrawContext::GetFogColour() const {
  Vector out = fogColour;
  out.w = std::clamp(out.w + fogFluctuation[0], 0.0f, 1.0f);
  return out;
}

void DrawContext::UpdateFogFluctuation(float t) {
  fogFluctuation[0] = (std::sin(0.5f * t) + std::sin(t) + std::sin(0.1f * t)) * kThird * fogAmplitude[0];
  fogFluctuation[1] =
      (std::sin(0.2f * t) + std::sin(0.8f * t) + std::sin(0.6f * t)) * kThird * fogAmplitude[1];
  fogFluctuation[2] =
      (std::sin(0.3f * t) + std::sin(0.9f * t) + std::sin(0.8f * t)) * kThird * fogAmplitude[2];
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
