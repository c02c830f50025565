#include "src/Dw/Renderer/Shadows/ProjectionShadow.h"

#include <new>

#include "platform/D3D9/D3D9Types.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/GaussFilter.h"
#include "src/Dw/Renderer/Shadows/ShadowShaders.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
namespace GRC = RenderInterface::GRC;

constexpr std::uint32_t kClearTarget = 0x1;
constexpr std::uint32_t kClearDepth = 0x2;
constexpr D3D::DWORD kAlphaFunctionGreaterEqual = 7;

void SetState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value) {
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance())
    cache->SetRenderState(state, value);
}

// The texture becomes the target inside a scene of its own.
void SwitchTarget(RenderTexture* texture) {
  if (GRC::IsInScene()) RenderInterface::EndScene();
  texture->Bind();
  RenderInterface::BeginScene();
}

}  // namespace

void ProjectionShadowCasterDrawTag::Draw(DrawContext& context) {
  RenderTexture* texture = context.projectionShadowTexture;
  if (texture == nullptr || projector == nullptr) return;
  RenderInterface::RenderTargetSet& targets = RenderInterface::RenderTargetSet::Current();
  RenderInterface::Surface* savedColour = targets.colour[0];
  RenderInterface::Surface* savedDepth = targets.depth;
  const bool wasInScene = GRC::IsInScene();
  const Math::Matrix savedView = context.view;
  const Math::Matrix savedProjection = context.projection;

  SwitchTarget(texture);
  GRC::Clear(kClearTarget | kClearDepth, kClearColour, 1.0f, 0);
  context.view.SetIdentity();
  context.projection.Assign(matrix);
  GRC::SetTransform(DrawContext::kViewSlot, context.view);
  context.UpdateViewProjection();
  context.SetPixelProgramOverride(GetFlatColorShader());
  GRC::SetAlphaTest(true);
  SetState(D3D::D3DRS_ALPHAFUNC, kAlphaFunctionGreaterEqual);
  SetState(D3D::D3DRS_ALPHAREF, static_cast<D3D::DWORD>(kAlphaReference * 255.0f));
  projector->DrawProjectionCaster(context);
  context.SetPixelProgramOverride(nullptr);
  GRC::SetAlphaTest(false);

  // The blur leaves its result in the second texture, which the receivers
  // then sample; without it they sample the drawn texture.
  RenderTexture* work = context.secondProjectionShadowTexture;
  RenderTexture* result = texture;
  if (filter != nullptr && work != nullptr && context.projectionShadowBlur != 0) {
    filter->SetTextures(texture, work);
    SwitchTarget(work);
    Math::Matrix identity;
    identity.SetIdentity();
    filter->Apply(identity, context);
    result = work;
  }
  context.projectionTexture = result->GetColorTexture(0);

  RenderInterface::EndScene();
  targets.colour[0] = savedColour;
  targets.depth = savedDepth;
  context.view.Assign(savedView);
  context.projection.Assign(savedProjection);
  GRC::SetTransform(DrawContext::kViewSlot, context.view);
  context.UpdateViewProjection();
  if (wasInScene) RenderInterface::BeginScene();
  context.stateChanged = 1;
}

void ProjectionShadowCasterDrawTag::GetPosition(float out[4]) const {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
}

void ProjectionShadowReceiverDrawTag::Draw(DrawContext& context) {
  if (owner == nullptr) return;
  context.projectionFlag = 1;
  context.extraMatrix.Assign(matrix);
  context.projectionDirection = direction;
  owner->DrawProjectionReceiver(context);
  context.projectionFlag = 0;
}

void ProjectionShadowReceiverDrawTag::GetPosition(float out[4]) const {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
}

void BaseProjectionShadowCaster::Reset() {
  projector = nullptr;
  nextOwner = nullptr;
  if (receiver != nullptr) {
    receiver->ClearTagOwners();
    receiver = nullptr;
  }
}

ProjectionShadowCaster::ProjectionShadowCaster() {
  matrix.SetIdentity();
  direction = Math::Vector{0, 0, 0, 0};
}

DrawTag* ProjectionShadowCaster::GetCasterDrawTag() {
  casterTag.projector = projector;
  casterTag.matrix.Assign(matrix);
  casterTag.parameter = parameter;
  return &casterTag;
}

DrawTag* ProjectionShadowCaster::GetReceiverDrawTag() {
  receiverTag.owner = receiver;
  receiverTag.matrix.Assign(matrix);
  receiverTag.direction = direction;
  return &receiverTag;
}

ProjectionShadowCollector::ProjectionShadowCollector()
    : pool_(new (std::nothrow) ProjectionShadowCaster[kCapacity]) {}

ProjectionShadowCollector::~ProjectionShadowCollector() {
  delete[] pool_;
}

ProjectionShadowCaster* ProjectionShadowCollector::Add(DrawableNode* projector,
                                                       const ProjectionShadowParams& params) {
  if (pool_ == nullptr || count_ >= kCapacity) return nullptr;
  ProjectionShadowCaster& caster = pool_[count_++];
  caster.projector = projector;
  caster.matrix.Assign(params.matrix);
  caster.direction = params.direction;
  caster.parameter = params.parameter;
  return &caster;
}

void ProjectionShadowCollector::Reset() {
  while (count_ > 0) {
    --count_;
    pool_[count_].Reset();
  }
}

void ProjectionShadowCollector::SetFilter(GaussFilter* filter) {
  if (pool_ == nullptr) return;
  for (std::int32_t i = 0; i < kCapacity; ++i)
    static_cast<ProjectionShadowCasterDrawTag*>(pool_[i].GetCasterDrawTag())->filter = filter;
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
