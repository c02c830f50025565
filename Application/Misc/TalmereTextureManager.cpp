#include "Application/Misc/TalmereTextureManager.h"

namespace Application::Misc {

std::uint32_t TalmereTextureManager::TextureIdOf(std::int32_t number) {
  if (number < 0 || number >= kNumberLimit) return 0;
  return kFirstFileId + static_cast<std::uint32_t>(number / kGroupSize) * 65536u +
         static_cast<std::uint32_t>(number % kGroupSize);
}

}  // namespace Application::Misc
