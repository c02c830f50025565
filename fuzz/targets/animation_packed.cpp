// The packed big-endian motion block of animation files, converted in place.

#include <cstdint>
#include <vector>

#include "src/Dw/Animation/PackedMotion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> block(data, data + size);
  if (block.empty()) block.push_back(0);
  block.shrink_to_fit();
  YORB::Ulka::Engine::Dw::Animation::ConvertPackedBlock(block.data(), size);
  return 0;
}
