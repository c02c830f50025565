// The draw entries of the mesh draw tag: program choice, binding of the
// material instance, and the colour, pre-pass and depth draws.

#include <cstdio>
#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Debug/DebugShapes.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Device/Shaders.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Display/ReplacementShaders.h"
#include "src/Dw/Renderer/Context/CurrentDrawState.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/ShaderArchive.h"
#include "src/Dw/Renderer/Drawing/BillboardMatrix.h"
#include "src/Dw/Renderer/Drawing/DrawableObject.h"
#include "src/Dw/Renderer/Drawing/MatrixCollector.h"
#include "src/Dw/Renderer/Drawing/MeshDrawTag.h"
#include "src/Dw/Renderer/Drawing/ModelInstanceNode.h"
#include "src/Dw/Renderer/Drawing/TagInstancing.h"
#include "src/Dw/Renderer/Lighting/LightSlots.h"
#include "src/Dw/Renderer/Materials/Material.h"
#include "src/Dw/Renderer/Materials/MaterialInstanceNode.h"
#include "src/Dw/Renderer/Resources/PrtBuffer.h"
#include "src/Dw/Renderer/Shadows/ShadowShaders.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
namespace GRC = RenderInterface::GRC;
using RenderInterface::RenderStateCache;

constexpr std::uint32_t kCullClockwise = 1;
constexpr std::uint32_t kCullCounterClockwise = 2;
constexpr std::uint32_t kFillWireframe = 1;
constexpr std::uint32_t kFillSolid = 2;
constexpr std::uint32_t kCompareLessEqual = 3;
constexpr std::uint32_t kCompareAlways = 7;
constexpr std::uint32_t kStencilAlways = 7;
constexpr std::uint32_t kStencilKeep = 0;
constexpr std::uint32_t kStencilReplace = 2;
constexpr std::uint32_t kStencilMask = 0xFF;
constexpr std::uint32_t kAllColours = 15;
constexpr std::uint32_t kReceiveShadowBit = 0x1;
constexpr std::uint32_t kVertexLightingFeature = 0x20;
constexpr std::uint32_t kVertexLightingCap = 0x40;
constexpr std::uint8_t kVerticalFogBit = 0x08;

void MarkPaletteRefused(const char* mesh) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "mesh \"%s\" refused: more bones than the vertex palette holds (48)\n", mesh);
}

bool FitsPalette(const MatrixCollector* skin) {
  return skin == nullptr || skin->FitsPalette();
}

}  // namespace

void MeshDrawTag::MarkWorldNotIdentity() {
  GetCurrentDrawState().worldIsIdentity = false;
}

void MeshDrawTag::SetNamedScaleOffset() const {
  VertexShader* program = GetCurrentDrawState().currentVertexProgram;
  if (program == nullptr || program->GetShader() == nullptr) return;
  const RenderInterface::ShaderConstantTable& table = program->GetShader()->GetConstantTable();
  RenderStateCache* cache = RenderStateCache::GetInstance();
  if (cache == nullptr) return;
  if (const int handle = table.Find("ModelBBoxScale"))
    cache->SetVertexShaderConstantF(table.GetRegister(handle), vertexScale, 1);
  if (const int handle = table.Find("ModelBBoxOffSet"))
    cache->SetVertexShaderConstantF(table.GetRegister(handle), vertexOffset, 1);
}

void MeshDrawTag::SetMaterialInstance(MaterialInstanceNode* value) {
  materialInstance = value;
  if (value == nullptr) return;
  const Material* material = value->GetMaterial();
  if (material == nullptr) return;
  auto setBit = [](std::uint8_t& byte, std::uint8_t bit, bool on) {
    byte = static_cast<std::uint8_t>(on ? (byte | bit) : (byte & ~bit));
  };
  setBit(flags, kSorted, material->IsTranslucent());
  setBit(flags, kFlagAlphaTest, material->IsAlphaTest());
  setBit(flags, kFlagTransparencyAA, material->IsTransparencyAA());
  setBit(flags, kFlagDepthMask, material->IsDepthMask());
  setBit(secondFlags, kSecondFlagDepthTest, material->IsDepthTest());
  explicitKey = material->GetId();
  priority = static_cast<std::int8_t>(material->GetHeaderA());
  materialSlot = material->GetHeaderB();
}

