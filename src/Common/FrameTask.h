#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>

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
  using MemberCall = void (*)(void* owner, void* argument);
  // One of the two invokers below.
  using Invoker = void (*)(void* owner, MemberCall member, void* argument);

  FrameTask() = default;
  ~FrameTask() { Unlink(); }

  // Calls the member with the run's argument (for update and interval tasks
  // a pointer to the frame's elapsed Common::FrameTicks).
  static void InvokeWithArgument(void* owner, MemberCall member, void* argument);
  // Calls the member without argument; the run's argument is ignored.
  static void InvokeWithoutArgument(void* owner, MemberCall member, void* argument);

  // Binds a member function of the owner: one taking a single pointer is
  // invoked with the run's argument, one without parameters without it.
  template <auto Method, class Owner>
  void Bind(Owner* owner, std::int32_t priority, const char* name) {
    NoteCallChange();
    owner_ = owner;
    priority_ = priority;
    subList_ = 0;
    name_ = name;
    if constexpr (std::is_invocable_v<decltype(Method), Owner*>) {
      invoker_ = &InvokeWithoutArgument;
      member_ = [](void* self, void*) { (static_cast<Owner*>(self)->*Method)(); };
    } else {
      invoker_ = &InvokeWithArgument;
      member_ = [](void* self, void* argument) {
        using Parameter = typename MethodTraits<decltype(Method)>::Parameter;
        (static_cast<Owner*>(self)->*Method)(static_cast<Parameter>(argument));
      };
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

  void Invoke(void* argument) const {
    // The two invokers of Bind are called through directly: one indirect
    // call a task fewer on every frame.
    if (invoker_ == &InvokeWithArgument) {
      member_(owner_, argument);
    } else if (invoker_ == &InvokeWithoutArgument) {
      member_(owner_, nullptr);
    } else if (invoker_) {
      invoker_(owner_, member_, argument);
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

  template <class T>
  struct MethodTraits;
  template <class R, class C, class P>
  struct MethodTraits<R (C::*)(P)> {
    using Parameter = P;
  };
  template <class R, class C, class P>
  struct MethodTraits<R (C::*)(P) noexcept> {
    using Parameter = P;
  };

  Invoker invoker_ = nullptr;
  void* owner_ = nullptr;
  MemberCall member_ = nullptr;
  std::int32_t priority_ = -1;
  std::int32_t subList_ = 0;
  const char* name_ = nullptr;
  TaskManager* manager_ = nullptr;
};

inline void FrameTask::InvokeWithArgument(void* owner, MemberCall member, void* argument) {
  member(owner, argument);
}

inline void FrameTask::InvokeWithoutArgument(void* owner, MemberCall member, void*) {
  member(owner, nullptr);
}

}  // namespace YORB::Ulka::Engine::Common
