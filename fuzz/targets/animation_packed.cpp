// The packed big-endian motion block of animation files, converted in place
// and, when accepted, bound to a skeleton and evaluated into its poses.

#include <cstdint>
#include <vector>

#include "fuzz/AnimationRig.h"
#include "src/Dw/Animation/PackedMotion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1u << 20) return 0;
  std::vector<std::uint8_t> block(data, data + size);
  if (block.empty()) block.push_back(0);
  block.shrink_to_fit();
  if (YORB::Ulka::Engine::Dw::Animation::ConvertPackedBlock(block.data(), size))
    Fuzz::AnimationRig::PlayPacked(block.data());
  return 0;
}
