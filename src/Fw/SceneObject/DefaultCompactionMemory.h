#pragma once

#include <cstdint>

#include "src/Fw/SceneObject/PhysicsResourceNode.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

// The compaction memory of data that never moves: an address is its own
// offset. The physics library falls back to it for blocks that no
// relocatable node holds.
class DefaultCompactionMemory : public ICompactionMemory {
 public:
  // The one process-wide instance, made on first use, gone at exit.
  static DefaultCompactionMemory& Instance();

  std::uintptr_t ToAddress(std::uintptr_t offset) const override { return offset; }
  std::uintptr_t ToOffset(std::uintptr_t address) const override { return address; }
};

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
