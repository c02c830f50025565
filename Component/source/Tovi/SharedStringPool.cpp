#include "Component/source/Tovi/SharedStringPool.h"

#include <utility>

#include "Component/source/Tovi/ToolkitShutdown.h"

namespace Tovi {

namespace {

constexpr int kLockTries = 64;

}  // namespace

void SharedStringPool::Lock::lock() {
  for (int i = 0; i < kLockTries; ++i) {
    if (mutex_.try_lock()) {
      return;
    }
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }
  mutex_.lock();
}

SharedStringPool::SharedStringPool() : SharedStringPool(&IsShuttingDown) {}

SharedStringPool::SharedStringPool(ShutdownQuery shuttingDown) : shuttingDown_(std::move(shuttingDown)) {}

SharedStringPool::~SharedStringPool() = default;

const Yorb::Misc::Utf8String* SharedStringPool::Acquire(std::string_view text) {
  if (text.empty()) {
    return &GetSharedEmptyString();
  }
  const std::lock_guard<Lock> lock(mutex_);
  if (const auto it = index_.find(text); it != index_.end()) {
    ++it->second->count;
    return &it->second->text;
  }
  auto node = std::make_unique<Node>(text);
  Node* entry = node.get();
  nodes_.emplace(&entry->text, std::move(node));
  index_.emplace(BytesOf(entry->text), entry);
  return &entry->text;
}

void SharedStringPool::Release(const Yorb::Misc::Utf8String* pooled) {
  if (shuttingDown_ && shuttingDown_()) {
    return;
  }
  // Every pooled copy has bytes, so the empty string and anything else the
  // pool did not hand out is simply not found.
  if (pooled == nullptr || pooled == &GetSharedEmptyString()) {
    return;
  }
  const std::lock_guard<Lock> lock(mutex_);
  const auto it = nodes_.find(pooled);
  if (it == nodes_.end() || --it->second->count != 0) {
    return;
  }
  if (!it->second->forgotten) {
    index_.erase(BytesOf(it->second->text));
  }
  nodes_.erase(it);
}

void SharedStringPool::Clear() {
  const std::lock_guard<Lock> lock(mutex_);
  for (auto& [bytes, node] : index_) {
    node->forgotten = true;
  }
  index_.clear();
}

std::size_t SharedStringPool::GetCount() const {
  const std::lock_guard<Lock> lock(mutex_);
  return index_.size();
}

std::int32_t SharedStringPool::GetUseCount(std::string_view text) const {
  const std::lock_guard<Lock> lock(mutex_);
  const auto it = index_.find(text);
  return it != index_.end() ? it->second->count : 0;
}

SharedStringPool& GetSharedStringPool() {
  static SharedStringPool pool;
  return pool;
}

const Yorb::Misc::Utf8String& GetSharedEmptyString() {
  static const Yorb::Misc::Utf8String empty;
  return empty;
}

}  // namespace Tovi
