#include "src/Fw/Graphics/GraphicsManager.h"

#include "src/Common/FrameTicks.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Threading/FrameServices.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/CompositeManager.h"
#include "src/Fw/Graphics/CrossFadeManager.h"
#include "src/Fw/Graphics/GraphicsCommon.h"
#include "src/Fw/Graphics/MultiScreenManager.h"
#include "src/Fw/Graphics/PlaneFadeManager.h"
#include "src/Fw/Graphics/PostEffect.h"
#include "src/Fw/Graphics/RenderInterfaceOwner.h"
#include "src/Fw/Graphics/RenderTargetPool.h"
#include "src/Fw/Graphics/ShadowManager.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

using Detail::BeginPerfEvent;
using Detail::EndPerfEvent;

GraphicsManager* g_instance = nullptr;
DistortionCountSource g_distortionCount = nullptr;

template <class T>
void DeleteSubManager(T*& manager) {
  if (!manager) return;
  manager->Finalize();
  delete manager;
  manager = nullptr;
}

}  // namespace

IRendererDrawManager* AsRendererDrawManager(SceneObject::IDrawManager* drawManager) {
  return dynamic_cast<IRendererDrawManager*>(drawManager);
}

void SetDistortionCountSource(DistortionCountSource source) {
  g_distortionCount = source;
}

std::int32_t GetDistortionDriverCount() {
  return g_distortionCount ? g_distortionCount() : 0;
}

SurfaceSize SurfaceSize::Make(std::uint32_t width, std::uint32_t height, float aspect) {
  SurfaceSize size{static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), aspect};
  if (aspect == 0.0f && width != 0) size.aspect = static_cast<float>(height) / static_cast<float>(width);
  return size;
}

GraphicsManager::GraphicsManager(const InitialConfiguration* options) {
  g_instance = this;
  const InitialConfiguration* start = options ? options : GetInitialConfiguration();
  SetUpRenderInterface(*start);
}

GraphicsManager::~GraphicsManager() {
  // The sub-managers hold device objects: they go before the display does.
  DeleteSubManager(crossFade_);
  DeleteSubManager(planeFade_);
  DeleteSubManager(shadow_);
  DeleteSubManager(postEffect_);
  DeleteSubManager(composite_);
  DeleteSubManager(multiScreen_);
  if (pool_) {
    pool_->ReleaseAll();
    delete pool_;
    pool_ = nullptr;
  }
  TearDown();
}

GraphicsManager* GraphicsManager::Instance() {
  return g_instance;
}

void GraphicsManager::SetUpRenderInterface(const InitialConfiguration& options) {
  // The render interface and the renderer's start-up are shared by every
  // graphics manager of the process; the first one brings them up.
  holdsRenderInterface_ = true;
  RenderInterfaceOwner::Acquire(options);
  displayRecord_ = RenderInterfaceOwner::GetDisplay();

  swap_.Start();
  swap_.SetFrameRate(kStartFrameRate);

  display_ =
      SurfaceSize::Make(RI::GRC::GetDisplayWidth(), RI::GRC::GetDisplayHeight(), RI::GRC::GetDisplayAspect());
  composition_ = SurfaceSize::Make(options.compositionSurfaceWidth, options.compositionSurfaceHeight,
                                   options.compositionSurfaceAspect);
  multisample_ = SurfaceSize::Make(options.multiSampleSurfaceWidth, options.multiSampleSurfaceHeight,
                                   options.multiSampleSurfaceAspect);
  aspectSolution_ = options.aspectSolution;
  multiSample_ = options.multiSample;
  reserved_ = 0;
  renderScale_ = RI::GRC::GetRenderScale();
  drawSuppressed_ = false;
  smoothScaling_ = false;
  shadowSize_ = options.graphicsSize0;
  secondarySize_ = options.graphicsSize1;
  shadowScale_ = options.graphicsScale;
  drawManagerFlag_ = options.deviceFlag0;
}