void MeshDrawTag::SelectShaders(DrawContext& context) {
  CurrentDrawState& state = GetCurrentDrawState();
  const Material* material = materialInstance != nullptr ? materialInstance->GetMaterial() : nullptr;
  ShaderRequirement vertexKey, pixelKey;
  // Without the drawable's slots the tag's own light lists still count.
  static const LightSlots kNoSlots;
  (context.lightSlots != nullptr ? *context.lightSlots : kNoSlots)
      .ComputeShaderKeys(vertexKey, pixelKey, this);
  if (context.shadowReceive != 0) pixelKey.required1 |= kReceiveShadowBit;
  vertexKey.required1 |= mesh->vertexFeatures;
  pixelKey.required1 |= mesh->pixelFeatures;
  SelectedShaders chosen;
  if (material != nullptr) chosen = material->SelectShaders(context, vertexKey, pixelKey);
  VertexShader* vertex =
      context.vertexProgramOverride != nullptr
          ? const_cast<VertexShader*>(static_cast<const VertexShader*>(context.vertexProgramOverride))
          : chosen.vertex;
  PixelShader* pixel = chosen.pixel;
  if (context.pixelProgramOverride != nullptr) {
    pixel = const_cast<PixelShader*>(static_cast<const PixelShader*>(context.pixelProgramOverride));
  } else if (context.projectionFlag != 0) {
    // A projection-shadow receiver is drawn with the projection program.
    if (PixelShader* projection = GetTextureProjectionShader(context.vertexAlphaFlag != 0 ? 1 : 0))
      pixel = projection;
  }
  const RenderInterface::ImmediateState& bound = GRC::GetImmediateState();
  if ((vertex != nullptr && vertex->GetShader() != bound.shaders.vertexShader) ||
      (pixel != nullptr && pixel->GetShader() != bound.shaders.pixelShader))
    state.lastMaterialInstance = nullptr;
  if (vertex != nullptr) {
    vertex->vertexLighting = ((mesh->vertexFeatures & kVertexLightingFeature) != 0 ||
                              (vertex->GetCaps().mask1 & kVertexLightingCap) == 0)
                                 ? 1
                                 : 0;
    state.vertexCaps = vertex->GetCaps();
  }
  if (pixel != nullptr) state.pixelCaps = pixel->GetCaps();
  state.currentVertexProgram = vertex;
  state.currentPixelProgram = pixel;
  state.currentPixelShader = pixel != nullptr ? pixel->GetShader() : nullptr;
}

void MeshDrawTag::BindShaders(const DrawContext& context) const {
  const CurrentDrawState& state = GetCurrentDrawState();
  const RenderInterface::ImmediateState& bound = GRC::GetImmediateState();
  if (state.currentPixelProgram != nullptr &&
      state.currentPixelProgram->GetShader() != bound.shaders.pixelShader)
    GRC::SetPixelShader(state.currentPixelProgram->GetShader());
  if (state.currentVertexProgram != nullptr &&
      state.currentVertexProgram->GetShader() != bound.shaders.vertexShader)
    GRC::SetVertexShader(state.currentVertexProgram->GetShader());
  if (maskMode || context.prepass != 0) {
    if (!GRC::ReplacementShadersExist()) GRC::CreateReplacementShaders();
    GRC::BindMaskColorShader(maskColor);
  } else if (debugPixelProgram >= 0) {
    if (!GRC::ReplacementShadersExist()) GRC::CreateReplacementShaders();
    GRC::BindLoadShader(debugPixelProgram);
  }
}

