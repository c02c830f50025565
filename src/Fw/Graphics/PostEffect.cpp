#include "src/Fw/Graphics/PostEffect.h"

#include <cmath>

#include "platform/Kernel/Debug.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/Display/RenderTargetCopy.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/GraphicsCommon.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/Graphics/MultiScreenManager.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

using namespace Detail;

PostEffect* g_instance = nullptr;
PostEffectHolderFactory g_holderFactory = nullptr;

// Keeps the filter values when the renderer has not installed its holder;
// it runs no filter, so the picture passes unchanged.
class ValueOnlyHolder final : public IPostEffectHolder, public ::YORB::Ulka::Engine::Memory::Object {
 public:
  PostEffectValues& Values() override { return values_; }
  void SetInputs(RI::BaseTexture* const (&)[kInputCount]) override {}
  void SetWorkTexture(RI::BaseTexture*) override {}
  void SetCameraRecord(CameraRecord*) override {}
  void SetDepthInput(RI::BaseTexture*) override {}
  void PrepareView(IRendererDrawManager*, CameraRecord*) override {}
  RI::BaseTexture* RunChain(IRendererDrawManager*, const Math::Matrix&, CameraRecord*,
                            RI::BaseTexture* source) override {
    static bool said = false;
    if (!said) {
      said = true;
      Platform::OutputDebugStringA(
          "PostEffect: no renderer filters installed; the picture passes unchanged\n");
    }
    return source;
  }
  void ResetScreenBlur() override {}
  void UpdateAnimatedFilters(Common::FrameTicks) override {}
  void SetCellEdgeEnabled(bool on) override { cellEdge_ = on; }
  bool IsCellEdgeEnabled() override { return cellEdge_; }

 private:
  PostEffectValues values_;
  bool cellEdge_ = false;
};

IRendererDrawManager* WorldDrawManager() {
  GraphicsManager* graphics = GraphicsManager::Instance();
  return graphics ? graphics->GetWorldDrawManager() : nullptr;
}

}  // namespace

void SetPostEffectHolderFactory(PostEffectHolderFactory factory) {
  g_holderFactory = factory;
}

PostEffectHolderFactory GetPostEffectHolderFactory() {
  return g_holderFactory;
}

PostEffect::PostEffect() {
  BindFrameTask<&PostEffect::Draw>(task_, this, FrameTaskPriority::DRAW_POST_EFFECT);
  task_.Link();
  g_instance = this;
}

PostEffect::~PostEffect() {
  task_.Unlink();
  delete holder_;
  if (g_instance == this) g_instance = nullptr;
}

PostEffect* PostEffect::Instance() {
  return g_instance;
}

void PostEffect::Initialize(SceneObject::IWorld* world) {
  world_ = world;
  brightness_ = 1.0f;
  for (RI::BaseTexture*& texture : sceneTextures_) texture = nullptr;
  for (auto& level : reduction_) level[0] = level[1] = nullptr;
  // The parameter set switches shadows on again.
  if (IRendererDrawManager* draw = WorldDrawManager()) draw->GetShadowSettings().enableSwitch = 0;

  if (MultiScreenManager* screens = MultiScreenManager::Instance()) {
    for (int i = 0; i < 3; ++i) sceneTextures_[i] = screens->GetSceneTarget(i);
  }
  RenderTargetPool* pool = RenderTargetPool::Instance();
  GraphicsManager* graphics = GraphicsManager::Instance();
  if (pool && graphics) {
    for (int which = 0; which < 2; ++which) {
      auto w = static_cast<std::uint32_t>(graphics->GetMultisampleSize().width);
      auto h = static_cast<std::uint32_t>(graphics->GetMultisampleSize().height);
      for (int level = 0; level < kReductionLevels; ++level) {
        w = RenderTargetPool::HalveUp(w);
        h = RenderTargetPool::HalveUp(h);
        reduction_[level][which] =
            pool->Acquire(pool->GetMultisampleTargets(), w, h, RenderCode::kFormatColour);
      }
    }
  }
  delete holder_;
  holder_ = g_holderFactory ? g_holderFactory() : nullptr;
  if (!holder_) holder_ = new (kHolderCategory) ValueOnlyHolder();
}

