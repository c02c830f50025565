#include "src/Dw/Renderer/Drawing/DrawManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/D3D9/D3D9Types.h"
#include "platform/D3D9/D3DX9.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Renderer/Context/DrawEnv.h"
#include "src/Dw/Renderer/Core/RenderTexture.h"
#include "src/Dw/Renderer/Filters/GaussFilter.h"
#include "src/Dw/Renderer/Lighting/LightEnv.h"
#include "src/Dw/Renderer/Lighting/LightNode.h"
#include "src/Dw/Renderer/Lighting/LightSet.h"
#include "src/Dw/Renderer/Shadows/ShadowShaders.h"
#include "src/Math/Aabb.h"
#include "src/Math/TextureProjection.h"

namespace YORB::Ulka::Engine::Dw::Renderer {

namespace {

namespace D3D = Platform::D3D9;
namespace GRC = RenderInterface::GRC;

constexpr std::int32_t kBgBucketDepth = 9, kBgBucketOpaque = 12, kBgBucketPriority = 3;
constexpr std::int32_t kMenuBucketDepth = 4, kMenuBucketOpaque = 4;
constexpr std::uint32_t kClearTarget = 0x1;
constexpr std::uint32_t kClearDepth = 0x2;
constexpr std::uint32_t kClearStencil = 0x4;
constexpr std::uint32_t kRedOpaque = 0xFFFF0000u;
constexpr float kHalfPi = 1.57079632679f;
constexpr D3D::D3DRENDERSTATETYPE kSlopeScaleDepthBias = static_cast<D3D::D3DRENDERSTATETYPE>(175);
constexpr D3D::D3DRENDERSTATETYPE kDepthBias = static_cast<D3D::D3DRENDERSTATETYPE>(195);
constexpr float kEmptyBox = 3.4028235e38f;
// Projector frusta: the orthographic near distance and the margin past the far side.
constexpr float kProjectorNear = 1.0f;
constexpr float kProjectorMargin = 5.0f;
// Projection shadows: the flattest light direction (45 degrees, its y), the
// up-vector switch for steep directions, and the point-light rules.
constexpr float kFlattestLight = 0.7071059942245483f;
constexpr float kSteepUp = 0.9f;
constexpr float kPointReach = 1.4141356f;
constexpr float kPointTooClose = 0.01f;
// Vertex-shader booleans every layer starts with switched off.
constexpr D3D::UINT kLayerBooleans[] = {0, 1, 2, 6, 8};
constexpr int kDefaultProgram = 2;
constexpr D3D::D3DCOLOR kEventColour = 0xFFFF0000u;

// The z terms (m22, m23, m32, m33) of the square ninety-degree texture
// projection with the given depth range.
void ReplaceDepthTerms(Math::Matrix& m, float nearZ, float farZ) {
  Math::Matrix terms;
  Math::MakeTextureProjectionMatrix(terms, kHalfPi, 1.0f, nearZ, farZ);
  m.m[2][2] = terms.m[2][2];
  m.m[2][3] = terms.m[2][3];
  m.m[3][2] = terms.m[3][2];
  m.m[3][3] = terms.m[3][3];
}

void ClearLayerBooleans() {
  RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance();
  if (cache == nullptr) return;
  const D3D::BOOL off = 0;
  for (D3D::UINT b : kLayerBooleans) cache->SetVertexShaderConstantB(b, &off, 1);
}

// Brackets a pass in a performance event named after the operation.
class PerfEvent {
 public:
  explicit PerfEvent(const char16_t* name) { D3D::D3DPERF_BeginEvent(kEventColour, name); }
  ~PerfEvent() { D3D::D3DPERF_EndEvent(); }
  PerfEvent(const PerfEvent&) = delete;
  PerfEvent& operator=(const PerfEvent&) = delete;
};

// The direction towards a lit directional light (lights shine along their
// direction): the first of the environment's light slots in slot order, else
// the first of its light set; false when it has none.
bool TowardsLight(const LightNode* light, Math::Vector& out) {
  if (light == nullptr || light->GetType() != LightType::DIRECTIONAL) return false;
  const Math::Vector& colour = light->GetColor();
  const float i = light->GetIntensity();
  if (colour.x * i == 0.0f && colour.y * i == 0.0f && colour.z * i == 0.0f) return false;
  const Math::Vector d = light->GetDirection(false);
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  if (!(length > 0.0f)) return false;
  out = Math::Vector{-d.x / length, -d.y / length, -d.z / length, 0.0f};
  return true;
}

bool TowardsMainLight(const DrawEnv* env, Math::Vector& out) {
  if (env == nullptr) return false;
  if (const LightEnv* lights = env->GetLightEnv()) {
    for (int slot = 0; slot < LightEnv::kSlotCount; ++slot)
      for (std::uint32_t i = 0; i < lights->GetLightCount(slot); ++i)
        if (TowardsLight(lights->GetLight(slot, i), out)) return true;
  }
  if (const LightSet* set = env->GetLightSet()) {
    for (std::uint32_t i = 0; i < set->GetLightCount(); ++i)
      if (TowardsLight(set->GetLight(i), out)) return true;
  }
  return false;
}

void SetState(D3D::D3DRENDERSTATETYPE state, D3D::DWORD value) {
  if (RenderInterface::RenderStateCache* cache = RenderInterface::RenderStateCache::GetInstance())
    cache->SetRenderState(state, value);
}

}  // namespace

DrawManager::DrawManager()
    : projectionShadows_(std::make_unique<ProjectionShadowCollector>()),
      culler_(std::make_unique<OcclusionCuller>()) {
  defaultHolder_.Create();
  const std::int32_t main = collector_.CreateBucketSet(kBgBucketDepth, kBgBucketOpaque, kBgBucketPriority, 0);
  AddLayer("BG", main);
  AddLayer("CHR", main);
  layers_[static_cast<std::size_t>(AddLayer("EFF", main))]->sceneCopyBefore = 1;
  AddLayer("MENU", collector_.CreateBucketSet(kMenuBucketDepth, kMenuBucketOpaque, 0, 0));
  CreateVarianceDepthShader();
  CreateDepthBufferShaders();
  CreateTextureProjectionShaders();
  CreateFlatColorShader();
  CreateDepthDrawShaders();
  gaussFilter_ = new (GaussFilter::kCategory) GaussFilter;
  varianceBlurFilter_ = new (VarianceBlurFilter::kCategory) VarianceBlurFilter;
  projectionShadows_->SetFilter(gaussFilter_);
  savedView_.SetIdentity();
  savedProjection_.SetIdentity();
  DrawableNode::Registry().reserve(kRegistryReserve);
}

DrawManager::~DrawManager() {
  for (DrawLayer* layer : layers_) delete layer;  // releases every drawable reference
  layers_.clear();
  collector_.DestroyBucketSets();
  delete gaussFilter_;
  delete varianceBlurFilter_;
  DestroyTextureProjectionShaders();
  DestroyFlatColorShader();
  DestroyVarianceDepthShader();
  DestroyDepthBufferShaders();
  DestroyDepthDrawShaders();
}

std::int32_t DrawManager::AddLayer(const char* name, std::int32_t bucketSet) {
  DrawLayer* layer = new DrawLayer(name, bucketSet);
  layer->index.SetCuller(culler_.get());
  layers_.push_back(layer);
  return static_cast<std::int32_t>(layers_.size()) - 1;
}

void DrawManager::ClearLayers() {
  for (DrawLayer* layer : layers_) delete layer;
  layers_.clear();
  collector_.DestroyBucketSets();
}

std::int32_t DrawManager::FindLayer(const char* name) const {
  if (name == nullptr) return -1;
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->name == name) return static_cast<std::int32_t>(i);
  return -1;
}

