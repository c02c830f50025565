#include "src/Fw/Graphics/WorldDrawManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "src/Common/FrameTicks.h"
#include "src/Dw/Device/PixelFormat.h"
#include "src/Dw/Device/Texture.h"
#include "src/Dw/Renderer/Context/DrawContext.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Drawables/DrawLayer.h"
#include "src/Dw/Renderer/Drawables/DrawableNode.h"
#include "src/Dw/Renderer/Drawing/DrawManager.h"
#include "src/Dw/Renderer/Shadows/ShadowMapCalculator.h"

namespace YORB::Ulka::Engine::Fw::Framework::Draw {

namespace DwRenderer = YORB::Ulka::Engine::Dw::Renderer;
namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;

namespace {

using DwRenderer::DrawContext;
using DwRenderer::DrawLayer;

// The secondary shadow set-up: the first two textures are the projection
// shadow and its blur partner, which blurs while both exist.
constexpr std::uint32_t kBlurOn = 1;

void SayOnce(bool& said, const char* text) {
  if (said) return;
  said = true;
  std::fprintf(stderr, "%s\n", text);
}

// The shadow settings the renderer's draw context holds, as (setting, context
// field) pairs: one list serves both directions. Values 3 to 5 (the split
// distances) go one way only (CopySplitDistances); values 8, 10 to 12 and
// vector 3 name nothing the renderer has; they stay in the settings.
template <class Settings, class Context, class Copy>
void ForEachShadowField(Settings& s, Context& c, Copy copy) {
  copy(s.flagWord, c.shadowMode);
  copy(s.secondWord, c.shadowWord);
  copy(s.colour, c.shadowColour);
  copy(s.directionFixed, c.lightDirectionOverridden);
  copy(s.direction, c.lightDirectionOverride);
  copy(s.bias, c.depthBias);
  copy(s.value2, c.slopeScaleBias);
  copy(s.values6and7[0], c.trapezoidFocus[0]);
  copy(s.values6and7[1], c.trapezoidFocus[1]);
  copy(s.value9, c.shadowColourScale);
  copy(s.value13, c.nearOverride);
  copy(s.localBoxSwitch, c.presetCasterBounds);
  copy(s.localBoxMinimum, c.presetCasterMin);
  copy(s.localBoxMaximum, c.presetCasterMax);
}

// Shadow values 3 to 5 are the far distances of the shadow-map splits: the
// leading run of positive, increasing distances sets the split count and
// those splits' far distances. None (the settings start at 0) leaves the
// renderer's own split set-up.
void CopySplitDistances(const Graphics::ShadowSettings& s, DrawContext& c) {
  std::int32_t count = 0;
  float last = 0.0f;
  for (const float distance : s.values3to5) {
    if (!(distance > last) || !std::isfinite(distance) ||
        count >= DwRenderer::ShadowMapCalculator::kMaximumSplitCount)
      break;
    last = distance;
    ++count;
  }
  if (count == 0) return;
  c.splitCount = count;
  for (std::int32_t i = 0; i < count; ++i) c.splitFar[i] = s.values3to5[i];
}

}  // namespace

DwRenderer::RenderTexture* WorldDrawManager::Wrapped::Get(RI::BaseTexture* t) {
  if (t != texture || (t != nullptr && target == nullptr)) {
    target.reset();
    texture = t;
    if (t != nullptr) {
      const bool depth = RI::PixelFormat::IsDepth(static_cast<int>(t->GetFormat()));
      target = DwRenderer::CreateRenderTexture(depth ? nullptr : t, depth ? t : nullptr);
    }
  }
  return target.get();
}

WorldDrawManager::WorldDrawManager() : drawManager_(new (std::nothrow) DwRenderer::DrawManager), owns_(true) {
  TakeContextDefaults();
}

WorldDrawManager::WorldDrawManager(DwRenderer::DrawManager& borrowed) : drawManager_(&borrowed) {
  TakeContextDefaults();
}

void WorldDrawManager::TakeContextDefaults() {
  if (drawManager_ == nullptr) return;
  const DrawContext& context = drawManager_->GetContext();
  camera_.view = context.view;
  camera_.projection = context.projection;
  ForEachShadowField(shadow_, context, [](auto& setting, const auto& field) { setting = field; });
}

WorldDrawManager::~WorldDrawManager() {
  if (drawManager_ == nullptr) return;
  // The draw manager must not call back into this object once it is gone,
  // nor keep targets that wrap textures this object releases.
  drawManager_->SetSceneCopyHooks(nullptr, nullptr, nullptr);
  drawManager_->SetSceneCopyTargets(nullptr, nullptr);
  drawManager_->SetDepthTarget(nullptr);
  DrawContext& context = drawManager_->GetContext();
  for (int i = 0; i < kShadowMapSlots && i < DrawContext::kSplits; ++i)
    if (context.splits[i].texture == shadowMaps_[i].target.get()) context.splits[i].texture = nullptr;
  if (context.projectionShadowTexture == secondary_[0].target.get() ||
      context.secondProjectionShadowTexture == secondary_[1].target.get())
    drawManager_->SetProjectionShadowTextures(nullptr, nullptr, 0);
  if (owns_) delete drawManager_;
}

WorldDrawManager* WorldDrawManager::From(SceneObject::IDrawManager* drawManager) {
  return dynamic_cast<WorldDrawManager*>(drawManager);
}

// Scene objects' face.

void WorldDrawManager::RegisterNode(SceneObject::IModelNode* node) {
  auto* drawable = dynamic_cast<DwRenderer::DrawableNode*>(node);
  if (drawManager_ == nullptr || drawable == nullptr) {
    if (node != nullptr)
      SayOnce(saidForeignNode_, "WorldDrawManager: a model node that is no renderer drawable is not drawn");
    return;
  }
  drawManager_->AddDrawable(drawable);
}

void WorldDrawManager::UnregisterNode(SceneObject::IModelNode* node) {
  auto* drawable = dynamic_cast<DwRenderer::DrawableNode*>(node);
  if (drawManager_ != nullptr && drawable != nullptr) drawManager_->RemoveDrawable(drawable);
}

std::uintptr_t WorldDrawManager::GetDrawEnvironment() {
  return drawManager_ != nullptr ? reinterpret_cast<std::uintptr_t>(drawManager_->GetDefaultDrawEnv()) : 0;
}

void WorldDrawManager::SetLightSet(DwRenderer::LightSet* set) {
  if (drawManager_ == nullptr) return;
  if (DwRenderer::DrawEnv* env = drawManager_->GetDefaultDrawEnv(); env != nullptr) env->SetLightSet(set);
}

void WorldDrawManager::UpdateSkinning() {
  if (drawManager_ != nullptr) drawManager_->UpdateSkinning();
}

void WorldDrawManager::SetView(const Math::Matrix& view) {
  camera_.view = view;
  if (drawManager_ == nullptr) return;
  CopyIntoContext();
  drawManager_->UpdateCamera(view);
}

void WorldDrawManager::ClearLayers() {
  if (drawManager_ != nullptr) drawManager_->ClearLayers();
}

void WorldDrawManager::AddRule(std::uint8_t depthBits, std::uint8_t opaqueBits, std::uint8_t priorityBits,
                               std::uint8_t mode) {
  if (drawManager_ != nullptr) drawManager_->CreateBucketSet(depthBits, opaqueBits, priorityBits, mode);
}

void WorldDrawManager::AddLayer(const char* name, std::uint8_t id) {
  if (drawManager_ != nullptr) drawManager_->AddLayer(name, id);
}

std::int32_t WorldDrawManager::GetLayerCount() const {
  return drawManager_ != nullptr ? drawManager_->GetLayerCount() : 0;
}

void WorldDrawManager::SetLayerSwitches(std::int32_t index, const LayerSwitches& switches) {
  DrawLayer* layer = drawManager_ != nullptr ? drawManager_->GetLayer(index) : nullptr;
  if (layer == nullptr) return;
  layer->frustumCull = switches.a ? 1 : 0;
  layer->clearDepth = switches.b ? 1 : 0;
  layer->nearRange = switches.c ? 1 : 0;
  layer->depthPass = switches.d ? 1 : 0;
  layer->extraSwitch = switches.e ? 1 : 0;
  layer->layerObject = switches.layerObject;
}

void WorldDrawManager::SetLayerActive(std::int32_t index, bool active) {
  if (DrawLayer* layer = drawManager_ != nullptr ? drawManager_->GetLayer(index) : nullptr)
    layer->enabled = active ? 1 : 0;
}

std::int32_t WorldDrawManager::FindLayer(const char* name) const {
  return drawManager_ != nullptr ? drawManager_->FindLayer(name) : -1;
}

std::int32_t WorldDrawManager::CountActiveItems() const {
  return drawManager_ != nullptr ? drawManager_->GetDrawableCount() : 0;
}

// The frame's face.

void WorldDrawManager::SetActiveLayers(std::uint32_t bits) {
  if (drawManager_ != nullptr) drawManager_->SetBucketMask(bits);
}

void WorldDrawManager::SetPassFlag(std::uint32_t flag) {
  if (drawManager_ != nullptr) drawManager_->SetOverlay(flag);
}

void WorldDrawManager::SetFrameTime(std::int64_t counter) {
  if (drawManager_ != nullptr) drawManager_->SetTimeStamp(static_cast<std::uint64_t>(counter));
}

void WorldDrawManager::ApplyLatitudeBlend(const Math::Vector& viewDirection) {
  if (drawManager_ == nullptr) return;
  DrawContext& context = drawManager_->GetContext();
  DwRenderer::LatitudeBlend& blend = context.latitudeBlend;
  blend.count = static_cast<std::int32_t>(std::min<std::uint32_t>(
      latitude_.count, static_cast<std::uint32_t>(DwRenderer::LatitudeBlend::kCapacity)));
  blend.blend = latitude_.blend;
  for (int i = 0; i < DwRenderer::LatitudeBlend::kCapacity; ++i) {
    const Graphics::LatitudeEntry& from = latitude_.entries[i];
    DwRenderer::LatitudeBlendEntry& to = blend.entries[i];
    for (int k = 0; k < 3; ++k) to.direction[k] = from.direction[k];
    to.cone = from.cone;
    to.latitudeStart = from.latitudeStart;
    to.latitudeEnd = from.latitudeEnd;
  }
  blend.Apply(viewDirection, context.latitudeStart, context.latitudeEnd);
}

void WorldDrawManager::CopyIntoContext() {
  DrawContext& context = drawManager_->GetContext();
  context.view.Assign(camera_.view);
  context.projection.Assign(camera_.projection);
  context.projection.Multiply(context.viewProjection, context.view);

  // Shadow settings: the ones the renderer reads.
  ForEachShadowField(shadow_, context, [](const auto& setting, auto& field) { field = setting; });
  CopySplitDistances(shadow_, context);

  // Light-environment parameters: the default fog set, entry by entry.
  DwRenderer::DrawEnvFogSet& fog = context.defaultFogSet;
  fog.count = std::clamp<std::int32_t>(lightEnv_.lightCount, 0, DwRenderer::DrawEnvFogSet::kEntries);
  for (int i = 0; i < 4; ++i) fog.header[i] = lightEnv_.values[i];
  for (int i = 0; i < DwRenderer::DrawEnvFogSet::kEntries; ++i) {
    const Graphics::LightEnvEntry& from = lightEnv_.entries[i];
    DwRenderer::DrawEnvFog& to = fog.entries[i];
    to.colour = from.colour;
    to.nearDistance = from.values[0];
    to.farDistance = from.values[1];
    to.parameter = from.values[2];
    to.spare = from.spare;
    to.direction = Math::Vector{from.pairA[0], from.pairA[1], from.pairB[0], 0.0f};
    to.spread = from.pairB[1];
  }
}

void WorldDrawManager::BuildCullingView() {
  if (drawManager_ != nullptr) CopyIntoContext();
}

void WorldDrawManager::Draw() {
  if (drawManager_ == nullptr) return;
  CopyIntoContext();
  DrawContext& context = drawManager_->GetContext();
  if (!shadow_.IsActive()) {
    context.perObjectReceive = 0;
    context.receiveAll = 0;
  }
  drawManager_->Draw();
}

void WorldDrawManager::DrawShadowPass() {
  if (drawManager_ == nullptr) return;
  CopyIntoContext();
  // Shadows count while both switches are on; the pass then starts from
  // "on" and switches them off for the view when no caster is near.
  DrawContext& context = drawManager_->GetContext();
  const bool active = shadow_.IsActive();
  context.perObjectReceive = active ? 1 : 0;
  context.receiveAll = active && projectionShadows_ ? 1 : 0;
  drawManager_->DrawShadows();
}

void WorldDrawManager::SetRenderTarget(RI::BaseTexture* texture) {
  if (drawManager_ != nullptr) drawManager_->SetDepthTarget(depthTarget_.Get(texture));
}

void WorldDrawManager::DrawDepthPass() {
  if (drawManager_ == nullptr) return;
  CopyIntoContext();
  drawManager_->DrawDepth();
}

void WorldDrawManager::EndPass() {
  if (drawManager_ != nullptr) drawManager_->EndDepthPass();
}

void WorldDrawManager::UpdateModelClip() {
  if (drawManager_ != nullptr) drawManager_->UpdateModelClip();
}

void WorldDrawManager::Update(Common::FrameTicks elapsedTicks) {
  if (drawManager_ != nullptr) drawManager_->Update(elapsedTicks);
}

std::int32_t WorldDrawManager::GetItemCount() {
  return drawManager_ != nullptr ? static_cast<std::int32_t>(drawManager_->GetTagCount()) : 0;
}

std::int32_t WorldDrawManager::GetStatistic() {
  return drawManager_ != nullptr ? drawManager_->GetDrawableCount() : 0;
}

void WorldDrawManager::CopySceneHook(void* user, bool colour, bool depth, bool auxiliary) {
  if (Graphics::ISceneCopyHook* hook = static_cast<WorldDrawManager*>(user)->hook_)
    hook->CopyScene(colour, depth, auxiliary);
}

void WorldDrawManager::CopySceneColourHook(void* user) {
  if (Graphics::ISceneCopyHook* hook = static_cast<WorldDrawManager*>(user)->hook_) hook->CopySceneColour();
}

void WorldDrawManager::SetSceneCopyHook(Graphics::ISceneCopyHook* hook) {
  hook_ = hook;
  if (drawManager_ == nullptr) return;
  if (hook != nullptr)
    drawManager_->SetSceneCopyHooks(&CopySceneHook, &CopySceneColourHook, this);
  else
    drawManager_->SetSceneCopyHooks(nullptr, nullptr, nullptr);
}

void WorldDrawManager::SetSceneCopyInputs(RI::BaseTexture* colour, RI::BaseTexture* depth) {
  if (drawManager_ == nullptr) return;
  drawManager_->SetSceneCopyTargets(colourCopy_.Get(colour), depthCopy_.Get(depth));
  // The distortion driver samples the scene's colour copy.
  drawManager_->GetContext().screenTexture = colour;
}

void WorldDrawManager::SetBindBytes(std::uint8_t sceneTree, std::uint8_t splitDepth) {
  if (drawManager_ == nullptr) return;
  drawManager_->SetSceneTreeSwitch(sceneTree != 0);
  drawManager_->SetSplitDepth(splitDepth != 0);
}

void WorldDrawManager::SetBrightness(float value) {
  if (drawManager_ != nullptr) drawManager_->GetContext().latitudeBase = value;
}

float WorldDrawManager::GetBrightness() {
  return drawManager_ != nullptr ? drawManager_->GetContext().latitudeBase : 1.0f;
}

void WorldDrawManager::SetShadowMaps(RI::BaseTexture* first, RI::BaseTexture* second) {
  if (drawManager_ == nullptr) return;
  DrawContext& context = drawManager_->GetContext();
  RI::BaseTexture* const maps[kShadowMapSlots] = {first, second};
  for (int i = 0; i < kShadowMapSlots; ++i) context.splits[i].texture = shadowMaps_[i].Get(maps[i]);
}

void WorldDrawManager::SetSecondaryShadowTextures(RI::BaseTexture* first, RI::BaseTexture* second,
                                                  RI::BaseTexture* third) {
  if (drawManager_ == nullptr) return;
  DwRenderer::RenderTexture* a = secondary_[0].Get(first);
  DwRenderer::RenderTexture* b = secondary_[1].Get(second);
  secondary_[2].Get(third);  // kept for its owner; no pass of the renderer reads it
  drawManager_->SetProjectionShadowTextures(a, b, a != nullptr && b != nullptr ? kBlurOn : 0);
}

void WorldDrawManager::SetLatitudeRange(float minimum, float maximum) {
  if (drawManager_ == nullptr) return;
  DrawContext& context = drawManager_->GetContext();
  context.latitudeStart = minimum;
  context.latitudeEnd = maximum;
}

void WorldDrawManager::EndFrame() {
  if (drawManager_ != nullptr) drawManager_->ResetFrame();
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Draw
