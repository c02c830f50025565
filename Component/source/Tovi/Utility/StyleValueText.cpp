#include "Component/source/Tovi/Utility/StyleValueText.h"

#include <charconv>
#include <limits>

namespace Tovi::Utility {

namespace {

bool IsValueBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The reading of one value of [at, end): blanks, then a sign and digits.
inline std::int32_t ParseStyleInteger(const char* at, const char* end) {
  while (at != end && IsValueBlank(*at)) {
    ++at;
  }
  bool negative = false;
  if (at != end && (*at == '-' || *at == '+')) {
    negative = *at == '-';
    ++at;
  }
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (; at != end && *at >= '0' && *at <= '9'; ++at) {
    value = value * 10 + (*at - '0');
    if (value > kLimit) {
      value = kLimit;
    }
  }
  if (negative) {
    return static_cast<std::int32_t>(-value);
  }
  return static_cast<std::int32_t>(value >= kLimit ? kLimit - 1 : value);
}

inline float ParseStyleNumber(const char* at, const char* end) {
  while (at != end && IsValueBlank(*at)) {
    ++at;
  }
  if (at != end && *at == '+') {
    ++at;
  }
  // Whole numbers (most margins and speeds) without the general parser: an
  // integer of up to 18 digits converts to the same float.
  {
    const bool negative = at != end && *at == '-';
    const char* digit = negative ? at + 1 : at;
    const char* const first = digit;
    std::int64_t whole = 0;
    while (digit != end && digit - first < 18 && *digit >= '0' && *digit <= '9') {
      whole = whole * 10 + (*digit - '0');
      ++digit;
    }
    const bool ends =
        digit == end || (*digit != '.' && *digit != 'e' && *digit != 'E' && (*digit < '0' || *digit > '9'));
    if (digit != first && ends) {
      return static_cast<float>(negative ? -whole : whole);
    }
  }
  float value = 0.0f;
  const auto [stop, error] = std::from_chars(at, end, value);
  (void)stop;
  return error == std::errc() ? value : 0.0f;
}

// Calls read(begin, end) for each comma-separated part up to `limit` and
// answers the number of parts.
template <class Read>
std::size_t ForEachCommaPart(std::string_view text, std::size_t limit, Read&& read) {
  const char* at = text.data();
  const char* const end = at + text.size();
  std::size_t count = 0;
  while (true) {
    const char* comma = at;
    while (comma != end && *comma != ',') {
      ++comma;
    }
    if (count < limit) {
      read(count, at, comma);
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
  return ParseStyleInteger(text.data(), text.data() + text.size());
}

float ReadStyleNumber(std::string_view text) {
  return ParseStyleNumber(text.data(), text.data() + text.size());
}

std::size_t ReadStyleIntegers(std::string_view text, std::span<std::int32_t> values) {
  return ForEachCommaPart(text, values.size(), [&](std::size_t index, const char* begin, const char* end) {
    values[index] = ParseStyleInteger(begin, end);
  });
}

std::size_t ReadStyleNumbers(std::string_view text, std::span<float> values) {
  return ForEachCommaPart(text, values.size(), [&](std::size_t index, const char* begin, const char* end) {
    values[index] = ParseStyleNumber(begin, end);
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
