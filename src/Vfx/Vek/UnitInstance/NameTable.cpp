#include "src/Vfx/Vek/UnitInstance/NameTable.h"

#include <cstddef>
#include <limits>
#include <string_view>
#include <utility>

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {

namespace {

constexpr std::uint32_t kWordBytes = 4;
constexpr std::uint32_t kHeaderWords = 3;
constexpr std::uint32_t kMost16 = std::numeric_limits<std::uint16_t>::max();

}  // namespace

const void* MaterialDataTable::Find(const char* name) const {
  if (name == nullptr) return nullptr;
  const auto it = entries_.find(std::string_view(name));
  return it == entries_.end() ? nullptr : &words_[it->second.word];
}

const void* MaterialDataTable::Add(const char* name, std::int32_t kind, std::uint32_t byteSize) {
  if (name == nullptr) return nullptr;
  if (const void* found = Find(name)) return found;
  const std::uint64_t words = (std::uint64_t{byteSize} + kWordBytes - 1) / kWordBytes;
  if (used_ + words > words_.size()) return nullptr;
  entries_.emplace(name, Entry{used_, kind});
  const void* data = &words_[used_];
  used_ += static_cast<std::uint32_t>(words);
  return data;
}

std::int32_t MaterialDataTable::KindOf(const char* name) const {
  const auto it = entries_.find(std::string_view(name));
  return it == entries_.end() ? -1 : it->second.kind;
}

bool NameTable::Build(const Data::InstanceRecordView& record, IMaterialDataTable& table, std::string* error) {
  words_.clear();
  const std::uint32_t count = record.NameCount();
  if (count * 2u + kHeaderBytes > kMost16) {
    if (error != nullptr) *error = "too many parameter names for a 16-bit name table";
    return false;
  }
  std::vector<std::uint16_t> words(kHeaderWords + count);
  words[0] = static_cast<std::uint16_t>(count * 2u + kHeaderBytes);
  words[1] = static_cast<std::uint16_t>(count);
  words[2] = kHeaderBytes;
  const auto* start = static_cast<const std::byte*>(table.DataStart());
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* name = record.NameText(i);
    const void* data = table.Find(name);
    if (data == nullptr) data = table.Add(name, kParameterKind, record.Name(i).byteSize);
    const std::ptrdiff_t bytes = data == nullptr ? -1 : static_cast<const std::byte*>(data) - start;
    if (bytes < 0 || bytes % kWordBytes != 0 || bytes / kWordBytes > kMost16) {
      if (error != nullptr)
        *error = std::string("parameter name \"") + (name != nullptr ? name : "") +
                 "\" has no 16-bit place in the material data table";
      return false;
    }
    words[kHeaderWords + i] = static_cast<std::uint16_t>(bytes / kWordBytes);
  }
  words_ = std::move(words);
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
