#include "src/Sd/Layout/LayoutText.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr unsigned char kWideSpaceLead = 0x81;
constexpr unsigned char kWideSpaceTrail = 0x40;

bool IsSeparator(unsigned char c) {
  return c == '\t' || c == ' ' || c == '(' || c == ')' || c == ',' || c == '=' || c == '[' || c == ']';
}

bool IsWideSpace(std::string_view text, std::size_t at) {
  return at + 1 < text.size() && static_cast<unsigned char>(text[at]) == kWideSpaceLead &&
         static_cast<unsigned char>(text[at + 1]) == kWideSpaceTrail;
}

bool IsLeadByte(unsigned char c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The width of the separator at `at` (0: none).
std::size_t SeparatorWidth(std::string_view text, std::size_t at) {
  if (IsWideSpace(text, at)) return 2;
  return IsSeparator(static_cast<unsigned char>(text[at])) ? 1 : 0;
}

// Header fields the base keys carry.
constexpr std::size_t kType = 2;
constexpr std::size_t kVersion = 3;
constexpr std::size_t kFlags1 = 4;
constexpr std::size_t kGroup = 5;
constexpr std::size_t kLocalId = 6;
constexpr std::size_t kBankId = 8;
constexpr std::size_t kFlags2 = 12;
constexpr std::size_t kABGroup = 14;

struct FlagKey {
  const char* key;
  std::size_t offset;
  std::uint8_t bit;
};
constexpr FlagKey kFlagKeys[] = {
    {"PointExpansion", kFlags1, 0x02},     {"3DFlag", kFlags1, 0x04},
    {"TopInfinity", kFlags1, 0x08},        {"BottomInfinity", kFlags1, 0x10},
    {"UsefixedDirection", kFlags1, 0x80},  {"IsFirstFixedDirection", kFlags2, 0x02},
    {"UseDistanceFilters", kFlags2, 0x40},
};

template <typename T>
void Store(std::uint8_t* header, std::size_t offset, T value) {
  std::memcpy(header + offset, &value, sizeof value);
}

template <typename T>
T Load(const std::uint8_t* header, std::size_t offset) {
  T value;
  std::memcpy(&value, header + offset, sizeof value);
  return value;
}

void Append(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* format, ...) {
  char buffer[128];
  va_list args;
  va_start(args, format);
  const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length > 0) out.append(buffer, std::min(static_cast<std::size_t>(length), sizeof buffer - 1));
}
}  // namespace

bool KeyValues::NextToken(std::string_view& out) {
  std::size_t begin = 0;
  while (begin < rest_.size()) {
    const std::size_t width = SeparatorWidth(rest_, begin);
    if (width == 0) break;
    begin += width;
  }
  if (begin >= rest_.size()) {
    rest_ = {};
    out = {};
    return false;
  }
  std::size_t end = begin;
  while (end < rest_.size() && SeparatorWidth(rest_, end) == 0) {
    if (IsLeadByte(static_cast<unsigned char>(rest_[end]))) {
      // A lead byte at the very end ends the token; otherwise its trail byte
      // belongs to the token whatever it is.
      if (end + 1 >= rest_.size()) {
        ++end;
        break;
      }
      end += 2;
      continue;
    }
    ++end;
  }
  out = rest_.substr(begin, end - begin);
  const std::size_t after = end < rest_.size() ? end + SeparatorWidth(rest_, end) : end;
  rest_ = rest_.substr(std::min(after, rest_.size()));
  return true;
}

bool KeyValues::NextFloat(float& out) {
  std::string_view token;
  if (!NextToken(token)) return false;
  const std::string text(token);
  out = std::strtof(text.c_str(), nullptr);
  return true;
}

bool KeyValues::NextInt(std::int32_t& out) {
  std::string_view token;
  if (!NextToken(token)) return false;
  const std::string text(token);
  // 32-bit wrap of the plain decimal rule.
  out = static_cast<std::int32_t>(static_cast<std::uint32_t>(std::strtoll(text.c_str(), nullptr, 10)));
  return true;
}

std::string_view SplitKey(std::string_view line, std::string_view& rest) {
  KeyValues tokens(line);
  std::string_view key;
  if (!tokens.NextToken(key)) {
    rest = {};
    return {};
  }
  const std::size_t after = static_cast<std::size_t>(key.data() - line.data()) + key.size();
  rest = line.substr(after);
  return key;
}

bool LayoutLineReader::Next(std::string_view& line) {
  if (file_ == nullptr || std::fgets(buffer_, static_cast<int>(kLineBuffer), file_) == nullptr) return false;
  std::size_t length = std::strlen(buffer_);
  if (length > 0 && buffer_[length - 1] == '\n') --length;
  if (length > 0 && buffer_[length - 1] == '\r') --length;
  line = std::string_view(buffer_, length);
  return true;
}

bool ReadBaseKey(std::uint8_t* header, std::string_view key, KeyValues& values,
                 const BankIdTranslator& translate) {
  auto integer = [&](std::int32_t& out) { return values.NextInt(out); };
  std::int32_t value = 0;
  for (const FlagKey& flag : kFlagKeys) {
    if (key != flag.key) continue;
    if (!integer(value)) return false;
    header[flag.offset] = (value & 1) != 0 ? static_cast<std::uint8_t>(header[flag.offset] | flag.bit)
                                           : static_cast<std::uint8_t>(header[flag.offset] & ~flag.bit);
    return true;
  }
  if (key == "Type" || key == "Version" || key == "GroupNo") {
    if (!integer(value)) return false;
    const std::size_t offset = key == "Type" ? kType : key == "Version" ? kVersion : kGroup;
    header[offset] = static_cast<std::uint8_t>(value);
    return true;
  }
  if (key == "LocalID" || key == "ABGroupNo") {
    if (!integer(value)) return false;
    Store(header, key == "LocalID" ? kLocalId : kABGroup, static_cast<std::uint16_t>(value));
    return true;
  }
  if (key == "BankID") {
    if (!integer(value)) return false;
    Store(header, kBankId, translate ? translate(value) : value);
    return true;
  }
  return true;
}

void WriteBaseKeys(const std::uint8_t* header, std::string& out) {
  auto bit = [&](std::size_t offset, std::uint8_t mask) { return (header[offset] & mask) != 0 ? 1 : 0; };
  Append(out, "Type = %d\n", header[kType]);
  Append(out, "Version = %d\n", header[kVersion]);
  Append(out, "PointExpansion = %d\n", bit(kFlags1, 0x02));
  Append(out, "3DFlag = %d\n", bit(kFlags1, 0x04));
  Append(out, "TopInfinity = %d\n", bit(kFlags1, 0x08));
  Append(out, "BottomInfinity = %d\n", bit(kFlags1, 0x10));
  Append(out, "UsefixedDirection = %d\n", bit(kFlags1, 0x80));
  Append(out, "IsFirstFixedDirection = %d\n", bit(kFlags2, 0x02));
  Append(out, "UseDistanceFilters = %d\n", bit(kFlags2, 0x40));
  Append(out, "GroupNo = %d\n", header[kGroup]);
  Append(out, "BankID = %d\n", Load<std::int32_t>(header, kBankId));
  Append(out, "LocalID = %d\n", Load<std::uint16_t>(header, kLocalId));
  Append(out, "ABGroupNo = %d\n", Load<std::uint16_t>(header, kABGroup));
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
