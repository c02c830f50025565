#pragma once

#include <cstdint>

#include "Component/source/Draw/TextureManager.h"

namespace Application::Misc {

// The world's texture manager: numbered textures (icons) live in ten groups
// of file ids, 0x1C590000 + (n / 10000) * 65536 + n mod 10000.
class TalmereTextureManager : public Component::Draw::TextureManager {
 public:
  static constexpr std::uint32_t kCacheCapacity = 100;
  static constexpr std::uint32_t kFirstFileId = 0x1C590000;
  static constexpr std::int32_t kGroupSize = 10000;
  static constexpr std::int32_t kNumberLimit = 100000;  // ten groups

  explicit TalmereTextureManager(Component::Resource::ResourceModuleInterface* resources,
                                 Yorb::Data::CacheClock clock = &Yorb::Data::CacheSystemClock)
      : TextureManager(resources, kCacheCapacity, clock) {}

  // 0 (no texture) for numbers outside the ten groups.
  std::uint32_t TextureIdOf(std::int32_t number) override;
};

}  // namespace Application::Misc
