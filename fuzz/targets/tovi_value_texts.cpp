// Every value text parser of the toolkit on one text, and the fixed point
// of each: a parsed value, written and read again, writes the same text.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Component/source/Tovi/AttachedProperty.h"
#include "Component/source/Tovi/AttachedPropertyRegister.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/CursorNames.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/Media/Color.h"
#include "Component/source/Tovi/ObjectReferences.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "Component/source/Tovi/Transform.h"
#include "Component/source/Tovi/ValueText.h"
#include "Component/source/Tovi/ValueTexts.h"

namespace {

using Yorb::Misc::Utf8String;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

// Writes the value read from `text`, reads that and writes again: the two
// written texts are equal.
template <class Parse, class Format>
void CheckFixedPoint(const char* text, Parse parse, Format format) {
  Utf8String first;
  format(parse(text), first);
  Utf8String second;
  format(parse(first.GetBuffer()), second);
  Check(first.Equals(second));
}

const Tovi::EnumText* const kEnumTables[] = {&Tovi::kTextWrappingText,
                                             &Tovi::kOrientationText,
                                             &Tovi::kScrollBarVisibilityText,
                                             &Tovi::kVisibilityText,
                                             &Tovi::kHorizontalAlignmentText,
                                             &Tovi::kVerticalAlignmentText,
                                             &Tovi::kResizeModeText,
                                             &Tovi::kDragModeText,
                                             &Tovi::kDockText,
                                             &Tovi::kPlacementModeText,
                                             &Tovi::kFontWeightText,
                                             &Tovi::kFontStretchText,
                                             &Tovi::kToviOperatorText,
                                             &Tovi::kTextAlignmentText,
                                             &Tovi::kAccelTypeText,
                                             &Tovi::Input::kKeyboardNavigationModeText};

// Routed events by name over the toolkit's table: any bytes (NULs and
// dots included) find either nothing or the one event whose name equals,
// byte for byte, the part after the text's last '.'.
void CheckRoutedEventLookUp(const std::uint8_t* data, std::size_t size) {
  static Tovi::StartupList events;
  if (events.GetCount() == 0) {
    Tovi::RegisterApplicationRoutedEvents(events);
    Tovi::RegisterRoutedEvents(events);
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Utf8String text(bytes.data(), static_cast<int>(bytes.size()));
  const Tovi::RoutedEvent* found = Tovi::RoutedEvent::Find(text);
  const std::size_t dot = bytes.rfind('.');
  const std::string_view name = dot == std::string_view::npos ? bytes : bytes.substr(dot + 1);
  if (found == nullptr) {
    for (const Tovi::RoutedEventRow& row : Tovi::RoutedEvents::GetRows()) {
      Check(row.name == nullptr || name != row.name);
    }
    return;
  }
  Check(found->GetName() != nullptr && name == found->GetName());
  Check(Tovi::RoutedEvents::Get(found->GetId()) == found);
  Check(Tovi::RoutedEvent::Find(Utf8String(found->GetName())) == found);
}

std::size_t CountAttachedHolders(const Tovi::ThreadContext& context) {
  std::size_t total = 0;
  for (const auto& attached : context.GetAttachedRegisters()) {
    total += attached->GetHolderCount();
  }
  return total;
}

// "name=text" (the text empty without '='): writes and reads of an
// arbitrary dotted name on an element. Only a registered full name (exact
// bytes) answers; inherited writes and reads are refused and leave no
// holder; a read value written back reads the same after one round; a
// holder's own attached value and the element's holders all go with the
// element.
void CheckAttachedNames(const std::string& input) {
  const std::size_t split = input.find('=');
  const std::string_view name = std::string_view(input).substr(0, split);
  const Utf8String value(split == std::string::npos ? "" : input.c_str() + split + 1);
  if (name.find('.') == std::string_view::npos) {
    return;
  }
  Tovi::ThreadContext& context = Tovi::InstallThreadContext();
  const std::size_t before = CountAttachedHolders(context);
  {
    Tovi::FrameworkElement parent;
    Tovi::FrameworkElement element;
    parent.AddLogicalChild(element);
    const bool registered = context.FindAttachedRegister(name) != nullptr;
    Utf8String out;
    Check(!element.SetValueFromString(name, value, Tovi::Inherited));
    Check(!element.GetValueAsString(name, out, Tovi::kReadInherited));
    Check(!context.HasAttachedValue(element, name));
    element.SetValueFromString(name, value, Tovi::Local);
    Check(element.GetValueAsString(name, out) == registered);
    Check(context.HasAttachedValue(element, name) == registered);
    if (registered) {
      element.SetValueFromString(name, out, Tovi::Local);
      Utf8String once;
      Check(element.GetValueAsString(name, once));
      element.SetValueFromString(name, once, Tovi::Local);
      Utf8String twice;
      Check(element.GetValueAsString(name, twice) && twice.Equals(once));
      Tovi::AttachedPropertyBase* holder = context.GetAttachedHolder(element, name);
      Check(holder != nullptr && holder->GetParent() == &element);
      holder->SetValueFromString(name, value, Tovi::Local);
    }
  }
  Check(CountAttachedHolders(context) == before);
}

// Any bytes make a command by name (markup and the key configuration do),
// and its one use released takes it away again.
void MakeAndReleaseCommand(const std::uint8_t* data, std::size_t size) {
  const Utf8String name(reinterpret_cast<const char*>(data), static_cast<int>(size));
  const std::size_t liveBefore = Tovi::Input::RoutedCommand::GetLiveCommands().size();
  Tovi::Input::RoutedCommand* made = Tovi::Input::RoutedCommand::GetOrCreate(name);
  Check(made != nullptr && made->GetCommandName().Equals(name));
  Check(Tovi::Input::RoutedCommand::IsAlive(made));
  Check(Tovi::Input::RoutedCommand::Find(name) == made);
  Tovi::Input::RoutedCommand::Release(name);
  Check(Tovi::Input::RoutedCommand::Find(name) == nullptr);
  Check(Tovi::Input::RoutedCommand::GetLiveCommands().size() == liveBefore);
}

}  // namespace

// A matrix read from any bytes (NULs included) writes sixteen numbers, each
// followed by a comma, and reading that text back gives a matrix whose own
// text reads back to the same numbers again.
void CheckMatrixText(std::string_view bytes) {
  const Tovi::Media::Matrix read = Tovi::Media::Matrix::FromString(bytes);
  const Utf8String& text = read.ToString();
  const std::string_view written(text.GetBuffer(), text.GetByteLength());
  std::size_t commas = 0;
  for (const char c : written) {
    commas += c == ',' ? 1 : 0;
  }
  Check(commas == 16 && !written.empty() && written.back() == ',');
  const Tovi::Media::Matrix again = Tovi::Media::Matrix::FromString(written);
  const Tovi::Media::Matrix third = Tovi::Media::Matrix::FromString(
      std::string_view(again.ToString().GetBuffer(), again.ToString().GetByteLength()));
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const float a = again.At(row, column);
      const float b = third.At(row, column);
      Check(a == b || (std::isnan(a) && std::isnan(b)) ||
            std::fabs(a - b) <= 2e-6f * std::fmax(1.0f, std::fabs(a)));
    }
  }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  const std::string owned(reinterpret_cast<const char*>(data), size);
  const char* text = owned.c_str();
  MakeAndReleaseCommand(data, size);
  CheckMatrixText(std::string_view(reinterpret_cast<const char*>(data), size));

  CheckFixedPoint(text, Tovi::ParseInteger,
                  [](std::int32_t v, Utf8String& out) { Tovi::FormatInteger(v, out); });
  CheckFixedPoint(text, Tovi::ParseUnsigned,
                  [](std::uint32_t v, Utf8String& out) { Tovi::FormatUnsigned(v, out); });
  CheckFixedPoint(text, Tovi::ParseInt64, [](std::int64_t v, Utf8String& out) { Tovi::FormatInt64(v, out); });
  CheckFixedPoint(text, Tovi::ParseUInt64,
                  [](std::uint64_t v, Utf8String& out) { Tovi::FormatUInt64(v, out); });
  CheckFixedPoint(text, Tovi::ParseLength, [](float v, Utf8String& out) { Tovi::FormatLength(v, out); });
  CheckFixedPoint(text, Tovi::ParseBoolean, [](bool v, Utf8String& out) { Tovi::FormatBoolean(v, out); });
  // The text as a caller's format: used only when it is one conversion.
  Utf8String format(text);
  Tovi::FormatInteger(7, format);
  Utf8String floatFormat(text);
  Tovi::FormatLength(1.5f, floatFormat);
  Utf8String boolFormat(text);
  Tovi::FormatBoolean(true, boolFormat);

  for (const Tovi::EnumText* table : kEnumTables) {
    CheckFixedPoint(
        text, [table](const char* t) { return Tovi::ParseEnum(*table, t); },
        [table](std::int32_t v, Utf8String& out) { Tovi::FormatEnum(*table, v, out); });
  }
  CheckFixedPoint(text, Tovi::ParseFontStyle, Tovi::FormatFontStyle);
  Tovi::ParseFontStretchPercent(text);
  CheckFixedPoint(text, Tovi::ParseSize, Tovi::FormatSize);
  CheckFixedPoint(text, Tovi::ParsePoint, Tovi::FormatPoint);
  CheckFixedPoint(text, Tovi::ParseRect, Tovi::FormatRect);
  CheckFixedPoint(text, Tovi::ParseVector, Tovi::FormatVector);
  CheckFixedPoint(
      text, [](const char* t) { return Tovi::ParseThickness(t, nullptr); }, Tovi::FormatThickness);
  const Tovi::Size desktop{1280, 720};
  Tovi::ParseThickness(text, &desktop);
  const Tovi::GridLength grid = Tovi::ParseGridLength(text);
  if (std::isfinite(grid.value)) {
    // An infinite star weight writes "inf*", which holds no digit.
    CheckFixedPoint(text, Tovi::ParseGridLength, Tovi::FormatGridLength);
  }
  CheckFixedPoint(text, Tovi::ParseTimeSpan, Tovi::FormatTimeSpan);
  CheckFixedPoint(text, Tovi::ParseRepeatBehavior, Tovi::FormatRepeatBehavior);
  CheckFixedPoint(text, Tovi::Media::ParseColor, Tovi::Media::FormatColor);
  Tovi::Media::ParseFontColorBrush(text);
  Tovi::Input::FindCursorShape(text);
  Tovi::Input::FindAnchorShape(text);

  // A string parameter's written form holds one word, so the value is fixed
  // after one round trip rather than from the first.
  Tovi::Input::CommandParameter parameter;
  parameter.Parse(text);
  Tovi::Input::CommandParameter once;
  once.Parse(parameter.ToString().GetBuffer());
  Tovi::Input::CommandParameter twice;
  twice.Parse(once.ToString().GetBuffer());
  Check(once.Equals(twice));

  std::vector<std::int32_t> list;
  Utf8String listText;
  Tovi::ParseIntegerList(text, 64, list, listText);
  std::vector<std::int32_t> again;
  Utf8String againText;
  Tovi::ParseIntegerList(listText.GetBuffer(), 64, again, againText);
  Check(again == list && againText.Equals(listText));

  // Only the registered element's own text names it.
  Tovi::FrameworkElement element;
  Tovi::AddReference(&element);
  Utf8String own;
  Tovi::FormatObjectReference(&element, own);
  Tovi::Object* named = Tovi::ObjectFromText(text);
  Check(named == nullptr || (named == &element && Tovi::ObjectFromText(own.GetBuffer()) == &element));
  Tovi::ReleaseReference(&element);
  Check(Tovi::ObjectFromText(text) == nullptr);

  CheckRoutedEventLookUp(data, size);
  CheckAttachedNames(owned);
  return 0;
}