DrawLayer* DrawManager::GetLayer(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(layers_.size())) return nullptr;
  return layers_[static_cast<std::size_t>(index)];
}

std::int32_t DrawManager::CreateBucketSet(std::uint32_t depthBits, std::uint32_t opaqueBits,
                                          std::uint32_t priorityBits, std::uint32_t mode) {
  return collector_.CreateBucketSet(depthBits, opaqueBits, priorityBits, mode);
}

void DrawManager::SetProjectionShadowTextures(RenderTexture* first, RenderTexture* second,
                                              std::uint32_t blur) {
  context_.projectionShadowTexture = first;
  context_.secondProjectionShadowTexture = second;
  context_.projectionShadowBlur = blur;
}

DrawLayer* DrawManager::LayerOf(const DrawableNode* drawable) const {
  if (layers_.empty()) return nullptr;
  const std::int32_t index = drawable->GetLayerIndex();
  if (index < 0 || index >= static_cast<std::int32_t>(layers_.size())) return layers_[0];
  return layers_[static_cast<std::size_t>(index)];
}

void DrawManager::ApplySceneTreeSwitch() const {
  SetUseSceneTree(sceneTreeSwitch_ != 0);
}

void DrawManager::AddDrawable(DrawableNode* drawable) {
  if (drawable == nullptr) return;
  DrawLayer* layer = LayerOf(drawable);
  if (layer == nullptr) return;
  layer->drawables.emplace_back(drawable);
  ApplySceneTreeSwitch();
  layer->index.Add(drawable);
}

