#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

#include "src/Common/FrameTicks.h"

namespace YORB::Ulka::Engine::Common {

class TaskManager;

// A node of a circular doubly linked list; a list head is a bare link.
struct TaskLink {
  TaskLink* next;
  TaskLink* previous;

  TaskLink() : next(this), previous(this) {}
  TaskLink(const TaskLink&) = delete;
  TaskLink& operator=(const TaskLink&) = delete;

  bool IsEmpty() const { return next == this; }
  // Appends `link` at the tail of the list headed by this link.
  void Append(TaskLink* link) {
    link->next = this;
    link->previous = previous;
    previous->next = link;
    previous = link;
  }
  // Takes this link out of its ring; it then points to itself. Harmless on a
  // link that is not in a ring.
  void Detach() {
    next->previous = previous;
    previous->next = next;
    next = this;
    previous = this;
  }
};

// A unit of per-frame work, embedded in its owner: a member function of the
// owner linked into the task manager's list for its priority. The task is
// unlinked when it is destroyed. A linked task tells its manager before it
// leaves its list or changes its call (the manager may run a list from a
// plan made when it last changed), so a linked task is only ever taken out
// through Unlink, Link or Relink, never through Detach.
class FrameTask : public TaskLink {
 public:
  using MemberCall = void (*)(void* owner, FrameTicks elapsed);
  // One of the two invokers below.
  using Invoker = void (*)(void* owner, MemberCall member, FrameTicks elapsed);

  FrameTask() = default;
  ~FrameTask() { Unlink(); }

  // Calls the member with the run's time (for update and interval tasks the
  // frame's elapsed time; zero for the draw tasks). The two invokers are
  // defined in the library, not inline: Invoke tells them by their
  // addresses, and an inline function's address can differ between shared
  // libraries.
  static void InvokeWithArgument(void* owner, MemberCall member, FrameTicks elapsed);
  // Calls the member without argument; the run's time is ignored.
  static void InvokeWithoutArgument(void* owner, MemberCall member, FrameTicks elapsed);

  // Binds a member function of the owner: one taking a FrameTicks is
  // invoked with the run's time, one without parameters without it.
  template <auto Method, class Owner>
  void Bind(Owner* owner, std::int32_t priority, const char* name) {
    NoteCallChange();
    owner_ = owner;
    priority_ = priority;
    subList_ = 0;
    name_ = name;
    if constexpr (std::is_invocable_v<decltype(Method), Owner*>) {
      invoker_ = &InvokeWithoutArgument;
      member_ = [](void* self, FrameTicks) { (static_cast<Owner*>(self)->*Method)(); };
    } else {
      static_assert(std::is_invocable_v<decltype(Method), Owner*, FrameTicks>,
                    "a task takes the frame's time by value or nothing");
      invoker_ = &InvokeWithArgument;
      member_ = [](void* self, FrameTicks elapsed) { (static_cast<Owner*>(self)->*Method)(elapsed); };
    }
  }

  // Appends the task to its priority's list in the process-wide task manager
  // (or the given one); a linked task moves to the tail. Refused (false,
  // nothing changes) without a manager or when the priority lies outside the
  // manager's range.
  bool Link();
  bool Link(TaskManager& manager);
  void Unlink();
  // Moves the task to another priority and links it there. Refused (false,
  // the task stays where it was) for a priority outside the manager's range.
  bool Relink(std::int32_t priority);
  bool Relink(TaskManager& manager, std::int32_t priority);
  bool IsLinked() const { return next != this; }

  void Invoke(FrameTicks elapsed) const {
    // The two invokers of Bind are called through directly: one indirect
    // call a task fewer on every frame.
    if (invoker_ == &InvokeWithArgument) {
      member_(owner_, elapsed);
    } else if (invoker_ == &InvokeWithoutArgument) {
      member_(owner_, FrameTicks());
    } else if (invoker_) {
      invoker_(owner_, member_, elapsed);
    }
  }

  void SetPriority(std::int32_t priority) { priority_ = priority; }
  void SetName(const char* name) { name_ = name; }
  std::int32_t GetPriority() const { return priority_; }
  std::int32_t GetSubList() const { return subList_; }
  const char* GetName() const { return name_; }
  void* GetOwner() const { return owner_; }
  Invoker GetInvoker() const { return invoker_; }
  // The manager whose list holds the task; null while it is not linked (or
  // after that manager has gone).
  TaskManager* GetManager() const { return manager_; }

 private:
  friend class TaskManager;

  // Tells the manager of a linked task that its call is about to change.
  void NoteCallChange();

  Invoker invoker_ = nullptr;
  void* owner_ = nullptr;
  MemberCall member_ = nullptr;
  std::int32_t priority_ = -1;
  std::int32_t subList_ = 0;
  const char* name_ = nullptr;
  TaskManager* manager_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Common
