#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi::Input {

// The small typed value that command sources and input bindings carry:
// nothing, one to three integers, or a string.
struct CommandParameter {
  static constexpr std::int32_t kKindNone = 0;
  static constexpr std::int32_t kKindOneInteger = 1;
  static constexpr std::int32_t kKindTwoIntegers = 2;
  static constexpr std::int32_t kKindThreeIntegers = 3;
  static constexpr std::int32_t kKindString = 4;

  std::int32_t kind = kKindNone;
  Yorb::Misc::Utf8String text;
  std::int32_t value1 = 0;
  std::int32_t value2 = 0;
  std::int32_t value3 = 0;
  // Written only by gestures (a key gesture's repeat flag, a mouse
  // gesture's fourth number, a pad gesture's repeated buttons); neither the
  // text forms nor the equality read it.
  std::int32_t value4 = 0;

  // Reads "{CommandParameter Int,a[,b[,c]]}", "{CommandParameter
  // String,word}", a plain decimal number (one integer) or any other text
  // (a string). The empty text is kind none and keeps the stored text.
  void Parse(const char* source);
  void Parse(const Yorb::Misc::Utf8String& source) { Parse(source.GetBuffer()); }
  // The form Parse reads back to the same value; kind none gives the text.
  Yorb::Misc::Utf8String ToString() const;
  // Same kind and the fields that kind uses (kind none: the text and all
  // three numbers).
  bool Equals(const CommandParameter& other) const;
};

}  // namespace Tovi::Input
