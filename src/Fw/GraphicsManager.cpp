#include "src/Fw/GraphicsManager.h"

#include <cstring>

#include "platform/Kernel/Debug.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/DefaultShader.h"
#include "src/Dw/Display.h"
#include "src/Dw/FrameServices.h"
#include "src/Dw/ImmediateLayer.h"
#include "src/Dw/PackColor.h"
#include "src/Dw/RenderScene.h"
#include "src/Dw/RenderStateCache.h"
#include "src/Dw/RenderStateSetters.h"
#include "src/Dw/Renderer/RendererDefaultResources.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/shaderDriver/StandardShaderDrivers.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/TextureBlend.h"
#include "src/Fw/CompositeManager.h"
#include "src/Fw/CrossFadeManager.h"
#include "src/Fw/GraphicsCommon.h"
#include "src/Fw/MultiScreenManager.h"
#include "src/Fw/PlaneFadeManager.h"
#include "src/Fw/PostEffect.h"
#include "src/Fw/RenderTargetPool.h"
#include "src/Fw/ScreenFilterChainHolder.h"
#include "src/Fw/SceneObjectInterfaces.h"
#include "src/Fw/ShadowManager.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/SpaceHolder.h"
#include "src/Memory/SystemHeapSpace.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {
namespace {

namespace D3D = Platform::D3D9;
namespace EngineMemory = ::YORB::Ulka::Engine::Memory;
using Detail::BeginPerfEvent;
using Detail::EndPerfEvent;

GraphicsManager* g_instance = nullptr;
DistortionCountSource g_distortionCount = nullptr;

constexpr const char* kVideoSpaceName = "VideoSpace";
// Display formats of the render interface: 32-bit colour, 24-bit depth with stencil.
constexpr int kBackBufferFormat = 3;
constexpr int kDisplayDepthFormat = 15;
constexpr int kDisplayMultisample = 0;
constexpr int kDefaultPrograms = 0;
constexpr std::uint32_t kClearTarget = 1;
constexpr int kTextureStages = 16;
constexpr long kScissorExtent = 4096;

// Direct3D render states set to their defaults that the render interface
// does not name.
enum ExtraRenderState : D3D::DWORD {
  kSlopeScaleDepthBias = 175,
  kTwoSidedStencil = 185,
  kBlendFactor = 193,
  kDepthBias = 195,
  kSeparateAlphaBlend = 206,
  kPointSpriteEnable = 156,
};
constexpr D3D::DWORD kCompareLessEqual = 4;
constexpr std::uint32_t kEngineCompareAlways = 7;
constexpr std::uint32_t kEngineCullClockwise = 1;
constexpr std::uint32_t kEngineFillSolid = 2;

D3D::DWORD FloatBits(float value) {
  D3D::DWORD bits = 0;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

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
  RI::GRC::SetMemoryConfiguration(reinterpret_cast<std::uintptr_t>(EngineMemory::GetDefaultSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetApplicationSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetDebugSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetManagedSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetSoundSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetAnimationSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetRemovableSpace()));
  previousVideoSpace_ = RI::GRC::GetVideoMemoryHolder(0).Get();
  videoSpace_ = EngineMemory::Alternative::SystemHeapSpace::Create(kVideoSpaceName);
  // Without it the holders keep their previous space.
  if (videoSpace_) RI::GRC::SetVideoMemorySpace(videoSpace_);

  displayRecord_ = RI::GRC::GetCurrentDisplay();
  if (!displayRecord_) {
    if (options.windowHandle) {
      RI::InitializeRenderInterface(nullptr);
      displayRecord_ = RI::CreateDisplayForWindow(
          static_cast<Platform::HWND>(options.windowHandle), kBackBufferFormat, kDisplayDepthFormat,
          kDisplayMultisample, options.deviceValue0, options.deviceFlag1 != 0,
          static_cast<int>(options.deviceValue1), options.deviceFlag2 != 0);
      ownsDisplay_ = displayRecord_ != nullptr;
    }
    if (!displayRecord_)
      Platform::OutputDebugStringA("GraphicsManager: no display could be made; nothing is drawn\n");
  }
  if (!RI::DefaultShader::GetInstance()) defaultShader_ = RI::DefaultShader::Create();
  RI::GRC::CreateBlendTextureResources();
  RI::GRC::SetDefaultVertexShader(kDefaultPrograms);
  RI::GRC::SetDefaultPixelShader(kDefaultPrograms);
  WriteDefaultStates();
  // Models, materials, textures and motions load through these from now on.
  // The drivers go in first: materials attach them while they load.
  Dw::Renderer::shaderDriver::InstallShaderDrivers();
  rendererResources_ = Dw::Renderer::RegisterRendererResources();
  Dw::Animation::InitializeAnimation();
  // The post-effect stage runs the renderer's filter chain unless a holder
  // of another kind was chosen before.
  if (GetPostEffectHolderFactory() == nullptr) {
    InstallScreenFilterChainHolder();
    installedFilterChain_ = true;
  }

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

  if (displayRecord_) {
    RI::RenderTargetSet& targets = RI::RenderTargetSet::Current();
    targets.colour[0] = RI::GRC::GetBackBuffer();
    targets.depth = nullptr;
    RI::BeginScene();
    std::uint32_t opaqueBlack = 0;
    RI::GRC::PackColor(opaqueBlack, 0.0f, 0.0f, 0.0f, 1.0f);
    RI::GRC::Clear(kClearTarget, opaqueBlack, 1.0f, 0);
    RI::EndScene();
  }
}

void GraphicsManager::WriteDefaultStates() {
  RI::RenderStateCache* cache = RI::RenderStateCache::GetInstance();
  if (!cache) return;
  auto state = [cache](D3D::DWORD which, D3D::DWORD value) {
    cache->SetRenderState(static_cast<D3D::D3DRENDERSTATETYPE>(which), value);
  };
  RI::GRC::SetAlphaTest(false);
  RI::GRC::SetAlphaFunc(kEngineCompareAlways, 0.0f);
  state(kBlendFactor, 0xFFFFFFFFu);
  RI::GRC::SetAlphaBlend(false);
  state(kSeparateAlphaBlend, 1);
  RI::GRC::SetBlendOp(0, 0);
  RI::GRC::SetBlendFactors(1, 0, 1, 0);
  RI::GRC::SetColorWriteMask(0xF);
  RI::GRC::SetDepthTest(true);
  RI::GRC::SetDepthWrite(true);
  state(D3D::D3DRS_ZFUNC, kCompareLessEqual);
  state(kDepthBias, FloatBits(0.0f));
  state(kSlopeScaleDepthBias, FloatBits(0.0f));
  RI::GRC::SetStencilEnabled(false);
  state(kTwoSidedStencil, 0);
  RI::GRC::SetCullMode(kEngineCullClockwise);
  RI::GRC::SetFillMode(kEngineFillSolid);
  state(D3D::D3DRS_POINTSIZE, FloatBits(1.0f));
  state(kPointSpriteEnable, 0);
  RI::GRC::SetScissorTest(false);
  const D3D::RECT scissor{0, 0, kScissorExtent, kScissorExtent};
  cache->SetScissorRect(&scissor);
  RI::SetViewport(0, 0, RI::GRC::GetDisplayWidth(), RI::GRC::GetDisplayHeight(), 0.0f, 1.0f);
  RI::GRC::SetLight(Math::Vector{0.0f, 0.0f, 1.0f, 0.0f}, Math::Vector{1.0f, 1.0f, 1.0f, 1.0f},
                    Math::Vector{0.0f, 0.0f, 0.0f, 1.0f});
  Math::Matrix identity;
  identity.SetIdentity();
  for (int slot = RI::GRC::kWorld; slot <= RI::GRC::kProjection; ++slot)
    RI::GRC::SetTransform(slot, identity);
  for (int stage = 0; stage < kTextureStages; ++stage)
    cache->SetTexture(static_cast<D3D::DWORD>(stage), nullptr);
}

void GraphicsManager::TearDown() {
  swap_.Stop();
  drawManager_ = nullptr;
  world_ = nullptr;
  delete rendererResources_;
  rendererResources_ = nullptr;
  Dw::Animation::FinalizeAnimation();
  // The factories registered above live in the scene graph's registry.
  Dw::SceneGraph::Resource::ResourceManager::DestroyInstance();
  Dw::Renderer::shaderDriver::UninstallShaderDrivers();
  if (installedFilterChain_) SetPostEffectHolderFactory(nullptr);
  installedFilterChain_ = false;
  RI::GRC::DestroyBlendTextureResources();
  delete defaultShader_;
  defaultShader_ = nullptr;
  if (ownsDisplay_) {
    RI::GRC::DestroyDisplay(displayRecord_);
    RI::FinalizeRenderInterface();
    ownsDisplay_ = false;
  }
  displayRecord_ = nullptr;
  if (videoSpace_) {
    RI::GRC::SetVideoMemorySpace(previousVideoSpace_);
    if (!previousVideoSpace_) {
      for (int i = 0; i < RI::GRC::kVideoMemoryHolders; ++i) RI::GRC::GetVideoMemoryHolder(i).Reset();
    }
    EngineMemory::Alternative::SystemHeapSpace::Destroy(videoSpace_);
    videoSpace_ = nullptr;
  }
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

void GraphicsManager::UpdateFilters(std::int64_t* elapsedTicks) {
  if (postEffect_) postEffect_->UpdateAnimatedFilters(elapsedTicks);
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