void DrawManager::RemoveDrawable(DrawableNode* drawable) {
  if (drawable == nullptr) return;
  DrawLayer* layer = LayerOf(drawable);
  if (layer == nullptr) return;
  ApplySceneTreeSwitch();
  layer->index.Remove(drawable);
  for (auto it = layer->drawables.begin(); it != layer->drawables.end(); ++it) {
    if (it->Get() != drawable) continue;
    layer->drawables.erase(it);  // releases the layer's reference
    return;
  }
}

std::int32_t DrawManager::GetDrawableCount() const {
  std::int32_t n = 0;
  for (const DrawLayer* layer : layers_)
    if (layer->enabled != 0) n += static_cast<std::int32_t>(layer->drawables.size());
  return n;
}

DrawEnv* DrawManager::FindLayerDrawEnv() const {
  DrawEnv* found = nullptr;
  for (const DrawLayer* layer : layers_) {
    if (layer->enabled == 0 || layer->drawables.empty()) continue;
    if (DrawEnv* env = layer->drawables.front()->GetDrawEnv()) found = env;
  }
  return found;
}

const std::vector<DrawableNode*>& DrawManager::Visible(DrawLayer& layer, const Math::Matrix& viewProjection,
                                                       std::uint32_t mask) {
  ApplySceneTreeSwitch();
  if (context_.IsCullingEnabled() && layer.frustumCull != 0) return layer.index.Query(viewProjection, mask);
  return layer.index.QueryByFlags(mask);
}

void DrawManager::Draw() {
  const PerfEvent drawEvent(u"Draw Manager");
  context_.BeginView();
  const bool projectionShadows = context_.receiveAll != 0 && context_.perObjectReceive != 0;
  if (projectionShadows)
    for (DrawLayer* layer : layers_)
      if (layer->enabled != 0) CastProjectionShadows(*layer);
  for (SetupProjectionMappingListener* l : listeners_) l->OnBeforeLayers();
  // Passes after the main one start from a copy of what the main pass drew.
  if (overlay_ != 0 && compositeCopyHook_ != nullptr) compositeCopyHook_(sceneCopyUser_);
  bool sceneCopied = false;

  const Math::Matrix current = context_.projection;
  Math::Matrix farProjection = current;
  Math::Matrix nearProjection = current;
  ReplaceDepthTerms(farProjection, farRange_[0], farRange_[1]);
  ReplaceDepthTerms(nearProjection, nearRange_[0], nearRange_[1]);

  for (DrawLayer* layer : layers_) {
    if (layer->enabled == 0) continue;
    const PerfEvent layerEvent(u"Draw::Layer");
    if (layer->sceneCopyBefore != 0 && !sceneCopied && overlay_ == 0 && sceneCopyHook_ != nullptr) {
      sceneCopied = true;
      sceneCopyHook_(sceneCopyUser_, true, true, false);
    }
    if (splitDepth_ != 0) {
      if (layer->clearDepth != 0) GRC::Clear(kClearDepth, 0, 1.0f, 0);
      context_.projection.Assign(layer->nearRange != 0 ? nearProjection : farProjection);
      context_.UpdateViewProjection();
    }
    ClearLayerBooleans();
    collector_.Begin(&context_, defaultHolder_.Get(), static_cast<std::uint32_t>(timeStamp_),
                     static_cast<std::uint32_t>(timeStamp_ >> 32));
    // The collector files from its own copy: drawables may query indexes
    // while they hand in their tags.
    visible_ = Visible(*layer, context_.viewProjection, kVisibleMask);
    for (DrawableNode* d : visible_) {
      GatherLights(defaultHolder_, d);
      if ((d->GetExportFlags() & DrawableNode::kExportLightSlots) != 0)
        context_.exportedLightSlots = d->GetLightSlots();
    }
    for (DrawableNode* d : visible_) InheritLights(defaultHolder_, d);
    collector_.CollectLayer(visible_, layer->bucketSet);
    collector_.End();
    if (layer->afterLayer != nullptr) layer->afterLayer();
  }

  if (overlay_ == 0 && context_.perObjectReceive != 0 && context_.receiveAll == 0) context_.shadowReceive = 0;
  GRC::SetDefaultVertexShader(kDefaultProgram);
  GRC::SetDefaultPixelShader(kDefaultProgram);
  GRC::SetAlphaToCoverage(false);
  GRC::SetLightingEnabled(false);
  GRC::SetStencilEnabled(false);
  for (SetupProjectionMappingListener* l : listeners_) l->OnAfterLayers();
  if (projectionShadows) projectionShadows_->Reset();
}

