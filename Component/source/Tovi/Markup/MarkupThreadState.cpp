#include "Component/source/Tovi/Markup/MarkupThreadState.h"

#include <algorithm>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Markup {

namespace {

constexpr ThreadContextSlotId kSlot = ThreadContextSlotId::kMarkup;

}  // namespace

MarkupThreadState::~MarkupThreadState() {
  FlushReleaseQueue();
  pendingTargets_.Clear();
}

MarkupThreadState& MarkupThreadState::Get() {
  ThreadContext& context = InstallThreadContext();
  if (context.GetSlot(kSlot) == nullptr) {
    context.SetSlot(kSlot, std::make_unique<MarkupThreadState>());
  }
  return static_cast<MarkupThreadState&>(*context.GetSlot(kSlot));
}

MarkupThreadState* MarkupThreadState::Find() {
  ThreadContext* context = GetThreadContext();
  return context == nullptr ? nullptr : static_cast<MarkupThreadState*>(context->GetSlot(kSlot));
}

void MarkupThreadState::MergeFrom(ThreadContextSlot& other) {
  auto& worker = static_cast<MarkupThreadState&>(other);
  for (XamlControlContainer* container : worker.containers_) {
    AddContainer(*container);
  }
  worker.containers_.clear();
  for (const auto& [element, owner] : worker.owners_) {
    owners_[element] = owner;
  }
  worker.owners_.clear();
  for (QueuedElement& entry : worker.releaseQueue_) {
    releaseQueue_.push_back(std::move(entry));
  }
  worker.releaseQueue_.clear();
  pendingTargets_.TakeFrom(worker.pendingTargets_);
}

void MarkupThreadState::AddContainer(XamlControlContainer& container) {
  if (std::find(containers_.begin(), containers_.end(), &container) == containers_.end()) {
    containers_.push_back(&container);
  }
}

void MarkupThreadState::RemoveContainer(const XamlControlContainer& container) {
  std::erase(containers_, &container);
}

XamlControlContainer* MarkupThreadState::FindOwner(const FrameworkElement& element) const {
  const auto found = owners_.find(static_cast<const UIElement*>(&element));
  return found == owners_.end() ? nullptr : found->second.container;
}

void MarkupThreadState::SetOwner(const FrameworkElement& element, XamlControlContainer* container) {
  if (container == nullptr) {
    owners_.erase(static_cast<const UIElement*>(&element));
  } else {
    owners_[static_cast<const UIElement*>(&element)] = Owner{&element, container};
  }
}

void MarkupThreadState::ForgetElement(const UIElement& element) {
  // Only addresses are compared from here: the element is half destroyed.
  const auto queued = std::find_if(releaseQueue_.begin(), releaseQueue_.end(),
                                   [&](const QueuedElement& entry) { return entry.base == &element; });
  if (queued != releaseQueue_.end()) {
    // Its owner deletes it now; the queue must not do it again.
    (void)queued->element.release();
    releaseQueue_.erase(queued);
  }
  const auto found = owners_.find(&element);
  if (found == owners_.end()) {
    return;
  }
  const Owner owner = found->second;
  owners_.erase(found);
  owner.container->ForgetDestroyed(owner.element);
}

void MarkupThreadState::QueueRelease(std::unique_ptr<FrameworkElement> element) {
  const bool listed = std::any_of(releaseQueue_.begin(), releaseQueue_.end(),
                                  [&](const QueuedElement& queued) { return queued.element == element; });
  if (listed) {
    // Already owned by the queue: the caller's pointer is the same object.
    (void)element.release();
    return;
  }
  const UIElement* base = element.get();
  releaseQueue_.push_back(QueuedElement{std::move(element), base});
}

std::size_t MarkupThreadState::FlushReleaseQueue() {
  std::size_t deleted = 0;
  // An element's teardown may queue more (its own children's containers):
  // take one at a time from the front until none is left.
  while (!releaseQueue_.empty()) {
    std::unique_ptr<FrameworkElement> element = std::move(releaseQueue_.front().element);
    releaseQueue_.erase(releaseQueue_.begin());
    element.reset();
    ++deleted;
  }
  return deleted;
}

}  // namespace Tovi::Markup
