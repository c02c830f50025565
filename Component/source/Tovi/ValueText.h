#pragma once

#include <cstdint>

#include "yorb/Misc/Utf8String.h"

namespace Tovi {

// Length sentinels: the automatic length reads from "Auto" or "NaN" and
// writes as "NaN"; the unbounded length is "PositiveInfinity".
inline constexpr float kAutoLength = -200000.0f;
inline constexpr float kInfiniteLength = 100000.0f;

// Parsers never fail: unreadable text reads 0 (the C library's rules).
// Each formatter takes the output string holding an optional format: when it
// is not empty on entry it is used instead of the default, but only when it
// is one conversion of the value's kind (anything else falls back to the
// default, so a text never becomes the format of a mismatched argument).
std::int64_t ParseInt64(const char* text);    // C base detection ("0x", leading 0 octal)
std::uint64_t ParseUInt64(const char* text);  // strtoull: every written value reads back
std::int32_t ParseInteger(const char* text);  // leading zeros skipped unless "0x"
std::uint32_t ParseUnsigned(const char* text);
float ParseLength(const char* text);
bool ParseBoolean(const char* text);

void FormatInt64(std::int64_t value, Yorb::Misc::Utf8String& inOut);
void FormatUInt64(std::uint64_t value, Yorb::Misc::Utf8String& inOut);
void FormatInteger(std::int32_t value, Yorb::Misc::Utf8String& inOut);
void FormatUnsigned(std::uint32_t value, Yorb::Misc::Utf8String& inOut);
void FormatLength(float value, Yorb::Misc::Utf8String& inOut);
void FormatBoolean(bool value, Yorb::Misc::Utf8String& inOut);
// The string's own text is the format of the integer (FormatInteger).
inline void FormatIntegerInto(std::int32_t value, Yorb::Misc::Utf8String& inOut) {
  FormatInteger(value, inOut);
}

// The C library's decimal reading narrowed to float (beyond the float range
// it is the infinity of that sign, as the hardware conversion gives);
// `end`, when given, receives the first unread character.
float ReadFloat(const char* text, const char** end = nullptr);
// Truncation toward zero that saturates at the int32 limits (NaN reads 0),
// where a float is turned into a 32-bit integer.
std::int32_t TruncateToInt32(double value);
// The same truncation, as a float, worked out in place where layout sizes
// and margins are made whole numbers: every float of magnitude below 2^31
// converts exactly, so only the rest takes the saturating call.
inline float TruncatedToWhole(float value) {
  constexpr float kLimit = 2147483648.0f;
  if (value < kLimit && value > -kLimit) [[likely]] {
    return static_cast<float>(static_cast<std::int32_t>(value));
  }
  return static_cast<float>(TruncateToInt32(value));
}

// Kinds of printf conversion a caller's format may hold.
enum class FormatKind { kSignedInteger, kUnsignedInteger, kFloat };
// True when the format holds exactly one conversion of the kind (flags,
// width, precision and the length modifier `lengthModifier` allowed) and
// otherwise only plain text and "%%".
bool IsSingleConversionFormat(const char* format, FormatKind kind, const char* lengthModifier);

}  // namespace Tovi
