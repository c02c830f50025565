#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class AttachedPropertyRegister;
class BindingExpressionFactory;
class DependencyObject;
class Object;
struct DependencyProperty;

// Everything of the toolkit that belongs to one thread and not to an
// element: the initialisation and layout queues, the reference-count map,
// the pending resource references (the change map), the per-object flag
// overrides and the attached-property name map. Reached through a
// thread-local slot; the thread's first dependency object creates it.
class ThreadContext {
 public:
  using PendingKey = std::pair<const DependencyObject*, const DependencyProperty*>;
  // The pending resource references: the reference text of each (object,
  // property) whose '@' value was not yet available.
  using ChangeMap = std::map<PendingKey, Yorb::Misc::Utf8String>;
  struct Counted {
    Object* object;
    std::uint32_t count;
  };
  using FlagKey = std::pair<const DependencyObject*, const DependencyProperty*>;

  ThreadContext() = default;
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  ~ThreadContext() = default;

  // The calling thread's context, or null.
  static ThreadContext* Get();
  // Installs `context` (a new one when null) unless the thread has one;
  // answers the thread's context.
  static ThreadContext& Install(std::unique_ptr<ThreadContext> context = nullptr);
  // Destroys the calling thread's context.
  static void Destroy();
  // Takes over everything of another thread's finished context: lists are
  // appended, reference counts added, other entries inserted.
  void MergeFrom(ThreadContext& other);

  std::deque<DependencyObject*>& GetInitializeQueue() { return initializeQueue_; }
  std::vector<DependencyObject*>& GetInitializedQueue() { return initializedQueue_; }
  void RemoveFromQueues(const DependencyObject* object);

  // Layout requests, each element at most once per queue, in the order of
  // the requests; the layout pass takes them from here.
  std::vector<DependencyObject*>& GetMeasureQueue() { return measureQueue_; }
  std::vector<DependencyObject*>& GetArrangeQueue() { return arrangeQueue_; }
  // Elements whose change asks for another look after the frame (style and
  // visibility changes), and parents to be told a child's size may differ.
  std::vector<DependencyObject*>& GetDeferredQueue() { return deferredQueue_; }
  std::vector<DependencyObject*>& GetChildSizeQueue() { return childSizeQueue_; }
  // Appends `object` to the queue unless it is there already.
  static void Enqueue(std::vector<DependencyObject*>& queue, DependencyObject& object);
  void RequeueElement(DependencyObject& element) { Enqueue(deferredQueue_, element); }

  // Reference counts, keyed by the object's address as a number so that a
  // number read from text is only ever compared, never turned into a
  // pointer.
  void AddReference(Object* object);
  void ReleaseReference(const Object* object);
  void ForgetReference(const Object* object);
  // The registered object at that address, or null.
  Object* FindReferenced(std::uintptr_t address) const;
  std::uint32_t GetReferenceCount(const Object* object) const;

  ChangeMap& GetChangeMap() { return changeMap_; }
  void ForgetPendingReferences(const DependencyObject* object);

  // Per-object property flag overrides.
  void SetFlagOverride(const DependencyObject* object, const DependencyProperty* property,
                       std::uint32_t flags);
  const std::uint32_t* FindFlagOverride(const DependencyObject* object,
                                        const DependencyProperty* property) const;
  void RemoveFlagOverrides(const DependencyObject* object);

  // The attached-property name map: a register by its full name, matched
  // exactly. A name already taken keeps its register (answers false).
  bool RegisterAttachedProperty(AttachedPropertyRegister& attached);
  void UnregisterAttachedProperty(const AttachedPropertyRegister& attached);
  AttachedPropertyRegister* FindAttachedProperty(std::string_view fullName) const;

  // The "{Binding" seam: null until the bindings install their factory.
  BindingExpressionFactory* GetBindingFactory() const { return bindingFactory_; }
  void SetBindingFactory(BindingExpressionFactory* factory) { bindingFactory_ = factory; }

 private:
  std::deque<DependencyObject*> initializeQueue_;
  std::vector<DependencyObject*> initializedQueue_;
  std::vector<DependencyObject*> measureQueue_;
  std::vector<DependencyObject*> arrangeQueue_;
  std::vector<DependencyObject*> deferredQueue_;
  std::vector<DependencyObject*> childSizeQueue_;
  std::unordered_map<std::uintptr_t, Counted> references_;
  ChangeMap changeMap_;
  std::map<FlagKey, std::uint32_t> flagOverrides_;
  std::map<std::string, AttachedPropertyRegister*, std::less<>> attached_;
  BindingExpressionFactory* bindingFactory_ = nullptr;
};

// The thread's context operations by their toolkit names.
inline ThreadContext& InstallThreadContext(std::unique_ptr<ThreadContext> context = nullptr) {
  return ThreadContext::Install(std::move(context));
}
inline ThreadContext* GetThreadContext() {
  return ThreadContext::Get();
}
// Merges a finished worker's context into the calling thread's; nothing
// happens on a thread without a context.
inline void MergeThreadContext(ThreadContext& other) {
  if (ThreadContext* own = ThreadContext::Get()) {
    own->MergeFrom(other);
  }
}
inline void DestroyThreadContext() {
  ThreadContext::Destroy();
}

}  // namespace Tovi
