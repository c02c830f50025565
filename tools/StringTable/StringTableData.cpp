#include "tools/StringTable/StringTableData.h"

#include <charconv>
#include <set>

#include "platform/Kernel/TextConversion.h"
#include "tools/StringTable/PexWriter.h"
#include "yorb/StringTable/Pex.h"
#include "yorb/StringTable/StringTableRecords.h"

namespace StringTable {

using namespace Yorb::StringTable;

namespace {

void PutU16(std::vector<std::uint8_t>* out, std::uint32_t value) {
  out->push_back(static_cast<std::uint8_t>(value & 0xFF));
  out->push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

std::string LineError(std::size_t line, const std::string& message) {
  return "line " + std::to_string(line) + ": " + message;
}

// Strict UTF-8 check, so that a damaged file is reported rather than encoded
// with replacement characters.
bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    std::uint32_t code;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      code = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      code = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      code = c & 0x07u;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3Fu);
    }
    if ((extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

bool BuildStringTable(const std::vector<StringTableEntry>& entries, std::vector<std::uint8_t>* out,
                      std::string* error) {
  out->assign({'S', 'T', 'R', 'T', 0x00, 0x01, 0xFF, 0xFE, 0x20, 0x20, 0, 0, 0, 0, 0, 0});
  for (const StringTableEntry& entry : entries) {
    if (entry.text.size() > kMaxTextUnits) {
      if (error) *error = "text " + std::to_string(entry.id) + " is too long for one record";
      return false;
    }
    if (entry.text.find(u'\0') != std::u16string::npos) {
      if (error) *error = "text " + std::to_string(entry.id) + " holds a zero character";
      return false;
    }
    PutU16(out, static_cast<std::uint32_t>(4 + 2 * (entry.text.size() + 1)));
    PutU16(out, entry.id);
    for (char16_t unit : entry.text) PutU16(out, unit);
    PutU16(out, 0);
  }
  PutU16(out, 0);
  return true;
}

bool ParseStringTableText(std::string_view text, std::vector<StringTableEntry>* entries, std::string* error) {
  entries->clear();
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::set<int> seen;
  std::size_t lineNumber = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == '#') continue;
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      if (error) *error = LineError(lineNumber, "no tab between id and text");
      return false;
    }
    std::string_view idText = line.substr(0, tab);
    int id = -1;
    auto [end2, code] = std::from_chars(idText.data(), idText.data() + idText.size(), id);
    if (code != std::errc() || end2 != idText.data() + idText.size() || id < 0 || id > 0xFFFF) {
      if (error)
        *error = LineError(lineNumber, "id '" + std::string(idText) + "' is not a number from 0 to 65535");
      return false;
    }
    if (!seen.insert(id).second) {
      if (error) *error = LineError(lineNumber, "id " + std::to_string(id) + " appears twice");
      return false;
    }
    std::string value;
    std::string_view raw = line.substr(tab + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '\\') {
        value += raw[i];
        continue;
      }
      if (i + 1 >= raw.size()) {
        if (error) *error = LineError(lineNumber, "text ends in a lone backslash");
        return false;
      }
      char next = raw[++i];
      switch (next) {
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case '\\':
          value += '\\';
          break;
        default:
          if (error) *error = LineError(lineNumber, std::string("unknown escape \\") + next);
          return false;
      }
    }
    if (!IsValidUtf8(value)) {
      if (error) *error = LineError(lineNumber, "text is not valid UTF-8");
      return false;
    }
    entries->push_back(StringTableEntry{static_cast<std::uint16_t>(id), Platform::Utf8ToUtf16(value)});
  }
  return true;
}

std::string FormatStringTableText(const std::vector<StringTableEntry>& entries) {
  std::string out;
  for (const StringTableEntry& entry : entries) {
    out += std::to_string(entry.id);
    out += '\t';
    for (char c : Platform::Utf16ToUtf8(entry.text)) {
      switch (c) {
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case '\\':
          out += "\\\\";
          break;
        default:
          out += c;
      }
    }
    out += '\n';
  }
  return out;
}

bool EncodeStringTableText(std::string_view text, std::vector<std::uint8_t>* resource, std::string* error) {
  std::vector<StringTableEntry> entries;
  if (!ParseStringTableText(text, &entries, error)) return false;
  std::vector<std::uint8_t> table;
  if (!BuildStringTable(entries, &table, error)) return false;
  *resource = PackPex(table);
  return true;
}

}  // namespace StringTable
