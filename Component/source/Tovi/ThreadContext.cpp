#include "Component/source/Tovi/ThreadContext.h"

#include <algorithm>
#include <iterator>

#include "Component/source/Tovi/AttachedPropertyRegister.h"
#include "Component/source/Tovi/AttachedPropertyTable.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/UIElement.h"

namespace Tovi {

namespace {

// The thread's context; owned by the slot, so a thread that ends without
// tearing its toolkit down still frees it. The slot lets go of the context
// before destroying it, so objects destroyed with it find no context.
struct ContextSlot {
  std::unique_ptr<ThreadContext> context;
  ContextSlot() = default;
  ContextSlot(const ContextSlot&) = delete;
  ContextSlot& operator=(const ContextSlot&) = delete;
  ~ContextSlot() { context.reset(); }
};
thread_local ContextSlot tCurrentContext;

// The start of a binding text ("{Binding Path=...}").
constexpr std::string_view kBindingTextPrefix = "{Binding";

std::uintptr_t AddressOf(const void* object) {
  return reinterpret_cast<std::uintptr_t>(object);
}

}  // namespace

ThreadContext::ThreadContext() : attachedRegisters_(BuildAttachedPropertyRegisters()) {}

ThreadContext::~ThreadContext() {
  if (current_ == this) {
    current_ = nullptr;
  }
  // Queued objects may still ask the context about themselves.
  ReleaseShutdownQueue();
  // A holder's teardown asks this context about itself, so every holder
  // goes while the registers and the name map still exist.
  for (auto it = attachedRegisters_.rbegin(); it != attachedRegisters_.rend(); ++it) {
    (*it)->ReleaseAllHolders();
  }
  while (!attachedRegisters_.empty()) {
    attachedRegisters_.pop_back();
  }
  attached_.clear();
}

void ThreadContext::ClearAttachedValues() {
  for (auto it = attachedRegisters_.rbegin(); it != attachedRegisters_.rend(); ++it) {
    (*it)->ReleaseAllHolders();
  }
}

ThreadContext& ThreadContext::Install(std::unique_ptr<ThreadContext> context) {
  std::unique_ptr<ThreadContext>& slot = tCurrentContext.context;
  if (!slot) {
    slot = context ? std::move(context) : std::make_unique<ThreadContext>();
    current_ = slot.get();
    for (const auto& attached : slot->attachedRegisters_) {
      slot->RegisterAttachedProperty(*attached);
    }
  }
  return *slot;
}

void ThreadContext::Destroy() {
  std::unique_ptr<ThreadContext>& slot = tCurrentContext.context;
  if (!slot) {
    return;
  }
  for (const auto& attached : slot->attachedRegisters_) {
    slot->UnregisterAttachedProperty(*attached);
  }
  slot.reset();
}

std::unique_ptr<ThreadContext> ThreadContext::Uninstall() {
  current_ = nullptr;
  return std::move(tCurrentContext.context);
}

namespace {

// Appends `other`'s waiting elements to `queue`, each unless it waits there
// already; `other` is left empty.
template <class Queue>
void MergeElementQueue(Queue& queue, Queue& other) {
  for (typename Queue::value_type element : other) {
    if (element != nullptr && std::find(queue.begin(), queue.end(), element) == queue.end()) {
      queue.Push(*element);
    }
  }
  other.clear();
}

}  // namespace

void ThreadContext::MergeFrom(ThreadContext& other) {
  visibilityChanges_ += other.visibilityChanges_ + 1;
  // The worker's element bindings arrive below with its slots: whatever
  // forgets them must come too.
  if (!inputBindingHooks_.translate) {
    inputBindingHooks_.translate = other.inputBindingHooks_.translate;
  }
  if (!inputBindingHooks_.forgetElement) {
    inputBindingHooks_.forgetElement = other.inputBindingHooks_.forgetElement;
  }
  for (std::unique_ptr<Object>& object : other.shutdownQueue_) {
    shutdownQueue_.push_back(std::move(object));
  }
  other.shutdownQueue_.clear();
  // An object joins one thread's initialisation lists once, when it is
  // made: the worker's are appended as they are, each told its place here.
  for (DependencyObject* object : other.initializeQueue_) {
    if (object != nullptr) {
      initializeQueue_.Push(*object);
    }
  }
  for (DependencyObject* object : other.initializedQueue_) {
    if (object != nullptr) {
      initializedQueue_.Push(*object);
    }
  }
  other.initializeQueue_.clear();
  other.initializedQueue_.clear();
  measureQueue_.MergeFrom(other.measureQueue_);
  arrangeQueue_.MergeFrom(other.arrangeQueue_);
  // The merged elements' links name the other context's places: whether one
  // waits here already is searched for, and each appended one is told its
  // place here.
  MergeElementQueue(deferredQueue_, other.deferredQueue_);
  MergeElementQueue(childSizeQueue_, other.childSizeQueue_);
  MergeElementQueue(styleQueue_, other.styleQueue_);
  MergeElementQueue(renderSizeQueue_, other.renderSizeQueue_);
  for (UIElement* element : other.renderQueue_) {
    if (!renderQueue_.Contains(element)) {
      element->renderLink_.slot = static_cast<std::uint32_t>(renderQueue_.PushBack(element));
      element->renderLink_.queued = true;
    }
  }
  other.renderQueue_.clear();
  MergeElementQueue(deferredDeleteQueue_, other.deferredDeleteQueue_);
  for (const auto& [address, counted] : other.references_) {
    auto [it, inserted] = references_.try_emplace(address, counted);
    if (!inserted) {
      it->second.count += counted.count;
    }
  }
  other.references_.clear();
  other.changeMap_.CopyInto(changeMap_);
  other.changeMap_.Clear();
  flagOverrides_.merge(other.flagOverrides_);
  other.flagOverrides_.clear();
  const std::size_t shared = std::min(attachedRegisters_.size(), other.attachedRegisters_.size());
  for (std::size_t i = 0; i < shared; ++i) {
    attachedRegisters_[i]->TakeHoldersFrom(*other.attachedRegisters_[i]);
  }
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (other.slots_[i] == nullptr) {
      continue;
    }
    if (slots_[i] == nullptr) {
      slots_[i] = std::move(other.slots_[i]);
    } else {
      slots_[i]->MergeFrom(*other.slots_[i]);
    }
  }
}