void PostEffect::Finalize() {
  delete holder_;
  holder_ = nullptr;
  RenderTargetPool* pool = RenderTargetPool::Instance();
  for (auto& level : reduction_) {
    for (PoolTarget*& target : level) {
      if (pool && target) pool->Release(pool->GetMultisampleTargets(), target);
      target = nullptr;
    }
  }
  for (RI::BaseTexture*& texture : sceneTextures_) texture = nullptr;
  world_ = nullptr;
  entryCount_ = 0;
}

bool PostEffect::SetEntry(std::int32_t key, std::intptr_t value) {
  for (int i = 0; i < entryCount_; ++i) {
    if (entries_[i].key != key) continue;
    entries_[i].value = value;
    return true;
  }
  if (entryCount_ == kMaxEntries) return false;
  entries_[entryCount_++] = Entry{key, value};
  return true;
}

void PostEffect::RemoveEntry(std::int32_t key) {
  for (int i = 0; i < entryCount_; ++i) {
    if (entries_[i].key != key) continue;
    entries_[i] = entries_[--entryCount_];
    return;
  }
}

std::intptr_t PostEffect::FindEntry(std::int32_t key) const {
  for (int i = 0; i < entryCount_; ++i) {
    if (entries_[i].key == key) return entries_[i].value;
  }
  return 0;
}

const PostEffectValues* PostEffect::GetValues() const {
  return holder_ ? &holder_->Values() : nullptr;
}

bool PostEffect::IsDepthFilterActive() const {
  if (!enabled_ || !holder_) return false;
  const PostEffectValues& v = holder_->Values();
  return v.depthOfField.enabled || v.ambientOcclusion.enabled || v.volumetricLight.enabled;
}

void PostEffect::UpdateAnimatedFilters(Common::FrameTicks elapsedTicks) {
  if (!holder_) return;
  const PostEffectValues& v = holder_->Values();
  if (v.volumetricLight.enabled || v.colourCorrection.enabled) holder_->UpdateAnimatedFilters(elapsedTicks);
}

void PostEffect::SetGlareEnabled(bool on) {
  if (holder_) holder_->Values().glare.enabled = on ? 1 : 0;
  brightness_ = on ? kGlareBrightness : 1.0f;
  if (!on) {
    if (IRendererDrawManager* draw = WorldDrawManager()) draw->SetBrightness(1.0f);
  }
}

void PostEffect::SetGlare(const PostEffectValues::Glare& values) {
  if (!holder_) return;
  PostEffectValues::Glare& glare = holder_->Values().glare;
  glare = values;
  SetGlareEnabled(values.enabled != 0);
}

void PostEffect::SetDepthOfField(const PostEffectValues::DepthOfField& values) {
  if (!holder_) return;
  PostEffectValues::DepthOfField& dof = holder_->Values().depthOfField;
  dof = values;
  if (dof.focusRangeNear < 0.0f) dof.focusRangeNear = 0.0f;
  if (dof.focusRangeFar < 0.0f) dof.focusRangeFar = 0.0f;
}

void PostEffect::SetAmbientOcclusionEnabled(bool on) {
  if (holder_) holder_->Values().ambientOcclusion.enabled = on ? 1 : 0;
}

void PostEffect::SetAmbientOcclusion(std::int32_t mode, float value1, float value2, float value3,
                                     float value4) {
  if (!holder_) return;
  PostEffectValues::AmbientOcclusion& ao = holder_->Values().ambientOcclusion;
  ao.mode = mode;
  ao.values[0] = value1;
  ao.values[1] = value2;
  ao.values[2] = std::trunc(value3);
  ao.values[3] = value4;
}

void PostEffect::SetColourCorrection(const PostEffectValues::ColourCorrection& values) {
  if (holder_) holder_->Values().colourCorrection = values;
}

void PostEffect::SetLookUpTable(const PostEffectValues::LookUpTable& values) {
  if (holder_) holder_->Values().lookUpTable = values;
}

