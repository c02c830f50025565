#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Component/source/Tovi/AddressHash.h"
#include "Component/source/Tovi/ChangeMap.h"
#include "Component/source/Tovi/ElementQueue.h"
#include "Component/source/Tovi/FramePassHooks.h"
#include "Component/source/Tovi/InputBindingHooks.h"
#include "Component/source/Tovi/LayoutQueue.h"
#include "Component/source/Tovi/RenderQueue.h"
#include "Component/source/Tovi/ThreadContextSlot.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {

class AttachedPropertyBase;
class AttachedPropertyRegisterBase;
class BindingExpressionFactory;
class DependencyPropertyInfoBase;
class DependencyObject;
class FrameworkElement;
class NamedElementSet;
class Object;
class StyleSetLoader;
class UIElement;
struct DependencyProperty;

// The render-size and style lists' places on each framework element
// (defined with the element).
struct RenderSizeLink;
struct StyleLink;
// Framework elements whose actual size changed, in the order they changed,
// and those waiting for their style, in the order they asked.
using RenderSizeQueue = ElementQueue<FrameworkElement, RenderSizeLink>;
using StyleQueue = ElementQueue<FrameworkElement, StyleLink>;
// The deferred and child-size lists' places on each element (defined with
// the element), and the deferred-delete list's on each object.
struct DeferredLink;
struct ChildSizeLink;
struct DeferredDeleteLink;
// Elements whose change asks for another look after the frame, and those
// whose parent is to be told their size may differ, in the order they
// asked; objects to delete at the next pass, in the order they were handed
// over.
using DeferredQueue = ElementQueue<UIElement, DeferredLink>;
using ChildSizeQueue = ElementQueue<UIElement, ChildSizeLink>;
using DeferredDeleteQueue = ElementQueue<Object, DeferredDeleteLink>;
// The two initialisation lists' places on each dependency object (defined
// with the object): the objects to initialise, first made first, and those
// to tell they are initialised, last made first.
struct InitializeLink;
struct InitializedLink;
using InitializeQueue = ElementQueue<DependencyObject, InitializeLink>;
using InitializedQueue = ElementQueue<DependencyObject, InitializedLink>;

// Everything of the toolkit that belongs to one thread and not to an
// element: the initialisation and layout queues, the reference-count map,
// the pending resource references (the change map), the per-object flag
// overrides, the attached-property registers and their name map, and the
// slots of the libraries above the core (the timers). Reached through a
// thread-local slot; the thread's first dependency object creates it.
class ThreadContext {
 public:
  struct Counted {
    Object* object;
    std::uint32_t count;
  };
  using FlagKey = std::pair<const DependencyObject*, const DependencyProperty*>;

  using AttachedRegisters = std::vector<std::unique_ptr<AttachedPropertyRegisterBase>>;

  // Builds the toolkit's attached-property registers (entered in the name
  // map when the context is installed).
  ThreadContext();
  ThreadContext(const ThreadContext&) = delete;
  ThreadContext& operator=(const ThreadContext&) = delete;
  // Destroys the holders of every register (while the rest of the context
  // is still whole), then the registers in reverse order, then the rest.
  ~ThreadContext();

  // The calling thread's context, or null. One read: layout asks for it on
  // every request.
  static ThreadContext* Get() { return current_; }
  // Installs `context` (a new one when null) unless the thread has one,
  // and enters its registers in the name map in table order; answers the
  // thread's context.
  static ThreadContext& Install(std::unique_ptr<ThreadContext> context = nullptr);
  // Removes the registers from the name map (destroying their holders) and
  // destroys the calling thread's context.
  static void Destroy();
  // Takes the calling thread's context out of its slot without destroying
  // it (its values and registers stay whole): a worker that built elements
  // in a context of its own hands it back before it ends. Null when none.
  static std::unique_ptr<ThreadContext> Uninstall();
  // Takes over everything of another thread's finished context: lists are
  // appended, reference counts added, other entries inserted, and each
  // register's holders move to the register of the same position here.
  void MergeFrom(ThreadContext& other);

