// Command parameter texts: any bytes (up to the first zero) read as a
// command parameter, written with ToString and read again.
//
// Checks: the written form reads back to an equal value whenever the value
// can be written whole (every kind but a string holding '}', a blank or a
// comma, which the extension form cuts to its first word); after one round
// the text form is a fixed point; equality is reflexive and symmetric;
// integer kinds write the extension form, and a written integer form never
// reads as a string.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Component/source/Tovi/Input/CommandParameter.h"

namespace {

using Tovi::Input::CommandParameter;

void Check(bool holds) {
  if (!holds) __builtin_trap();
}

std::string_view Bytes(const Yorb::Misc::Utf8String& text) {
  return {text.GetBuffer(), text.GetByteLength()};
}

bool WritesWhole(const CommandParameter& parameter) {
  return parameter.kind != CommandParameter::kKindString ||
         Bytes(parameter.text).find_first_of("}, ") == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Parse reads a terminated text: the input up to its first zero byte.
  const std::string text(reinterpret_cast<const char*>(data), size);

  CommandParameter parsed;
  parsed.Parse(text.c_str());
  Check(parsed.kind >= CommandParameter::kKindNone && parsed.kind <= CommandParameter::kKindString);
  Check(parsed.Equals(parsed));

  const Yorb::Misc::Utf8String written = parsed.ToString();
  if (parsed.kind >= CommandParameter::kKindOneInteger &&
      parsed.kind <= CommandParameter::kKindThreeIntegers) {
    Check(Bytes(written).starts_with("{CommandParameter Int,"));
  }
  CommandParameter once;
  once.Parse(written);
  if (WritesWhole(parsed)) {
    Check(once.Equals(parsed) && parsed.Equals(once));
  }
  if (parsed.kind != CommandParameter::kKindString && parsed.kind != CommandParameter::kKindNone) {
    Check(once.kind == parsed.kind);
  }

  const Yorb::Misc::Utf8String writtenOnce = once.ToString();
  CommandParameter twice;
  twice.Parse(writtenOnce);
  Check(twice.Equals(once) && once.Equals(twice));
  Check(Bytes(twice.ToString()) == Bytes(writtenOnce));
  return 0;
}
