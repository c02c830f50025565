#include "src/Fw/Graphics/FrameworkDrawManager.h"

#include "platform/Kernel/Time.h"
#include "src/Common/FrameTicks.h"
#include "src/Common/InitialConfiguration.h"
#include "src/Dw/Animation/AnimationManager.h"
#include "src/Dw/Display/DefaultShader.h"
#include "src/Dw/Display/RenderScene.h"
#include "src/Dw/Display/RenderTargetCopy.h"
#include "src/Dw/Renderer/RendererManager.h"
#include "src/Dw/SceneGraph/CharacterSkeletonNode.h"
#include "src/Dw/SceneGraph/ResourceAsyncManager.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/IFrame.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/CompositeManager.h"
#include "src/Fw/Graphics/CrossFadeManager.h"
#include "src/Fw/Graphics/DrawLayerManager.h"
#include "src/Fw/Graphics/GraphicsCommon.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/Graphics/MultiScreenManager.h"

namespace YORB::Ulka::Engine::Fw::Framework::Draw {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

using P = FrameTaskPriority;
using namespace Graphics::Detail;
namespace SceneGraph = ::YORB::Ulka::Engine::Dw::SceneGraph;

FrameworkDrawManager* g_instance = nullptr;

// Statistic slots of the last pass.
constexpr int kStatItems = 0;
constexpr int kStatActiveLayers = 1;
constexpr int kStatDrawManager = 2;
constexpr std::uint8_t kSecondBindByte = 1;

}  // namespace

Math::Vector ComputeViewDirection(const Math::Matrix& view) {
  Math::Matrix inverse;
  view.Inverse(inverse);
  Math::Vector direction;
  inverse.Transform(direction, Math::Vector{0.0f, 0.0f, -1.0f, 0.0f});
  return direction;
}

FrameworkDrawManager::FrameworkDrawManager() {
  BindFrameTask<&FrameworkDrawManager::DrawShadows>(tasks_[0], this, P::DRAW_SHADOW);
  BindFrameTask<&FrameworkDrawManager::DrawModels>(tasks_[1], this, P::DRAW_MODEL);
  BindFrameTask<&FrameworkDrawManager::DrawComposite>(tasks_[2], this, P::DRAW_COMPOSITE);
  BindFrameTask<&FrameworkDrawManager::DrawMenu>(tasks_[3], this, P::DRAW_MENU);
  BindFrameTask<&FrameworkDrawManager::WaitJobs>(tasks_[4], this, P::UPDATE_SPURS_JOB_WAIT);
  BindFrameTask<&FrameworkDrawManager::UpdateModelClip>(tasks_[5], this, P::UPDATE_MODEL_CLIP);
  BindFrameTask<&FrameworkDrawManager::UpdateDrawManager>(tasks_[6], this, P::UPDATE_DRAW_MANAGER);
  g_instance = this;
  // The scene graph's manager and the asynchronous binder are process-wide;
  // an existing one is left to its owner.
  if (SceneGraph::SceneGraphManager::GetInstance() == nullptr)
    sceneGraphManager_ = new (kSceneGraphCategory) SceneGraph::SceneGraphManager();
  if (Dw::Animation::AnimationManager::GetInstance() == nullptr)
    animationManager_ = new (Dw::Animation::AnimationManager::kCategory) Dw::Animation::AnimationManager();
  rendererManager_ = new (kRendererCategory) Dw::Renderer::RendererManager();
  if (SceneGraph::ResourceAsyncManager::GetInstance() == nullptr)
    resourceAsyncManager_ = new (kSceneGraphCategory) SceneGraph::ResourceAsyncManager();
}

FrameworkDrawManager::~FrameworkDrawManager() {
  delete resourceAsyncManager_;
  delete rendererManager_;
  delete animationManager_;
  delete sceneGraphManager_;
  for (Common::FrameTask& task : tasks_) task.Unlink();
  if (g_instance == this) g_instance = nullptr;
}

FrameworkDrawManager* FrameworkDrawManager::Instance() {
  return g_instance;
}

void FrameworkDrawManager::Bind(SceneObject::IWorld* world) {
  world_ = world;
  drawManager_ = world ? Graphics::AsRendererDrawManager(world->GetDrawManager()) : nullptr;
  if (drawManager_) {
    const InitialConfiguration* options = GetInitialConfiguration();
    drawManager_->SetBindBytes(options ? options->deviceFlag0 : 0, kSecondBindByte);
    Graphics::MultiScreenManager* screens = Graphics::MultiScreenManager::Instance();
    drawManager_->SetSceneCopyInputs(screens ? screens->GetColourCopyTarget() : nullptr,
                                     screens ? screens->GetDepthCopyTarget() : nullptr);
  }
  for (Common::FrameTask& task : tasks_) task.Link();
}

