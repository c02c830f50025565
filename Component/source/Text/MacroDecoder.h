#pragma once

#include <array>
#include <cstdint>

#include "Component/source/Text/TextParameter.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Text {

// Writes an integer value of encoded text into `buffer` (at least 5 bytes):
// one byte v + 1 up to 206, else 239 + a mask of the non-zero bytes followed
// by those bytes, most significant first. Answers the byte count.
int EncodeMacroInteger(std::uint8_t* buffer, std::uint32_t value);
// Reads a large integer (first byte 240-254) from [p, end); answers its byte
// count, 1 with nothing stored for any other first byte, 0 when the bytes run
// past `end`.
int DecodeMacroInteger(const std::uint8_t* p, const std::uint8_t* end, std::uint32_t* value);

// A one-based index value of encoded text made zero-based. The arithmetic is
// unsigned, so the smallest value wraps round to the largest index (which
// selects nothing) instead of overflowing.
constexpr std::int32_t ZeroBasedIndex(std::int32_t oneBased) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(oneBased) - 1u);
}

// The evaluator of encoded text: UTF-8 in which byte 2, a code, a payload
// length, the payload and byte 3 form a macro. A table binds codes to handler
// slots; derived decoders override Handle and bind their codes in their
// constructors. Every read is bounded by the text it was given: a value or
// macro that runs past the end, or an end byte that is not 3, is malformed
// and ends the decode as a failure. Not locked; one thread at a time.
class MacroDecoder {
 public:
  static constexpr int kHandlerCount = 33;
  // Nesting of string values, operators and macros inside them.
  static constexpr int kMaxDepth = 32;

  MacroDecoder();
  virtual ~MacroDecoder();
  MacroDecoder(const MacroDecoder&) = delete;
  MacroDecoder& operator=(const MacroDecoder&) = delete;

  // Appends the evaluated text of a NUL-terminated encoded text.
  bool Decode(const char* text, TextParameterList& locals, Yorb::Misc::Utf8String& out);
  // The same over exactly `length` bytes (a NUL ends it earlier).
  bool DecodeBytes(const std::uint8_t* text, std::uint32_t length, TextParameterList& locals,
                   Yorb::Misc::Utf8String& out);

  // Value readers over [p, end): each answers the bytes the value occupies,
  // 0 when there is no value of that kind there.
  int DecodeInteger(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                    std::int32_t* value, bool coerce);
  int DecodeString(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                   Yorb::Misc::Utf8String& out, bool coerce);
  int SkipValue(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals);
  static bool IsStringValue(const std::uint8_t* p);
  // Evaluates values until `length` bytes are used or a byte starts no value.
  int ParseParameters(const std::uint8_t* p, std::uint32_t length, TextParameterList& locals,
                      TextParameterList& out);

  // Macro writers: 2, code, 1, 3 and 2, code, n + 1, integer, 3.
  static void WriteMacro(Yorb::Misc::Utf8String& out, std::uint8_t code);
  static int WriteIntegerMacro(Yorb::Misc::Utf8String& out, std::uint8_t code, std::int32_t value);
  // Evaluates the payload's first value as an integer and writes it back as
  // a one-value macro of `code`; 0 and nothing written without a value.
  int RewriteIntegerMacro(const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                          Yorb::Misc::Utf8String& out, std::uint8_t code);

  TextParameterList& GetGlobals() { return globals_; }
  // Handler slot bound to a code (0: none).
  int GetBinding(int code) const;

 protected:
  // Binds a macro code to handler slot 1..kHandlerCount.
  void Bind(int code, int slot);
  // One handler call: payload bytes (length of them), the local list and the
  // output. Answers the payload bytes used, 0 when the macro is not expanded.
  virtual int Handle(int slot, const std::uint8_t* payload, std::uint32_t length, TextParameterList& locals,
                     Yorb::Misc::Utf8String& out);

 private:
  bool DecodeRange(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                   Yorb::Misc::Utf8String& out);
  int DecodeVariableIndex(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                          std::int32_t* index);
  int DecodeComparison(const std::uint8_t* p, const std::uint8_t* end, TextParameterList& locals,
                       std::int32_t* value);

  std::array<std::uint8_t, 55> table_{};
  TextParameterList globals_;
  int depth_ = 0;
};

}  // namespace Component::Text
