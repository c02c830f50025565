#pragma once

#include <cstdint>
#include <memory>

namespace YORB::Ulka::Engine::Vfx::Vek::Debug {

struct VfxStringDeleter {
  void operator()(char* text) const;
};
using VfxString = std::unique_ptr<char, VfxStringDeleter>;

// A copy of the text with its terminating zero in a new block of the memory
// category; null for a null text or when the block cannot be had.
VfxString DuplicateString(std::uint8_t category, const char* text);

}  // namespace YORB::Ulka::Engine::Vfx::Vek::Debug