void DrawManager::CastProjectionShadows(DrawLayer& layer) {
  ApplySceneTreeSwitch();
  const std::vector<DrawableNode*> candidates =
      layer.index.Query(context_.viewProjection, kProjectionCasterMask);
  for (DrawableNode* candidate : candidates) {
    // The caster's lights decide where its shadow falls; the frame's own
    // gathering runs later, so the mark is cleared again.
    GatherLights(defaultHolder_, candidate);
    candidate->SetNodeFlags(
        static_cast<std::uint8_t>(candidate->GetNodeFlags() & ~DrawableNode::kLightsGathered));
    if (candidate->GetDrawEnv() != nullptr && candidate->GetDrawEnv()->GetFlags() == 0) continue;
    const ProjectionShadowParams params = ComputeProjectionShadowFrustum(*candidate);
    for (DrawLayer* receiving : layers_) {
      if (receiving->enabled == 0) continue;
      ApplySceneTreeSwitch();
      const std::vector<DrawableNode*> receivers =
          receiving->index.Query(params.matrix, kProjectionReceiverMask);
      for (DrawableNode* receiver : receivers) {
        if (receiver->GetDrawEnv() != nullptr && receiver->GetDrawEnv()->GetFlags() == 0) continue;
        ProjectionShadowCaster* caster = projectionShadows_->Add(candidate, params);
        if (caster == nullptr) return;  // the pool is used up for this frame
        receiver->AddTagOwner(caster);
      }
    }
  }
}

