#include "Component/source/Tovi/Templates/StoryboardActions.h"

#include <string_view>

namespace Tovi::Templates {

namespace {

const DependencyProperty kBeginStoryboardName{"StoryboardControlAction.BeginStoryboardName",
                                              StoryboardControlAction::kBeginStoryboardNameId, 0};
const DependencyProperty* const kStoryboardControlRecords[] = {&kBeginStoryboardName};

const DependencyPropertyInfo<StoryboardControlAction>& StoryboardControlTable(
    DependencyPropertyInfo<StoryboardControlAction>::Getter getter,
    DependencyPropertyInfo<StoryboardControlAction>::Setter setter) {
  static const DependencyPropertyInfo<StoryboardControlAction> table(kStoryboardControlRecords, getter,
                                                                     setter);
  return table;
}

}  // namespace

StoryboardControlAction::StoryboardControlAction()
    : TriggerAction(true, 0), name_(*this, kBeginStoryboardName) {
  AddPropertyData(this, StoryboardControlTable(&StoryboardControlAction::GetOwnValue,
                                               &StoryboardControlAction::SetOwnValue));
}

StoryboardControlAction::~StoryboardControlAction() = default;

void StoryboardControlAction::OnPropertyChanged(const DependencyPropertyChangedEventArgs& args) {
  if (args.property == &kBeginStoryboardName) {
    // A new name is searched again at the next application.
    target_.reset();
  }
  TriggerAction::OnPropertyChanged(args);
}

void StoryboardControlAction::Apply(RoutedEventArgs& args, TriggerCollection& triggers) {
  static_cast<void>(args);
  if (target_ == nullptr) {
    target_ = std::make_unique<StoryboardTarget>();
  }
  const Yorb::Misc::Utf8String& name = name_.Get();
  TriggerAction* target = target_->Find(
      triggers, std::string_view(name.GetBuffer(), static_cast<std::size_t>(name.GetByteLength())));
  if (dynamic_cast<StoryboardControlAction*>(target) != nullptr) {
    // Control actions ignore these calls; holding one (or this action
    // itself) would only keep a pair of actions alive through each other.
    target_.reset();
    return;
  }
  if (target != nullptr) {
    Control(*target);
  }
}

bool StoryboardControlAction::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  if (id != kBeginStoryboardNameId) {
    return false;
  }
  name_.GetText(out);
  return true;
}

bool StoryboardControlAction::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text,
                                          ValueSource source) {
  return id == kBeginStoryboardNameId && name_.SetFromText(text, source);
}

PauseStoryboard::PauseStoryboard() {
  BuildTypePath<PauseStoryboard>("PauseStoryboard");
}

ResumeStoryboard::ResumeStoryboard() {
  BuildTypePath<ResumeStoryboard>("ResumeStoryboard");
}

StopStoryboard::StopStoryboard() {
  BuildTypePath<StopStoryboard>("StopStoryboard");
}

}  // namespace Tovi::Templates