  // The initialisation lists: the first is taken from the front, the second
  // from the back.
  InitializeQueue& GetInitializeQueue() { return initializeQueue_; }
  InitializedQueue& GetInitializedQueue() { return initializedQueue_; }
  // Takes a dying object out of the initialisation queues it may wait in,
  // each by the object's link (the element lists are left by the element's
  // own destructors, by their links).
  void LeaveInitializeQueues(DependencyObject& object, bool initialize, bool initialized);

  // Layout requests, each element at most once per queue, ancestors ahead
  // of their descendants; the layout pass takes them from here.
  MeasureQueue& GetMeasureQueue() { return measureQueue_; }
  ArrangeQueue& GetArrangeQueue() { return arrangeQueue_; }
  // Elements whose change asks for another look after the frame (style and
  // visibility changes), and parents to be told a child's size may differ.
  DeferredQueue& GetDeferredQueue() { return deferredQueue_; }
  ChildSizeQueue& GetChildSizeQueue() { return childSizeQueue_; }
  // Framework elements waiting for their style to be applied, and those
  // whose actual size changed and whose render size follows at the frame.
  StyleQueue& GetStyleQueue() { return styleQueue_; }
  RenderSizeQueue& GetRenderSizeQueue() { return renderSizeQueue_; }
  // Where elements load the style sets their style files name; null until
  // the style readers install one (elements then apply no style).
  StyleSetLoader* GetStyleSetLoader() const { return styleSetLoader_; }
  void SetStyleSetLoader(StyleSetLoader* loader) { styleSetLoader_ = loader; }
  // Appends `element` to the deferred list unless it waits there already.
  void RequeueElement(UIElement& element);

  // --- The frame pass's own state ---
  // Elements waiting to be drawn (the desktop first), each once.
  RenderQueue& GetRenderQueue() { return renderQueue_; }
  // Objects to delete at the start of the next pass of the frame loop.
  DeferredDeleteQueue& GetDeferredDeleteQueue() { return deferredDeleteQueue_; }
  bool IsDeferredDelete(const Object* object) const;
  // Objects handed to the toolkit to delete at its teardown (a null one is
  // dropped), and their deletion in the order they were handed over; one
  // handed over meanwhile by a deleted object's destructor goes as well.
  // Answers how many were deleted.
  void QueueForShutdown(std::unique_ptr<Object> object);
  std::size_t ReleaseShutdownQueue();
  std::size_t GetShutdownQueueSize() const { return shutdownQueue_.size(); }
  // Non-zero while a frame pass runs on this thread.
  int GetUpdateDepth() const { return updateDepth_; }
  void EnterUpdate() { ++updateDepth_; }
  void LeaveUpdate() { --updateDepth_; }
  FramePassHooks& GetFramePassHooks() { return framePassHooks_; }
  // The element input bindings' entry points (the input library's).
  InputBindingHooks& GetInputBindingHooks() { return inputBindingHooks_; }
  // Numbers the passes of the frame loop (never 0), so that an element
  // measured or arranged in a pass and queued again waits for the next one.
  std::uint32_t NextLayoutPass() { return ++layoutPass_ == 0 ? ++layoutPass_ : layoutPass_; }
  std::uint32_t GetLayoutPass() const { return layoutPass_; }
  // Changes of an element's Visibility on this thread so far (every write
  // that stores another value, told or not; a merge counts the worker's and
  // one more): an owner of many hidden elements that saw the count stand
  // still knows none of them was shown meanwhile.
  std::uint64_t GetVisibilityChanges() const { return visibilityChanges_; }
  void CountVisibilityChange() { ++visibilityChanges_; }
  // The drawing list a RenderQueuedVisuals walks (null when none): an
  // element destroyed meanwhile leaves it as a null entry.
  RenderList* GetActiveRenderList() const { return activeRenderList_; }
  void SetActiveRenderList(RenderList* list) { activeRenderList_ = list; }
  // The drawing list by the elements' links: whether `element` waits in
  // it, and its request (at the front for the desktop, else at the end),
  // which must not wait already. Each entry's link names its place, so a
  // request and the test look at one entry rather than searching the list.
  bool HoldsForRender(const UIElement& element) const;
  void QueueForRender(UIElement& element, bool first);
  // Empties the drawing list for a drawing pass: each element is told it
  // left, so none is searched for when it is destroyed.
  void TakeRenderQueue();
  // Takes an element out of the measure, arrange, render, deferred,
  // child-size and deferred-delete queues, each by the element's link.
  void LeaveLayoutQueues(UIElement& element);
  // Takes the element out of the drawing list by its link; the others keep
  // their order (and, until the list is compacted, their places).
  void LeaveRenderQueue(UIElement& element);
  // Lets every library slot drop what it keeps about a dying element.
  void ForgetElement(const UIElement& element);
  // Empties the measure and arrange queues (the frame loop's give-up).
  void ClearLayoutQueues();

