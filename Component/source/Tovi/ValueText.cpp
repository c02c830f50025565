#include "Component/source/Tovi/ValueText.h"

#include <algorithm>
#include <cfloat>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "Component/source/Tovi/Common.h"

namespace Tovi {

namespace {

using Yorb::Misc::Utf8String;

constexpr int kFormatBufferBytes = 256;

// strtol with a 32-bit long: the reading saturates at the int32 limits.
std::int32_t StrtolInt32(const char* text) {
  const long long wide = std::strtoll(text, nullptr, 0);
  if (wide > INT32_MAX) {
    return INT32_MAX;
  }
  if (wide < INT32_MIN) {
    return INT32_MIN;
  }
  return static_cast<std::int32_t>(wide);
}

const char* SkipLeadingZeros(const char* text) {
  while (*text == '0') {
    ++text;
  }
  return text;
}

bool IsFlag(char c) {
  return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

constexpr int kMostFormatDigits = 3;

// The place after a run of digits, or null for a run longer than allowed.
const char* SkipDigits(const char* p) {
  int count = 0;
  while (IsDigit(*p)) {
    ++p;
    if (++count > kMostFormatDigits) {
      return nullptr;
    }
  }
  return p;
}

bool ConversionMatches(char c, FormatKind kind) {
  switch (kind) {
    case FormatKind::kSignedInteger:
      return c == 'd' || c == 'i';
    case FormatKind::kUnsignedInteger:
      return c == 'u' || c == 'x' || c == 'X' || c == 'o';
    case FormatKind::kFloat:
      // strchr finds the terminator too: a format ending in '%' is no
      // conversion, and reading on would pass its end.
      return c != '\0' && std::strchr("fFeEgGaA", c) != nullptr;
  }
  return false;
}

// Formats with the caller's format when it is one conversion of the kind,
// else with the default.
template <class Value>
void FormatChecked(Value value, Utf8String& inOut, const char* defaultFormat, FormatKind kind,
                   const char* lengthModifier) {
  char buffer[kFormatBufferBytes];
  buffer[0] = '\0';
  const bool useOwn = !inOut.IsEmpty() && IsSingleConversionFormat(inOut.GetBuffer(), kind, lengthModifier);
  const char* format = useOwn ? inOut.GetBuffer() : defaultFormat;
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wformat-nonliteral"
#endif
  FormatBounded(buffer, sizeof buffer, format, value);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif
  inOut.Assign(buffer);
}

// What "%d" writes, digit by digit, followed by `suffix` (at most 8 bytes).
void FormatPlainDecimal(std::int32_t value, Utf8String& out, std::string_view suffix = {}) {
  char buffer[32];
  char* const digitsEnd = buffer + 12;
  char* first = digitsEnd;
  std::uint32_t magnitude =
      value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) {
    *--first = '-';
  }
  std::copy(suffix.begin(), suffix.end(), digitsEnd);
  digitsEnd[suffix.size()] = '\0';
  out.Assign(first);
}

// Whether "%f" of `value` is its whole number and ".000000": a whole float
// within the int range, not a negative zero.
bool IsPlainWholeNumber(float value) {
  constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
  return value >= -kLimit && value <= kLimit && value == std::trunc(value) &&
         !(value == 0.0f && std::signbit(value));
}

}  // namespace

float ReadFloat(const char* text, const char** end) {
  char* stop = nullptr;
  const double wide = std::strtod(text, &stop);
  if (end != nullptr) {
    *end = stop;
  }
  if (wide > static_cast<double>(FLT_MAX)) {
    return std::numeric_limits<float>::infinity();
  }
  if (wide < -static_cast<double>(FLT_MAX)) {
    return -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(wide);
}

std::int32_t TruncateToInt32(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  if (value >= static_cast<double>(INT32_MAX)) {
    return INT32_MAX;
  }
  if (value <= static_cast<double>(INT32_MIN)) {
    return INT32_MIN;
  }
  return static_cast<std::int32_t>(value);
}

bool IsSingleConversionFormat(const char* format, FormatKind kind, const char* lengthModifier) {
  int conversions = 0;
  for (const char* p = format; *p != '\0'; ++p) {
    if (*p != '%') {
      continue;
    }
    ++p;
    if (*p == '%') {
      continue;
    }
    while (IsFlag(*p)) {
      ++p;
    }
    // Width and precision of at most three digits: nothing wider fits the
    // 256-byte buffer anyway.
    p = SkipDigits(p);
    if (p == nullptr) {
      return false;
    }
    if (*p == '.') {
      p = SkipDigits(p + 1);
      if (p == nullptr) {
        return false;
      }
    }
    const std::size_t modifierLength = std::strlen(lengthModifier);
    if (modifierLength > 0 && std::strncmp(p, lengthModifier, modifierLength) == 0) {
      p += modifierLength;
    }
    if (!ConversionMatches(*p, kind)) {
      return false;
    }
    ++conversions;
  }
  return conversions == 1;
}

std::int64_t ParseInt64(const char* text) {
  return std::strtoll(text, nullptr, 0);
}

// strtoull rather than the signed reading, so that every value it writes
// ("%llu", up to 2^64 - 1) reads back; "-1" still reads as 2^64 - 1.
std::uint64_t ParseUInt64(const char* text) {
  return std::strtoull(text, nullptr, 0);
}

std::int32_t ParseInteger(const char* text) {
  if (std::strncmp(text, "0x", 2) != 0) {
    text = SkipLeadingZeros(text);
  }
  return StrtolInt32(text);
}

std::uint32_t ParseUnsigned(const char* text) {
  return static_cast<std::uint32_t>(StrtolInt32(SkipLeadingZeros(text)));
}

float ParseLength(const char* text) {
  if (EqualsNoCase(text, "Auto") || EqualsNoCase(text, "NaN")) {
    return kAutoLength;
  }
  if (EqualsNoCase(text, "PositiveInfinity")) {
    return kInfiniteLength;
  }
  // Any not-a-number reading ("nan(1)", "-nan") is the automatic length
  // too, so a length never holds a NaN (which no write could equal).
  const float value = ReadFloat(text);
  return std::isnan(value) ? kAutoLength : value;
}

bool ParseBoolean(const char* text) {
  return EqualsNoCase(text, "True");
}

void FormatInt64(std::int64_t value, Utf8String& inOut) {
  FormatChecked(static_cast<long long>(value), inOut, "%lld", FormatKind::kSignedInteger, "ll");
}

void FormatUInt64(std::uint64_t value, Utf8String& inOut) {
  FormatChecked(static_cast<unsigned long long>(value), inOut, "%llu", FormatKind::kUnsignedInteger, "ll");
}

void FormatInteger(std::int32_t value, Utf8String& inOut) {
  if (inOut.IsEmpty()) {
    // No format of the caller's: the plain decimal, written without the
    // formatter (inherited values format many integers).
    FormatPlainDecimal(value, inOut);
    return;
  }
  FormatChecked(static_cast<int>(value), inOut, "%d", FormatKind::kSignedInteger, "");
}

void FormatUnsigned(std::uint32_t value, Utf8String& inOut) {
  // Written as a signed number, as the toolkit always has.
  FormatInteger(static_cast<std::int32_t>(value), inOut);
}

void FormatLength(float value, Utf8String& inOut) {
  if (value == kAutoLength) {
    inOut.Assign("NaN");
    return;
  }
  if (value == kInfiniteLength) {
    inOut.Assign("PositiveInfinity");
    return;
  }
  if (inOut.IsEmpty() && IsPlainWholeNumber(value)) {
    // Most lengths are whole numbers: written without the formatter.
    FormatPlainDecimal(static_cast<std::int32_t>(value), inOut, ".000000");
    return;
  }
  FormatChecked(static_cast<double>(value), inOut, "%f", FormatKind::kFloat, "");
}

void FormatBoolean(bool value, Utf8String& inOut) {
  const char* format = inOut.GetBuffer();
  if (std::strcmp(format, "Not") == 0) {
    inOut.Assign(value ? "False" : "True");
    return;
  }
  if (format[0] != '?') {
    inOut.Assign(value ? "True" : "False");
    return;
  }
  // "?On:Off": the pieces between the separators space, '?' and ':'.
  const char* pieces[2][2] = {};
  int count = 0;
  const char* p = format;
  auto isSeparator = [](char c) { return c == ' ' || c == '?' || c == ':'; };
  while (*p != '\0' && count < 2) {
    while (*p != '\0' && isSeparator(*p)) {
      ++p;
    }
    if (*p == '\0') {
      break;
    }
    const char* begin = p;
    while (*p != '\0' && !isSeparator(*p)) {
      ++p;
    }
    pieces[count][0] = begin;
    pieces[count][1] = p;
    ++count;
  }
  if (count < 2) {
    return;
  }
  const int chosen = value ? 0 : 1;
  const Utf8String result(pieces[chosen][0], static_cast<int>(pieces[chosen][1] - pieces[chosen][0]));
  inOut = result;
}

}  // namespace Tovi
