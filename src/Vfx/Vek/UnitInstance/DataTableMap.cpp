#include "src/Vfx/Vek/UnitInstance/DataTableMap.h"

#include <string_view>

namespace YORB::Ulka::Engine::Vfx::VfxResourceModel::Material {

namespace {

constexpr std::uint32_t kWordBytes = 4;

}  // namespace

DataTableMap& DataTableMap::Instance() {
  static DataTableMap table;
  return table;
}

const void* DataTableMap::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  const auto it = entries_.find(std::string_view(name));
  return it == entries_.end() ? nullptr : &words_[it->second.word];
}

const void* DataTableMap::Add(const char* name, std::int32_t kind, std::uint32_t byteSize) {
  if (name == nullptr) return nullptr;
  if (const void* found = Find(name)) return found;
  const std::uint64_t words = (std::uint64_t{byteSize} + kWordBytes - 1) / kWordBytes;
  if (used_ + words > words_.size()) return nullptr;
  entries_.emplace(name, Entry{used_, kind});
  const void* data = &words_[used_];
  used_ += static_cast<std::uint32_t>(words);
  return data;
}

std::int32_t DataTableMap::KindOf(const char* name) const {
  const auto it = entries_.find(std::string_view(name));
  return it == entries_.end() ? -1 : it->second.kind;
}

}  // namespace YORB::Ulka::Engine::Vfx::VfxResourceModel::Material
