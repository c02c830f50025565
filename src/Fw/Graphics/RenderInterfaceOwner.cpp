#include "src/Fw/Graphics/RenderInterfaceOwner.h"

#include <cstring>
#include <mutex>

#include "platform/Kernel/Debug.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Dw/Animation/AnimationStartUp.h"
#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Device/RenderStateCache.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderStateSetters.h"
#include "src/Dw/Display/TextureBlend.h"
#include "src/Dw/Renderer/Materials/ShaderDriver/StandardShaderDrivers.h"
#include "src/Dw/Renderer/RendererResources.h"
#include "src/Dw/Renderer/Resources/RendererDefaultResources.h"
#include "src/Dw/SceneGraph/ResourceManager.h"
#include "src/Dw/Threading/FrameServices.h"
#include "src/Fw/Base/GraphicsSeam.h"
#include "src/Fw/Graphics/ScreenFilterChainHolder.h"
#include "src/Memory/MemoryStartUp.h"
#include "src/Memory/SpaceHolder.h"
#include "src/Memory/SystemHeapSpace.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

namespace D3D = Platform::D3D9;
namespace EngineMemory = ::YORB::Ulka::Engine::Memory;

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

// The process-wide set and its reference count, under one lock.
struct SharedSet {
  std::mutex lock;
  std::int32_t references = 0;
  RI::Display* display = nullptr;
  bool ownsDisplay = false;
  RI::DefaultShader* defaultShader = nullptr;
  Dw::Renderer::RendererDefaultResources* rendererResources = nullptr;
  bool installedFilterChain = false;
  EngineMemory::Alternative::SystemHeapSpace* videoSpace = nullptr;
  EngineMemory::Alternative::ISpace* previousVideoSpace = nullptr;
};

SharedSet& Shared() {
  static SharedSet set;
  return set;
}

void WriteDefaultStates() {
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

void BringUp(SharedSet& set, const InitialConfiguration& options) {
  RI::GRC::SetMemoryConfiguration(reinterpret_cast<std::uintptr_t>(EngineMemory::GetDefaultSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetApplicationSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetDebugSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetManagedSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetSoundSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetAnimationSpace()),
                                  reinterpret_cast<std::uintptr_t>(EngineMemory::GetRemovableSpace()));
  set.previousVideoSpace = RI::GRC::GetVideoMemoryHolder(0).Get();
  set.videoSpace = EngineMemory::Alternative::SystemHeapSpace::Create(kVideoSpaceName);
  // Without it the holders keep their previous space.
  if (set.videoSpace) RI::GRC::SetVideoMemorySpace(set.videoSpace);

  set.display = RI::GRC::GetCurrentDisplay();
  set.ownsDisplay = false;
  if (!set.display) {
    if (options.windowHandle) {
      RI::InitializeRenderInterface(nullptr);
      set.display = RI::CreateDisplayForWindow(
          static_cast<Platform::HWND>(options.windowHandle), kBackBufferFormat, kDisplayDepthFormat,
          kDisplayMultisample, options.deviceValue0, options.deviceFlag1 != 0,
          static_cast<int>(options.deviceValue1), options.deviceFlag2 != 0);
      set.ownsDisplay = set.display != nullptr;
      // A render interface brought up for a display that could not be made
      // is shut down again at once.
      if (!set.ownsDisplay) RI::FinalizeRenderInterface();
    }
    if (!set.display)
      Platform::OutputDebugStringA("GraphicsManager: no display could be made; nothing is drawn\n");
  }
  if (!RI::DefaultShader::GetInstance()) set.defaultShader = RI::DefaultShader::Create();
  RI::GRC::CreateBlendTextureResources();
  RI::GRC::SetDefaultVertexShader(kDefaultPrograms);
  RI::GRC::SetDefaultPixelShader(kDefaultPrograms);
  WriteDefaultStates();
  // Models, materials, textures and motions load through these from now on.
  // The drivers go in first: materials attach them while they load.
  Dw::Renderer::shaderDriver::InstallShaderDrivers();
  set.rendererResources = Dw::Renderer::RegisterRendererResources();
  Dw::Animation::InitializeAnimation();
  // The post-effect stage runs the renderer's filter chain unless a holder
  // of another kind was chosen before.
  if (GetPostEffectHolderFactory() == nullptr) {
    InstallScreenFilterChainHolder();
    set.installedFilterChain = true;
  }

  if (set.display) {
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

void TakeDown(SharedSet& set) {
  delete set.rendererResources;
  set.rendererResources = nullptr;
  Dw::Animation::FinalizeAnimation();
  // The factories registered above live in the scene graph's registry.
  Dw::SceneGraph::Resource::ResourceManager::DestroyInstance();
  Dw::Renderer::shaderDriver::UninstallShaderDrivers();
  if (set.installedFilterChain) SetPostEffectHolderFactory(nullptr);
  set.installedFilterChain = false;
  RI::GRC::DestroyBlendTextureResources();
  delete set.defaultShader;
  set.defaultShader = nullptr;
  if (set.ownsDisplay) {
    RI::GRC::DestroyDisplay(set.display);
    RI::FinalizeRenderInterface();
    set.ownsDisplay = false;
  }
  set.display = nullptr;
  if (set.videoSpace) {
    RI::GRC::SetVideoMemorySpace(set.previousVideoSpace);
    if (!set.previousVideoSpace) {
      for (int i = 0; i < RI::GRC::kVideoMemoryHolders; ++i) RI::GRC::GetVideoMemoryHolder(i).Reset();
    }
    EngineMemory::Alternative::SystemHeapSpace::Destroy(set.videoSpace);
    set.videoSpace = nullptr;
  }
  set.previousVideoSpace = nullptr;
}

}  // namespace

bool RenderInterfaceOwner::Acquire(const InitialConfiguration& options) {
  SharedSet& set = Shared();
  std::lock_guard<std::mutex> hold(set.lock);
  if (set.references++ > 0) return false;
  BringUp(set, options);
  return true;
}

void RenderInterfaceOwner::Release() {
  SharedSet& set = Shared();
  std::lock_guard<std::mutex> hold(set.lock);
  if (set.references == 0) return;
  if (--set.references > 0) return;
  TakeDown(set);
}

std::int32_t RenderInterfaceOwner::GetReferenceCount() {
  SharedSet& set = Shared();
  std::lock_guard<std::mutex> hold(set.lock);
  return set.references;
}

RI::Display* RenderInterfaceOwner::GetDisplay() {
  SharedSet& set = Shared();
  std::lock_guard<std::mutex> hold(set.lock);
  return set.display;
}

bool RenderInterfaceOwner::OwnsDisplay() {
  SharedSet& set = Shared();
  std::lock_guard<std::mutex> hold(set.lock);
  return set.ownsDisplay;
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