  // Reference counts, keyed by the object's address as a number so that a
  // number read from text is only ever compared, never turned into a
  // pointer.
  void AddReference(Object* object);
  void ReleaseReference(const Object* object);
  void ForgetReference(const Object* object);
  // The registered object at that address, or null.
  Object* FindReferenced(std::uintptr_t address) const;
  std::uint32_t GetReferenceCount(const Object* object) const;

  // The pending resource references: the reference text of each (object,
  // property) whose '@' value was not yet available. The thread's own map,
  // so it runs without locking.
  ChangeMap& GetChangeMap() { return changeMap_; }
  void ForgetPendingReferences(const DependencyObject* object);

  // Per-object property flag overrides.
  void SetFlagOverride(const DependencyObject* object, const DependencyProperty* property,
                       std::uint32_t flags);
  const std::uint32_t* FindFlagOverride(const DependencyObject* object,
                                        const DependencyProperty* property) const;
  void RemoveFlagOverrides(const DependencyObject* object);

  // The attached-property name map: a register by its full name, matched
  // as bytes. A name already taken keeps its register (answers false).
  bool RegisterAttachedProperty(AttachedPropertyRegisterBase& attached);
  // Removes the register's entry (when it is the one under its name) and
  // destroys all its holders.
  void UnregisterAttachedProperty(AttachedPropertyRegisterBase& attached);
  AttachedPropertyRegisterBase* FindAttachedRegister(std::string_view fullName) const;
  // Drops every attached value of the thread's registers (the registers
  // stay): the desktop's end at the toolkit's teardown.
  void ClearAttachedValues();
  // The context's own registers, in table order.
  const AttachedRegisters& GetAttachedRegisters() const { return attachedRegisters_; }

  // Attached values by full name. Writes at the inherited level and
  // inherited reads are refused (attached values never inherit); a name no
  // register carries answers false or null. Reads and writes create the
  // element's holder on first use. A write answers whether it was accepted
  // (an equal value is accepted and not notified).
  bool SetAttachedValueFromString(const DependencyObject& element, std::string_view fullName,
                                  const Yorb::Misc::Utf8String& text, std::uint8_t source);
  bool GetAttachedValueAsString(const DependencyObject& element, std::string_view fullName,
                                Yorb::Misc::Utf8String& out, int inherit);
  AttachedPropertyBase* GetAttachedHolder(const DependencyObject& element, std::string_view fullName);
  // The holder's table and record (found by the short name).
  const DependencyPropertyInfoBase* FindAttachedProperty(const DependencyObject& element,
                                                         std::string_view fullName,
                                                         const DependencyProperty*& property);
  // Whether the element already has a holder of that name; never creates one.
  bool HasAttachedValue(const DependencyObject& element, std::string_view fullName) const;
  // Destroys the element's holders in every register.
  void ReleaseAttachedValues(const DependencyObject& element);

