#include "yorb/File/DataPath.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "yorb/File/LocalFile.h"

namespace Yorb::File {

using Misc::Utf8String;

namespace {

struct DirectoryRecord {
  std::uint32_t nameIndex = 0;  // into the string pool
  std::uint32_t firstSlot = 0;
  std::uint16_t directoryId = 0;
  std::uint32_t slotCount = 0;  // highest file index seen + 1
};

struct NameTable {
  std::vector<DirectoryRecord> directories;  // sorted by directory id
  std::vector<std::int32_t> names;           // pool index per slot, -1 for none
  std::vector<std::string> pool;
};

struct DataPathState {
  Utf8String dataRoot{kDefaultDataRoot};
  Utf8String userRoot;
  bool plainLayout = true;
  NameTable table;
};

DataPathState& State() {
  static DataPathState state;
  return state;
}

const DirectoryRecord* FindDirectory(std::uint16_t directoryId) {
  const auto& directories = State().table.directories;
  const auto it = std::lower_bound(
      directories.begin(), directories.end(), directoryId,
      [](const DirectoryRecord& record, std::uint16_t id) { return record.directoryId < id; });
  return it != directories.end() && it->directoryId == directoryId ? &*it : nullptr;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// The four hexadecimal digits after a field's two leading characters ("0x").
std::uint16_t ReadHexField(const std::string& field) {
  std::uint16_t value = 0;
  for (std::size_t i = 2; i < 6; ++i)
    value = static_cast<std::uint16_t>(value * 16 + (i < field.size() ? HexDigit(field[i]) : 0));
  return value;
}

struct Section {
  std::string name;
  std::uint16_t directoryId = 0;
  std::uint32_t slotCount = 0;
  std::vector<std::uint8_t> taken;  // per file index: 0xFF free, else the flags' low byte
  std::vector<std::int32_t> names;  // per file index: pool index or -1
};

// Splits an entry line at "," and at every character below 0x20; a line needs
// three separators (its line end counts).
bool SplitEntry(const std::string& line, std::string (&fields)[4]) {
  int separators = 0;
  std::string current;
  int index = 0;
  for (char c : line) {
    if (c == ',' || static_cast<unsigned char>(c) < 0x20) {
      if (index < 4) fields[index++] = current;
      current.clear();
      ++separators;
    } else {
      current += c;
    }
  }
  if (index < 4 && !current.empty()) fields[index++] = current;
  return separators >= 3 && index >= 4;
}

void HandleEntry(Section& section, const std::string& line) {
  std::string fields[4];
  if (!SplitEntry(line, fields)) return;
  const std::uint16_t directoryId = ReadHexField(fields[0]);
  const std::uint16_t fileIndex = ReadHexField(fields[1]);
  const std::uint16_t flags = ReadHexField(fields[2]);
  const std::uint8_t lowFlags = static_cast<std::uint8_t>(flags & 0xFF);
  if (lowFlags == 0x40) return;
  section.directoryId = directoryId;
  if (section.slotCount < static_cast<std::uint32_t>(fileIndex) + 1) {
    section.slotCount = static_cast<std::uint32_t>(fileIndex) + 1;
    section.taken.resize(section.slotCount, 0xFF);
    section.names.resize(section.slotCount, -1);
  }
  const unsigned level = (flags >> 8) & 0x0F;
  if (level == 15 || level > kDataLevelLimit) return;
  const bool override = (flags & 0x02) != 0;
  const bool isFree = section.taken[fileIndex] == 0xFF;
  const bool accepted = isFree ? (override || lowFlags == 0) : override;
  if (!accepted) return;
  section.taken[fileIndex] = lowFlags;
  const std::size_t skip = section.name.size() + 1;
  const std::string fileName = fields[3].size() > skip ? fields[3].substr(skip) : std::string();
  auto& pool = State().table.pool;
  section.names[fileIndex] = static_cast<std::int32_t>(pool.size());
  pool.push_back(fileName);
}

}  // namespace

void SetDataRoot(const Utf8String& root) {
  State().dataRoot = root;
}
const Utf8String& GetDataRoot() {
  return State().dataRoot;
}
void SetUserRoot(const Utf8String& root) {
  State().userRoot = root;
}
const Utf8String& GetUserRoot() {
  return State().userRoot;
}
void SetPlainDataLayout(bool plain) {
  State().plainLayout = plain;
}
bool IsPlainDataLayout() {
  return State().plainLayout;
}

void GetDataFilePath(Utf8String& out, std::uint32_t fileId) {
  const DataPathState& state = State();
  if (state.plainLayout) {
    out = state.dataRoot;
    out += Utf8String::Format("\\data\\%02X\\%02X\\%02X\\%02X.DAT", (fileId >> 24) & 0xFF,
                              (fileId >> 16) & 0xFF, (fileId >> 8) & 0xFF, fileId & 0xFF);
    return;
  }
  const DirectoryRecord* record = FindDirectory(static_cast<std::uint16_t>(fileId >> 16));
  const std::uint16_t low = static_cast<std::uint16_t>(fileId & 0xFFFF);
  if (!record || low >= record->slotCount) return;
  const std::int32_t nameIndex = state.table.names[record->firstSlot + low];
  out = state.dataRoot;
  out.AppendCString(state.table.pool[record->nameIndex].c_str());
  out.AppendCString("/");
  if (nameIndex >= 0) out.AppendCString(state.table.pool[nameIndex].c_str());
}

Utf8String GetDataFilePath(std::uint32_t fileId) {
  Utf8String path;
  GetDataFilePath(path, fileId);
  return path;
}

bool DataFileExists(std::uint32_t fileId) {
  const DataPathState& state = State();
  if (state.plainLayout) return true;
  const DirectoryRecord* record = FindDirectory(static_cast<std::uint16_t>(fileId >> 16));
  const std::uint16_t low = static_cast<std::uint16_t>(fileId & 0xFFFF);
  return record && low < record->slotCount && state.table.names[record->firstSlot + low] >= 0;
}

namespace {

// The path with '\' turned to '/', and without the data root in front.
std::string RelativeDataPath(const Utf8String& path) {
  std::string text(path.GetBuffer(), path.GetByteLength());
  std::string root(State().dataRoot.GetBuffer(), State().dataRoot.GetByteLength());
  std::replace(text.begin(), text.end(), '\\', '/');
  std::replace(root.begin(), root.end(), '\\', '/');
  if (!root.empty() && text.size() > root.size() && text.compare(0, root.size(), root) == 0)
    text.erase(0, root.size());
  return text;
}

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "/data/AA/BB/CC/DD.DAT" (the leading slash optional, the extension in any case).
bool ParsePlainPath(const std::string& text, std::uint32_t* fileId) {
  static constexpr char kPrefix[] = "data/";
  std::size_t at = text.size() > 0 && text[0] == '/' ? 1 : 0;
  if (text.compare(at, sizeof kPrefix - 1, kPrefix) != 0) return false;
  at += sizeof kPrefix - 1;
  std::uint32_t id = 0;
  for (int part = 0; part < 4; ++part) {
    if (at + 2 > text.size() || !IsHex(text[at]) || !IsHex(text[at + 1])) return false;
    id = (id << 8) | static_cast<std::uint32_t>(HexDigit(text[at]) * 16 + HexDigit(text[at + 1]));
    at += 2;
    const char* separator = part < 3 ? "/" : ".";
    if (at >= text.size() || text[at] != *separator) return false;
    ++at;
  }
  std::string extension = text.substr(at);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (extension != "DAT") return false;
  *fileId = id;
  return true;
}

// "<directory>/<file>" as the loaded name table names them.
bool FindNamedPath(const std::string& text, std::uint32_t* fileId) {
  const NameTable& table = State().table;
  for (const DirectoryRecord& record : table.directories) {
    std::string directory = table.pool[record.nameIndex];
    std::replace(directory.begin(), directory.end(), '\\', '/');
    if (text.size() <= directory.size() + 1 || text.compare(0, directory.size(), directory) != 0 ||
        text[directory.size()] != '/')
      continue;
    const std::string name = text.substr(directory.size() + 1);
    for (std::uint32_t slot = 0; slot < record.slotCount; ++slot) {
      const std::int32_t nameIndex = table.names[record.firstSlot + slot];
      if (nameIndex >= 0 && table.pool[static_cast<std::size_t>(nameIndex)] == name) {
        *fileId = (std::uint32_t{record.directoryId} << 16) | slot;
        return true;
      }
    }
  }
  return false;
}

}  // namespace

bool FindDataFileId(const Utf8String& path, std::uint32_t* fileId) {
  if (fileId == nullptr) return false;
  const std::string text = RelativeDataPath(path);
  return State().plainLayout ? ParsePlainPath(text, fileId) : FindNamedPath(text, fileId);
}

void GetUserFilePath(Utf8String& out, std::uint32_t userId, const Utf8String& name) {
  out = State().userRoot;
  out += Utf8String::Format("\\user\\%08X\\", userId);
  out += name;
}

bool LoadDataNameTable(const Utf8String& path) {
  LocalFile file;
  if (!file.Open(path, "rb", 0)) return false;
  ReleaseDataNameTable();
  NameTable& table = State().table;
  std::vector<Section> sections;
  Utf8String rawLine;
  while (file.ReadLine(rawLine)) {
    const std::string line(rawLine.GetBuffer(), rawLine.GetByteLength());
    if (!line.empty() && line[0] == '/' && line.find('[') != std::string::npos) {
      const std::size_t open = line.find('[');
      std::size_t close = line.find(']', open + 1);
      std::string name =
          line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
      // A header without "]" ends at the line end.
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      Section section;
      section.name = name;
      sections.push_back(std::move(section));
      continue;
    }
    if (sections.empty()) continue;
    HandleEntry(sections.back(), line);
  }
  for (Section& section : sections) {
    DirectoryRecord record;
    record.nameIndex = static_cast<std::uint32_t>(table.pool.size());
    table.pool.push_back(section.name);
    record.firstSlot = static_cast<std::uint32_t>(table.names.size());
    record.directoryId = section.directoryId;
    record.slotCount = section.slotCount;
    table.names.insert(table.names.end(), section.names.begin(), section.names.begin() + record.slotCount);
    table.directories.push_back(record);
  }
  std::stable_sort(
      table.directories.begin(), table.directories.end(),
      [](const DirectoryRecord& a, const DirectoryRecord& b) { return a.directoryId < b.directoryId; });
  return true;
}

void ReleaseDataNameTable() {
  State().table = NameTable{};
}

}  // namespace Yorb::File
