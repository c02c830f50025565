#include "yorb/Misc/Config.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "yorb/Misc/NativePath.h"
#include "yorb/Misc/NumberText.h"
#include "yorb/Misc/StringFunctions.h"

namespace Yorb::Misc {

namespace {

// "# コンフィグ, ..." with the word in Shift-JIS, as the files have always had it.
constexpr char kHeaderInt[] = "# \x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F, min, max, value\n";
constexpr char kHeaderString[] = "# \x83\x52\x83\x93\x83\x74\x83\x42\x83\x4F, string\n";

// A line break inside a name or text would start a line of its own and could
// set another key on the next load; it is written as a space.
std::string LineSafe(const Utf8String& text) {
  std::string out(text.GetBuffer(), text.GetByteLength());
  for (char& c : out) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

std::string FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string out(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
  if (length > 0) std::vsnprintf(out.data(), out.size() + 1, format, args);
  va_end(args);
  return out;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Utf8String TrimLineBreaks(const char* text) {
  std::size_t begin = 0;
  std::size_t end = std::strlen(text);
  while (begin < end && (text[begin] == '\r' || text[begin] == '\n')) ++begin;
  while (end > begin && (text[end - 1] == '\r' || text[end - 1] == '\n')) --end;
  return Utf8String(text + begin, static_cast<int>(end - begin));
}

Utf8String TrimSpaces(const Utf8String& text) {
  const char* p = text.GetBuffer();
  std::size_t begin = 0;
  std::size_t end = text.GetByteLength();
  while (begin < end && p[begin] == ' ') ++begin;
  while (end > begin && p[end - 1] == ' ') --end;
  return Utf8String(p + begin, static_cast<int>(end - begin));
}

}  // namespace

Config::Config(std::uint32_t categoryCount)
    : categoryCount_(categoryCount), entries_(static_cast<std::size_t>(categoryCount) * kIdsPerCategory) {}

Config::~Config() = default;

// Ids are taken modulo 32; a category beyond the table has no entry (rather
// than an entry past the end of the storage).
Config::Entry* Config::At(std::uint32_t category, std::uint32_t id) {
  const std::uint64_t index = (static_cast<std::uint64_t>(category) << 5) | (id & 31);
  return index < entries_.size() ? &entries_[index] : nullptr;
}

const Config::Entry* Config::At(std::uint32_t category, std::uint32_t id) const {
  return const_cast<Config*>(this)->At(category, id);
}

void Config::RegisterInt(const Utf8String& name, std::uint32_t category, std::uint32_t id,
                         std::int32_t minimum, std::int32_t maximum, std::int32_t defaultValue) {
  Entry* entry = At(category, id);
  if (!entry) return;
  entry->kind = kInt;
  entry->name = name;
  entry->minimum = minimum;
  entry->maximum = maximum;
  entry->value = defaultValue;
  dirty_ = true;
}

void Config::RegisterString(const Utf8String& name, std::uint32_t category, std::uint32_t id,
                            const Utf8String& defaultText) {
  Entry* entry = At(category, id);
  if (!entry) return;
  entry->kind = kString;
  entry->name = name;
  entry->text = defaultText;
  dirty_ = true;
}

void Config::SetInt(std::uint32_t category, std::uint32_t id, std::int32_t value) {
  Entry* entry = At(category, id);
  if (!entry) return;
  entry->value = value;
  dirty_ = true;
}

void Config::SetString(std::uint32_t category, std::uint32_t id, const Utf8String& text) {
  Entry* entry = At(category, id);
  if (!entry) return;
  entry->text = text;
  dirty_ = true;
}

std::int32_t Config::GetInt(std::uint32_t category, std::uint32_t id, std::int32_t defaultValue) const {
  const Entry* entry = At(category, id);
  return entry ? entry->value : defaultValue;
}

const Utf8String& Config::GetString(std::uint32_t category, std::uint32_t id,
                                    const Utf8String& defaultText) const {
  const Entry* entry = At(category, id);
  return entry ? entry->text : defaultText;
}

std::int32_t Config::GetKind(std::uint32_t category, std::uint32_t id) const {
  const Entry* entry = At(category, id);
  return entry ? static_cast<std::int32_t>(entry->kind) : -1;
}

bool Config::IsValidKey(std::uint32_t category, std::uint32_t id) const {
  return category < categoryCount_ && id < kIdsPerCategory;
}

bool Config::IsInRange(std::uint32_t category, std::uint32_t id, std::int32_t value) const {
  const Entry* entry = At(category, id);
  return entry && entry->kind == kInt && entry->minimum <= value && value <= entry->maximum;
}

Config::Entry* Config::FindByName(const Utf8String& name) {
  for (Entry& entry : entries_) {
    if (entry.name.Equals(name)) return &entry;
  }
  return nullptr;
}

const Config::Entry* Config::FindByName(const Utf8String& name) const {
  return const_cast<Config*>(this)->FindByName(name);
}

void Config::AppendLine(std::string& out, const Entry& entry) {
  if (entry.kind == kInt) {
    out += FormatLine("%s,\t%d,\t%d,\t%d\n", LineSafe(entry.name).c_str(), entry.minimum, entry.maximum,
                      entry.value);
  } else if (entry.kind == kString) {
    out += FormatLine("%s,\t%s\n", LineSafe(entry.name).c_str(), LineSafe(entry.text).c_str());
  }
}

bool Config::Save(const Utf8String& path) {
  if (!dirty_) return true;
  std::FILE* file = std::fopen(ToNativePath(path.GetBuffer()).c_str(), "we");
  if (!file) return false;
  std::string text = kHeaderInt;
  text += kHeaderString;
  for (const Entry& entry : entries_) AppendLine(text, entry);
  // Written as in text mode on Windows: each line break as CR LF.
  std::string disk;
  disk.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    if (c == '\n') disk += '\r';
    disk += c;
  }
  const bool written = std::fwrite(disk.data(), 1, disk.size(), file) == disk.size();
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) return false;
  dirty_ = false;
  return true;
}

bool Config::Load(const Utf8String& path) {
  const std::string native = ToNativePath(path.GetBuffer());
  if (!IsRegularFile(native)) return false;
  std::FILE* file = std::fopen(native.c_str(), "re");
  if (!file) return false;
  static const Utf8String kSeparators(",\t\r\n");
  char line[kFileLineSize];
  std::vector<Utf8String> fields;
  while (std::fgets(line, sizeof(line), file)) {
    if (line[0] == '#') continue;
    fields.clear();
    SplitFields(TrimLineBreaks(line), kSeparators, fields);
    if (fields.empty()) continue;
    Entry* entry = FindByName(fields[0]);
    if (!entry) continue;
    if (fields.size() == 2) {
      entry->text = fields[1];
    } else if (fields.size() == 4) {
      entry->minimum = StringToInt(fields[1], 0);
      entry->maximum = StringToInt(fields[2], 0);
      entry->value = StringToInt(TrimSpaces(fields[3]), 0);
    }
  }
  std::fclose(file);
  OnLoaded();
  return true;
}

void Config::SaveToText(std::vector<std::uint8_t>& out) const {
  std::string text;
  for (const Entry& entry : entries_) AppendLine(text, entry);
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

void Config::LoadFromText(const char* text) {
  if (text) {
    static const Utf8String kLineBreak("\n");
    static const Utf8String kSeparators(",\t\n");
    const std::vector<Utf8String> lines = SplitString(Utf8String(text), kLineBreak);
    std::vector<Utf8String> fields;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      if (it->GetByteAt(0) == '#') continue;
      fields.clear();
      SplitString(*it, kSeparators, fields);
      if (fields.empty()) continue;
      Entry* entry = FindByName(fields[0]);
      if (!entry) continue;
      if (fields.size() == 1) {
        entry->text.Clear();
      } else if (fields.size() == 2) {
        entry->text = fields[1];
      } else if (fields.size() == 4) {
        entry->minimum = StringToInt(fields[1], 10);
        entry->maximum = StringToInt(fields[2], 10);
        entry->value = StringToInt(fields[3], 10);
      }
    }
  }
  OnLoaded();
}

void Config::ApplyPairs(const std::vector<Utf8String>& tokens) {
  std::size_t i = 0;
  while (i < tokens.size()) {
    Entry* entry = FindByName(tokens[i]);
    if (entry && i + 1 < tokens.size()) {
      if (entry->kind == kInt) {
        entry->value = StringToInt(tokens[i + 1], 10);
      } else if (entry->kind == kString) {
        entry->text = tokens[i + 1];
      }
      dirty_ = true;
      i += 2;
    } else {
      ++i;
    }
  }
  OnLoaded();
}

}  // namespace Yorb::Misc
