// Effect data blocks (model instances, animations, models): the first input
// byte picks the kind, the rest is the block, prepared in place.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Application/Scene/EffectBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Application::Scene;
  if (size < 1 || size > 1u << 20) return 0;
  const std::size_t length = size - 1;
  // Blocks arrive aligned as the file thread's buffers are.
  std::unique_ptr<std::uint64_t[]> block(new std::uint64_t[(length + 7) / 8 + 1]);
  std::memcpy(block.get(), data + 1, length);
  std::string error;
  switch (data[0] % 3) {
    case 0:
      PrepareEffectInstanceBlock(block.get(), length, &error);
      break;
    case 1:
      PrepareEffectAnimationBlock(block.get(), length, &error);
      break;
    default:
      PrepareEffectModelBlock(block.get(), length, &error);
      break;
  }
  return 0;
}