void MeshDrawTag::Draw(DrawContext& context) {
  if (instance == nullptr || materialInstance == nullptr || !visible || !groupVisible || mesh == nullptr)
    return;
  const MatrixCollector* skin = SkinRecord();
  if (!FitsPalette(skin)) {
    MarkPaletteRefused(mesh->name.c_str());
    return;
  }
  CurrentDrawState& state = GetCurrentDrawState();
  context.currentTag = this;
  context.SetDebugName(mesh->name.c_str());
  context.shadowKind = (instance->flags & ModelInstanceNode::kModelBox) != 0 ? 1 : 0;
  context.color = Math::Vector{color[0] * colorFactors[0], color[1] * colorFactors[1],
                               color[2] * colorFactors[2], color[3]};
  if (RenderStateCache* cache = RenderStateCache::GetInstance()) {
    const D3D::BOOL off = 0;
    cache->SetVertexShaderConstantB(VertexBool::kReserved, &off, 1);
  }
  state.stateChanged =
      static_cast<std::int16_t>(stateGroup) != static_cast<std::int16_t>(context.lastStateGroup);
  if (state.stateChanged) {
    state.lastMaterialInstance = nullptr;
    GRC::SetCullMode(kCullClockwise);
    GRC::SetFillMode(kFillSolid);
    GRC::SetDepthFunction(kCompareLessEqual);
    GRC::SetDepthTest(true);
    context.stateChanged = 1;
  }
  const std::uint32_t stencil = (static_cast<std::uint32_t>(instance->GetDrawableStencil()) & kStencilMask);
  if (stencil != 0) {
    for (int face = 0; face < 2; ++face) {
      GRC::SetStencilWriteMask(face, kStencilMask);
      GRC::SetStencilFunc(face, kStencilAlways, stencil, kStencilMask);
      GRC::SetStencilOp(face, kStencilKeep, kStencilKeep, kStencilReplace);
    }
    GRC::SetStencilEnabled(true);
  } else {
    GRC::SetStencilEnabled(false);
  }
  const std::uint8_t savedReceive = context.shadowReceive;
  if (context.perObjectReceive != 0 && context.receiveAll == 0 &&
      (instance->drawMask & ModelInstanceNode::kReceivesShadows) == 0)
    context.shadowReceive = 0;
  if (copyLights) context.lightRecordFlag = 1;
  SelectShaders(context);
  if (state.stateChanged) {
    UploadCameraConstants(context);
    state.worldIsIdentity = false;
  }
  context.currentSkin = skin;
  Math::Matrix m;
  m.SetIdentity();
  if (skin == nullptr) {
    m = instance->GetWorldMatrix();
    if (instance->billboardMode != 0 && instance->GetDrawableMatrix() != nullptr) {
      const Math::Matrix& w = *instance->GetDrawableMatrix();
      Math::Matrix inverse;
      w.InverseAffine(inverse);
      const Math::Matrix jw = MultiplyMatrices(m, w);
      const Math::Vector position{jw.m[3][0], jw.m[3][1], jw.m[3][2], 1.0f};
      Math::Matrix camera;
      for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) camera.m[r][c] = context.inverseViewTransposed.m[c][r];
      }
      const Math::Matrix b = MakeBillboardMatrix(instance->billboardMode, camera, position);
      m = MultiplyMatrices(MultiplyMatrices(jw, b), inverse);
    }
    state.worldIsIdentity = false;
  } else if (instance->billboardMode != 0) {
    const Math::Matrix rotation = instance->GetRotationMatrix();
    const Math::Matrix world = instance->GetWorldMatrix();
    const Math::Vector position{world.m[3][0], world.m[3][1], world.m[3][2], 1.0f};
    m = MakeSkinnedBillboardMatrix(instance->billboardMode, rotation, position, context.view);
    state.worldIsIdentity = false;
  } else {
    state.worldIsIdentity = true;
  }
  context.meshWorld = m;
  UploadSkinConstants(context);
  SetVertexScaleOffsetConstants();
  SetPrtParameters(context, prtBuffer);
  const Math::Vector savedBase = context.baseColour1;
  context.baseColour1.w =
      baseAlphaOverride >= 0.0f ? baseAlphaOverride : baseAlphaScale * context.baseColour1.w;
  if (DrawableObject* owner = instance->GetDrawable())
    context.verticalFog = (owner->GetNodeFlags() & kVerticalFogBit) != 0 ? 1 : 0;
  materialInstance->Apply(context);
  context.lightRecordFlag = 0;
  instance->Apply(context);
  if (copyLights) {
    state.vertexLightCount = context.vertexLightRecordCount;
    state.pixelLightCount = context.pixelLightRecordCount;
    std::memcpy(state.vertexLights, context.vertexLightRecords, sizeof(state.vertexLights));
    std::memcpy(state.pixelLights, context.pixelLightRecords, sizeof(state.pixelLights));
  }
  SetInstancingFlag();
  BindShaders(context);
  if (context.wireframe != 0) GRC::SetFillMode(kFillWireframe);
  if (instancing != nullptr) {
    DrawInstanced(context);
  } else {
    if (depthWritten) GRC::SetDepthWrite(false);
    DrawMesh(context);
    if ((flags & kFlagDepthMask) == 0) GRC::SetDepthWrite(true);
    depthWritten = false;
  }
  context.baseColour1 = savedBase;
  if (context.wireframe != 0) GRC::SetFillMode(kFillSolid);
  if (prtBuffer != nullptr && prtBuffer->GetKind() == PRTDataBuffer::kKindVertex) {
    RenderInterface::ImmediateState& immediate = GRC::GetImmediateState();
    immediate.streams[1] = RenderInterface::StreamRecord{};
    immediate.streams[0].inUse = 0;
  }
  context.shadowReceive = savedReceive;
}

