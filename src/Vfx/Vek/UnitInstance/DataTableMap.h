#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "src/Vfx/Vek/UnitInstance/NameTable.h"

namespace YORB::Ulka::Engine::Vfx::VfxResourceModel::Material {

// The model renderer's material data table: named entries, each with a data
// area inside one block of 32-bit words (each entry starts on a word). The
// effects core reads positions in it through the name tables of effect data.
class DataTableMap final : public Vek::UnitInstance::IMaterialDataTable {
 public:
  static constexpr std::uint32_t kDefaultWords = 4096;

  explicit DataTableMap(std::uint32_t capacityWords = kDefaultWords) : words_(capacityWords) {}

  // The process-wide table (made on first use; scene thread).
  static DataTableMap& Instance();

  const void* Find(const char* name) const override;
  // A name already there answers its data (nothing is added twice).
  const void* Add(const char* name, std::int32_t kind, std::uint32_t byteSize) override;
  // The renderer's form of the call: (name, -1, 0, kind, byte size).
  const void* Add(const char* name, std::int32_t, std::int32_t, std::int32_t kind, std::uint32_t byteSize) {
    return Add(name, kind, byteSize);
  }
  const void* DataStart() const override { return words_.data(); }

  std::size_t EntryCount() const { return entries_.size(); }
  // The kind the entry was added with; -1 when absent.
  std::int32_t KindOf(const char* name) const;

 private:
  struct Entry {
    std::uint32_t word;
    std::int32_t kind;
  };
  std::vector<std::uint32_t> words_;
  std::uint32_t used_ = 0;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace YORB::Ulka::Engine::Vfx::VfxResourceModel::Material