void PostEffect::SetScreenBlur(const PostEffectValues::ScreenBlur& values) {
  if (holder_) holder_->Values().screenBlur = values;
}

void PostEffect::SetVolumetricLight(const PostEffectValues::VolumetricLight& values) {
  if (holder_) holder_->Values().volumetricLight = values;
}

void PostEffect::SetPlane(const PostEffectValues::Plane& values) {
  if (holder_) holder_->Values().plane = values;
}

void PostEffect::SetTextureOverride(int index, RI::BaseTexture* texture) {
  if (index >= 0 && index < kInputCount) textureOverrides_[index] = texture;
}

void PostEffect::GetDefaultInputs(RI::BaseTexture* (&inputs)[kInputCount]) const {
  inputs[0] = sceneTextures_[0];
  inputs[1] = sceneTextures_[1];
  for (int level = 0; level < kReductionLevels; ++level) {
    inputs[2 + level * 2] = reduction_[level][0];
    inputs[3 + level * 2] = reduction_[level][1];
  }
}

bool PostEffect::ChainHasWork() const {
  const PostEffectValues& v = holder_->Values();
  if (v.glare.enabled || v.depthOfField.enabled || v.ambientOcclusion.enabled) return true;
  if (holder_->IsCellEdgeEnabled()) return true;
  if (v.volumetricLight.enabled || v.colourCorrection.enabled || v.screenBlur.enabled) return true;
  if (v.plane.enabled || v.lookUpTable.enabled) return true;
  GraphicsManager* graphics = GraphicsManager::Instance();
  IEffectsGraphics* effects = graphics ? graphics->GetEffects() : nullptr;
  return effects && effects->IsPostEffectPassActive();
}

void PostEffect::Draw() {
  BeginPerfEvent(u"PostEffect::Draw");
  MultiScreenManager* screens = MultiScreenManager::Instance();
  RI::BaseTexture* source =
      sourceOverride_ ? sourceOverride_ : (screens ? screens->GetCurrentScreenTexture() : nullptr);
  IRendererDrawManager* draw = WorldDrawManager();
  if (enabled_ && holder_) {
    RI::BaseTexture* inputs[kInputCount];
    GetDefaultInputs(inputs);
    for (int i = 0; i < kInputCount; ++i) {
      if (textureOverrides_[i]) inputs[i] = textureOverrides_[i];
    }
    holder_->SetInputs(inputs);
    holder_->SetWorkTexture(sceneTextures_[2]);
    CameraRecord* camera = draw ? &draw->GetCameraRecord() : nullptr;
    holder_->SetCameraRecord(camera);
    const PostEffectValues& v = holder_->Values();
    if (v.depthOfField.enabled || v.ambientOcclusion.enabled || v.volumetricLight.enabled) {
      holder_->SetDepthInput(depthOverride_ ? depthOverride_
                                            : (screens ? screens->GetDepthCopyTarget() : nullptr));
    }
    if (ChainHasWork()) {
      RI::EndScene();
      if (draw) {
        draw->SetBrightness(brightness_);
        if (world_) {
          if (SceneObject::ICameraContainer* cameras = world_->GetCameraContainer())
            cameras->GetViewMatrix(camera->view);
        }
      }
      holder_->PrepareView(draw, camera);
      Math::Matrix identity;
      identity.SetIdentity();
      RI::BaseTexture* result = holder_->RunChain(draw, identity, camera, source);
      GraphicsManager* graphics = GraphicsManager::Instance();
      IEffectsGraphics* effects = graphics ? graphics->GetEffects() : nullptr;
      if (effects && effects->IsPostEffectPassActive()) {
        effects->ComposePostEffect(source, result, sceneTextures_[1]);
      } else {
        RI::GRC::CopyRenderTargetSurface(SurfaceOf(result), SurfaceOf(source));
      }
      SetTargets(SurfaceOf(source), nullptr);
      RI::BeginScene();
    }
    if (!holder_->Values().screenBlur.enabled) holder_->ResetScreenBlur();
  }
  EndPerfEvent();
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