void MeshDrawTag::DrawPrepass(DrawContext& context) {
  if ((flags & kFlagDepthMask) == 0 || (flags & (kFlagAlphaTest | kFlagTransparencyAA)) != 0) return;
  if (instance == nullptr || materialInstance == nullptr || !visible || !groupVisible || mesh == nullptr)
    return;
  const MatrixCollector* skin = SkinRecord();
  if (!FitsPalette(skin)) return;
  CurrentDrawState& state = GetCurrentDrawState();
  context.prepass = 1;
  context.currentTag = this;
  context.SetDebugName(mesh->name.c_str());
  context.color = Math::Vector{color[0], color[1], color[2], color[3]};
  state.stateChanged =
      static_cast<std::int16_t>(stateGroup) != static_cast<std::int16_t>(context.lastStateGroup);
  if (state.stateChanged) {
    state.lastMaterialInstance = nullptr;
    GRC::SetCullMode(kCullClockwise);
    GRC::SetFillMode(kFillSolid);
    GRC::SetDepthFunction(kCompareLessEqual);
    GRC::SetDepthTest(true);
    GRC::SetStencilEnabled(false);
    context.stateChanged = 0;
    context.shadowReceive = 0;
  }
  SelectShaders(context);
  if (state.stateChanged) UploadCameraConstants(context);
  context.currentSkin = skin;
  Math::Matrix m;
  m.SetIdentity();
  if (skin == nullptr) m = instance->GetWorldMatrix();
  state.worldIsIdentity = skin != nullptr;
  context.meshWorld = m;
  UploadSkinConstants(context);
  SetVertexScaleOffsetConstants();
  SetPrtParameters(context, prtBuffer);
  const float t = static_cast<float>(context.prtBlockCount) * context.prtPosition;
  context.prtBlend =
      prtBlock == static_cast<std::int32_t>(t)
          ? context.prtPosition
          : static_cast<float>(prtBlock + 1) / static_cast<float>(context.prtBlockCount) - 0.00001f;
  materialInstance->Apply(context);
  instance->Apply(context);
  SetInstancingFlag();
  BindShaders(context);
  GRC::SetAlphaTest(false);
  GRC::SetAlphaFunc(kCompareAlways - 1, 0.0f);
  GRC::SetAlphaBlend(false);
  GRC::SetColorWriteMask(0);
  GRC::SetDepthWrite(true);
  if (instancing != nullptr)
    DrawInstanced(context);
  else
    DrawMesh(context);
  GRC::SetColorWriteMask(kAllColours);
  depthWritten = true;
  context.prepass = 0;
}

void MeshDrawTag::DrawDepth(DrawContext& context) {
  if (materialInstance == nullptr || !visible || !groupVisible || mesh == nullptr || instance == nullptr)
    return;
  const MatrixCollector* skin = SkinRecord();
  if (!FitsPalette(skin)) return;
  CurrentDrawState& state = GetCurrentDrawState();
  context.currentTag = this;
  context.SetDebugName(mesh->name.c_str());
  context.depthBiasOverride = context.perInstanceDepthBias != 0 ? instance->instanceScalar : 0.0f;
  SelectShaders(context);
  if (state.stateChanged) UploadCameraConstants(context);
  Math::Matrix m;
  m.SetIdentity();
  if (skin == nullptr) m = instance->GetWorldMatrix();
  state.worldIsIdentity = skin != nullptr;
  context.currentSkin = skin;
  context.meshWorld = m;
  UploadSkinConstants(context);
  SetVertexScaleOffsetConstants();
  const float savedBias = context.depthBias;
  const float savedSlope = context.slopeScaleBias;
  context.depthBias = depthBiasOverride >= 0.0f ? depthBiasOverride : depthBiasScale * context.depthBias;
  context.slopeScaleBias =
      slopeScaleOverride >= 0.0f ? slopeScaleOverride : slopeScaleScale * context.slopeScaleBias;
  materialInstance->ApplyDepth(context);
  instance->Apply(context);
  SetInstancingFlag();
  BindShaders(context);
  const bool flip =
      static_cast<ShadowTechnique>(context.shadowMode & 0xFF) == ShadowTechnique::TrapezoidSce &&
      context.trapezoidInUse != 0;
  const std::uint32_t cull = GRC::GetImmediateState().states.cull;
  if (flip && cull != 0) GRC::SetCullMode(cull == kCullClockwise ? kCullCounterClockwise : kCullClockwise);
  GRC::SetDepthWrite(true);
  GRC::SetDepthFunction(kCompareLessEqual);
  GRC::SetDepthTest(true);
  if (instancing != nullptr)
    DrawInstanced(context);
  else
    DrawMesh(context);
  if (flip && cull != 0) GRC::SetCullMode(cull);
  context.depthBias = savedBias;
  context.slopeScaleBias = savedSlope;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
