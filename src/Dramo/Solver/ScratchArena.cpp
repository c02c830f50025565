#include "src/Dramo/Solver/ScratchArena.h"

#include "src/Dramo/Base/Messages.h"

namespace YORB::Ulka::Engine::Dramo::Solver {

void* ScratchArena::Allocate(std::size_t units) {
  const std::size_t left = size_ - Used();
  if (units > left / kUnit) {
    Base::Misc::PrintMessage("Scratch arena exhausted: %zu units asked, %zu bytes left", units, left);
    return nullptr;
  }
  std::byte* block = cursor_;
  cursor_ += units * kUnit;
  return block;
}

void ScratchArena::Release(void* block) {
  auto* start = static_cast<std::byte*>(block);
  if (start >= base_ && start <= cursor_) cursor_ = start;
}

}  // namespace YORB::Ulka::Engine::Dramo::Solver
