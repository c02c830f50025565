#include "Application/Lua/Script/Client/Core/TextDataReferenceTable.h"

#include <string>

#include "Component/source/Excel/ExcelModuleInterface.h"

namespace Application::Lua::Script::Client {

namespace {
std::string KeyOf(const Yorb::Misc::Utf8String& name) {
  return std::string(name.GetBuffer(), name.GetByteLength());
}
}  // namespace

void TextDataReferenceTable::Add(Component::Excel::ExcelModuleInterface* sheets, const Text& name,
                                 std::uint32_t sheetId) {
  auto [entry, inserted] = counts_.try_emplace(KeyOf(name), std::uint16_t{0});
  if (inserted && sheets != nullptr) sheets->AddSheetListById(sheetId);
  // A count that would wrap stays at its top: the sheet then simply stays.
  if (entry->second != 0xFFFFu) ++entry->second;
}

void TextDataReferenceTable::Release(Component::Excel::ExcelModuleInterface* sheets, const Text& name) {
  auto entry = counts_.find(KeyOf(name));
  if (entry == counts_.end()) return;
  if (--entry->second != 0) return;
  counts_.erase(entry);
  if (sheets != nullptr) sheets->RemoveSheet(name);
}

std::uint16_t TextDataReferenceTable::CountOf(const Text& name) const {
  auto entry = counts_.find(KeyOf(name));
  return entry == counts_.end() ? 0 : entry->second;
}

}  // namespace Application::Lua::Script::Client
