#include "src/Lay/Parvel/LayoutWorld.h"

#include <algorithm>

#include "src/Lay/Interfaces/ILayoutDisplayManager.h"
#include "src/Lay/Interfaces/ILayoutManager.h"
#include "src/Lay/Interfaces/ILayoutObjectFactory.h"
#include "src/Lay/Parvel/LayoutApi.h"
#include "src/Memory/LayoutMemoryManager.h"

namespace YORB::Ulka::Engine::Lay::Parvel::Layout {

namespace {

template <class T>
bool AddUnique(std::vector<T*>& list, T* item) {
  if (item == nullptr) return false;
  if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  return true;
}

// The last element takes the removed one's place.
template <class T>
bool RemoveSwapLast(std::vector<T*>& list, const T* item) {
  if (item == nullptr) return false;
  auto it = std::find(list.begin(), list.end(), item);
  if (it == list.end()) return false;
  *it = list.back();
  list.pop_back();
  return true;
}

}  // namespace

void DefaultLayoutWorldGlobalTime::Advance(Engine::Common::FrameTicks step) {
  // The counter wraps as a signed 32-bit value.
  time_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(time_) +
                                    static_cast<std::uint32_t>(step.GetTicks()));
}

LayoutWorld::LayoutWorld() {
  time_ = new (kCategory) DefaultLayoutWorldGlobalTime();
  ownsTime_ = time_ != nullptr;
}

LayoutWorld::~LayoutWorld() {
  const std::vector<ILayoutWorldListener*> listeners = listeners_;
  for (ILayoutWorldListener* listener : listeners) listener->OnFinalizeWorld(this);
  ClearWorldListeners();
  DestroyAllLayoutManagers();
  if (ownsTime_) delete time_;
  time_ = nullptr;
}

bool LayoutWorld::Initialize(const LayoutWorldConfig* config) {
  config_ = config != nullptr ? *config : LayoutWorldConfig{};
  return true;
}

void LayoutWorld::Finalize() {
  config_ = LayoutWorldConfig{};
}

void LayoutWorld::Update(Engine::Common::FrameTicks step) {
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnPreUpdate(step);
  for (std::size_t i = 0; i < managers_.size(); ++i)
    if (managers_[i] != nullptr) managers_[i]->Update(step);
  if (time_ != nullptr) time_->Advance(step);
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnPostUpdate(step);
}

void LayoutWorld::PostUpdate() {
  for (std::size_t i = 0; i < managers_.size(); ++i)
    if (managers_[i] != nullptr) managers_[i]->PostUpdate();
}

void LayoutWorld::Draw() {
  if (Display::ILayoutDisplayManager* display = API::GetLayoutDisplayManager()) display->Draw(this);
  for (std::size_t i = 0; i < managers_.size(); ++i)
    if (managers_[i] != nullptr) managers_[i]->DrawLayout();
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnDraw();
}

void LayoutWorld::PostDraw() {
  if (Display::ILayoutDisplayManager* display = API::GetLayoutDisplayManager()) display->PostDraw(this);
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnPostDraw();
}

void LayoutWorld::ApplyToInstanceProperties(std::uint32_t value) {
  for (std::size_t i = 0; i < managers_.size(); ++i)
    if (managers_[i] != nullptr) managers_[i]->ApplyToInstanceProperties(value);
}

Engine::Common::FrameTicks LayoutWorld::GetGlobalTime() const {
  return time_ != nullptr ? time_->GetTime() : Engine::Common::FrameTicks();
}

void LayoutWorld::SetGlobalTimeSource(ILayoutWorldGlobalTime* source, bool owned) {
  if (ownsTime_ && time_ != source) delete time_;
  time_ = source;
  ownsTime_ = owned;
}

ILayoutManager* LayoutWorld::CreateLayoutManager() {
  if (destroyingAll_) return nullptr;
  ILayoutObjectFactory* factory = API::GetLayoutObjectFactory();
  ILayoutManager* manager = factory != nullptr ? factory->CreateLayoutManager(this) : nullptr;
  if (manager != nullptr) managers_.push_back(manager);
  return manager;
}

