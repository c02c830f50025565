#include "Component/source/Tovi/Utility/StyleValueText.h"

#include <charconv>
#include <limits>

namespace Tovi::Utility {

namespace {

std::string_view SkipValueBlanks(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n')) {
    ++at;
  }
  return text.substr(at);
}

std::uint32_t HexDigitValue(char c) {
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

std::int32_t ReadStyleInteger(std::string_view text) {
  text = SkipValueBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') {
      break;
    }
    value = value * 10 + (c - '0');
    if (value > kLimit) {
      value = kLimit;
    }
  }
  if (negative) {
    return static_cast<std::int32_t>(-value);
  }
  return static_cast<std::int32_t>(value >= kLimit ? kLimit - 1 : value);
}

float ReadStyleNumber(std::string_view text) {
  text = SkipValueBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  // Whole numbers (most margins and speeds) without the general parser: an
  // integer of up to 18 digits converts to the same float.
  {
    const bool negative = !text.empty() && text.front() == '-';
    std::size_t at = negative ? 1 : 0;
    std::int64_t whole = 0;
    const std::size_t first = at;
    while (at < text.size() && at - first < 18 && text[at] >= '0' && text[at] <= '9') {
      whole = whole * 10 + (text[at] - '0');
      ++at;
    }
    const bool ends = at == text.size() || (text[at] != '.' && text[at] != 'e' && text[at] != 'E' &&
                                            (text[at] < '0' || text[at] > '9'));
    if (at > first && ends) {
      return static_cast<float>(negative ? -whole : whole);
    }
  }
  float value = 0.0f;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    return 0.0f;
  }
  return error == std::errc() ? value : 0.0f;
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

std::uint32_t ReadHexDigits(std::string_view text, std::size_t& count) {
  if (!text.empty() && text.front() == '#') {
    text.remove_prefix(1);
  }
  std::uint32_t value = 0;
  for (const char c : text) {
    value = (value << 4) + HexDigitValue(c);
  }
  count = text.size();
  return value;
}

}  // namespace Tovi::Utility
