#include "Component/source/Tovi/Templates/TriggerBase.h"

namespace Tovi::Templates {

TriggerBase::TriggerBase() {
  BuildTypePath<TriggerBase>("TriggerBase");
}

TriggerBase::~TriggerBase() = default;

bool TriggerBase::Evaluate(DependencyObject& /*element*/, RoutedEventArgs& /*args*/,
                           TriggerCollection& /*triggers*/) {
  return false;
}

TriggerAction* TriggerBase::FindActionByName(std::string_view name) const {
  for (TriggerAction* action : actions_.GetItems()) {
    const Yorb::Misc::Utf8String& own = action->GetName();
    if (std::string_view(own.GetBuffer(), own.GetByteLength()) == name) {
      return action;
    }
  }
  return nullptr;
}

TriggerAction* FindActionByName(const TriggerCollection& triggers, std::string_view name) {
  for (const TriggerBase* trigger : triggers.GetItems()) {
    if (TriggerAction* action = trigger->FindActionByName(name)) {
      return action;
    }
  }
  return nullptr;
}

StoryboardTarget::~StoryboardTarget() {
  if (TriggerAction* target = target_) {
    target_ = nullptr;
    Release(*target);
  }
}

TriggerAction* StoryboardTarget::Find(const TriggerCollection& triggers, std::string_view name) {
  if (target_ == nullptr) {
    target_ = FindActionByName(triggers, name);
    if (target_ != nullptr) {
      Join(*target_);
    }
  }
  return target_;
}

void StoryboardTarget::ForgetItem(const SharedItem& item) {
  if (static_cast<const SharedItem*>(target_) == &item) {
    target_ = nullptr;
  }
}

}  // namespace Tovi::Templates
