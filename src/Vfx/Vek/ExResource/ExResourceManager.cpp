#include "src/Vfx/Vek/ExResource/ExResourceManager.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>
#include <new>
#include <utility>

#include "src/Vfx/Common/Memory/VfxMemory.h"
#include "src/Vfx/Vek/Core/Context.h"
#include "src/Vfx/Vek/Core/EffectData.h"
#include "src/Vfx/Vek/Core/Manager.h"
#include "src/Vfx/Vek/ExResource/ExBaseResource.h"
#include "src/Vfx/Vek/UnitInstance/UnitInstancePool.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

namespace {

// A pool object of type T built at the start of a new block of `bytes`
// bytes; null when the block cannot be had or holds no slot.
template <class T>
T* MakePoolInBlock(std::uint64_t bytes) {
  if (bytes < sizeof(T) || bytes > std::numeric_limits<std::uint32_t>::max()) return nullptr;
  void* block = Common::Memory::VfxAllocate(static_cast<std::size_t>(bytes), ExResourceManager::kPoolCategory,
                                            Common::Memory::kVfxDefaultAlignment);
  if (block == nullptr) return nullptr;
  T* pool = new (block) T(static_cast<std::uint32_t>(bytes));
  if (!pool->HasStorage()) {
    pool->~T();
    Common::Memory::VfxFree(block);
    return nullptr;
  }
  return pool;
}

}  // namespace

void ExResourceManager::PoolDelete::operator()(Common::Pool::BasePool* pool) const {
  if (pool == nullptr) return;
  pool->~BasePool();
  Common::Memory::VfxFree(pool);
}

std::uint32_t ExResourceManager::PoolUnit(std::uint32_t capacity) {
  // Below 10 the unit would wrap round to a huge block: no pools.
  if (capacity / 10 == 0) return 0;
  return ((capacity / 10 - 1) & ~0xFu) & 0x7FFFFFFFu;
}

