#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Component::Text {

// Compiles display text written in the macro language ("<br>",
// "<color(0xFFFF0000)>", "<num(gnum1)>", "<if([lnum1>5],a,b)>", ...) into
// encoded text: each macro becomes byte 2, its code, the payload length, the
// typed parameter values and byte 3. Keeps no state between calls but its
// table and the last error message.
class MacroEncoder {
 public:
  enum Result : int {
    kOk = 0,
    kUnknownMacro = -1,
    kNoCondition = -4,
    kNoRightParameter = -5,
    kNoLeftParameter = -6,
    kNotClosed = -7,
    kTypeMismatch = -8,
  };

  struct MacroDefinition {
    std::uint8_t code = 0;
    std::string signature;  // "n" numeric, "s" string, "." anything
  };

  MacroEncoder();
  virtual ~MacroEncoder();

  // Compiles a whole text into `out` (cleared first). 0, or -1 when a macro
  // name was unknown (a warning stands in its place); below -1 `out` holds
  // the error message instead.
  int Encode(Yorb::Misc::Utf8String& out, const char* text);
  int Encode(Yorb::Misc::Utf8String& out, const Yorb::Misc::Utf8String& text) {
    return Encode(out, text.GetBuffer());
  }
  // Compiles the one macro at `text` (which starts with "<") and appends it;
  // `consumed` gets the bytes used after the "<".
  int EncodeMacro(Yorb::Misc::Utf8String& out, const char* text, int* consumed);

  const Yorb::Misc::Utf8String& GetLastError() const { return lastError_; }
  const MacroDefinition* FindMacro(const std::string& name) const;

  // Whether every compiled text is echoed to standard error (on by default,
  // as a trace of what the program shows; tests switch it off).
  static void SetEcho(bool on);

 private:
  int EncodeInto(Yorb::Misc::Utf8String& out, const char* text);
  int SplitMacro(const char* text, std::vector<std::string>& list);
  int ParseCondition(const char* text, std::vector<std::string>& list);
  static int CopyNestedMacro(const char* text);
  int EncodeParameter(const std::string& parameter, char type, Yorb::Misc::Utf8String& payload);
  int EncodeStringParameter(const std::string& parameter, Yorb::Misc::Utf8String& payload);
  static void EncodeIntegerParameter(std::uint32_t value, Yorb::Misc::Utf8String& payload);
  int Fail(int code, const char* format, const char* detail);

  std::map<std::string, MacroDefinition> table_;
  [[maybe_unused]] std::int32_t typographyMode_ = -1;
  Yorb::Misc::Utf8String lastError_;
};

}  // namespace Component::Text
