#pragma once

#include <cstddef>

#include "src/Memory/Object.h"

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

// The memory tag every object of the cut-tool link is allocated under.
inline constexpr const char* kLinkMemoryCategory = "Ulka.Engine.Cut.Communicator";

// Base of the link's objects: new and delete go to the engine memory system
// under the link's tag (null when the memory cannot be had).
class LinkObject : public Engine::Memory::Object {
 public:
  static void* operator new(std::size_t size) noexcept {
    return Engine::Memory::Object::operator new(size, kLinkMemoryCategory);
  }
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* block) noexcept { Engine::Memory::Object::operator delete(block); }
  static void operator delete(void*, void*) noexcept {}
};

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
