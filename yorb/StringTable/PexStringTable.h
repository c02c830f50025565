#pragma once

// The embedded string table of a program: one map from text id to UTF-16
// text, filled from the program's "BINARY" resource of the chosen language
// (a PEX resource holding a string table, see Pex.h and StringTableRecords.h).
// Each program keeps one table (the free functions below); the launcher and
// the benchmark name different resource ids for the same four languages.

#include <cstdint>
#include <map>
#include <string>

#include "platform/Shell/ShellTypes.h"

namespace Yorb::StringTable {

class PexStringTable {
 public:
  // The module whose resources are read and the resource ids of languages 0-3
  // (only their low 16 bits are used).
  void SetSource(Platform::HINSTANCE instance, const std::uint32_t ids[4]);
  bool HasSource() const { return hasSource_; }

  // Empties the table, then fills it from the resource of `language` (0-3).
  // False, with the table empty, for a language outside 0-3, no source, a
  // missing resource, a size below 8, another magic, or a packed stream or
  // table that is damaged (see Pex.h and StringTableRecords.h).
  bool Load(int language);
  // The same from resource bytes in memory.
  bool LoadFromMemory(const std::uint8_t* resource, std::size_t size);

  // The text of `id`, or an empty text; never null. Valid until the next load.
  const char16_t* GetText(int id) const;
  std::size_t Count() const { return texts_.size(); }

 private:
  Platform::HINSTANCE instance_ = nullptr;
  std::uint32_t ids_[4] = {};
  bool hasSource_ = false;
  std::map<int, std::u16string> texts_;
};

// The program's own table.
PexStringTable& ProgramStringTable();
void SetStringTableSource(Platform::HINSTANCE instance, const std::uint32_t ids[4]);
bool LoadStringTable(int language);
const char16_t* GetStringTableText(int id);

}  // namespace Yorb::StringTable
