#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "src/Vfx/Vek/Data/InstanceRecord.h"

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {

// The model renderer's material data table as the name table uses it: named
// entries, each with a data area inside one block.
class IMaterialDataTable {
 public:
  virtual ~IMaterialDataTable() = default;
  // The entry's data; null when the table has no entry of that name.
  virtual const void* Find(const char* name) const = 0;
  // A new entry with `byteSize` bytes of data; null when it does not fit.
  virtual const void* Add(const char* name, std::int32_t kind, std::uint32_t byteSize) = 0;
  virtual const void* DataStart() const = 0;
};

// The effect data's copy of an effect record's parameter names: a header of
// three 16-bit words {bytes = count * 2 + 6, count, 6}, then per name the
// word position of its data in the material data table (names missing from
// the table are added there with kind 34 and the name's byte size).
class NameTable {
 public:
  static constexpr std::uint16_t kHeaderBytes = 6;
  static constexpr std::int32_t kParameterKind = 34;

  // False with a reason when a name gets no place in the table, or when the
  // count or a position does not fit 16 bits; the table is then empty.
  // Without a table: the model renderer's process-wide one.
  bool Build(const Data::InstanceRecordView& record, std::string* error);
  bool Build(const Data::InstanceRecordView& record, IMaterialDataTable& table, std::string* error);

  // Header and values, as the effect data block holds them.
  const std::vector<std::uint16_t>& Words() const { return words_; }
  std::uint16_t Count() const { return words_.size() > 1 ? words_[1] : 0; }
  std::uint16_t Position(std::uint16_t i) const { return words_[3 + i]; }

 private:
  std::vector<std::uint16_t> words_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