void GraphicsManager::TearDown() {
  swap_.Stop();
  drawManager_ = nullptr;
  world_ = nullptr;
  displayRecord_ = nullptr;
  if (holdsRenderInterface_) RenderInterfaceOwner::Release();
  holdsRenderInterface_ = false;
  if (g_instance == this) g_instance = nullptr;
}

void GraphicsManager::Initialize(SceneObject::IWorld* world) {
  world_ = world;
  drawManager_ = world ? AsRendererDrawManager(world->GetDrawManager()) : nullptr;

  DeleteSubManager(crossFade_);
  DeleteSubManager(planeFade_);
  DeleteSubManager(shadow_);
  DeleteSubManager(postEffect_);
  DeleteSubManager(composite_);
  DeleteSubManager(multiScreen_);
  if (pool_) {
    pool_->ReleaseAll();
    delete pool_;
  }
  pool_ = new (kCategory) RenderTargetPool();
  if (pool_) {
    RenderTargetPool::Sizes sizes;
    sizes.compositionWidth = static_cast<std::uint32_t>(composition_.width);
    sizes.compositionHeight = static_cast<std::uint32_t>(composition_.height);
    sizes.multisampleWidth = static_cast<std::uint32_t>(multisample_.width);
    sizes.multisampleHeight = static_cast<std::uint32_t>(multisample_.height);
    sizes.shadowSize = shadowSize_;
    sizes.secondarySize = secondarySize_;
    pool_->CreateTargets(sizes);
  }
  multiScreen_ = new (kCategory) MultiScreenManager();
  if (multiScreen_) multiScreen_->Initialize(world);
  composite_ = new (kCategory) CompositeManager();
  if (composite_) composite_->Initialize(world);
  postEffect_ = new (kCategory) PostEffect();
  if (postEffect_) postEffect_->Initialize(world);
  shadow_ = new (kCategory) ShadowManager(shadowSize_, secondarySize_, shadowScale_);
  if (shadow_) shadow_->Initialize(world);
  planeFade_ = new (kCategory) PlaneFadeManager();
  if (planeFade_) planeFade_->Initialize();
  crossFade_ = new (kCategory) CrossFadeManager();
  if (crossFade_) crossFade_->Initialize(world);
}

void GraphicsManager::Finalize() {
  DeleteSubManager(crossFade_);
  DeleteSubManager(planeFade_);
  DeleteSubManager(shadow_);
  DeleteSubManager(postEffect_);
  DeleteSubManager(composite_);
  DeleteSubManager(multiScreen_);
  if (pool_) {
    pool_->ReleaseAll();
    delete pool_;
    pool_ = nullptr;
  }
  drawManager_ = nullptr;
}

bool GraphicsManager::Draw() {
  BeginPerfEvent(u"GraphicsManager::Draw");
  return RI::BeginScene();
}

void GraphicsManager::EndDraw() {
  RI::EndScene(1, 1);
  if (RI::GRC::GetRenderScale() != renderScale_) RI::GRC::SetRenderScale(renderScale_);
  EndPerfEvent();
}

std::int32_t GraphicsManager::GetScreenCount() {
  return multiScreen_ ? multiScreen_->GetVisibleScreenCount() : 0;
}

bool GraphicsManager::IsDepthFilterActive() {
  return postEffect_ && postEffect_->IsDepthFilterActive();
}

void GraphicsManager::SetScreenManager(void* effectsScreenManager) {
  // The framework hands over an untyped pointer; the typed face of the same
  // screen manager comes from the effects engine's graphics services.
  if (!multiScreen_ || !effectsScreenManager) return;
  multiScreen_->SetScreenManager(effects_ ? effects_->GetScreenManager() : nullptr);
}

void GraphicsManager::GetScreenSizes(std::int32_t* first, std::int32_t* second) {
  if (first) *first = multisample_.width;
  if (second) *second = multisample_.height;
}

void GraphicsManager::UpdateFilters(Common::FrameTicks elapsedTicks) {
  if (postEffect_) postEffect_->UpdateAnimatedFilters(elapsedTicks);
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