void FrameworkDrawManager::Unbind() {
  for (Common::FrameTask& task : tasks_) task.Unlink();
  drawManager_ = nullptr;
  world_ = nullptr;
}

void FrameworkDrawManager::EndFrame() {
  if (drawManager_) drawManager_->EndFrame();
}

void FrameworkDrawManager::SetNodeBlock(void* block, std::size_t size) {
  nodeBlock_ = reinterpret_cast<std::uintptr_t>(block);
  nodeBlockSize_ = size;
  nodeBlockUsed_ = 0;
  rendererNodes_ = NodeAllocator{nodeBlock_, &nodeBlockUsed_, size};
  sceneGraphNodes_ = NodeAllocator{nodeBlock_, &nodeBlockUsed_, size};
}

bool FrameworkDrawManager::HasLayers(std::uint32_t viewMask, std::uint32_t* bits) {
  SceneObject::DrawLayer::IDrawLayerManager* layers = world_ ? world_->GetDrawLayerManager() : nullptr;
  return layers && layers->Update(viewMask, bits);
}

void FrameworkDrawManager::Stamp() {
  std::int64_t counter = 0;
  if (!Platform::QueryPerformanceCounter(&counter)) counter = 0;
  drawManager_->SetFrameTime(counter);
}

void FrameworkDrawManager::CopyCamera() {
  Graphics::CameraRecord& camera = drawManager_->GetCameraRecord();
  camera.view = RI::GRC::GetTransform(RI::GRC::kView);
  camera.projection = RI::GRC::GetTransform(RI::GRC::kProjection);
}

void FrameworkDrawManager::DrawView() {
  // Before a view is drawn its latitude range follows where the camera looks.
  drawManager_->ApplyLatitudeBlend(ComputeViewDirection(drawManager_->GetCameraRecord().view));
  drawManager_->Draw();
}

void FrameworkDrawManager::PrepareSingleView() {
  Graphics::MultiScreenManager* screens = Graphics::MultiScreenManager::Instance();
  if (!screens || screens->GetVisibleScreenCount() > 1) return;
  Graphics::IEffectsScreenManager* effects = screens->GetScreenManager();
  if (!effects) return;
  if (Graphics::IEffectsScreen* screen = effects->FindScreen(0)) screen->RefreshCamera();
  effects->SelectScreen(0, true);
}

void FrameworkDrawManager::ClearStatistics() {
  for (std::int32_t& value : statistics_) value = 0;
}

void FrameworkDrawManager::CountStatistics() {
  statistics_[kStatItems] = drawManager_->GetItemCount();
  SceneObject::DrawLayer::IDrawLayerManager* layers = world_ ? world_->GetDrawLayerManager() : nullptr;
  statistics_[kStatActiveLayers] = layers ? layers->GetActiveItemCount() : 0;
  statistics_[kStatDrawManager] = drawManager_->GetStatistic();
}

void FrameworkDrawManager::DrawShadows() {
  std::uint32_t bits = 0;
  if (!modelPassEnabled_ || !drawManager_ || !HasLayers(kModelViewMask, &bits)) return;
  drawManager_->SetActiveLayers(bits);
  drawManager_->SetPassFlag(Graphics::IRendererDrawManager::kMainPass);
  CopyCamera();
  const Graphics::CameraRecord copied = drawManager_->GetCameraRecord();
  RI::EndScene();
  drawManager_->DrawShadowPass();
  RI::BeginScene();
  RI::GRC::SetTransform(RI::GRC::kView, copied.view);
  RI::GRC::SetTransform(RI::GRC::kProjection, copied.projection);
}

void FrameworkDrawManager::DepthPrepass(RI::BaseTexture* texture) {
  drawManager_->SetRenderTarget(texture);
  Graphics::CameraRecord& camera = drawManager_->GetCameraRecord();
  if (SceneObject::ICameraContainer* cameras = world_ ? world_->GetCameraContainer() : nullptr) {
    cameras->GetViewMatrix(camera.view);
    cameras->GetProjectionMatrix(camera.projection);
  }
  Graphics::ShadowSettings& shadow = drawManager_->GetShadowSettings();
  const float bias = shadow.bias;
  shadow.bias = 0.0f;
  drawManager_->DrawDepthPass();
  if (IFrame* frame = IFrame::GetRunning()) frame->OnDraw3DAlternate();
  drawManager_->EndPass();
  shadow.bias = bias;
  RI::GRC::SetDefaultVertexShader(kDepthPassPrograms);
  RI::GRC::SetDefaultPixelShader(kDepthPassPrograms);
}