ProjectionShadowParams DrawManager::ComputeProjectionShadowFrustum(const DrawableNode& drawable) const {
  const Math::AABB box = drawable.GetWorldBox();
  const Math::Vector c{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                       (box.min.z + box.max.z) * 0.5f, 1.0f};
  const float dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
  const float r = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
  const auto upFor = [](float y) {
    return std::fabs(y) > kSteepUp ? Math::Vector{0.0f, 0.0f, 1.0f, 0.0f}
                                   : Math::Vector{0.0f, 1.0f, 0.0f, 0.0f};
  };
  const auto lit = [](const LightNode& light) {
    const Math::Vector& colour = light.GetColor();
    const float i = light.GetIntensity();
    return colour.x * i != 0.0f || colour.y * i != 0.0f || colour.z * i != 0.0f;
  };
  ProjectionShadowParams params;
  params.parameter = 1.0f;  // the fade
  Math::Matrix view, projection;
  const LightSlots& slots = drawable.GetLightSlots();
  for (int i = 0; i < slots.count && i < LightSlots::kSlots; ++i) {
    const LightNode* light = slots.slots[i].light;
    if (light == nullptr || !lit(*light)) continue;
    const LightType type = light->GetType();
    if (type == LightType::DIRECTIONAL || type == LightType::SPOT) {
      Math::Vector d = light->GetDirection(false);
      if (d.y > 0.0f) continue;  // a light from below casts nothing on the ground
      float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
      if (!(length > 0.0f)) continue;
      d = Math::Vector{d.x / length, d.y / length, d.z / length, 0.0f};
      // No light flatter than 45 degrees: a flatter one fades the shadow and
      // is raised to 45 degrees, its horizontal part shortened so that the
      // direction stays a unit vector at exactly that slope (setting y and
      // normalising again would leave it flatter, about 39 degrees).
      if (d.y > -kFlattestLight) {
        params.parameter = 1.0f - (d.y + kFlattestLight) / kFlattestLight;
        const float horizontal = std::sqrt(d.x * d.x + d.z * d.z);
        const float keep =
            horizontal > 0.0f ? std::sqrt(1.0f - kFlattestLight * kFlattestLight) / horizontal : 0.0f;
        d = Math::Vector{d.x * keep, -kFlattestLight, d.z * keep, 0.0f};
      }
      const Math::Vector eye{c.x - (r + 1.0f) * d.x, c.y - (r + 1.0f) * d.y, c.z - (r + 1.0f) * d.z, 1.0f};
      view.SetLookAt(eye, c, upFor(d.y));
      projection.SetOrthoDepthZeroToOne(-r, r, -r, r, kProjectorNear, 2.0f * r + kProjectorMargin);
      projection.Multiply(params.matrix, view);
      params.direction = Math::Vector{-d.x, -d.y, -d.z, 0.0f};
      return params;
    }
    if (type == LightType::POINT) {
      Math::Vector p = light->GetPosition();
      Math::Vector v{c.x - p.x, c.y - p.y, c.z - p.z, 0.0f};
      float distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      const float reach = kPointReach * r;
      if (distance < kPointTooClose) {
        p.y += reach;
        v = Math::Vector{c.x - p.x, c.y - p.y, c.z - p.z, 0.0f};
        distance = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
      } else if (reach > distance) {
        p = Math::Vector{c.x - v.x / distance * reach, c.y - v.y / distance * reach,
                         c.z - v.z / distance * reach, 1.0f};
        distance = reach;
      }
      if (!(distance > 0.0f)) continue;
      const Math::Vector n{v.x / distance, v.y / distance, v.z / distance, 0.0f};
      const float ratio = std::min(1.0f, r / distance);
      Math::MakeTextureProjectionMatrix(projection, 2.0f * std::asin(ratio), 1.0f, distance - r,
                                        distance + r + kProjectorMargin);
      view.SetLookAt(Math::Vector{p.x, p.y, p.z, 1.0f}, c, upFor(n.y));
      projection.Multiply(params.matrix, view);
      params.direction = Math::Vector{-n.x, -n.y, -n.z, 0.0f};
      return params;
    }
  }
  // No usable light: straight down onto the ground.
  const Math::Vector eye{c.x, c.y - (r + 1.0f), c.z, 1.0f};
  view.SetLookAt(eye, c, Math::Vector{0.0f, 0.0f, 1.0f, 0.0f});
  projection.SetOrthoDepthZeroToOne(-r, r, -r, r, kProjectorNear, 2.0f * r + kProjectorMargin);
  projection.Multiply(params.matrix, view);
  params.direction = Math::Vector{0.0f, 1.0f, 0.0f, 0.0f};
  return params;
}

void DrawManager::DrawShadows() {
  if (overlay_ == 0 && context_.perObjectReceive != 0 && context_.receiveAll == 0) {
    const bool useOcclusion = culler_->GetUseOcclusion();
    culler_->SetUseOcclusion(false);
    DrawEnv* env = FindLayerDrawEnv();
    DrawShadowMaps(env != nullptr ? env : defaultHolder_.Get());
    culler_->SetUseOcclusion(useOcclusion);
  }
  SetState(kSlopeScaleDepthBias, 0);
  SetState(kDepthBias, 0);
}

