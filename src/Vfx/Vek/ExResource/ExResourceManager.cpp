#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

#include <algorithm>
#include <chrono>

#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/ExResource/ExBaseResource.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

ExResourceManager::ExResourceManager(Context& context, Clock clock)
    : context_(context), clock_(std::move(clock)) {
  if (!clock_)
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
}

ExResourceManager::~ExResourceManager() = default;

std::size_t ExResourceManager::ListOf(Kind kind) {
  return static_cast<std::size_t>(kind);
}

void ExResourceManager::Register(ExBaseResource* resource) {
  auto& list = lists_[ListOf(resource->GetKind())];
  if (std::find(list.begin(), list.end(), resource) != list.end()) return;
  list.push_back(resource);
  changedKinds_ |= KindBit(resource->GetKind());
}

void ExResourceManager::Unregister(ExBaseResource* resource) {
  Dequeue(resource);
  auto& list = lists_[ListOf(resource->GetKind())];
  const auto it = std::find(list.begin(), list.end(), resource);
  if (it == list.end()) return;
  list.erase(it);
  changedKinds_ |= KindBit(resource->GetKind());
}

std::size_t ExResourceManager::CountOfKind(Kind kind) const {
  return lists_[ListOf(kind)].size();
}

const std::vector<ExBaseResource*>& ExResourceManager::ResourcesOfKind(Kind kind) const {
  return lists_[ListOf(kind)];
}

std::uint32_t ExResourceManager::TakeChangedKinds() {
  const std::uint32_t changed = changedKinds_;
  changedKinds_ = 0;
  return changed;
}

void ExResourceManager::Enqueue(ExBaseResource* resource) {
  if ((resource->flags_ & ExBaseResource::kQueued) != 0) return;
  resource->flags_ |= ExBaseResource::kQueued;
  queue_.push_back(resource);
}

void ExResourceManager::Dequeue(ExBaseResource* resource) {
  if ((resource->flags_ & ExBaseResource::kQueued) == 0) return;
  resource->flags_ &= ~ExBaseResource::kQueued;
  queue_.erase(std::remove(queue_.begin(), queue_.end(), resource), queue_.end());
}

bool ExResourceManager::HasTimeLeft() const {
  return clock_() < deadline_;
}

void ExResourceManager::Retire(const std::shared_ptr<Data::Effect>& data, std::shared_ptr<void> object) {
  if (object == nullptr || data == nullptr || data->GetUseCount() == 0) return;  // the last holder goes now
  retired_.push_back({data, std::move(object)});
}

void ExResourceManager::SweepRetired() {
  std::erase_if(retired_, [](const Retired& r) { return r.data->GetUseCount() == 0; });
}

bool ExResourceManager::Process(std::int64_t budget) {
  SweepRetired();
  deadline_ = clock_() + budget;
  while (!queue_.empty()) {
    ExBaseResource* r = queue_.front();
    if (!r->ProcessStep(this)) return false;  // out of time: it stays first
    Dequeue(r);
    if (!HasTimeLeft()) break;
  }
  return queue_.empty();
}

void ExResourceManager::OnBuilt(ExBaseResource& resource) {
  for (auto& list : lists_)
    for (ExBaseResource* r : std::vector<ExBaseResource*>(list))
      if (r != &resource && r->Names(resource.GetType(), resource.GetResourceId()))
        r->OnReferenceArrived(resource);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
