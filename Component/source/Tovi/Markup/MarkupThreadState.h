#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Component/source/Tovi/AddressHash.h"
#include "Component/source/Tovi/Markup/PendingCommandTargets.h"
#include "Component/source/Tovi/ThreadContextSlot.h"

namespace Tovi {
class FrameworkElement;
class UIElement;
}  // namespace Tovi

namespace Tovi::Markup {

class XamlControlContainer;

// The markup's per-thread state, kept in the thread's toolkit context: the
// containers that have names registered, the container each named element
// is registered in, the elements released by containers that a later
// frame pass deletes, and the input bindings whose command target waits for
// an element named later. A background load fills the worker's own state; the
// merge of the worker's context hands it to the UI thread.
class MarkupThreadState final : public ThreadContextSlot {
 public:
  MarkupThreadState() = default;
  // Deletes the elements still waiting for release and lets go of the
  // bindings still waiting for a target.
  ~MarkupThreadState() override;

  // The calling thread's state, made (with the context) on first use.
  static MarkupThreadState& Get();
  // The calling thread's state, or null; never makes one.
  static MarkupThreadState* Find();

  void MergeFrom(ThreadContextSlot& other) override;
  // An element being destroyed leaves the container it is registered in
  // and the release queue: a parent that deletes a child it owns (a
  // replaced content, an item) would otherwise leave the container a
  // dangling name and the queue a second delete.
  void ForgetElement(const UIElement& element) override;

  // The containers with names, in the order they got their first name.
  std::vector<XamlControlContainer*>& GetContainers() { return containers_; }
  void AddContainer(XamlControlContainer& container);
  void RemoveContainer(const XamlControlContainer& container);

  // The container an element's name is registered in, or null.
  XamlControlContainer* FindOwner(const FrameworkElement& element) const;
  void SetOwner(const FrameworkElement& element, XamlControlContainer* container);

  // An element to delete at the next release pass (once, however often it
  // is handed over).
  void QueueRelease(std::unique_ptr<FrameworkElement> element);
  // Deletes the queued elements, in queue order, including any that their
  // destruction queues. Answers how many were deleted.
  std::size_t FlushReleaseQueue();
  std::size_t GetReleaseQueueSize() const { return releaseQueue_.size(); }

  // The markup walk's counter: every element walked advances it, and an
  // element without a name is registered under its value. A new root resets
  // it, so it never travels with a merge.
  std::uint32_t GetNameCounter() const { return nameCounter_; }
  void AdvanceNameCounter() { ++nameCounter_; }
  void ResetNameCounter() { nameCounter_ = 0; }

  // The input bindings whose command target names an element not made yet.
  // A template lookup may leave records for the next end of markup on the
  // thread; a merge appends the worker's.
  PendingCommandTargetList& GetPendingTargets() { return pendingTargets_; }

 private:
  std::vector<XamlControlContainer*> containers_;
  struct Owner {
    const FrameworkElement* element;
    XamlControlContainer* container;
  };
  // Keyed by the element's UIElement part: the destruction reports only
  // that part, and the address is taken while the element is whole.
  std::unordered_map<const UIElement*, Owner, AddressHash> owners_;
  struct QueuedElement {
    std::unique_ptr<FrameworkElement> element;
    // Its UIElement part, taken while whole: an element another owner
    // deletes first (an item its items control owned) leaves the queue by
    // this address.
    const UIElement* base;
  };
  std::vector<QueuedElement> releaseQueue_;
  std::uint32_t nameCounter_ = 0;
  PendingCommandTargetList pendingTargets_;
};

}  // namespace Tovi::Markup