void ThreadContext::QueueForShutdown(std::unique_ptr<Object> object) {
  if (object) {
    shutdownQueue_.push_back(std::move(object));
  }
}

std::size_t ThreadContext::ReleaseShutdownQueue() {
  std::size_t released = 0;
  while (!shutdownQueue_.empty()) {
    std::vector<std::unique_ptr<Object>> batch;
    batch.swap(shutdownQueue_);
    for (std::unique_ptr<Object>& object : batch) {
      object.reset();
      ++released;
    }
  }
  return released;
}

void ThreadContext::LeaveInitializeQueues(DependencyObject& object, bool initialize, bool initialized) {
  // The object is still whole (its own destructor asks): its links name its
  // places; a list emptied from outside or another thread's list is
  // searched instead.
  if (initialize) {
    initializeQueue_.Leave(object);
  }
  if (initialized) {
    initializedQueue_.Leave(object);
  }
}

void ThreadContext::ClearLayoutQueues() {
  measureQueue_.TakeAllOut();
  arrangeQueue_.TakeAllOut();
}

bool ThreadContext::IsDeferredDelete(const Object* object) const {
  return object != nullptr && deferredDeleteQueue_.Holds(*object);
}

void ThreadContext::LeaveLayoutQueues(UIElement& element) {
  // A link that says queued but names no slot here (the element last
  // joined another thread's queue) leaves the search to find the entry while
  // the element is whole.
  const bool measureQueued = element.measureLink_.queued;
  if (!measureQueue_.Remove(&element, element.measureLink_) && measureQueued) {
    measureQueue_.Remove(static_cast<const DependencyObject*>(&element));
  }
  const bool arrangeQueued = element.arrangeLink_.queued;
  if (!arrangeQueue_.Remove(&element, element.arrangeLink_) && arrangeQueued) {
    arrangeQueue_.Remove(static_cast<const DependencyObject*>(&element));
  }
  deferredQueue_.Leave(element);
  childSizeQueue_.Leave(element);
  deferredDeleteQueue_.Leave(element);
  LeaveRenderQueue(element);
  if (activeRenderList_ != nullptr) {
    activeRenderList_->Replace(&element, nullptr);
  }
}

bool ThreadContext::HoldsForRender(const UIElement& element) const {
  const ElementSlot& link = element.renderLink_;
  return link.queued && link.slot < renderQueue_.GetSlotCount() &&
         renderQueue_.GetSlot(link.slot) == &element;
}

void ThreadContext::QueueForRender(UIElement& element, bool first) {
  ElementSlot& link = element.renderLink_;
  link.queued = true;
  if (!first) {
    link.slot = static_cast<std::uint32_t>(renderQueue_.PushBack(&element));
    return;
  }
  // Only the desktop goes first, once a frame: every place moves by one.
  renderQueue_.PushFront(&element);
  RenumberRenderQueue(0);
}

void ThreadContext::TakeRenderQueue() {
  for (UIElement* element : renderQueue_) {
    element->renderLink_.queued = false;
  }
  renderQueue_.clear();
}

void ThreadContext::LeaveRenderQueue(UIElement& element) {
  ElementSlot& link = element.renderLink_;
  if (HoldsForRender(element)) {
    renderQueue_.EraseSlot(link.slot);
    CompactRenderQueue();
  } else if (link.queued && renderQueue_.Remove(&element)) {
    // The link named no place here (the element last joined another
    // thread's list): the search found it.
    CompactRenderQueue();
  }
  link.queued = false;
}

