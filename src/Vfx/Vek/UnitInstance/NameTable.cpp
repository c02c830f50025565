#include "src/Vfx/Vek/UnitInstance/NameTable.h"

#include "src/Vfx/Vek/UnitInstance/DataTableMap.h"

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

bool NameTable::Build(const Data::InstanceRecordView& record, std::string* error) {
  return Build(record, VfxResourceModel::Material::DataTableMap::Instance(), error);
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