void FrameworkDrawManager::DrawModels() {
  ClearStatistics();
  if (!modelPassEnabled_ || !drawManager_) return;
  const bool hasLayerManager = world_ && world_->GetDrawLayerManager();
  if (!hasLayerManager) {
    Stamp();
    CopyCamera();
    PrepareSingleView();
    DrawView();
    CountStatistics();
    return;
  }
  std::uint32_t bits = 0;
  if (!HasLayers(kModelViewMask, &bits)) return;
  if (depthPrepassWanted_) {
    Graphics::MultiScreenManager* screens = Graphics::MultiScreenManager::Instance();
    DepthPrepass(screens ? screens->GetDepthTexture() : nullptr);
  }
  Stamp();
  drawManager_->SetActiveLayers(bits);
  drawManager_->SetPassFlag(Graphics::IRendererDrawManager::kMainPass);
  CopyCamera();
  drawManager_->BuildCullingView();
  Graphics::GraphicsManager* graphics = Graphics::GraphicsManager::Instance();
  if (!graphics || !graphics->IsDrawSuppressed()) {
    PrepareSingleView();
    DrawView();
  }
  CountStatistics();
}

void FrameworkDrawManager::DrawComposite() {
  ClearStatistics();
  if (!compositePassEnabled_) return;
  std::uint32_t bits = 0;
  if (drawManager_ && HasLayers(kCompositeViewMask, &bits)) {
    Stamp();
    drawManager_->SetActiveLayers(bits);
    drawManager_->SetPassFlag(Graphics::IRendererDrawManager::kOverlayPass);
    CopyCamera();
    DrawView();
    CountStatistics();
    return;
  }
  Graphics::GraphicsManager* graphics = Graphics::GraphicsManager::Instance();
  Graphics::MultiScreenManager* screens = Graphics::MultiScreenManager::Instance();
  Graphics::CompositeManager* composite = Graphics::CompositeManager::Instance();
  if (!graphics || !screens || !composite) return;
  RI::EndScene();
  RI::GRC::ResolveAspectDifference(
      static_cast<int>(graphics->GetAspectSolution()), SurfaceOf(screens->GetScreenTexture(0)),
      SurfaceOf(composite->GetCompositionTarget()), graphics->GetMultisampleSize().aspect,
      graphics->GetCompositionSize().aspect,
      graphics->IsSmoothScaling() ? Graphics::CompositeManager::kFilterSmooth
                                  : Graphics::CompositeManager::kFilterPoint);
  SetTargets(SurfaceOf(composite->GetCompositionTarget()), SurfaceOf(composite->GetCompositionDepth()));
  RI::BeginScene();
  if (Graphics::CrossFadeManager* crossFade = Graphics::CrossFadeManager::Instance())
    crossFade->DrawComposite();
}

void FrameworkDrawManager::DrawMenu() {
  ClearStatistics();
  std::uint32_t bits = 0;
  if (!menuPassEnabled_ || !drawManager_ || !HasLayers(kMenuViewMask, &bits)) return;
  Stamp();
  drawManager_->SetActiveLayers(bits);
  drawManager_->SetPassFlag(Graphics::IRendererDrawManager::kOverlayPass);
  drawManager_->Draw();
  CountStatistics();
}

void FrameworkDrawManager::DrawLayers(std::int32_t bit) {
  if (bit < 0 || bit >= 32) return;
  std::uint32_t bits = 0;
  if (!drawManager_ || !HasLayers(1u << bit, &bits)) return;
  Stamp();
  drawManager_->SetActiveLayers(bits);
  drawManager_->SetPassFlag(Graphics::IRendererDrawManager::kOverlayPass);
  CopyCamera();
  DrawView();
  CountStatistics();
}

void FrameworkDrawManager::UpdateModelClip(Common::FrameTicks) {
  if (drawManager_) drawManager_->UpdateModelClip();
}

void FrameworkDrawManager::UpdateDrawManager(Common::FrameTicks elapsedTicks) {
  if (drawManager_) drawManager_->Update(elapsedTicks);
  if (Graphics::GraphicsManager* graphics = Graphics::GraphicsManager::Instance())
    graphics->UpdateFilters(elapsedTicks);
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Draw
