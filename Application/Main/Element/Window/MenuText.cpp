#include "Application/Main/Element/Window/MenuText.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "Application/Main/Element/TalmereElement.h"
#include "Component/source/Tovi/Controls/ContentControl.h"
#include "Component/source/Tovi/Controls/TextBlock.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"

namespace Application::Main::Element::Window {

namespace {

using Text = Yorb::Misc::Utf8String;

// Formats into `out` when the result has at most `limit` characters.
__attribute__((format(printf, 3, 4))) bool FormatBounded(std::string& out, std::size_t limit,
                                                         const char* format, ...) {
  char buffer[kReferencePiece + 1];
  std::va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
  va_end(arguments);
  if (written < 0 || static_cast<std::size_t>(written) > limit) return false;
  out.assign(buffer, static_cast<std::size_t>(written));
  return true;
}

Text ToText(const std::string& text) {
  return Text(text.c_str());
}

}  // namespace

bool SetContentTextRef(Tovi::Controls::ContentControl& control, std::int32_t id) {
  std::string reference;
  if (!FormatBounded(reference, kShortReference, "@%d", id)) return false;
  control.SetContentText(ToText(reference));
  return true;
}

bool SetContentTextRefInt(Tovi::Controls::ContentControl& control, std::int32_t id, std::int32_t value) {
  std::string reference;
  if (!FormatBounded(reference, kMediumReference, "@%d/i%d", id, value)) return false;
  control.SetContentText(ToText(reference));
  return true;
}

bool SetContentTextRefText(Tovi::Controls::ContentControl& control, std::int32_t id, const Text& text) {
  std::string reference;
  if (!FormatBounded(reference, kMediumReference, "@%d/s", id)) return false;
  reference.append(text.GetBuffer(), text.GetByteLength());
  control.SetContentText(ToText(reference));
  return true;
}

bool SetTextTextRef(Tovi::Controls::TextBlock& block, std::int32_t id) {
  std::string reference;
  if (!FormatBounded(reference, kShortReference, "@%d", id)) return false;
  block.SetText(ToText(reference));
  return true;
}

bool SetTextTextRefInt(Tovi::Controls::TextBlock& block, std::int32_t id, std::int32_t value) {
  std::string reference;
  if (!FormatBounded(reference, kMediumReference, "@%d/i%d", id, value)) return false;
  block.SetText(ToText(reference));
  return true;
}

bool SetTextTextRefText(Tovi::Controls::TextBlock& block, std::int32_t id, const Text& text) {
  std::string reference;
  if (!FormatBounded(reference, kLongReference, "@%d/s%s", id, text.GetBuffer())) return false;
  block.SetText(ToText(reference));
  return true;
}

bool SetTextTextRefNumber(Tovi::Controls::TextBlock& block, std::int32_t id, const Text& text) {
  std::string reference;
  if (!FormatBounded(reference, kLongReference, "@%d/d%s", id, text.GetBuffer())) return false;
  block.SetText(ToText(reference));
  return true;
}

bool BuildTextRef(std::int32_t id, const MenuTextParameter* parameters, std::uint32_t count, Text& out) {
  std::string reference;
  if (!FormatBounded(reference, kReferencePiece, "@%d", id)) return false;
  for (std::uint32_t index = 0; parameters != nullptr && index < count; ++index) {
    const MenuTextParameter& parameter = parameters[index];
    std::string piece;
    if (parameter.kind == MenuTextParameter::kInteger) {
      if (!FormatBounded(piece, kReferencePiece, "/i%d", parameter.value)) return false;
    } else if (parameter.kind == MenuTextParameter::kText) {
      // The text must end within its field: an unterminated one is not read on.
      const void* end = std::memchr(parameter.text, '\0', sizeof parameter.text);
      if (end == nullptr) return false;
      if (!FormatBounded(piece, kReferencePiece, "/s%s", parameter.text)) return false;
    }
    reference += piece;
  }
  out = ToText(reference);
  return true;
}

bool SetTextTextRefParams(Tovi::Controls::TextBlock& block, std::int32_t id,
                          const MenuTextParameter* parameters, std::uint32_t count) {
  Text reference;
  if (!BuildTextRef(id, parameters, count, reference)) return false;
  block.SetText(reference);
  return true;
}

bool ExecuteCommandByName(TalmereElement* target, const Yorb::Misc::Utf8String& name) {
  Tovi::Input::RoutedCommand* command = Tovi::Input::RoutedCommand::Find(name);
  if (command == nullptr) return false;
  Tovi::Input::CommandParameter parameter;
  parameter.Parse("1");
  Tovi::InputElement* input = target != nullptr ? target->GetInputElement() : nullptr;
  if (input == nullptr) return command->Execute(parameter, nullptr, nullptr);
  Tovi::Input::ElementCommandTarget element(*input);
  return command->Execute(parameter, &element, nullptr);
}

}  // namespace Application::Main::Element::Window