void ThreadContext::CompactRenderQueue() {
  if (renderQueue_.WantsCompaction()) {
    renderQueue_.Compact();
    RenumberRenderQueue(0);
  }
}

void ThreadContext::RenumberRenderQueue(std::size_t from) {
  for (std::size_t index = from; index < renderQueue_.GetSlotCount(); ++index) {
    if (UIElement* element = renderQueue_.GetSlot(index)) {
      element->renderLink_.slot = static_cast<std::uint32_t>(index);
    }
  }
}

void ThreadContext::ForgetElement(const UIElement& element) {
  for (const std::unique_ptr<ThreadContextSlot>& slot : slots_) {
    if (slot != nullptr) {
      slot->ForgetElement(element);
    }
  }
}

void ThreadContext::RequeueElement(UIElement& element) {
  deferredQueue_.Push(element);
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
  changeMap_.EraseAll(object);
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
  // The entries are ordered by object first: one object's are one range, so
  // a destroyed object looks at its own rather than at every object's.
  auto it = flagOverrides_.lower_bound(FlagKey{object, nullptr});
  while (it != flagOverrides_.end() && it->first.first == object) {
    it = flagOverrides_.erase(it);
  }
}

bool ThreadContext::RegisterAttachedProperty(AttachedPropertyRegisterBase& attached) {
  return attached_.try_emplace(attached.GetFullName(), &attached).second;
}

void ThreadContext::UnregisterAttachedProperty(AttachedPropertyRegisterBase& attached) {
  const auto it = attached_.find(std::string_view(attached.GetFullName()));
  if (it != attached_.end() && it->second == &attached) {
    attached_.erase(it);
  }
  attached.ReleaseAllHolders();
}

AttachedPropertyRegisterBase* ThreadContext::FindAttachedRegister(std::string_view fullName) const {
  const auto it = attached_.find(fullName);
  return it == attached_.end() ? nullptr : it->second;
}

bool ThreadContext::SetAttachedValueFromString(const DependencyObject& element, std::string_view fullName,
                                               const Yorb::Misc::Utf8String& text, std::uint8_t source) {
  AttachedPropertyRegisterBase* attached = FindAttachedRegister(fullName);
  if (attached == nullptr || source == Inherited) {
    return false;
  }
  const bool changed =
      attached->GetHolder(element).SetValueFromString(attached->GetShortName(), text, source);
  // Writes by name answer whether they were accepted, the holder's table
  // whether the value changed: a local value write (a binding text is not
  // one) always reaches the holder's value, so an equal value is accepted
  // too (and not notified).
  const std::string_view written(text.GetBuffer(), text.GetByteLength());
  return changed || (source == Local && !written.starts_with(kBindingTextPrefix));
}

bool ThreadContext::GetAttachedValueAsString(const DependencyObject& element, std::string_view fullName,
                                             Yorb::Misc::Utf8String& out, int inherit) {
  AttachedPropertyRegisterBase* attached = FindAttachedRegister(fullName);
  if (attached == nullptr || inherit == kReadInherited) {
    return false;
  }
  return attached->GetHolder(element).GetValueAsString(attached->GetShortName(), out, kReadOwn);
}

AttachedPropertyBase* ThreadContext::GetAttachedHolder(const DependencyObject& element,
                                                       std::string_view fullName) {
  AttachedPropertyRegisterBase* attached = FindAttachedRegister(fullName);
  return attached == nullptr ? nullptr : &attached->GetHolder(element);
}

const DependencyPropertyInfoBase* ThreadContext::FindAttachedProperty(const DependencyObject& element,
                                                                      std::string_view fullName,
                                                                      const DependencyProperty*& property) {
  property = nullptr;
  AttachedPropertyRegisterBase* attached = FindAttachedRegister(fullName);
  if (attached == nullptr) {
    return nullptr;
  }
  return attached->GetHolder(element).FindProperty(attached->GetShortName(), property);
}

bool ThreadContext::HasAttachedValue(const DependencyObject& element, std::string_view fullName) const {
  const AttachedPropertyRegisterBase* attached = FindAttachedRegister(fullName);
  return attached != nullptr && attached->FindHolder(element) != nullptr;
}

void ThreadContext::ReleaseAttachedValues(const DependencyObject& element) {
  // Holders are made only through a register's GetHolder, which marks the
  // element first.
  if (!element.HasAttachedValues()) {
    return;
  }
  for (const auto& attached : attachedRegisters_) {
    attached->ReleaseHolder(element);
  }
  // Registers entered from elsewhere (not the context's own) as well.
  for (const auto& [name, attached] : attached_) {
    attached->ReleaseHolder(element);
  }
}

}  // namespace Tovi
