#include "Application/Lua/Script/Client/Event/WaitingCheckers.h"

#include <algorithm>

namespace Application::Lua::Script::Client::Event {

LinkedResumeChecker::~LinkedResumeChecker() {
  if (set_ != nullptr) set_->Forget(*this);
}

WaitingCheckers::~WaitingCheckers() {
  for (LinkedResumeChecker* checker : checkers_) checker->set_ = nullptr;
}

void WaitingCheckers::Add(LinkedResumeChecker& checker) {
  if (checker.set_ == this) return;
  if (checker.set_ != nullptr) checker.set_->Forget(checker);
  checker.set_ = this;
  checkers_.push_back(&checker);
}

void WaitingCheckers::Forget(LinkedResumeChecker& checker) {
  const auto found = std::find(checkers_.begin(), checkers_.end(), &checker);
  if (found != checkers_.end()) checkers_.erase(found);
  if (checker.set_ == this) checker.set_ = nullptr;
}

}  // namespace Application::Lua::Script::Client::Event
