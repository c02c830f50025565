#include "src/Vfx/Vek/Debug/LinkRoutines.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

std::intptr_t ForwardLinkA(const LinkRecord& link, std::intptr_t a, std::intptr_t b) {
  return link.partner != nullptr ? link.partner->CombineFirst(link.identifier, a, b) : 0;
}

std::intptr_t ForwardLinkB(const LinkRecord& link, std::intptr_t a, std::intptr_t b) {
  return link.partner != nullptr ? link.partner->CombineSecond(link.identifier, a, b) : 0;
}

bool MatchesLinkType(const LinkRecord& link, std::uint32_t kind, std::uint32_t type) {
  return link.typeRecord != nullptr && link.typeRecord->kind == kind && link.typeRecord->type == type;
}

std::intptr_t InvokeFrameCallback(FrameCallbackRecord& record, std::intptr_t argument) {
  if (record.owner == nullptr || record.owner->callback == nullptr) return 0;
  std::uint8_t* half = record.halves[(record.flags & FrameCallbackRecord::kSecondHalf) != 0 ? 1 : 0];
  // Index and stride are signed 16-bit: the element may lie before the base.
  const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(record.index) * record.stride;
  std::uint8_t* element = record.base != nullptr ? record.base + offset : nullptr;
  return record.owner->callback(half, element, record.value, argument);
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
