#pragma once

#include <cstdint>
#include <vector>

#include "yorb/Misc/Utf8String.h"

namespace Yorb::Misc {

// A fixed table of named settings addressed by (category, id), 32 ids per
// category. An entry is an integer with a minimum and a maximum, or a text.
// Reads and writes never clamp to the registered range. The table saves itself
// as a small text file ("name,\tmin,\tmax,\tvalue" or "name,\ttext" lines) and
// has an in-memory text form of the same lines.
class Config {
 public:
  enum Kind : std::uint32_t { kEmpty = 0, kInt = 1, kString = 2 };
  static constexpr std::uint32_t kIdsPerCategory = 32;
  static constexpr std::uint32_t kFileLineSize = 8192;
  static constexpr std::uint32_t kTextLineSize = 1024;

  struct Entry {
    std::uint32_t kind = kEmpty;
    Utf8String name;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    std::int32_t value = 0;
    Utf8String text;
  };

  explicit Config(std::uint32_t categoryCount);
  virtual ~Config();
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;

  void RegisterInt(const Utf8String& name, std::uint32_t category, std::uint32_t id, std::int32_t minimum,
                   std::int32_t maximum, std::int32_t defaultValue);
  void RegisterString(const Utf8String& name, std::uint32_t category, std::uint32_t id,
                      const Utf8String& defaultText);
  void SetInt(std::uint32_t category, std::uint32_t id, std::int32_t value);
  void SetString(std::uint32_t category, std::uint32_t id, const Utf8String& text);
  std::int32_t GetInt(std::uint32_t category, std::uint32_t id, std::int32_t defaultValue) const;
  const Utf8String& GetString(std::uint32_t category, std::uint32_t id, const Utf8String& defaultText) const;
  // The entry's kind; -1 when the table has no entry there.
  std::int32_t GetKind(std::uint32_t category, std::uint32_t id) const;
  bool IsValidKey(std::uint32_t category, std::uint32_t id) const;
  bool IsInRange(std::uint32_t category, std::uint32_t id, std::int32_t value) const;
  // The first entry in index order whose name equals `name`, or null.
  Entry* FindByName(const Utf8String& name);
  const Entry* FindByName(const Utf8String& name) const;

  // Writes the text file when something changed since the last save.
  bool Save(const Utf8String& path);
  bool Load(const Utf8String& path);
  // The in-memory text form, followed by one NUL, appended to `out`.
  void SaveToText(std::vector<std::uint8_t>& out) const;
  void LoadFromText(const char* text);
  // Alternating names and values; a known name takes the value that follows.
  void ApplyPairs(const std::vector<Utf8String>& tokens);

  bool IsDirty() const { return dirty_; }
  std::uint32_t GetCategoryCount() const { return categoryCount_; }

 protected:
  // Called at the end of every load.
  virtual void OnLoaded() {}

 private:
  Entry* At(std::uint32_t category, std::uint32_t id);
  const Entry* At(std::uint32_t category, std::uint32_t id) const;
  static void AppendLine(std::string& out, const Entry& entry);

  std::uint32_t categoryCount_;
  std::vector<Entry> entries_;
  bool dirty_ = false;
};

}  // namespace Yorb::Misc
