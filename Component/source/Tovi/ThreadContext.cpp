#include "Component/source/Tovi/ThreadContext.h"

#include <algorithm>

#include "Component/source/Tovi/AttachedPropertyRegister.h"

namespace Tovi {

namespace {

// The thread's context; owned by the slot, so a thread that ends without
// tearing its toolkit down still frees it.
thread_local std::unique_ptr<ThreadContext> tCurrentContext;

std::uintptr_t AddressOf(const void* object) {
  return reinterpret_cast<std::uintptr_t>(object);
}

}  // namespace

ThreadContext* ThreadContext::Get() {
  return tCurrentContext.get();
}

ThreadContext& ThreadContext::Install(std::unique_ptr<ThreadContext> context) {
  if (!tCurrentContext) {
    tCurrentContext = context ? std::move(context) : std::make_unique<ThreadContext>();
  }
  return *tCurrentContext;
}

void ThreadContext::Destroy() {
  tCurrentContext.reset();
}

void ThreadContext::MergeFrom(ThreadContext& other) {
  initializeQueue_.insert(initializeQueue_.end(), other.initializeQueue_.begin(),
                          other.initializeQueue_.end());
  initializedQueue_.insert(initializedQueue_.end(), other.initializedQueue_.begin(),
                           other.initializedQueue_.end());
  other.initializeQueue_.clear();
  other.initializedQueue_.clear();
  for (auto queue : {&ThreadContext::measureQueue_, &ThreadContext::arrangeQueue_,
                     &ThreadContext::deferredQueue_, &ThreadContext::childSizeQueue_}) {
    for (DependencyObject* object : other.*queue) {
      Enqueue(this->*queue, *object);
    }
    (other.*queue).clear();
  }
  for (const auto& [address, counted] : other.references_) {
    auto [it, inserted] = references_.try_emplace(address, counted);
    if (!inserted) {
      it->second.count += counted.count;
    }
  }
  other.references_.clear();
  changeMap_.merge(other.changeMap_);
  other.changeMap_.clear();
  flagOverrides_.merge(other.flagOverrides_);
  other.flagOverrides_.clear();
}

void ThreadContext::RemoveFromQueues(const DependencyObject* object) {
  std::erase(initializeQueue_, object);
  std::erase(initializedQueue_, object);
  std::erase(measureQueue_, object);
  std::erase(arrangeQueue_, object);
  std::erase(deferredQueue_, object);
  std::erase(childSizeQueue_, object);
}

void ThreadContext::Enqueue(std::vector<DependencyObject*>& queue, DependencyObject& object) {
  if (std::find(queue.begin(), queue.end(), &object) == queue.end()) {
    queue.push_back(&object);
  }
}

void ThreadContext::AddReference(Object* object) {
  if (object == nullptr) {
    return;
  }
  auto [it, inserted] = references_.try_emplace(AddressOf(object), Counted{object, 1});
  if (!inserted) {
    ++it->second.count;
  }
}

void ThreadContext::ReleaseReference(const Object* object) {
  if (object == nullptr) {
    return;
  }
  const auto it = references_.find(AddressOf(object));
  if (it == references_.end()) {
    return;
  }
  if (--it->second.count == 0) {
    references_.erase(it);
  }
}

void ThreadContext::ForgetReference(const Object* object) {
  references_.erase(AddressOf(object));
}

Object* ThreadContext::FindReferenced(std::uintptr_t address) const {
  const auto it = references_.find(address);
  return it == references_.end() ? nullptr : it->second.object;
}

std::uint32_t ThreadContext::GetReferenceCount(const Object* object) const {
  const auto it = references_.find(AddressOf(object));
  return it == references_.end() ? 0 : it->second.count;
}

void ThreadContext::ForgetPendingReferences(const DependencyObject* object) {
  std::erase_if(changeMap_, [object](const auto& entry) { return entry.first.first == object; });
}

void ThreadContext::SetFlagOverride(const DependencyObject* object, const DependencyProperty* property,
                                    std::uint32_t flags) {
  flagOverrides_[{object, property}] = flags;
}

const std::uint32_t* ThreadContext::FindFlagOverride(const DependencyObject* object,
                                                     const DependencyProperty* property) const {
  const auto it = flagOverrides_.find({object, property});
  return it == flagOverrides_.end() ? nullptr : &it->second;
}

void ThreadContext::RemoveFlagOverrides(const DependencyObject* object) {
  std::erase_if(flagOverrides_, [object](const auto& entry) { return entry.first.first == object; });
}

bool ThreadContext::RegisterAttachedProperty(AttachedPropertyRegister& attached) {
  return attached_.try_emplace(attached.GetFullName(), &attached).second;
}

void ThreadContext::UnregisterAttachedProperty(const AttachedPropertyRegister& attached) {
  const auto it = attached_.find(std::string_view(attached.GetFullName()));
  if (it != attached_.end() && it->second == &attached) {
    attached_.erase(it);
  }
}

AttachedPropertyRegister* ThreadContext::FindAttachedProperty(std::string_view fullName) const {
  const auto it = attached_.find(fullName);
  return it == attached_.end() ? nullptr : it->second;
}

}  // namespace Tovi
