#include "Component/source/Tovi/Utility/StyleValueText.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace Tovi::Utility {

namespace {

bool IsValueBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The digit's value; above 9 for any other byte.
std::uint32_t DigitValue(char c) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - std::uint32_t{'0'};
}

// A value of one or two digits that ends its part (most margins, counts
// and cell rectangles): its value into `value` and where it ends, or null
// for any other value, which the general reading takes.
template <class T>
inline const char* ParseShortValue(const char* at, const char* end, T& value) {
  if (at == end) {
    return nullptr;
  }
  const std::uint32_t first = DigitValue(at[0]);
  if (first > 9) {
    return nullptr;
  }
  if (at + 1 == end || at[1] == ',') {
    value = static_cast<T>(first);
    return at + 1;
  }
  const std::uint32_t second = DigitValue(at[1]);
  if (second > 9 || !(at + 2 == end || at[2] == ',')) {
    return nullptr;
  }
  value = static_cast<T>(first * 10 + second);
  return at + 2;
}

constexpr std::int64_t kIntegerLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;

const char* SkipValueBlanks(const char* at, const char* end) {
  while (at != end && IsValueBlank(*at)) {
    ++at;
  }
  return at;
}

// The reading of the value at `at` (blanks, then a sign and digits), into
// `value`; answers where the digits stopped. Lists read their parts with it
// in one pass: a part's value never reaches past its comma.
inline const char* ParseStyleInteger(const char* at, const char* end, std::int32_t& value) {
  if (const char* stop = ParseShortValue(at, end, value)) {
    return stop;
  }
  bool negative = false;
  // Most values start with a digit: no blanks, no sign.
  if (at != end && DigitValue(*at) > 9) {
    at = SkipValueBlanks(at, end);
    if (at != end && (*at == '-' || *at == '+')) {
      negative = *at == '-';
      ++at;
    }
  }
  std::int64_t whole = 0;
  for (; at != end; ++at) {
    const std::uint32_t digit = DigitValue(*at);
    if (digit > 9) {
      break;
    }
    whole = std::min(whole * 10 + digit, kIntegerLimit);
  }
  if (negative) {
    value = static_cast<std::int32_t>(-whole);
  } else {
    value = static_cast<std::int32_t>(whole >= kIntegerLimit ? kIntegerLimit - 1 : whole);
  }
  return at;
}

// The reading of the number at `at` (blanks, a sign, then a decimal
// floating-point number), into `value`; answers where it stopped, at the
// latest at the next comma (no number holds one).
inline const char* ParseStyleNumber(const char* at, const char* end, float& value) {
  if (const char* stop = ParseShortValue(at, end, value)) {
    return stop;
  }
  // Most values start with a digit: no blanks, no sign.
  if (at != end && DigitValue(*at) > 9) {
    at = SkipValueBlanks(at, end);
    if (at != end && *at == '+') {
      ++at;
    }
  }
  // Whole numbers (most margins and speeds) without the general parser: an
  // integer of up to 18 digits converts to the same float.
  const bool negative = at != end && *at == '-';
  const char* digit = negative ? at + 1 : at;
  const char* const first = digit;
  std::int64_t whole = 0;
  while (digit != end && digit - first < 18) {
    const std::uint32_t d = DigitValue(*digit);
    if (d > 9) {
      break;
    }
    whole = whole * 10 + d;
    ++digit;
  }
  const bool ends = digit == end || *digit == ',' ||
                    (*digit != '.' && *digit != 'e' && *digit != 'E' && (*digit < '0' || *digit > '9'));
  if (digit != first && ends) {
    value = static_cast<float>(negative ? -whole : whole);
    return digit;
  }
  const char* partEnd = digit;
  while (partEnd != end && *partEnd != ',') {
    ++partEnd;
  }
  float parsed = 0.0f;
  const auto [stop, error] = std::from_chars(at, partEnd, parsed);
  (void)stop;
  value = error == std::errc() ? parsed : 0.0f;
  return partEnd;
}

// Reads each comma-separated part with parse(at, end, value), which answers
// where it stopped, into at most `values.size()` entries; answers the number
// of parts.
template <class T, class Parse>
std::size_t ReadCommaList(std::string_view text, std::span<T> values, Parse&& parse) {
  const char* at = text.data();
  const char* const end = at + text.size();
  const std::size_t limit = values.size();
  std::size_t count = 0;
  while (true) {
    const char* comma = count < limit ? parse(at, end, values[count]) : at;
    while (comma != end && *comma != ',') {
      ++comma;
    }
    ++count;
    if (comma == end) {
      return count;
    }
    at = comma + 1;
  }
}

}  // namespace

std::int32_t ReadStyleInteger(std::string_view text) {
  std::int32_t value = 0;
  ParseStyleInteger(text.data(), text.data() + text.size(), value);
  return value;
}

float ReadStyleNumber(std::string_view text) {
  float value = 0.0f;
  ParseStyleNumber(text.data(), text.data() + text.size(), value);
  return value;
}

std::size_t ReadStyleIntegers(std::string_view text, std::span<std::int32_t> values) {
  return ReadCommaList(text, values, [](const char* at, const char* end, std::int32_t& value) {
    return ParseStyleInteger(at, end, value);
  });
}

std::size_t ReadStyleNumbers(std::string_view text, std::span<float> values) {
  return ReadCommaList(text, values, [](const char* at, const char* end, float& value) {
    return ParseStyleNumber(at, end, value);
  });
}

std::size_t SplitAtCommas(std::string_view text, std::span<std::string_view> parts) {
  // Value lists are a few bytes long: a plain scan beats a library search
  // per part.
  std::size_t count = 0;
  std::size_t start = 0;
  const std::size_t size = text.size();
  for (std::size_t at = 0; at < size; ++at) {
    if (text[at] == ',') {
      if (count < parts.size()) {
        parts[count] = text.substr(start, at - start);
      }
      ++count;
      start = at + 1;
    }
  }
  if (count < parts.size()) {
    parts[count] = text.substr(start);
  }
  return count + 1;
}

namespace {

std::uint32_t StyleHexDigitValue(char c) {
  if (c >= '0' && c <= '9') {
    return static_cast<std::uint32_t>(c - '0');
  }
  if (c >= 'a' && c <= 'f') {
    return static_cast<std::uint32_t>(c - 'a' + 10);
  }
  if (c >= 'A' && c <= 'F') {
    return static_cast<std::uint32_t>(c - 'A' + 10);
  }
  return 0;
}

}  // namespace

std::uint32_t ReadHexDigits(std::string_view text, std::size_t& count) {
  if (!text.empty() && text.front() == '#') {
    text.remove_prefix(1);
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    value = (value << 4) + StyleHexDigitValue(c);
  }
  count = text.size();
  return value;
}

}  // namespace Tovi::Utility
