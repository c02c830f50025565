#include "src/Lay/Default/External/LayDefaultDisplayManager.h"

namespace Display = YORB::Ulka::Engine::Lay::Parvel::Display;

namespace YORB::Ulka::Engine::Lay::Default::External::Dw {

LayDefaultDisplayManager::LayDefaultDisplayManager() {
  renderer_ = new (NullLayoutInstanceObjectRenderer::kCategory) NullLayoutInstanceObjectRenderer();
  if (Display::ILayoutRenderFrame* frame = new (NullLayoutRenderFrame::kCategory) NullLayoutRenderFrame())
    if (!AddRenderFrame(frame)) delete frame;
}

LayDefaultDisplayManager::~LayDefaultDisplayManager() {
  delete renderer_;
  ClearRenderFrames();
  frames_.ClearAndFree();
  ClearDrawableFactories();
}

Parvel::Layout::ILayoutDrawable* LayDefaultDisplayManager::CreateDrawable(std::uint32_t kind) {
  const auto it = factories_.find(kind);
  return it != factories_.end() && it->second != nullptr ? it->second->CreateDrawable() : nullptr;
}

bool LayDefaultDisplayManager::RegisterDrawableFactory(Display::ILayoutDrawableFactory* factory) {
  if (factory == nullptr) return false;
  Display::ILayoutDrawableFactory*& slot = factories_[factory->GetKind()];
  if (slot != factory) {
    delete slot;
    slot = factory;
  }
  return true;
}

void LayDefaultDisplayManager::ClearDrawableFactories() {
  for (auto& entry : factories_) delete entry.second;
  factories_.clear();
}

Display::ILayoutDisplayUtils* LayDefaultDisplayManager::GetDisplayUtils() {
  return &LayDefaultLayoutDisplayUtils::Instance();
}

bool LayDefaultDisplayManager::AddRenderFrame(Display::ILayoutRenderFrame* frame) {
  if (frame == nullptr || frames_.Contains(frame)) return false;
  const std::int32_t priority = frame->GetPriority();
  std::uint32_t at = 0;
  const std::uint32_t count = frames_.GetCount();
  while (at < count && frames_[at]->GetPriority() < priority) ++at;
  if (!frames_.Append(frame)) return false;
  for (std::uint32_t i = count; i > at; --i) frames_[i] = frames_[i - 1];
  frames_[at] = frame;
  return true;
}

bool LayDefaultDisplayManager::RemoveRenderFrame(Display::ILayoutRenderFrame* frame) {
  if (frame == nullptr) return false;
  const std::int32_t index = frames_.IndexOf(frame);
  if (index < 0) return false;
  // Close the gap in order: moving the last frame into the hole would draw it out of priority order.
  const std::uint32_t count = frames_.GetCount();
  for (std::uint32_t i = static_cast<std::uint32_t>(index); i + 1 < count; ++i) frames_[i] = frames_[i + 1];
  frames_.Resize(count - 1, false);
  delete frame;
  return true;
}

void LayDefaultDisplayManager::ClearRenderFrames() {
  for (std::uint32_t i = 0; i < frames_.GetCount(); ++i) delete frames_[i];
  frames_.Clear();
}

void LayDefaultDisplayManager::Draw(Parvel::Layout::ILayoutWorld*) {
  for (std::uint32_t i = 0; i < frames_.GetCount(); ++i) frames_[i]->BeginDraw();
  for (std::uint32_t i = 0; i < frames_.GetCount(); ++i) frames_[i]->Draw();
}

void LayDefaultDisplayManager::PostDraw(Parvel::Layout::ILayoutWorld*) {
  for (std::uint32_t i = 0; i < frames_.GetCount(); ++i) frames_[i]->BeginPostDraw();
  for (std::uint32_t i = 0; i < frames_.GetCount(); ++i) frames_[i]->PostDraw();
}

LayDefaultLayoutDisplayUtils& LayDefaultLayoutDisplayUtils::Instance() {
  static LayDefaultLayoutDisplayUtils utils;
  return utils;
}

Display::ILayoutDisplayManager* CreateLayDefaultDisplayManager() {
  return new (LayDefaultDisplayManager::kCategory) LayDefaultDisplayManager();
}

}  // namespace YORB::Ulka::Engine::Lay::Default::External::Dw
