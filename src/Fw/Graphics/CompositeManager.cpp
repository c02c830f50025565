#include "src/Fw/Graphics/CompositeManager.h"

#include "src/Dw/Display/Display.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderTargetCopy.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Graphics/GraphicsCommon.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/Graphics/MultiScreenManager.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

using P = FrameTaskPriority;
using namespace Detail;

CompositeManager* g_instance = nullptr;

constexpr std::uint32_t kClearColourOnly = 1;
constexpr std::uint32_t kTransparentBlack = 0;
constexpr float kAspectDecimals = 1000.0f;

IRendererDrawManager* WorldDrawManager() {
  GraphicsManager* graphics = GraphicsManager::Instance();
  return graphics ? graphics->GetWorldDrawManager() : nullptr;
}

}  // namespace

CompositeManager::CompositeManager() {
  BindFrameTask<&CompositeManager::Draw>(tasks_[0], this, P::DRAW_COMPOSITE_MANAGER_BEGIN);
  BindFrameTask<&CompositeManager::EndDraw>(tasks_[1], this, P::DRAW_COMPOSITE_MANAGER_END);
  BindFrameTask<&CompositeManager::DrawBackBuffer>(tasks_[2], this, P::DRAW_BACK_BUFFER);
  for (Common::FrameTask& task : tasks_) task.Link();
  g_instance = this;
}

CompositeManager::~CompositeManager() {
  for (Common::FrameTask& task : tasks_) task.Unlink();
  if (g_instance == this) g_instance = nullptr;
}

CompositeManager* CompositeManager::Instance() {
  return g_instance;
}

void CompositeManager::Initialize(SceneObject::IWorld* world) {
  world_ = world;
  RenderTargetPool* pool = RenderTargetPool::Instance();
  GraphicsManager* graphics = GraphicsManager::Instance();
  if (!pool || !graphics) return;
  const SurfaceSize& size = graphics->GetCompositionSize();
  const auto width = static_cast<std::uint32_t>(size.width);
  const auto height = static_cast<std::uint32_t>(size.height);
  compositionTarget_ = pool->Acquire(pool->GetCompositionTargets(), width, height, RenderCode::kFormatColour);
  compositionDepth_ =
      pool->Acquire(pool->GetCompositionTargets(), width, height, RenderCode::kFormatDepthStencil);
}

void CompositeManager::Finalize() {
  if (RenderTargetPool* pool = RenderTargetPool::Instance()) {
    pool->Release(pool->GetCompositionTargets(), compositionTarget_);
    pool->Release(pool->GetCompositionTargets(), compositionDepth_);
  }
  compositionTarget_ = nullptr;
  compositionDepth_ = nullptr;
  world_ = nullptr;
}

void CompositeManager::BeginCompositionScene() {
  SetTargets(SurfaceOf(compositionTarget_), SurfaceOf(compositionDepth_));
  RI::BeginScene();
}

void CompositeManager::Draw() {
  BeginPerfEvent(u"CompositeManager::Draw");
  RI::EndScene();
  BeginCompositionScene();
  if (IRendererDrawManager* draw = WorldDrawManager()) draw->SetSceneCopyHook(this);
  GraphicsManager* graphics = GraphicsManager::Instance();
  if (IEffectsGraphics* effects = graphics ? graphics->GetEffects() : nullptr) {
    MultiScreenManager* screens = MultiScreenManager::Instance();
    PoolTarget* scene = screens ? screens->GetCompositionSceneTarget() : nullptr;
    for (std::int32_t slot : kSlotsCompositionScene) effects->SetTextureSlot(slot, scene);
    for (std::int32_t slot : kSlotsCleared) effects->SetTextureSlot(slot, nullptr);
  }
}

void CompositeManager::CopySceneColour() {
  RI::EndScene();
  // The composition scene target is never acquired, so there is nothing to
  // resolve into; drawing simply goes on on the composition surface.
  MultiScreenManager* screens = MultiScreenManager::Instance();
  if (PoolTarget* scene = screens ? screens->GetCompositionSceneTarget() : nullptr)
    RI::GRC::ResolveMultiSampleAntiAlias(SurfaceOf(compositionTarget_), SurfaceOf(scene));
  BeginCompositionScene();
}

void CompositeManager::EndDraw() {
  if (IRendererDrawManager* draw = WorldDrawManager()) draw->SetSceneCopyHook(nullptr);
  RI::EndScene();
  RI::BeginScene();
  EndPerfEvent();
}

bool CompositeManager::NeedsBackBufferClear(std::uint32_t aspectSolution, float compositionAspect,
                                            float displayAspect) {
  if (aspectSolution == RI::GRC::kAspectNever) return true;
  if (aspectSolution != RI::GRC::kAspectLetterBox) return false;
  const auto composition = static_cast<std::int32_t>(compositionAspect * kAspectDecimals);
  const auto display = static_cast<std::int32_t>(displayAspect * kAspectDecimals);
  return composition != display;
}

void CompositeManager::DrawBackBuffer() {
  RI::EndScene();
  GraphicsManager* graphics = GraphicsManager::Instance();
  if (!graphics) return;
  const std::uint32_t mode = graphics->GetAspectSolution();
  const float compositionAspect = graphics->GetCompositionSize().aspect;
  const float displayAspect = graphics->GetDisplaySize().aspect;
  RI::Surface* backBuffer = RI::GRC::GetBackBuffer();
  if (NeedsBackBufferClear(mode, compositionAspect, displayAspect)) {
    SetTargets(backBuffer, nullptr);
    RI::BeginScene();
    RI::GRC::Clear(kClearColourOnly, kTransparentBlack, 1.0f, 0);
    RI::EndScene();
  }
  RI::GRC::ResolveAspectDifference(static_cast<int>(mode), SurfaceOf(compositionTarget_), backBuffer,
                                   compositionAspect, displayAspect,
                                   graphics->IsSmoothScaling() ? kFilterSmooth : kFilterPoint);
  SetTargets(backBuffer, nullptr);
  RI::BeginScene();
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
