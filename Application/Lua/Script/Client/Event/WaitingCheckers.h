#pragma once

// The resume checkers of every script thread that waits on one thing (a
// server answer, a background scheduler, a cut scene's end). A checker
// belongs to its waiting thread, which deletes it when the wait ends in any
// way (resumed, ended, cancelled); it then leaves the set by itself, so the
// set never points at a deleted checker. The set's own end detaches the
// checkers left.

#include <cstddef>
#include <utility>
#include <vector>

#include "Component/source/Lua/LuaThread.h"

namespace Application::Lua::Script::Client::Event {

class WaitingCheckers;

class LinkedResumeChecker : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  LinkedResumeChecker() = default;
  ~LinkedResumeChecker() override;
  LinkedResumeChecker(const LinkedResumeChecker&) = delete;
  LinkedResumeChecker& operator=(const LinkedResumeChecker&) = delete;
  bool IsLinked() const { return set_ != nullptr; }

 private:
  friend class WaitingCheckers;
  // The set's own links (oldest first): joining and leaving allocate nothing.
  WaitingCheckers* set_ = nullptr;
  LinkedResumeChecker* previous_ = nullptr;
  LinkedResumeChecker* next_ = nullptr;
};

class WaitingCheckers {
 public:
  WaitingCheckers() = default;
  ~WaitingCheckers();
  WaitingCheckers(const WaitingCheckers&) = delete;
  WaitingCheckers& operator=(const WaitingCheckers&) = delete;

  // A checker already in another set moves here.
  void Add(LinkedResumeChecker& checker);
  void Forget(LinkedResumeChecker& checker);
  // Every checker waiting now, oldest first; the set is left empty. The
  // caller settles each one (its thread then deletes it).
  template <class Checker>
  std::vector<Checker*> TakeAll() {
    std::vector<Checker*> taken;
    taken.reserve(count_);
    SettleAll<Checker>([&](Checker& checker) { taken.push_back(&checker); });
    return taken;
  }
  // The same without a list: each checker leaves the set before it is
  // handed to the function.
  template <class Checker, class F>
  void SettleAll(F settle) {
    LinkedResumeChecker* checker = first_;
    first_ = last_ = nullptr;
    count_ = 0;
    while (checker != nullptr) {
      LinkedResumeChecker* next = checker->next_;
      checker->set_ = nullptr;
      checker->previous_ = checker->next_ = nullptr;
      settle(static_cast<Checker&>(*checker));
      checker = next;
    }
  }
  bool IsEmpty() const { return first_ == nullptr; }
  std::size_t GetCount() const { return count_; }

 private:
  LinkedResumeChecker* first_ = nullptr;
  LinkedResumeChecker* last_ = nullptr;
  std::size_t count_ = 0;
};

}  // namespace Application::Lua::Script::Client::Event
