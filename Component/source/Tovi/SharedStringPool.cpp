#include "Component/source/Tovi/SharedStringPool.h"

#include <utility>

#include "Component/source/Tovi/ToolkitShutdown.h"

namespace Tovi {

SmallSharedStringPool::SmallSharedStringPool() : SmallSharedStringPool(&IsShuttingDown) {}

SmallSharedStringPool::SmallSharedStringPool(ShutdownQuery shuttingDown)
    : shuttingDown_(std::move(shuttingDown)) {}

const Yorb::Misc::Utf8String* SmallSharedStringPool::Acquire(std::string_view text) {
  if (text.empty()) {
    return &GetSharedEmptyString();
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  auto it = entries_.find(text);
  if (it == entries_.end()) {
    Entry entry;
    entry.copy = std::make_unique<Yorb::Misc::Utf8String>(text.data(), static_cast<int>(text.size()));
    it = entries_.emplace(std::string(text), std::move(entry)).first;
  }
  ++it->second.uses;
  return it->second.copy.get();
}

void SmallSharedStringPool::Release(const Yorb::Misc::Utf8String* pooled) {
  if (pooled == nullptr || pooled == &GetSharedEmptyString() || pooled->GetByteLength() == 0) {
    return;
  }
  if (shuttingDown_ && shuttingDown_()) {
    return;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = entries_.find(std::string_view(pooled->GetBuffer(), pooled->GetByteLength()));
  // Only the pooled copy itself counts; an equal string of someone else's is
  // not a use of the pool.
  if (it == entries_.end() || it->second.copy.get() != pooled) {
    return;
  }
  if (--it->second.uses == 0) {
    entries_.erase(it);
  }
}

std::size_t SmallSharedStringPool::GetCount() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return entries_.size();
}

std::uint32_t SmallSharedStringPool::GetUseCount(std::string_view text) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  const auto it = entries_.find(text);
  return it != entries_.end() ? it->second.uses : 0;
}

SharedStringPool& GetSharedStringPool() {
  static SmallSharedStringPool pool;
  return pool;
}

const Yorb::Misc::Utf8String& GetSharedEmptyString() {
  static const Yorb::Misc::Utf8String empty;
  return empty;
}

}  // namespace Tovi
