#include "Application/Lua/Script/Client/Event/WaitingCheckers.h"

namespace Application::Lua::Script::Client::Event {

LinkedResumeChecker::~LinkedResumeChecker() {
  if (set_ != nullptr) set_->Forget(*this);
}

WaitingCheckers::~WaitingCheckers() {
  SettleAll<LinkedResumeChecker>([](LinkedResumeChecker&) {});
}

void WaitingCheckers::Add(LinkedResumeChecker& checker) {
  if (checker.set_ == this) return;
  if (checker.set_ != nullptr) checker.set_->Forget(checker);
  checker.set_ = this;
  checker.previous_ = last_;
  checker.next_ = nullptr;
  if (last_ != nullptr)
    last_->next_ = &checker;
  else
    first_ = &checker;
  last_ = &checker;
  ++count_;
}

void WaitingCheckers::Forget(LinkedResumeChecker& checker) {
  if (checker.set_ != this) return;
  if (checker.previous_ != nullptr)
    checker.previous_->next_ = checker.next_;
  else
    first_ = checker.next_;
  if (checker.next_ != nullptr)
    checker.next_->previous_ = checker.previous_;
  else
    last_ = checker.previous_;
  checker.set_ = nullptr;
  checker.previous_ = checker.next_ = nullptr;
  --count_;
}

}  // namespace Application::Lua::Script::Client::Event
