#include "Component/source/Tovi/Input/CommandParameter.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace Tovi::Input {

namespace {

constexpr std::string_view kExtensionName = "{CommandParameter";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) {
      return false;
    }
  }
  return true;
}

// The leading blanks, sign and digits of `text` as an int32; digits beyond
// the 32-bit range saturate rather than wrap. Stops at the first other byte.
std::int32_t LeadingInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') {
    ++i;
  }
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  std::int64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), kLimit);
  }
  const std::int64_t value = negative ? -magnitude : std::min<std::int64_t>(magnitude, kLimit - 1);
  return static_cast<std::int32_t>(value);
}

std::vector<std::string_view> SplitExtension(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '}' || text[i] == ' ' || text[i] == ',') {
      if (i > start) {
        tokens.push_back(text.substr(start, i - start));
      }
      start = i + 1;
    }
  }
  return tokens;
}

bool IsPlainInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') {
    ++i;
  }
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    ++i;
  }
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      return false;
    }
  }
  return true;
}

}  // namespace

void CommandParameter::Parse(const char* source) {
  const std::string_view text = source != nullptr ? std::string_view(source) : std::string_view();
  if (!text.empty() && text.front() == '{') {
    const std::vector<std::string_view> tokens = SplitExtension(text);
    if (tokens.size() < 2 || !EqualsIgnoringCase(tokens[0], kExtensionName)) {
      return;
    }
    if (EqualsIgnoringCase(tokens[1], "Int")) {
      kind = kKindOneInteger;
      std::int32_t* const values[] = {&value1, &value2, &value3};
      for (std::size_t i = 0; i < 3 && 2 + i < tokens.size(); ++i) {
        *values[i] = LeadingInteger(tokens[2 + i]);
        kind = static_cast<std::int32_t>(kKindOneInteger + i);
      }
    } else if (EqualsIgnoringCase(tokens[1], "String") && tokens.size() > 2) {
      kind = kKindString;
      this->text = Yorb::Misc::Utf8String(tokens[2].data(), static_cast<int>(tokens[2].size()));
    } else {
      kind = kKindNone;
    }
    return;
  }
  if (text.empty()) {
    kind = kKindNone;
    return;
  }
  if (IsPlainInteger(text)) {
    kind = kKindOneInteger;
    value1 = LeadingInteger(text);
    return;
  }
  kind = kKindString;
  this->text = Yorb::Misc::Utf8String(source);
}

Yorb::Misc::Utf8String CommandParameter::ToString() const {
  char buffer[96];
  switch (kind) {
    case kKindOneInteger:
      std::snprintf(buffer, sizeof buffer, "{CommandParameter Int,%" PRId32 "}", value1);
      return Yorb::Misc::Utf8String(buffer);
    case kKindTwoIntegers:
      std::snprintf(buffer, sizeof buffer, "{CommandParameter Int,%" PRId32 ",%" PRId32 "}", value1, value2);
      return Yorb::Misc::Utf8String(buffer);
    case kKindThreeIntegers:
      std::snprintf(buffer, sizeof buffer, "{CommandParameter Int,%" PRId32 ",%" PRId32 ",%" PRId32 "}",
                    value1, value2, value3);
      return Yorb::Misc::Utf8String(buffer);
    case kKindString: {
      Yorb::Misc::Utf8String out("{CommandParameter String,");
      out += text;
      out += "}";
      return out;
    }
    default:
      return text;
  }
}

bool CommandParameter::Equals(const CommandParameter& other) const {
  if (kind != other.kind) {
    return false;
  }
  switch (kind) {
    case kKindOneInteger:
      return value1 == other.value1;
    case kKindTwoIntegers:
      return value1 == other.value1 && value2 == other.value2;
    case kKindThreeIntegers:
      return value1 == other.value1 && value2 == other.value2 && value3 == other.value3;
    case kKindString:
      return text == other.text;
    default:
      return text == other.text && value1 == other.value1 && value2 == other.value2 && value3 == other.value3;
  }
}

}  // namespace Tovi::Input
