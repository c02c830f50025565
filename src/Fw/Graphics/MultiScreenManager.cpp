#include "src/Fw/Graphics/MultiScreenManager.h"

#include "src/Dw/Device/PackColor.h"
#include "src/Dw/Display/ImmediateLayer.h"
#include "src/Dw/Display/RenderTargetCopy.h"
#include "src/Fw/Base/FrameTaskPriority.h"
#include "src/Fw/Base/SceneObjectInterfaces.h"
#include "src/Fw/Graphics/GraphicsCommon.h"
#include "src/Fw/Graphics/GraphicsManager.h"
#include "src/Fw/Graphics/PostEffect.h"

namespace YORB::Ulka::Engine::Fw::Framework::Graphics {

namespace RI = YORB::Ulka::Engine::Dw::RenderInterface;
namespace {

using P = FrameTaskPriority;
using namespace Detail;

MultiScreenManager* g_instance = nullptr;

RenderTargetPool::List* MultisampleList() {
  RenderTargetPool* pool = RenderTargetPool::Instance();
  return pool ? &pool->GetMultisampleTargets() : nullptr;
}

PoolTarget* AcquireMultisample(std::uint32_t format) {
  RenderTargetPool* pool = RenderTargetPool::Instance();
  GraphicsManager* graphics = GraphicsManager::Instance();
  if (!pool || !graphics) return nullptr;
  const SurfaceSize& size = graphics->GetMultisampleSize();
  return pool->Acquire(pool->GetMultisampleTargets(), static_cast<std::uint32_t>(size.width),
                       static_cast<std::uint32_t>(size.height), format);
}

void ReleaseMultisample(PoolTarget* target) {
  if (!target) return;
  if (RenderTargetPool::List* list = MultisampleList()) RenderTargetPool::Instance()->Release(*list, target);
}

IRendererDrawManager* WorldDrawManager() {
  GraphicsManager* graphics = GraphicsManager::Instance();
  return graphics ? graphics->GetWorldDrawManager() : nullptr;
}

IEffectsGraphics* Effects() {
  GraphicsManager* graphics = GraphicsManager::Instance();
  return graphics ? graphics->GetEffects() : nullptr;
}

bool ValidIndex(std::int32_t index) {
  return index >= 0 && index < MultiScreenManager::kScreenCount;
}

}  // namespace

MultiScreenManager::MultiScreenManager() {
  BindFrameTask<&MultiScreenManager::Draw>(tasks_[0], this, P::DRAW_MULTI_SCREEN_MANAGER_BEGIN);
  BindFrameTask<&MultiScreenManager::DrawMSAA>(tasks_[1], this, P::DRAW_MSAA_BEGIN);
  BindFrameTask<&MultiScreenManager::EndMSAA>(tasks_[2], this, P::DRAW_MSAA_END);
  BindFrameTask<&MultiScreenManager::EndDraw>(tasks_[3], this, P::DRAW_MULTI_SCREEN_MANAGER_END);
  BindFrameTask<&MultiScreenManager::Update>(tasks_[4], this, P::UPDATE_MULTI_SCREEN_MANAGER);
  BindFrameTask<&MultiScreenManager::Interval>(tasks_[5], this, P::INTERVAL_MULTI_SCREEN_MANAGER);
  g_instance = this;
}

MultiScreenManager::~MultiScreenManager() {
  if (g_instance == this) g_instance = nullptr;
  UnlinkTasks();
  // Whatever Finalize did not get to.
  delete msaaColour_;
  delete msaaDepth_;
  delete depthTexture_;
}

MultiScreenManager* MultiScreenManager::Instance() {
  return g_instance;
}

void MultiScreenManager::UnlinkTasks() {
  for (Common::FrameTask& task : tasks_) task.Unlink();
}

void MultiScreenManager::Initialize(SceneObject::IWorld* world) {
  enabled_ = true;
  for (Screen& screen : screens_) screen = Screen{};
  resolvedThisPass_ = false;
  world_ = world;
  currentScreen_ = 0;
  allScreensDrawn_ = false;
  clearFlags_ = kClearAll;
  clearColour_[0] = clearColour_[1] = clearColour_[2] = 0;
  clearColour_[3] = 255;
  clearDepth_ = 1.0f;
  clearStencil_ = 0;
  depthCopyTarget_ = nullptr;
  for (PoolTarget*& target : sceneTargets_) target = nullptr;
  compositionSceneTarget_ = nullptr;
  screenManager_ = nullptr;
  // The screen manager is not known yet and learns of screen 0 when it is set.
  screens_[0].used = true;
  screens_[0].visible = true;

  depthCopyTarget_ = AcquireMultisample(RenderCode::kFormatFloat16);
  for (PoolTarget*& target : sceneTargets_) target = AcquireMultisample(RenderCode::kFormatColour);
  if (GraphicsManager* graphics = GraphicsManager::Instance()) {
    const SurfaceSize& size = graphics->GetMultisampleSize();
    depthTexture_ = RI::BaseTexture::Create(static_cast<std::uint32_t>(size.width),
                                            static_cast<std::uint32_t>(size.height), 1,
                                            RenderCode::kUsageTarget, RenderCode::kFormatDepth16, 0);
  }
  for (Common::FrameTask& task : tasks_) task.Link();
}

void MultiScreenManager::Finalize() {
  UnlinkTasks();
  delete depthTexture_;
  depthTexture_ = nullptr;
  ReleaseMultisample(sceneTargets_[1]);
  ReleaseMultisample(sceneTargets_[2]);
  ReleaseMultisample(compositionSceneTarget_);
  ReleaseMultisample(sceneTargets_[0]);
  ReleaseMultisample(depthCopyTarget_);
  for (PoolTarget*& target : sceneTargets_) target = nullptr;
  compositionSceneTarget_ = nullptr;
  depthCopyTarget_ = nullptr;
  RemoveScreen(0);
  delete msaaDepth_;
  msaaDepth_ = nullptr;
  delete msaaColour_;
  msaaColour_ = nullptr;
  for (std::int32_t i = 0; i < kScreenCount; ++i) RemoveScreen(i);
  world_ = nullptr;
  enabled_ = false;
}

std::int32_t MultiScreenManager::GetVisibleScreenCount() const {
  std::int32_t count = 0;
  for (const Screen& screen : screens_) count += screen.used && screen.visible ? 1 : 0;
  return count;
}

std::int32_t MultiScreenManager::AddScreen() {
  for (std::int32_t i = 0; i < kScreenCount; ++i) {
    if (screens_[i].used) continue;
    screens_[i] = Screen{true, true, nullptr};
    if (screenManager_) screenManager_->OnScreenAdded(i);
    return i;
  }
  return -1;
}

void MultiScreenManager::ReleaseScreen(std::int32_t index) {
  Screen& screen = screens_[index];
  // The texture is the pool's: it goes back to the pool.
  ReleaseMultisample(screen.texture);
  screen = Screen{};
}

void MultiScreenManager::RemoveScreen(std::int32_t index) {
  if (!ValidIndex(index) || !screens_[index].used) return;
  ReleaseScreen(index);
  if (screenManager_) screenManager_->OnScreenRemoved(index);
}

void MultiScreenManager::SetScreenVisible(std::int32_t index, bool visible) {
  if (ValidIndex(index) && screens_[index].used) screens_[index].visible = visible;
}

bool MultiScreenManager::IsScreenVisible(std::int32_t index) const {
  return ValidIndex(index) && screens_[index].used && screens_[index].visible;
}

bool MultiScreenManager::IsScreenUsed(std::int32_t index) const {
  return ValidIndex(index) && screens_[index].used;
}

PoolTarget* MultiScreenManager::GetScreenTexture(std::int32_t index) const {
  return ValidIndex(index) && screens_[index].used ? screens_[index].texture : nullptr;
}

PoolTarget* MultiScreenManager::GetCurrentScreenTexture() const {
  return GetScreenTexture(currentScreen_);
}

void MultiScreenManager::SetScreenManager(IEffectsScreenManager* manager) {
  screenManager_ = manager;
  if (!screenManager_) return;
  for (std::int32_t i = 0; i < kScreenCount; ++i) {
    if (screens_[i].used) screenManager_->OnScreenAdded(i);
  }
}

void MultiScreenManager::SelectCamera(std::int32_t index) {
  if (!world_) return;
  if (SceneObject::ICameraContainer* cameras = world_->GetCameraContainer())
    cameras->SetCurrentCameraId(index);
}

void MultiScreenManager::Draw() {
  BeginPerfEvent(u"MultiScreenManager::Draw");
  if (!enabled_) return;
  std::int32_t selected = 0;
  for (std::int32_t i = currentScreen_; i < kScreenCount; ++i) {
    if (IsScreenVisible(i)) {
      selected = i;
      break;
    }
  }
  currentScreen_ = selected;
  SelectCamera(currentScreen_);
}

void MultiScreenManager::BeginMultisampledScene() {
  SetTargets(msaaColour_, msaaDepth_);
  RI::BeginScene();
}

void MultiScreenManager::DrawMSAA() {
  BeginPerfEvent(u"MultiScreenManager::DrawMSAA");
  if (!enabled_) return;
  resolvedThisPass_ = false;
  RI::EndScene();
  if (currentScreen_ != 0) RI::GRC::ResetBindings();
  SetTargets(msaaColour_, msaaDepth_);
  if (IRendererDrawManager* draw = WorldDrawManager()) draw->SetSceneCopyHook(this);
  if (IEffectsGraphics* effects = Effects()) {
    effects->SetTextureSlot(kSlotColourCopy, sceneTargets_[0]);
    effects->SetTextureSlot(kSlotDepthCopy, depthCopyTarget_);
    effects->SetTextureSlot(kSlotScreen, GetCurrentScreenTexture());
  }
  RI::BeginScene();
  PostEffect* post = PostEffect::Instance();
  const float brightness = post ? post->GetBrightness() : 1.0f;
  std::uint32_t colour = 0;
  RI::GRC::PackColor(colour, clearColour_[0] * brightness / 255.0f, clearColour_[1] * brightness / 255.0f,
                     clearColour_[2] * brightness / 255.0f, clearColour_[3] * brightness / 255.0f);
  RI::GRC::Clear(clearFlags_, colour, clearDepth_, clearStencil_);
}

void MultiScreenManager::CopyScene(bool colourWanted, bool depthWanted, bool) {
  IEffectsGraphics* effects = Effects();
  PostEffect* post = PostEffect::Instance();
  const bool colour =
      colourWanted && ((effects && effects->GetColourReadingCount() > 0) || GetDistortionDriverCount() > 0);
  const bool depth = depthWanted && ((effects && effects->GetDepthReadingCount() > 0) ||
                                     (post && post->IsDepthFilterActive()));
  // The post-effect manager never wants the auxiliary copy.
  if (!colour && !depth) return;
  RI::EndScene();
  if (colour) RI::GRC::ResolveMultiSampleAntiAlias(msaaColour_, SurfaceOf(sceneTargets_[0]));
  if (depth && world_) {
    Math::Matrix projection;
    projection.SetIdentity();
    if (SceneObject::ICameraContainer* cameras = world_->GetCameraContainer())
      cameras->GetProjectionMatrix(projection);
    RI::GRC::CopyDepth(depthTexture_, depthCopyTarget_, projection);
  }
  BeginMultisampledScene();
}

void MultiScreenManager::CopySceneColour() {
  RI::EndScene();
  RI::GRC::ResolveMultiSampleAntiAlias(msaaColour_, SurfaceOf(sceneTargets_[0]));
  BeginMultisampledScene();
}

void MultiScreenManager::EndMSAA() {
  if (enabled_) {
    RI::EndScene();
    if (IRendererDrawManager* draw = WorldDrawManager()) draw->SetSceneCopyHook(nullptr);
    PoolTarget* screen = GetCurrentScreenTexture();
    if (!resolvedThisPass_) RI::GRC::ResolveMultiSampleAntiAlias(msaaColour_, SurfaceOf(screen));
    SetTargets(SurfaceOf(screen), nullptr);
    RI::BeginScene();
    resolvedThisPass_ = false;
  }
  EndPerfEvent();
}

void MultiScreenManager::EndDraw() {
  if (enabled_) {
    for (std::int32_t i = currentScreen_ + 1; i < kScreenCount; ++i) {
      if (IsScreenVisible(i)) {
        // The framework's next pass draws this one; its Draw opens the
        // event again, so this pass's event is closed here.
        currentScreen_ = i;
        EndPerfEvent();
        return;
      }
    }
    currentScreen_ = 0;
    SelectCamera(0);
  }
  allScreensDrawn_ = true;
  EndPerfEvent();
}

void MultiScreenManager::Update() {
  currentScreen_ = 0;
  SelectCamera(0);
  allScreensDrawn_ = false;
}

void MultiScreenManager::Interval() {
  GraphicsManager* graphics = GraphicsManager::Instance();
  if (!graphics) return;
  const std::uint32_t type = graphics->GetMultiSample();
  const SurfaceSize& size = graphics->GetMultisampleSize();
  const auto width = static_cast<std::uint32_t>(size.width);
  const auto height = static_cast<std::uint32_t>(size.height);
  if (!msaaColour_ || !msaaDepth_ || msaaType_ != type) {
    delete msaaColour_;
    delete msaaDepth_;
    msaaColour_ = RI::Surface::CreateRenderTarget(width, height, RenderCode::kFormatColour, type);
    msaaDepth_ = RI::Surface::CreateDepthStencil(width, height, RenderCode::kFormatDepthStencil, type);
    msaaType_ = type;
  }
  for (Screen& screen : screens_) {
    if (screen.used && !screen.texture) screen.texture = AcquireMultisample(RenderCode::kFormatColour);
  }
}

}  // namespace YORB::Ulka::Engine::Fw::Framework::Graphics
