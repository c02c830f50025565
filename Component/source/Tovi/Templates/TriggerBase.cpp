#include "Component/source/Tovi/Templates/TriggerBase.h"

#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/Templates/FrameworkTemplate.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kIsMouseOperation{"IsMouseOperation", TriggerBase::kIsMouseOperationId, 0};
const DependencyProperty kIsAnchorOperation{"IsAnchorOperation", TriggerBase::kIsAnchorOperationId, 0};
const DependencyProperty* const kTriggerBaseRecords[] = {&kIsMouseOperation, &kIsAnchorOperation};

const DependencyPropertyInfo<TriggerBase>& TriggerBaseTable(
    DependencyPropertyInfo<TriggerBase>::Getter getter, DependencyPropertyInfo<TriggerBase>::Setter setter) {
  static const DependencyPropertyInfo<TriggerBase> table(kTriggerBaseRecords, getter, setter);
  return table;
}

}  // namespace

TriggerBase::TriggerBase(FrameworkTemplate* templ, FrameworkElement* owner)
    : actions_(this),
      template_(templ),
      owner_(owner),
      isMouseOperation_(*this, kIsMouseOperation, true),
      isAnchorOperation_(*this, kIsAnchorOperation, true) {
  BuildTypePath<TriggerBase>("TriggerBase");
  AddPropertyData(this, TriggerBaseTable(&TriggerBase::GetOwnValue, &TriggerBase::SetOwnValue));
}

TriggerBase::~TriggerBase() = default;

DependencyObject* TriggerBase::GetParent() const {
  return template_;
}

DependencyObject* TriggerBase::GetChild(int index) const {
  return index < 0 ? nullptr : actions_.At(static_cast<std::size_t>(index));
}

int TriggerBase::GetChildrenCount() const {
  return static_cast<int>(actions_.Size());
}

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

bool TriggerBase::PassesOperationFilter() const {
  const bool anchor = IsKeyboardAnchorShown();
  return isAnchorOperation_.Get() == anchor || isMouseOperation_.Get() == !anchor;
}

void TriggerBase::RunActions(RoutedEventArgs& args, TriggerCollection& triggers) {
  // An action may change the list it runs from (a setter can fire another
  // trigger that edits it): the walk neither skips nor repeats an action.
  TriggerActionCollection::Walk walk(actions_);
  while (TriggerAction* action = walk.Next()) {
    action->Apply(args, triggers);
  }
}

bool TriggerBase::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kIsMouseOperationId:
      isMouseOperation_.GetText(out);
      return true;
    case kIsAnchorOperationId:
      isAnchorOperation_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool TriggerBase::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kIsMouseOperationId:
      return isMouseOperation_.SetFromText(text, source);
    case kIsAnchorOperationId:
      return isAnchorOperation_.SetFromText(text, source);
    default:
      return false;
  }
}

bool EvaluateTriggers(TriggerCollection& triggers, DependencyObject& element, RoutedEventArgs& args) {
  if (args.routedEvent == nullptr) {
    return false;
  }
  if (args.routedEvent->GetId() == static_cast<std::uint8_t>(RoutedEventId::DependencyPropertyChanged) &&
      args.source != static_cast<Object*>(&element)) {
    return false;
  }
  // A walk, since a firing trigger's setter may raise further changes that
  // reach this collection again (or end its template).
  TriggerCollection::Walk walk(triggers);
  while (TriggerBase* trigger = walk.Next()) {
    if (args.IsHandled()) {
      return false;
    }
    if (trigger->Evaluate(element, args, triggers)) {
      return true;
    }
  }
  return false;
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
