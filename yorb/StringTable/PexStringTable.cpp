#include "yorb/StringTable/PexStringTable.h"

#include <vector>

#include "platform/Shell/EmbeddedResource.h"
#include "yorb/StringTable/Pex.h"
#include "yorb/StringTable/StringTableRecords.h"

namespace Yorb::StringTable {

void PexStringTable::SetSource(Platform::HINSTANCE instance, const std::uint32_t ids[4]) {
  instance_ = instance;
  for (int i = 0; i < 4; ++i) ids_[i] = ids[i];
  hasSource_ = true;
}

bool PexStringTable::Load(int language) {
  if (!hasSource_) return false;
  texts_.clear();
  if (language < 0 || language > 3) return false;
  const auto id = static_cast<unsigned>(ids_[language] & 0xFFFF);
  Platform::HRSRC found = Platform::FindResourceW(instance_, Platform::MAKEINTRESOURCEW(id), u"BINARY");
  if (found == nullptr) return false;
  Platform::HGLOBAL loaded = Platform::LoadResource(instance_, found);
  Platform::DWORD size = Platform::SizeofResource(instance_, found);
  const void* bytes = loaded ? Platform::LockResource(loaded) : nullptr;
  if (bytes == nullptr || size == 0) return false;
  return LoadFromMemory(static_cast<const std::uint8_t*>(bytes), size);
}

bool PexStringTable::LoadFromMemory(const std::uint8_t* resource, std::size_t size) {
  texts_.clear();
  if (resource == nullptr || size < 8 || !HasPexMagic(resource, size)) return false;
  std::vector<std::uint8_t> table;
  if (!UnpackPexChecked(resource, size, &table)) return false;
  std::map<int, std::u16string> texts;
  if (!ReadStringTable(table.data(), table.size(), &texts)) return false;
  texts_ = std::move(texts);
  return true;
}

const char16_t* PexStringTable::GetText(int id) const {
  auto it = texts_.find(id);
  return it == texts_.end() ? u"" : it->second.c_str();
}

PexStringTable& ProgramStringTable() {
  static PexStringTable* table = new PexStringTable;
  return *table;
}

void SetStringTableSource(Platform::HINSTANCE instance, const std::uint32_t ids[4]) {
  ProgramStringTable().SetSource(instance, ids);
}

bool LoadStringTable(int language) {
  return ProgramStringTable().Load(language);
}

const char16_t* GetStringTableText(int id) {
  return ProgramStringTable().GetText(id);
}

}  // namespace Yorb::StringTable
