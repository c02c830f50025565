#include "Component/source/Tovi/Templates/ExecuteCommandAction.h"

#include <string>
#include <string_view>

#include "Component/source/Tovi/CommandSourcePropertyInfo.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"

namespace Tovi::Templates {

namespace {

const DependencyProperty kExecutePropertyName1{"ExecuteCommandAction.PropertyName1",
                                               ExecuteCommandAction::kPropertyName1Id, 0};
const DependencyProperty kExecutePropertyName2{"ExecuteCommandAction.PropertyName2",
                                               ExecuteCommandAction::kPropertyName2Id, 0};
const DependencyProperty* const kExecuteRecords[] = {&kExecutePropertyName1, &kExecutePropertyName2};

const DependencyPropertyInfo<ExecuteCommandAction>& ExecuteTable(
    DependencyPropertyInfo<ExecuteCommandAction>::Getter getter,
    DependencyPropertyInfo<ExecuteCommandAction>::Setter setter) {
  static const DependencyPropertyInfo<ExecuteCommandAction> table(kExecuteRecords, getter, setter);
  return table;
}

const CommandSourcePropertyInfo<ExecuteCommandAction>& ExecuteCommandSourceTable() {
  static const CommandSourcePropertyInfo<ExecuteCommandAction> table;
  return table;
}

std::string_view CommandTextView(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), static_cast<std::size_t>(text.GetByteLength())};
}

// The text a property name stands for. A name beginning with '%' asks the
// event arguments for a parameter, which the toolkit's own argument
// classes do not carry: the text stays empty.
Yorb::Misc::Utf8String ReadNamedText(const DependencyObject& source, const Yorb::Misc::Utf8String& name) {
  Yorb::Misc::Utf8String text;
  if (name.GetByteLength() == 0 || name.GetBuffer()[0] == '%') {
    return text;
  }
  if (!source.GetValueAsString(CommandTextView(name), text, kReadOwn)) {
    text.Clear();
  }
  return text;
}

// The end of a cut at `limit` bytes that splits no UTF-8 sequence.
std::size_t CutPoint(const std::string& text, std::size_t limit) {
  if (text.size() <= limit) {
    return text.size();
  }
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
    --end;
  }
  return end;
}

}  // namespace

ExecuteCommandAction::ExecuteCommandAction()
    : TriggerAction(true, 0),
      ICommandSource(static_cast<DependencyObject&>(*this)),
      propertyName1_(*this, kExecutePropertyName1),
      propertyName2_(*this, kExecutePropertyName2) {
  BuildTypePath<ExecuteCommandAction>("ExecuteCommandAction");
  AddPropertyData(this, ExecuteCommandSourceTable());
  AddPropertyData(this, ExecuteTable(&ExecuteCommandAction::GetOwnValue, &ExecuteCommandAction::SetOwnValue));
}

ExecuteCommandAction::~ExecuteCommandAction() = default;

void ExecuteCommandAction::OnCommandSourcePropertyChanged(DependencyPropertyChangedEventArgs& args) {
  OnPropertyChanged(args);
}

Yorb::Misc::Utf8String ExecuteCommandAction::SubstituteTexts(const Yorb::Misc::Utf8String& pattern,
                                                             const Yorb::Misc::Utf8String& first,
                                                             const Yorb::Misc::Utf8String& second) {
  // The pattern comes from markup: it is never handed to a formatter, only
  // its "%s" markers are replaced.
  const std::string_view in = CommandTextView(pattern);
  const std::string_view texts[] = {CommandTextView(first), CommandTextView(second)};
  std::size_t used = 0;
  std::string out;
  out.reserve(in.size() + texts[0].size() + texts[1].size());
  for (std::size_t i = 0; i < in.size() && out.size() <= kMaxParameterBytes; ++i) {
    if (in[i] == '%' && i + 1 < in.size() && in[i + 1] == 's') {
      if (used < 2) {
        out.append(texts[used]);
      }
      ++used;
      ++i;
      continue;
    }
    out.push_back(in[i]);
  }
  out.resize(CutPoint(out, kMaxParameterBytes));
  return Yorb::Misc::Utf8String(out.c_str());
}

Input::CommandParameter ExecuteCommandAction::BuildParameter(const DependencyObject& source,
                                                             const RoutedEventArgs& args) const {
  static_cast<void>(args);
  Input::CommandParameter parameter = GetCommandParameter();
  const Yorb::Misc::Utf8String first = ReadNamedText(source, propertyName1_.Get());
  const Yorb::Misc::Utf8String second = ReadNamedText(source, propertyName2_.Get());
  if (first.GetByteLength() == 0 && second.GetByteLength() == 0) {
    return parameter;
  }
  // Only a string parameter holds a pattern; an integer one holds none.
  const Yorb::Misc::Utf8String pattern =
      parameter.kind == Input::CommandParameter::kKindString ? parameter.text : Yorb::Misc::Utf8String();
  parameter.Parse(SubstituteTexts(pattern, first, second));
  return parameter;
}

void ExecuteCommandAction::Apply(RoutedEventArgs& args, TriggerCollection& triggers) {
  static_cast<void>(triggers);
  auto* source = dynamic_cast<DependencyObject*>(args.source);
  if (source == nullptr) {
    return;
  }
  const Input::CommandParameter parameter = BuildParameter(*source, args);
  Input::RoutedCommand* command = GetCommand();
  if (command == nullptr) {
    return;
  }
  FrameworkElement* target = GetCommandTarget(*this);
  if (target == nullptr) {
    target = dynamic_cast<FrameworkElement*>(source);
  }
  if (target == nullptr) {
    command->Execute(parameter, nullptr, &args);
    return;
  }
  Input::ElementCommandTarget commandTarget(*target);
  command->Execute(parameter, &commandTarget, &args);
}

bool ExecuteCommandAction::GetOwnValue(std::int32_t id, Yorb::Misc::Utf8String& out) const {
  switch (id) {
    case kPropertyName1Id:
      propertyName1_.GetText(out);
      return true;
    case kPropertyName2Id:
      propertyName2_.GetText(out);
      return true;
    default:
      return false;
  }
}

bool ExecuteCommandAction::SetOwnValue(std::int32_t id, const Yorb::Misc::Utf8String& text,
                                       ValueSource source) {
  switch (id) {
    case kPropertyName1Id:
      return propertyName1_.SetFromText(text, source);
    case kPropertyName2Id:
      return propertyName2_.SetFromText(text, source);
    default:
      return false;
  }
}

}  // namespace Tovi::Templates
