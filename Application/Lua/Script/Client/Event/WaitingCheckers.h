#pragma once

// The resume checkers of every script thread that waits on one thing (a
// server answer, a background scheduler, a cut scene's end). A checker
// belongs to its waiting thread, which deletes it when the wait ends in any
// way (resumed, ended, cancelled); it then leaves the set by itself, so the
// set never points at a deleted checker. The set's own end detaches the
// checkers left.

#include <cstddef>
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
  WaitingCheckers* set_ = nullptr;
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
    taken.reserve(checkers_.size());
    for (LinkedResumeChecker* checker : checkers_) {
      checker->set_ = nullptr;
      taken.push_back(static_cast<Checker*>(checker));
    }
    checkers_.clear();
    return taken;
  }
  bool IsEmpty() const { return checkers_.empty(); }
  std::size_t GetCount() const { return checkers_.size(); }

 private:
  std::vector<LinkedResumeChecker*> checkers_;
};

}  // namespace Application::Lua::Script::Client::Event