void DrawManager::DrawShadowMaps(DrawEnv* env) {
  context_.shadowReceive = 0;
  lastShadowSplits_.store(0, std::memory_order_relaxed);
  // The maps are cast along the environment's main light; without one the
  // context keeps the direction it has.
  Math::Vector towardsLight;
  if (TowardsMainLight(env, towardsLight)) context_.lightDirection = towardsLight;
  const Math::Matrix view = context_.view;
  const Math::Matrix projection = context_.projection;
  RenderTexture* const depthTarget = depthTarget_;
  const std::int32_t splits =
      std::clamp<std::int32_t>(context_.splitCount, 0, ShadowMapCalculator::kMaximumSplitCount);

  bool found = false;
  if (context_.presetCasterBounds != 0) {
    context_.casterMin = context_.presetCasterMin;
    context_.casterMax = context_.presetCasterMax;
    found = true;
  } else {
    Math::AABB bounds;
    bounds.min = Math::VectorA(kEmptyBox, kEmptyBox, kEmptyBox, 1.0f);
    bounds.max = Math::VectorA(-kEmptyBox, -kEmptyBox, -kEmptyBox, -1.0f);
    for (DrawLayer* layer : layers_) {
      if (layer->enabled == 0) continue;
      ApplySceneTreeSwitch();
      const std::vector<DrawableNode*> drawables = layer->index.QueryByFlags(kShadowCasterMask);
      for (DrawableNode* d : drawables) {
        const Math::AABB box = d->GetWorldBox();
        const float dx = box.max.x - box.min.x, dy = box.max.y - box.min.y, dz = box.max.z - box.min.z;
        const float radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
        Math::Vector centre{(box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f,
                            (box.min.z + box.max.z) * 0.5f, 1.0f};
        Math::Vector viewCentre;
        view.TransformPoint(viewCentre, centre);
        const float distance = std::sqrt(viewCentre.x * viewCentre.x + viewCentre.y * viewCentre.y +
                                         viewCentre.z * viewCentre.z);
        if (distance - radius > kShadowCasterDistance) continue;
        bounds.Merge(box);
        found = true;
      }
    }
    context_.casterMin = bounds.min;
    context_.casterMax = bounds.max;
  }

  if (!found) {
    // No caster near: the view goes without shadow maps until the framework
    // switches them on again.
    context_.perObjectReceive = 0;
    for (std::int32_t i = 0; i < splits; ++i) {
      RenderTexture* texture = context_.splits[i].texture;
      if (texture == nullptr) continue;
      if (GRC::IsInScene()) RenderInterface::EndScene();
      texture->Bind();
      RenderInterface::BeginScene();
      const RenderInterface::ViewportRecord& viewport = GRC::GetViewport();
      RenderInterface::SetViewport(0, 0, texture->GetWidth(), texture->GetHeight(), viewport.minZ,
                                   viewport.maxZ);
      GRC::Clear(kClearTarget | kClearDepth | kClearStencil, kRedOpaque, 1.0f, 0);
      RenderInterface::EndScene();
    }
    return;
  }

  shadowMapCalculator_.Setup(context_);
  const bool sceneTrapezoid =
      static_cast<ShadowTechnique>(context_.shadowMode & 0xFFu) == ShadowTechnique::TrapezoidSce;
  for (std::int32_t i = 0; i < splits; ++i) {
    // A split without its texture is skipped: its depth pass would draw
    // into whatever target is current (the view's own).
    if (context_.splits[i].texture == nullptr) continue;
    context_.splitBiasScale = kSplitBiasScale[i];
    shadowMapCalculator_.GetLightView(context_.view, context_);
    shadowMapCalculator_.GetSplitMatrix(context_.projection, i);
    shadowMapCalculator_.GetShadowMatrix(context_.splits[i].shadowMatrix, i);
    shadowMapCalculator_.GetSplitRange(context_.varianceDepthRange, i);
    depthTarget_ = context_.splits[i].texture;
    context_.SetPixelProgramOverride(sceneTrapezoid ? GetDepthBufferTrapezoidShader()
                                                    : GetDepthBufferShader());
    context_.perInstanceDepthBias = 1;
    DepthPass(kShadowCasterMask);
    EndDepthPass();
    context_.perInstanceDepthBias = 0;
    lastShadowSplits_.fetch_add(1, std::memory_order_relaxed);
    shadowSplitsDrawn_.fetch_add(1, std::memory_order_relaxed);
  }
  shadowMapCalculator_.GetLightView(context_.storedLightView, context_);
  context_.view.Assign(view);
  context_.projection.Assign(projection);
  depthTarget_ = depthTarget;
  context_.trapezoidInUse = 0;
}

void DrawManager::DepthPass(std::uint32_t mask) {
  RenderInterface::RenderTargetSet& targets = RenderInterface::RenderTargetSet::Current();
  savedColour_ = nullptr;
  savedDepth_ = nullptr;
  savedView_ = GRC::GetTransform(DrawContext::kViewSlot);
  savedProjection_ = GRC::GetTransform(DrawContext::kProjectionSlot);
  savedTarget_ = GRC::IsInScene() ? 1 : 0;
  if (savedTarget_ != 0) {
    savedColour_ = targets.colour[0];
    savedDepth_ = targets.depth;
    RenderInterface::EndScene();
  }
  if (depthTarget_ != nullptr) depthTarget_->Bind();
  RenderInterface::BeginScene();
  const RenderInterface::ViewportRecord& viewport = GRC::GetViewport();
  const std::uint32_t width = depthTarget_ != nullptr ? depthTarget_->GetWidth() : viewport.width;
  const std::uint32_t height = depthTarget_ != nullptr ? depthTarget_->GetHeight() : viewport.height;
  RenderInterface::SetViewport(0, 0, width, height, viewport.minZ, viewport.maxZ);
  GRC::Clear(kClearTarget | kClearDepth, kRedOpaque, 1.0f, 0);
  context_.BeginView();
  context_.stateChanged = 1;
  GRC::SetAlphaTest(false);
  GRC::SetAlphaBlend(false);
  SetState(D3D::D3DRS_ZWRITEENABLE, 1);
  SetState(D3D::D3DRS_ZFUNC, 4);
  SetState(D3D::D3DRS_ZENABLE, 1);
  for (DrawLayer* layer : layers_) {
    if (layer->enabled == 0 || layer->depthPass == 0) continue;
    const std::vector<DrawableNode*> drawables = Visible(*layer, context_.viewProjection, mask);
    for (DrawableNode* d : drawables) d->DrawDepth(context_);
  }
}

void DrawManager::DrawDepth() {
  context_.SetPixelProgramOverride(GetDepthBufferShader());
  context_.perInstanceDepthBias = 0;
  DepthPass(kVisibleMask);
}

void DrawManager::EndDepthPass() {
  context_.SetPixelProgramOverride(nullptr);
  RenderInterface::EndScene();
  context_.stateChanged = 1;
  if (savedTarget_ == 0) return;
  RenderInterface::RenderTargetSet& targets = RenderInterface::RenderTargetSet::Current();
  targets.colour[0] = static_cast<RenderInterface::Surface*>(savedColour_);
  targets.depth = static_cast<RenderInterface::Surface*>(savedDepth_);
  GRC::SetTransform(DrawContext::kViewSlot, savedView_);
  GRC::SetTransform(DrawContext::kProjectionSlot, savedProjection_);
  RenderInterface::BeginScene();
}

void DrawManager::Update(Common::FrameTicks elapsed) {
  const float seconds = static_cast<float>(elapsed.GetSeconds());
  totalTime_ += seconds;
  scaledTime_ += seconds * context_.fogTimeScale;
  context_.UpdateFogFluctuation(scaledTime_);
  for (DrawLayer* layer : layers_) {
    ApplySceneTreeSwitch();
    const std::vector<DrawableNode*> drawables = layer->index.QueryByFlags(kVisibleMask);
    for (DrawableNode* d : drawables) {
      if ((d->GetCullFlags() & CullingObject::kPerTagCulling) != 0) d->UpdateFade();
      if (d->GetFadeValue() == d->GetFadeTarget()) continue;
      const float next = d->GetFadeValue() + seconds;
      d->SetFadeValue(next > d->GetFadeTarget() ? d->GetFadeTarget() : next);
    }
  }
  context_.vertexLightRecordCount = 0;
  context_.pixelLightRecordCount = 0;
}

void DrawManager::UpdateModelClip() {
  for (DrawLayer* layer : layers_)
    for (const SceneGraph::Held<DrawableNode>& d : layer->drawables) d->UpdateClip();
  culler_->UpdateTree();
  for (DrawLayer* layer : layers_) {
    ApplySceneTreeSwitch();
    layer->index.Update();
  }
}

void DrawManager::UpdateDrawables() {
  for (DrawLayer* layer : layers_)
    for (const SceneGraph::Held<DrawableNode>& d : layer->drawables) d->UpdateTransform();
  UpdateModelClip();
}

void DrawManager::ResetLayerCaches() {
  visible_.clear();
  for (DrawLayer* layer : layers_) {
    ApplySceneTreeSwitch();
    layer->index.Update();
  }
}

void DrawManager::NotifyDrawables() {
  for (DrawLayer* layer : layers_)
    for (const SceneGraph::Held<DrawableNode>& d : layer->drawables) d->Notify();
}

void DrawManager::UpdateCamera(const Math::Matrix& cameraView) {
  Math::Matrix inverse;
  cameraView.InverseOrthonormal(inverse);
  const Math::Vector position{inverse.m[3][0], inverse.m[3][1], inverse.m[3][2], 1.0f};
  if (context_.defaultFogSet.count > 0) {
    Math::Matrix affineInverse;
    cameraView.InverseAffine(affineInverse);
    Math::Vector viewDirection;
    affineInverse.Transform(viewDirection, Math::Vector{0.0f, 0.0f, -1.0f, 0.0f});
    const DrawEnvFog fog = EvaluateDirectionalFog(viewDirection, context_.defaultFogSet);
    context_.defaultFog.colour = fog.colour;
    context_.defaultFog.nearDistance = fog.nearDistance;
    context_.defaultFog.farDistance = fog.farDistance;
    context_.defaultFog.density = fog.parameter;
    context_.fogTimeScale = context_.defaultFogSet.header[0];
    for (int i = 0; i < 3; ++i) context_.fogAmplitude[i] = context_.defaultFogSet.header[i + 1];
  }
  for (DrawLayer* layer : layers_) {
    for (const SceneGraph::Held<DrawableNode>& held : layer->drawables) {
      DrawableNode* d = held.Get();
      const std::uint32_t flags = d->GetCullFlags();
      if ((flags & CullingObject::kFollowsCamera) != 0) {
        Math::Matrix m = d->GetMatrix();
        m.m[3][0] = position.x;
        m.m[3][1] = position.y;
        m.m[3][2] = position.z;
        m.m[3][3] = 1.0f;
        d->GetMatrixForUpdate().Assign(m);
        d->SetCullFlagBits(CullingObject::kMoved);
        d->UpdateMirrorFlag();
      }
      if ((flags & CullingObject::kPerTagCulling) != 0) {
        if (cameraDistanceCounter_ < 0) {
          d->SetCameraDistance(0.0f);
          continue;
        }
        const Math::Matrix* root = d->GetRootJointWorldMatrix();
        const Math::Matrix& source = root != nullptr ? *root : d->GetMatrix();
        Math::Vector translation{source.m[3][0], source.m[3][1], source.m[3][2], 1.0f};
        Math::Vector viewPoint;
        cameraView.TransformPoint(viewPoint, translation);
        d->SetCameraDistance(-viewPoint.z);
      }
    }
  }
}

void DrawManager::ResetFrame() {
  for (DrawableNode* node : DrawableNode::Registry()) {
    node->SetNodeFlags(static_cast<std::uint8_t>(node->GetNodeFlags() & ~DrawableNode::kLightsGathered));
    node->GetLightSlots().Reset();
  }
  context_.currentMaterial = nullptr;
  context_.currentOverrides = nullptr;
  context_.selectedVertexShader = nullptr;
  context_.selectedPixelShader = nullptr;
  for (RenderInterface::StreamRecord& stream : GRC::GetImmediateState().streams)
    stream = RenderInterface::StreamRecord{};
}

void DrawManager::DetachDrawEnvs(const std::vector<std::int32_t>& layerIndices) {
  for (std::int32_t i : layerIndices) {
    DrawLayer* layer = GetLayer(i);
    if (layer == nullptr) continue;
    for (const SceneGraph::Held<DrawableNode>& d : layer->drawables) {
      d->SetDrawEnv(nullptr);
      d->SetLightSet(nullptr);
    }
  }
}

void DrawManager::AddListener(SetupProjectionMappingListener* listener) {
  if (listener != nullptr) listeners_.insert(listener);
}

void DrawManager::RemoveListener(SetupProjectionMappingListener* listener) {
  listeners_.erase(listener);
}

}  // namespace YORB::Ulka::Engine::Dw::Renderer
