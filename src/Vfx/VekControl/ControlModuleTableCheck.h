#pragma once

#include <cstdint>

#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::VekControl {

// What is wrong with a module table, first fault found.
enum class TableFault : std::uint8_t {
  None,
  NullArray,           // a count without its array
  MissingClassPath,    // a descriptor or family without a class path
  DuplicateClassPath,  // two descriptors with one class path
  BadAlignment,        // an alignment that is not a power of two
  DataLargerThanInstance,
  OffsetOutsideData,  // a link or reference offset past the data
};

struct TableCheck {
  TableFault fault = TableFault::None;
  std::uint32_t index = 0;  // the descriptor (or family) at fault
};

// Checks a table before it is handed to the effects core: the core keys its
// module map by class path and lays out instance data by these sizes.
TableCheck CheckControlModuleTable(const ControlModuleTable& table);

}  // namespace YORB::Ulka::Engine::Vfx::VekControl
