#include "src/UlkaVfx/Draw/ScreenManager.h"

#include <iterator>
#include <new>

#include "src/Dw/Display/DefaultShader.h"
#include "src/UlkaVfx/Draw/VfxDrawState.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace {

constexpr std::int32_t kCameraCategory = 1;

}  // namespace

ScreenItem::ScreenItem(ScreenManager& owner, std::int32_t key) : owner_(owner), key_(key) {
  camera_.reset(new (kCameraCategory) EffectsCamera(ScreenManager::kShakeCount));
  if (!camera_) return;
  for (std::uint8_t i = 0; i < ScreenManager::kShakeCount; ++i)
    if (owner_.IsShakeInUse(i)) camera_->StartShake(i);
  if (owner_.GetScreenWidth() > 0) {
    camera_->SetScreenWidth(owner_.GetScreenWidth());
    camera_->SetScreenHeight(owner_.GetScreenHeight());
    camera_->Update();
  }
}

ScreenItem::~ScreenItem() = default;

IEngineCamera* ScreenItem::EngineCamera() const {
  if (cameraOverride_ != nullptr) return cameraOverride_;
  const IEngineCameraList* world = owner_.GetContext().GetEngineWorld();
  if (world == nullptr || key_ < 0 || key_ >= world->GetCameraCount()) return nullptr;
  return world->GetCameraAt(key_);
}

void ScreenItem::RefreshCamera() {
  if (!camera_) return;
  if (const EffectsCamera* debug = owner_.GetContext().GetDebugCamera()) {
    camera_->SetView(*debug->GetShakenView());
    camera_->SetProjection(*debug->GetShakenProjection());
    camera_->Update();
    return;
  }
  if ((owner_.GetFlags() & ScreenManager::kFollowEngineCamera) != 0) {
    const IEngineCamera* source = EngineCamera();
    if (source == nullptr) return;
    camera_->SetView(source->GetViewMatrix());
    camera_->SetProjection(source->GetProjectionMatrix());
  }
  camera_->Update();
}

void ScreenItem::ApplyTransforms() const {
  if (!camera_) return;
  namespace GRC = Dw::RenderInterface::GRC;
  GRC::SetTransform(GRC::kView, *camera_->GetShakenView());
  GRC::SetTransform(GRC::kProjection, *camera_->GetShakenProjection());
}

void ScreenItem::PublishCamera() const {
  if (!camera_) return;
  VfxDrawState& state = VfxDrawState::Instance();
  VfxCameraBlock& block = state.camera;
  block.view = *camera_->GetShakenView();
  block.changeMask |= VfxCameraBlock::kViewChanged | VfxCameraBlock::kViewProjectionChanged |
                      VfxCameraBlock::kViewDerivedChanged;
  block.projection = *camera_->GetShakenProjection();
  block.changeMask |= VfxCameraBlock::kProjectionChanged | VfxCameraBlock::kViewProjectionChanged |
                      VfxCameraBlock::kProjectionDerivedChanged;
  block.projection33 = block.projection.m[3][3];
  block.cameraOffset = 0.0f;
  for (float& v : state.shaderVector) v = 1.0f;
  state.shaderVectorFlag = 1;
  state.shaderVectorWord = 0;
}

void ScreenItem::DriveEngineCamera() const {
  IEngineCamera* target = EngineCamera();
  if (target == nullptr || !camera_) return;
  target->SetViewMatrix(*camera_->GetShakenView());
  target->SetProjectionMatrix(*camera_->GetShakenProjection());
}

void ScreenItem::UpdateCamera() {
  if (camera_ && camera_->IsChanged()) camera_->Update();
}

ScreenManager::ScreenManager(IScreenOwner& context) : context_(context) {}

ScreenManager::ScreenManager(std::unique_ptr<IScreenOwner> context)
    : ownedContext_(std::move(context)), context_(*ownedContext_) {}

ScreenManager::~ScreenManager() {
  if (slot_ != nullptr && slot_->screens == this) slot_->screens = nullptr;
  currentScreen_ = nullptr;
  screens_.clear();
}

void ScreenManager::Publish(std::shared_ptr<ScreenSlot> slot) {
  if (slot_ != nullptr && slot_->screens == this) slot_->screens = nullptr;
  slot_ = std::move(slot);
  if (slot_ != nullptr) slot_->screens = this;
}

bool ScreenManager::IsScreenActiveAt(std::int32_t index) const {
  const ScreenItem* item = GetScreenAt(index);
  return item != nullptr && item->IsActive();
}

std::int32_t ScreenManager::GetScreenKeyAt(std::int32_t index) const {
  const ScreenItem* item = GetScreenAt(index);
  return item != nullptr ? item->GetKey() : -1;
}

Vfx::IVfxObject::ICamera* ScreenManager::PrepareScreenAt(std::int32_t index, bool apply) {
  ScreenItem* item = GetScreenAt(index);
  if (!PrepareScreen(item, apply)) return nullptr;
  return item->GetCamera();
}

bool ScreenManager::AddScreen(std::int32_t key) {
  auto found = screens_.find(key);
  if (found != screens_.end()) return true;
  std::unique_ptr<ScreenItem> item(new (std::nothrow) ScreenItem(*this, key));
  if (!item) return false;
  ScreenItem* raw = item.get();
  screens_.emplace(key, std::move(item));
  if (currentScreen_ == nullptr) currentScreen_ = raw;
  return true;
}

void ScreenManager::RemoveScreen(std::int32_t key) {
  auto found = screens_.find(key);
  if (found != screens_.end()) {
    if (currentScreen_ == found->second.get()) currentScreen_ = nullptr;
    screens_.erase(found);
  }
  if (screens_.empty()) return;
  ScreenItem* primary = FindScreen(kPrimaryScreen);
  if (primary == nullptr) return;
  currentScreen_ = primary;
  primary->RefreshCamera();
  context_.SetCameras(primary->GetCamera());
}

void ScreenManager::SetScreenSizes(std::int32_t width, std::int32_t height) {
  if (width < 1 || height < 1) return;
  screenWidth_ = width;
  screenHeight_ = height;
  for (auto& [key, item] : screens_) {
    EffectsCamera* camera = item->GetCamera();
    if (camera == nullptr) continue;
    camera->SetScreenWidth(width);
    camera->SetScreenHeight(height);
    camera->Update();
  }
}

bool ScreenManager::SelectScreen(std::int32_t key, bool apply) {
  return PrepareScreen(FindScreen(key), apply);
}

void ScreenManager::CopyScreenCamera(std::int32_t destinationKey, std::int32_t sourceKey) {
  const ScreenItem* destination = FindScreen(destinationKey);
  const ScreenItem* source = FindScreen(sourceKey);
  if (destination == nullptr || source == nullptr) return;
  if (destination->GetCamera() == nullptr || source->GetCamera() == nullptr) return;
  destination->GetCamera()->CopyFrom(*source->GetCamera());
}

EffectsCamera* ScreenManager::GetScreenCamera(const IEngineCamera* engineCamera) const {
  const IEngineCameraList* world = context_.GetEngineWorld();
  if (world == nullptr || engineCamera == nullptr) return nullptr;
  for (std::int32_t i = 0; i < world->GetCameraCount(); ++i) {
    if (world->GetCameraAt(i) != engineCamera) continue;
    const ScreenItem* item = FindScreen(engineCamera->GetScreenIndex());
    return item != nullptr ? item->GetCamera() : nullptr;
  }
  return nullptr;
}

ScreenItem* ScreenManager::FindScreen(std::int32_t key) const {
  auto found = screens_.find(key);
  return found != screens_.end() ? found->second.get() : nullptr;
}

ScreenItem* ScreenManager::GetScreenAt(std::int32_t index) const {
  if (index < 0 || index >= GetScreenCount()) return nullptr;
  return std::next(screens_.begin(), index)->second.get();
}

bool ScreenManager::PrepareScreen(ScreenItem* item, bool apply) {
  if (item == nullptr) return false;
  currentScreen_ = item;
  item->RefreshCamera();
  if (!apply) {
    context_.SetCameras(item->GetCamera());
    return true;
  }
  item->ApplyTransforms();
  item->PublishCamera();
  if ((flags_ & kWriteEngineCamera) != 0) item->DriveEngineCamera();
  item->UpdateCamera();
  context_.SetCameras(item->GetCamera());
  const std::uint8_t mode = context_.GetDrawAllScreens();
  if (mode == 1 || (mode == 0 && item->GetKey() != kPrimaryScreen)) context_.BuildDrawData();
  return true;
}

void ScreenManager::RefreshScreens() {
  for (auto& [key, item] : screens_)
    if (item->IsActive()) item->RefreshCamera();
}

std::uint8_t ScreenManager::AllocateShakeEntry() {
  for (std::uint8_t i = 0; i < kShakeCount; ++i) {
    if (shakeInUse_[i] != 0) continue;
    for (auto& [key, item] : screens_)
      if (item->GetCamera() != nullptr) item->GetCamera()->StartShake(i);
    shakeInUse_[i] = 1;
    return i;
  }
  return kNoShake;
}

void ScreenManager::ReleaseShakeEntry(std::uint8_t index) {
  if (index >= kShakeCount) return;
  for (auto& [key, item] : screens_)
    if (item->GetCamera() != nullptr) item->GetCamera()->StopShake(index);
  shakeInUse_[index] = 0;
}

std::uint8_t ScreenManager::GetShakeScreenCount(std::uint8_t index) const {
  if (!IsShakeInUse(index)) return 0;
  return static_cast<std::uint8_t>(screens_.size());
}

Vfx::Common::Camera::ShakeEntry* ScreenManager::GetShakeEntry(std::uint8_t index,
                                                              std::uint8_t screenIndex) const {
  if (!IsShakeInUse(index)) return nullptr;
  const ScreenItem* item = GetScreenAt(screenIndex);
  if (item == nullptr || item->GetCamera() == nullptr) return nullptr;
  return item->GetCamera()->GetShake(index);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