ExResourceManager::ExResourceManager(Context& context, Clock clock, std::uint32_t capacity)
    : context_(context), clock_(std::move(clock)) {
  const std::uint64_t unit = PoolUnit(capacity);
  linkPool_.reset(MakePoolInBlock<Common::Pool::UsIntPool>(unit * kLinkPoolBytesPerUnit));
  unitPool_.reset(MakePoolInBlock<UnitInstance::UnitInstancePool>(unit * kUnitPoolBytesPerUnit));
  if (const Manager* manager = context.GetManager())
    notifyReferrers_ = (manager->flags & kNotifyReferrers) != 0;
  if (!clock_)
    clock_ = [] {
      return std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
}

ExResourceManager::~ExResourceManager() = default;

std::unique_ptr<IExResourceManager> ExResourceManager::Create(Context& context, std::uint32_t capacity) {
  return std::make_unique<ExResourceManager>(context, nullptr, capacity);
}

std::size_t ExResourceManager::ListOf(Kind kind) {
  return static_cast<std::size_t>(kind);
}

void ExResourceManager::SetWorldResourceReference(IResourceProvider* provider) {
  IResourceProvider* previous = std::exchange(worldReference_, provider);
  if (previous == nullptr || previous == provider) return;
  for (const auto& list : lists_)
    for (ExBaseResource* r : list)
      if (r->GetProvider() == previous) r->ForgetProvider();
}

void ExResourceManager::Register(ExBaseResource* resource) {
  auto& list = lists_[ListOf(resource->GetKind())];
  if (std::find(list.begin(), list.end(), resource) != list.end()) return;
  list.push_back(resource);
}

void ExResourceManager::Unregister(ExBaseResource* resource) {
  Dequeue(resource);
  auto& list = lists_[ListOf(resource->GetKind())];
  const auto it = std::find(list.begin(), list.end(), resource);
  if (it == list.end()) return;
  list.erase(it);
}

std::size_t ExResourceManager::CountOfKind(Kind kind) const {
  return lists_[ListOf(kind)].size();
}

const std::vector<ExBaseResource*>& ExResourceManager::ResourcesOfKind(Kind kind) const {
  return lists_[ListOf(kind)];
}

void ExResourceManager::MarkKindChanged(const ExBaseResource& resource) {
  changedKinds_ |= KindBit(resource.GetKind());
}

void ExResourceManager::ApplyModelChanges() {
  if ((changedKinds_ & KindBit(Kind::Model)) != 0)
    for (ExBaseResource* r : std::vector<ExBaseResource*>(lists_[ListOf(Kind::Model)]))
      if ((r->GetFlags() & ExBaseResource::kChanged) != 0) r->ApplyChange();
  changedKinds_ = 0;
}

std::size_t ExResourceManager::ReleaseAll() {
  std::size_t released = 0;
  std::vector<const ExBaseResource*> passed;
  for (const Kind kind : {Kind::Texture, Kind::Model, Kind::Effect, Kind::Leaf, Kind::Leafins}) {
    // A release may take other resources with it (a node let go by its
    // last referrer deletes its own), so the live list is searched again
    // each time; resources nobody owns are passed over (no resource is made
    // meanwhile, so a passed address stays that resource's).
    const std::vector<ExBaseResource*>& list = lists_[ListOf(kind)];
    for (;;) {
      const auto next = std::find_if(list.begin(), list.end(), [&passed](const ExBaseResource* r) {
        return std::find(passed.begin(), passed.end(), r) == passed.end();
      });
      if (next == list.end()) break;
      ExBaseResource* resource = *next;
      passed.push_back(resource);
      IResourceOwner* owner = resource->GetOwner();
      if (owner == nullptr) continue;
      resource->SetOwner(nullptr);
      owner->ReleaseResource(*resource);
      ++released;
    }
  }
  return released;
}

// A resource asked for again while queued goes to the end of the queue.
void ExResourceManager::Enqueue(ExBaseResource* resource) {
  if ((resource->flags_ & ExBaseResource::kQueued) != 0)
    queue_.erase(std::remove(queue_.begin(), queue_.end(), resource), queue_.end());
  resource->flags_ |= ExBaseResource::kQueued;
  queue_.push_back(resource);
}

void ExResourceManager::Dequeue(ExBaseResource* resource) {
  if ((resource->flags_ & ExBaseResource::kQueued) == 0) return;
  resource->flags_ &= ~ExBaseResource::kQueued;
  queue_.erase(std::remove(queue_.begin(), queue_.end(), resource), queue_.end());
}

bool ExResourceManager::HasTimeLeft() const {
  switch (passMode_) {
    case Mode::Callback:
      return !continue_ || continue_(const_cast<ExResourceManager&>(*this));
    case Mode::TimeBudget:
      return clock_() < deadline_;
    case Mode::None:
      break;
  }
  return true;
}

bool ExResourceManager::AreAllReady() const {
  for (const auto& list : lists_)
    for (const ExBaseResource* r : list)
      if (!r->IsReady()) return false;
  return true;
}

void ExResourceManager::SetTimeBudget(std::uint64_t budget) {
  budget_ = budget;
  mode_ = Mode::TimeBudget;
}

void ExResourceManager::SetContinueCallback(ContinueCallback callback) {
  continue_ = std::move(callback);
  mode_ = Mode::Callback;
}

bool ExResourceManager::RunQueuePass() {
  SweepRetired();
  if (queue_.empty()) return true;
  passMode_ = mode_;
  if (mode_ == Mode::TimeBudget) {
    if (budget_ == 0)
      passMode_ = Mode::None;
    else
      deadline_ = clock_() + static_cast<std::int64_t>(budget_ > INT64_MAX / 2 ? INT64_MAX / 2 : budget_);
  }
  return RunPass();
}

bool ExResourceManager::RunPass() {
  while (!queue_.empty()) {
    ExBaseResource* r = queue_.front();
    if (!r->ProcessStep(this)) break;  // out of time: it stays first
    Dequeue(r);
    if (!HasTimeLeft()) break;
  }
  passMode_ = Mode::TimeBudget;
  return queue_.empty();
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
  if (queue_.empty()) return true;
  passMode_ = Mode::TimeBudget;
  deadline_ = clock_() + budget;
  return RunPass();
}

namespace {
void ProcessAllOfKind(ExResourceManager& manager, Kind kind) {
  // A build may list or unlist resources: walk a copy, skipping any that went.
  const std::vector<ExBaseResource*> listed = manager.ResourcesOfKind(kind);
  for (ExBaseResource* r : listed) {
    const auto& now = manager.ResourcesOfKind(kind);
    if (std::find(now.begin(), now.end(), r) != now.end()) r->ProcessNow();
  }
}
}  // namespace

void ExResourceManager::ProcessAllLeafTables(ExResourceManager& manager) {
  ProcessAllOfKind(manager, Kind::Leaf);
}

void ExResourceManager::ProcessAllLeafinsTables(ExResourceManager& manager) {
  ProcessAllOfKind(manager, Kind::Leafins);
}

void ExResourceManager::OnBuilt(ExBaseResource& resource) {
  for (auto& list : lists_)
    for (ExBaseResource* r : std::vector<ExBaseResource*>(list))
      if (r != &resource && r->Names(resource.GetType(), resource.GetResourceId()))
        r->OnReferenceArrived(resource);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
