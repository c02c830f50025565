#include "src/Vfx/VekControl/ControlModuleTableCheck.h"

#include <cstring>

namespace YORB::Ulka::Engine::Vfx::VekControl {
namespace {

bool OffsetsInside(const ControlOffsetTable& table, std::uint32_t dataSize, std::size_t entrySize) {
  if (table.count != 0 && table.offsets == nullptr) return false;
  for (std::uint32_t i = 0; i < table.count; ++i) {
    if (table.offsets[i] + entrySize > dataSize) return false;
  }
  return true;
}

}  // namespace

TableCheck CheckControlModuleTable(const ControlModuleTable& table) {
  if ((table.count != 0 && table.descriptors == nullptr) ||
      (table.familyCount != 0 && table.families == nullptr)) {
    return {TableFault::NullArray, 0};
  }
  for (std::uint32_t i = 0; i < table.count; ++i) {
    const ControlModuleDescriptor& d = table.descriptors[i];
    if (d.classPath == nullptr) return {TableFault::MissingClassPath, i};
    for (std::uint32_t j = 0; j < i; ++j) {
      if (std::strcmp(table.descriptors[j].classPath, d.classPath) == 0)
        return {TableFault::DuplicateClassPath, i};
    }
    if (d.dataAlignment == 0 || (d.dataAlignment & (d.dataAlignment - 1)) != 0)
      return {TableFault::BadAlignment, i};
    if (d.dataSize > d.instanceSize) return {TableFault::DataLargerThanInstance, i};
    if (!OffsetsInside(d.linkTable, d.dataSize, sizeof(void*)) ||
        !OffsetsInside(d.referenceTable, d.dataSize, sizeof(void*)) ||
        !OffsetsInside(d.valueSlotTable, d.dataSize, sizeof(ValueSlot))) {
      return {TableFault::OffsetOutsideData, i};
    }
  }
  for (std::uint32_t i = 0; i < table.familyCount; ++i) {
    const FamilyControlInfo& f = table.families[i];
    if (f.familyPath == nullptr || f.firstModulePath == nullptr) return {TableFault::MissingClassPath, i};
  }
  return {};
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl
