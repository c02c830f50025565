#include "src/Vfx/Vek/UnitInstance/ModuleBinding.h"

namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance {

ModuleBinding::ModuleBinding(const VekControl::ControlModuleDescriptor* descriptors,
                             std::uint32_t descriptorCount,
                             const Data::ControlDefinitionRecord* definitionRecord, std::uint32_t moduleIndex)
    : definition(definitionRecord),
      descriptor(descriptors != nullptr && moduleIndex < descriptorCount ? &descriptors[moduleIndex]
                                                                         : nullptr) {}

void ModuleBinding::Relocate(std::ptrdiff_t delta) {
  if (relocatable == 0 || definition == nullptr) return;
  definition = reinterpret_cast<const Data::ControlDefinitionRecord*>(
      reinterpret_cast<std::uintptr_t>(definition) + static_cast<std::uintptr_t>(delta));
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::UnitInstance