void LayoutWorld::NotifyDestroyLayoutManager(ILayoutManager* manager) {
  for (std::size_t i = 0; i < listeners_.size(); ++i) listeners_[i]->OnDestroyLayoutManager(this, manager);
}

void LayoutWorld::Retire(ILayoutManager* manager) {
  NotifyDestroyLayoutManager(manager);
  manager->Finalize();
  if (API::GetSetupLayoutManager() == manager) API::SetSetupLayoutManager(nullptr);
  if (ILayoutObjectFactory* factory = API::GetLayoutObjectFactory()) factory->DestroyLayoutManager(manager);
}

bool LayoutWorld::DestroyLayoutManager(ILayoutManager* manager) {
  if (destroyingAll_ || manager == nullptr) return false;
  if (!RemoveSwapLast(managers_, manager)) return false;
  Retire(manager);
  return true;
}

void LayoutWorld::DestroyAllLayoutManagers() {
  if (destroyingAll_) return;
  destroyingAll_ = true;
  std::vector<ILayoutManager*> managers;
  managers.swap(managers_);
  for (ILayoutManager* manager : managers)
    if (manager != nullptr) Retire(manager);
  destroyingAll_ = false;
  LayoutMemoryManager::Instance().Trim();
}

ILayoutManager* LayoutWorld::GetLayoutManager(std::int32_t index) const {
  return index >= 0 && index < GetLayoutManagerCount() ? managers_[static_cast<std::size_t>(index)] : nullptr;
}

std::int32_t LayoutWorld::IndexOfLayoutManager(const ILayoutManager* manager) const {
  auto it = std::find(managers_.begin(), managers_.end(), manager);
  return it == managers_.end() ? -1 : static_cast<std::int32_t>(it - managers_.begin());
}

ILayoutManager* LayoutWorld::FindLayoutManagerById(std::uint32_t id) const {
  for (ILayoutManager* manager : managers_)
    if (manager != nullptr && manager->GetLayoutId() == id) return manager;
  return nullptr;
}

ILayoutManager* LayoutWorld::FindLayoutManagerAt(const Math::Vector& position) const {
  for (ILayoutManager* manager : managers_)
    if (manager != nullptr && manager->ContainsPosition(position)) return manager;
  return nullptr;
}

void LayoutWorld::GetLayoutIds(std::uint32_t* out, std::uint32_t capacity) const {
  if (out == nullptr) return;
  const std::size_t n = std::min<std::size_t>(capacity, managers_.size());
  for (std::size_t i = 0; i < n; ++i) out[i] = managers_[i] != nullptr ? managers_[i]->GetLayoutId() : 0;
}

bool LayoutWorld::AddWorldListener(ILayoutWorldListener* listener) {
  return AddUnique(listeners_, listener);
}

bool LayoutWorld::RemoveWorldListener(ILayoutWorldListener* listener) {
  return RemoveSwapLast(listeners_, listener);
}

ILayoutWorldHook* LayoutWorld::ClearWorldHook(ILayoutWorldHook* hook) {
  ILayoutWorldHook* previous = hook_;
  if (hook_ == hook) hook_ = nullptr;
  return previous;
}

void LayoutWorld::NotifyWorldHook1(std::uint32_t value) {
  if (hook_ != nullptr) hook_->Notify1(value);
}

void LayoutWorld::NotifyWorldHook2(std::uint32_t value) {
  if (hook_ != nullptr) hook_->Notify2(value);
}

bool LayoutWorld::AddAuthoringListener(ILayoutScreenEnvObjectAuthoringListener* listener) {
  return AddUnique(authoring_, listener);
}

bool LayoutWorld::RemoveAuthoringListener(ILayoutScreenEnvObjectAuthoringListener* listener) {
  return RemoveSwapLast(authoring_, listener);
}

void LayoutWorld::NotifyAuthoringListeners(std::uint32_t value) {
  for (std::size_t i = 0; i < authoring_.size(); ++i) authoring_[i]->OnAuthoring(value);
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel::Layout