  // The "{Binding" seam: null until the bindings install their factory.
  BindingExpressionFactory* GetBindingFactory() const { return bindingFactory_; }
  void SetBindingFactory(BindingExpressionFactory* factory) { bindingFactory_ = factory; }

  // The cursor and anchor sets that "Cursor" and "Anchor" texts name shapes
  // of; null until the input library's sets install themselves.
  const NamedElementSet* GetCursorSet() const { return cursorSet_; }
  void SetCursorSet(const NamedElementSet* set) { cursorSet_ = set; }
  const NamedElementSet* GetAnchorSet() const { return anchorSet_; }
  void SetAnchorSet(const NamedElementSet* set) { anchorSet_ = set; }

  // A library's per-thread state, owned by the context; null until set.
  ThreadContextSlot* GetSlot(ThreadContextSlotId id) const {
    return slots_[static_cast<std::size_t>(id)].get();
  }
  void SetSlot(ThreadContextSlotId id, std::unique_ptr<ThreadContextSlot> slot) {
    slots_[static_cast<std::size_t>(id)] = std::move(slot);
  }

 private:
  // Tells the drawing list's entries from `from` on their places.
  void RenumberRenderQueue(std::size_t from);
  // Drops the drawing list's empty entries when they are the larger part
  // of it, and tells the rest their places.
  void CompactRenderQueue();

  // The installed context of the thread as a plain pointer beside the slot
  // that owns it: set by Install, cleared by Uninstall and when the context
  // is destroyed (the slot lets go of it before that, so Get answers null
  // during the teardown).
  static inline constinit thread_local ThreadContext* current_ = nullptr;

  InitializeQueue initializeQueue_;
  InitializedQueue initializedQueue_;
  MeasureQueue measureQueue_;
  ArrangeQueue arrangeQueue_;
  DeferredQueue deferredQueue_;
  ChildSizeQueue childSizeQueue_;
  StyleQueue styleQueue_;
  RenderSizeQueue renderSizeQueue_;
  StyleSetLoader* styleSetLoader_ = nullptr;
  RenderQueue renderQueue_;
  DeferredDeleteQueue deferredDeleteQueue_;
  std::vector<std::unique_ptr<Object>> shutdownQueue_;
  int updateDepth_ = 0;
  std::uint32_t layoutPass_ = 0;
  std::uint64_t visibilityChanges_ = 0;
  RenderList* activeRenderList_ = nullptr;
  FramePassHooks framePassHooks_;
  InputBindingHooks inputBindingHooks_;
  std::unordered_map<std::uintptr_t, Counted, AddressHash> references_;
  ChangeMap changeMap_{false};
  std::map<FlagKey, std::uint32_t> flagOverrides_;
  std::map<std::string, AttachedPropertyRegisterBase*, std::less<>> attached_;
  AttachedRegisters attachedRegisters_;
  BindingExpressionFactory* bindingFactory_ = nullptr;
  const NamedElementSet* cursorSet_ = nullptr;
  const NamedElementSet* anchorSet_ = nullptr;
  // Last, so the libraries' state goes first when the context is destroyed.
  std::array<std::unique_ptr<ThreadContextSlot>, static_cast<std::size_t>(ThreadContextSlotId::kCount)>
      slots_;
};

// The thread's context operations by their toolkit names.
inline ThreadContext& InstallThreadContext(std::unique_ptr<ThreadContext> context) {
  return ThreadContext::Install(std::move(context));
}
// The thread's context, made on first need; the frame loop and the
// elements ask for it all the time, so an installed one is one read.
inline ThreadContext& InstallThreadContext() {
  ThreadContext* context = ThreadContext::Get();
  return context != nullptr ? *context : ThreadContext::Install(nullptr);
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
