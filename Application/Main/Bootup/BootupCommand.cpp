#include "Application/Main/Bootup/BootupCommand.h"

#include <cstring>
#include <type_traits>

#include "Application/Main/Bootup/ScreenSupport.h"

namespace Application::Main::Bootup {

BootDialogRequest::BootDialogRequest(CompletionFunction function, void* argument, std::int32_t kind,
                                     std::int32_t text, std::int32_t firstButtonText,
                                     std::int32_t secondButtonText, std::int32_t focus,
                                     std::uint32_t enableMask)
    : result{function, argument},
      kind(kind),
      text(text),
      buttonTexts{firstButtonText, secondButtonText},
      focus(focus),
      enableMask(enableMask) {
  for (auto& parameter : parameters) parameter.kind = kNoParameter;
}

void CharacterRequest::SetName(const char* text, std::size_t length) {
  name.fill(0);
  if (text != nullptr) std::memcpy(name.data(), text, Utf8PrefixLength(text, length, kNameSize - 1));
}

bool BootDialogRequest::AddNumber(std::int32_t value) {
  if (count >= kParameterCount) return false;
  auto& parameter = parameters[count++];
  parameter.kind = Element::Window::MenuTextParameter::kInteger;
  parameter.value = value;
  return true;
}

bool BootDialogRequest::AddText(const char* text) {
  if (count >= kParameterCount) return false;
  auto& parameter = parameters[count++];
  parameter.kind = Element::Window::MenuTextParameter::kText;
  std::memset(parameter.text, 0, sizeof parameter.text);
  // A cut inside a multi-byte character would leave a broken one at the end.
  if (text != nullptr) {
    const std::size_t length = strnlen(text, sizeof parameter.text);
    std::memcpy(parameter.text, text, Utf8PrefixLength(text, length, sizeof parameter.text - 1));
  }
  return true;
}

std::uint32_t BootupCommand::Size() const {
  return std::visit(
      [](const auto& value) -> std::uint32_t {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, std::monostate>)
          return 0;
        else if constexpr (std::is_same_v<T, CutData>)
          return static_cast<std::uint32_t>(value.bytes.size());
        else if constexpr (std::is_same_v<T, Boxed<BootDialogRequest>>)
          return sizeof(BootDialogRequest);
        else if constexpr (std::is_same_v<T, Boxed<CharacterRequest>>)
          return sizeof(CharacterRequest);
        else
          return sizeof(T);
      },
      payload);
}

}  // namespace Application::Main::Bootup
