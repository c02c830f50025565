#include "Component/source/Tovi/Templates/Storyboard.h"

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kStoryboardCompletedCommand{"Storyboard.CompletedCommand",
                                                     Storyboard::kCompletedCommandId, 0};
const DependencyProperty kStoryboardCompletedCommandTarget{"Storyboard.CompletedCommandTarget",
                                                           Storyboard::kCompletedCommandTargetId, 0};
const DependencyProperty kStoryboardCompletedCommandParameter{"Storyboard.CompletedCommandParameter",
                                                              Storyboard::kCompletedCommandParameterId, 0};
const DependencyProperty* const kStoryboardRecords[] = {
    &kStoryboardCompletedCommand, &kStoryboardCompletedCommandTarget, &kStoryboardCompletedCommandParameter};

const DependencyPropertyInfo<Storyboard>& StoryboardTable(DependencyPropertyInfo<Storyboard>::Getter getter,
                                                          DependencyPropertyInfo<Storyboard>::Setter setter) {
  static const DependencyPropertyInfo<Storyboard> table(kStoryboardRecords, getter, setter);
  return table;
}

}  // namespace

Storyboard::Storyboard()
    : command_(*this, kStoryboardCompletedCommand),
      target_(*this, kStoryboardCompletedCommandTarget),
      parameter_(*this, kStoryboardCompletedCommandParameter) {
  BuildTypePath<Storyboard>("Storyboard");
  AddPropertyData(this, StoryboardTable(&Storyboard::GetOwnValue, &Storyboard::SetOwnValue));
}

Storyboard::~Storyboard() = default;

bool Storyboard::SetCompletedCommand(Input::RoutedCommand* command, ValueSource source) {
  // The property first: the holder may delete the command it replaces.
  if (!command_.Set(command, source)) {
    return false;
  }
  commands_.Add(command, Input::RoutedCommand::IsAlive(command));
  return true;
}

void Storyboard::OnCompleted() {
  Input::RoutedCommand* command = command_.Get();
  if (command == nullptr) {
    return;
  }
  FrameworkElement* target = target_.Get();
  if (target == nullptr) {
    command->Execute(parameter_.Get(), nullptr, nullptr);
    return;
  }
  Input::ElementCommandTarget commandTarget(*target);
  command->Execute(parameter_.Get(), &commandTarget, nullptr);
}

bool Storyboard::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kCompletedCommandId:
      out = command_.Get() != nullptr ? command_.Get()->GetCommandName() : Yorb::Misc::Utf8String();
      return true;
    case kCompletedCommandTargetId:
      target_.GetText(out);
      return true;
    case kCompletedCommandParameterId:
      parameter_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool Storyboard::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text, ValueSource source) {
  switch (id) {
    case kCompletedCommandId: {
      Input::RoutedCommand* command = Input::RoutedCommand::Find(text);
      if (command == nullptr) {
        command = Input::RoutedCommand::GetOrCreate(text);
      }
      return SetCompletedCommand(command, source);
    }
    case kCompletedCommandTargetId:
      return target_.SetFromText(text, source);
    case kCompletedCommandParameterId:
      return parameter_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates
