#include "Application/Main/ToviInterface/LogFormat.h"

#include <cstdint>
#include <cstring>

#include "Component/source/Tovi/ValueTexts.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Main::ToviInterface {

namespace {

constexpr std::string_view kDefaultNamedFormat = "%s:%s";
constexpr std::string_view kDefaultUnnamedFormat = "{TEXT}";
constexpr std::string_view kNameMarker = "{NAME}";
constexpr std::string_view kTextMarker = "{TEXT}";
constexpr std::string_view kStringConversion = "%s";
// How many string conversions a named format fills (the name, the text).
constexpr int kNamedConversions = 2;

// A cut at `limit` bytes moved back to the start of a character, so that a
// long line never ends in half a character.
void CutAtCharacter(std::string& line, std::size_t limit) {
  if (line.size() <= limit) return;
  std::size_t end = limit;
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0u) == 0x80u) --end;
  line.resize(end);
}

// One line stays one line: line breaks and end-of-text characters that a
// name, a text or a format brought in become spaces.
void FlattenByte(char& c) {
  if (c == '\n' || c == '\r' || c == '\x03') c = ' ';
}

// Whether any of the eight bytes of `eight` is `byte`.
bool HasByte(std::uint64_t eight, std::uint8_t byte) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  const std::uint64_t x = eight ^ (kOnes * byte);
  return ((x - kOnes) & ~x & (kOnes * 0x80u)) != 0;
}

void FlattenLine(std::string& line) {
  // Eight bytes at a time: chat seldom holds any of the three.
  std::size_t at = 0;
  for (; at + 8 <= line.size(); at += 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, line.data() + at, sizeof eight);
    if (HasByte(eight, '\n') || HasByte(eight, '\r') || HasByte(eight, '\x03')) {
      for (std::size_t k = at; k < at + 8; ++k) FlattenByte(line[k]);
    }
  }
  for (; at < line.size(); ++at) FlattenByte(line[at]);
}

}  // namespace

std::string_view ChooseLogField(std::string_view list, std::int32_t kind) {
  std::string_view first;
  std::string_view chosen;
  std::int32_t index = 0;
  std::size_t start = 0;
  bool found = false;
  while (true) {
    const std::size_t comma = list.find(',', start);
    const std::string_view field =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (index == 0) first = field;
    if (index == kind) {
      chosen = field;
      found = true;
    }
    if (comma == std::string_view::npos || found) break;
    start = comma + 1;
    ++index;
  }
  return found && !chosen.empty() ? chosen : first;
}

std::string FormatLogEntry(std::string_view name, std::string_view text, std::int32_t kind,
                           std::string_view formatWithName, std::string_view formatWithoutName) {
  const bool named = !name.empty();
  std::string_view format;
  if (named) {
    format = formatWithName.empty() ? kDefaultNamedFormat : ChooseLogField(formatWithName, kind);
  } else {
    format = formatWithoutName.empty() ? kDefaultUnnamedFormat : ChooseLogField(formatWithoutName, kind);
  }
  std::string line;
  line.reserve(format.size() + name.size() + text.size() + 1);
  int conversions = 0;
  std::size_t at = 0;
  while (at < format.size()) {
    const char c = format[at];
    const std::string_view rest = format.substr(at);
    if (c == '{' && named && rest.starts_with(kNameMarker)) {
      line.append(name);
      at += kNameMarker.size();
    } else if (c == '{' && rest.starts_with(kTextMarker)) {
      line.append(text);
      at += kTextMarker.size();
    } else if (c == '%' && named && conversions < kNamedConversions && rest.starts_with(kStringConversion)) {
      line.append(conversions == 0 ? name : text);
      ++conversions;
      at += kStringConversion.size();
    } else {
      line.push_back(c);
      ++at;
    }
  }
  if (named) CutAtCharacter(line, kLogLineLimit);
  FlattenLine(line);
  line.push_back('\n');
  return line;
}

std::int32_t MatchLogSignal(std::string_view tokens, std::string_view line) {
  std::int32_t position = 0;
  std::size_t start = 0;
  while (start <= tokens.size()) {
    const std::size_t comma = tokens.find(',', start);
    const std::size_t end = comma == std::string_view::npos ? tokens.size() : comma;
    const std::string_view token = tokens.substr(start, end - start);
    if (!token.empty() && line.find(token) != std::string_view::npos) return position;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
    ++position;
  }
  return -1;
}

std::vector<std::int32_t> ParseLogCategories(std::string_view text) {
  const std::string terminated(text);
  std::vector<std::int32_t> list;
  Yorb::Misc::Utf8String normal;
  ::Tovi::ParseIntegerList(terminated.c_str(), static_cast<int>(kLogCategoryLimit), list, normal);
  return list;
}

std::string FormatLogCategories(const std::vector<std::int32_t>& categories) {
  std::string out;
  for (std::size_t i = 0; i < categories.size(); ++i) {
    if (i != 0) out.push_back(',');
    out += std::to_string(categories[i]);
  }
  return out;
}

}  // namespace Application::Main::ToviInterface
