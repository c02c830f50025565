#include "Component/source/Tovi/Input/CommandSource.h"

#include <string_view>

#include "Component/source/Tovi/CommandSourcePropertyInfo.h"
#include "Component/source/Tovi/DependencyObject.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi::Input {

namespace {

const DependencyProperty& SourceRecord(std::int32_t id) {
  return *GetCommandSourceRecords()[static_cast<std::size_t>(id)];
}

std::string_view ViewOf(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())};
}

// The framework element a name finds from `start` (up to its window).
FrameworkElement* FindFrameworkElement(DependencyObject& start, const Yorb::Misc::Utf8String& name) {
  if (name.GetByteLength() == 0) {
    return nullptr;
  }
  return dynamic_cast<FrameworkElement*>(start.FindNameByPath(ViewOf(name), true, nullptr));
}

}  // namespace

ICommandSource::ICommandSource(DependencyObject& owner)
    : owner_(owner),
      command_(owner, SourceRecord(kCommandPropertyId)),
      target_(owner, SourceRecord(kCommandTargetPropertyId)),
      parameter_(owner, SourceRecord(kCommandParameterPropertyId)) {}

bool ICommandSource::SetCommandTarget(FrameworkElement* target, ValueSource source) {
  if (!target_.Set(target, source)) {
    return false;
  }
  targetObject_ = target;
  targetName_.Clear();
  return true;
}

bool ICommandSource::SetValueFromString(std::int32_t id, const Yorb::Misc::Utf8String& text,
                                        ValueSource source) {
  switch (id) {
    case kCommandPropertyId: {
      RoutedCommand* command = RoutedCommand::Find(text);
      if (command == nullptr) {
        command = RoutedCommand::GetOrCreate(text);
      }
      // The property first: the holder may delete the command it replaces.
      if (!command_.Set(command, source)) {
        return false;
      }
      holder_.Add(command, RoutedCommand::IsAlive(command));
      return true;
    }
    case kCommandTargetPropertyId: {
      FrameworkElement* target = FindFrameworkElement(owner_, text);
      if (!target_.Set(target, source)) {
        return false;
      }
      targetObject_ = target;
      targetName_ = text;
      return true;
    }
    case kCommandParameterPropertyId:
      parameterText_ = text;
      return parameter_.SetFromText(text, Local, true);
    default:
      return false;
  }
}

bool ICommandSource::GetValueAsString(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kCommandPropertyId:
      out = GetCommand() != nullptr ? GetCommand()->GetCommandName() : Yorb::Misc::Utf8String();
      return true;
    case kCommandTargetPropertyId:
      FormatObjectReference(GetLiveTarget(), out);
      return true;
    case kCommandParameterPropertyId:
      out = parameterText_;
      return true;
    default:
      return false;
  }
}

FrameworkElement* ICommandSource::GetLiveTarget() const {
  if (targetObject_ == nullptr) {
    return nullptr;
  }
  // Only an element still in the reference map is answered: the property
  // holds a counted reference, so the target is there while it lives.
  const ThreadContext* context = GetThreadContext();
  Object* live =
      context != nullptr ? context->FindReferenced(reinterpret_cast<std::uintptr_t>(targetObject_)) : nullptr;
  return dynamic_cast<FrameworkElement*>(live);
}

FrameworkElement* ICommandSource::GetCommandTarget(DependencyObject& start) const {
  if (FrameworkElement* target = GetLiveTarget()) {
    return target;
  }
  return FindFrameworkElement(start, targetName_);
}

bool ICommandSource::ExecuteCommand(RoutedEventArgs* sourceArgs) {
  RoutedCommand* command = GetCommand();
  if (command == nullptr) {
    return false;
  }
  FrameworkElement* target = GetCommandTarget(owner_);
  if (target == nullptr) {
    return command->Execute(parameter_.Get(), nullptr, sourceArgs);
  }
  ElementCommandTarget commandTarget(*target);
  return command->Execute(parameter_.Get(), &commandTarget, sourceArgs);
}

}  // namespace Tovi::Input
