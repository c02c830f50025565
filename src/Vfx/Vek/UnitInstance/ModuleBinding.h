#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Vfx/Vek/Data/InstanceRecord.h"
#include "src/Vfx/VekControl/ControlModuleDescriptor.h"

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {

// A control definition of an effect record bound to its module: the
// descriptor at the definition's module index in the context's descriptor
// table.
struct ModuleBinding {
  ModuleBinding() = default;
  // `moduleIndex` is the definition's module index; one outside the table
  // (the index comes from a file) binds no descriptor.
  ModuleBinding(const VekControl::ControlModuleDescriptor* descriptors, std::uint32_t descriptorCount,
                const Data::ControlDefinitionRecord* definition, std::uint32_t moduleIndex);

  // The record image moved by `delta` bytes.
  void Relocate(std::ptrdiff_t delta);

  const Data::ControlDefinitionRecord* definition = nullptr;
  std::uint8_t relocatable = 1;
  const VekControl::ControlModuleDescriptor* descriptor = nullptr;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
