#pragma once

#include <cstdint>
#include <map>

#include "Component/source/Draw/TextureManager.h"
#include "Component/source/Font/FontInterface.h"

namespace Component::Font {

// The layout's icons from the texture manager's numbered cache: an icon is
// held from AcquireIcon to ReleaseIcon so the cache cannot trim it between.
class TextureManagerIcons : public IconSource {
 public:
  explicit TextureManagerIcons(Draw::TextureManager* textures) : textures_(textures) {}
  ~TextureManagerIcons() override;

  const Draw::TextureObject* AcquireIcon(std::int32_t id) override;
  void ReleaseIcon(std::int32_t id) override;

 private:
  Draw::TextureManager* textures_;
  std::multimap<std::int32_t, Draw::TextureManager::CacheData*> held_;
};

}  // namespace Component::Font
