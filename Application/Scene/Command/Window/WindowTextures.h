#pragma once

// What window drawing uses of the world's texture manager: textures named
// by image id (the decimal number of an image source's name) and textures
// named by path. TextureManagerTextures forwards to a texture manager.

#include <cstdint>

#include "Component/source/Draw/VertexBatch.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Draw {
class TextureManager;
}

namespace Application::Scene::Command::Window {

// A texture taken from the cache by image id; `handle` is the cache
// reference that ReturnImage gives back (null when nothing was taken).
struct CachedImage {
  const Component::Draw::TextureObject* texture = nullptr;
  void* handle = nullptr;
};

class WindowTextures {
 public:
  virtual ~WindowTextures() = default;
  // A held or cached texture of the image id, or null.
  virtual const Component::Draw::TextureObject* FindByImageId(std::int32_t imageId) = 0;
  // Starts loading the image id's texture and holds it (command 11).
  virtual void HoldImage(std::int32_t imageId) = 0;
  virtual void ReleaseImage(std::int32_t imageId) = 0;
  // The cached texture with a reference taken (give it back with
  // ReturnImage), or null after starting its load.
  virtual CachedImage AcquireCachedImage(std::int32_t imageId) = 0;
  virtual void ReturnImage(const CachedImage& image) = 0;
  // Named textures: load and hold, find, release.
  virtual bool LoadNamed(const Yorb::Misc::Utf8String& name) = 0;
  virtual const Component::Draw::TextureObject* FindNamed(const Yorb::Misc::Utf8String& name) = 0;
  virtual void ReleaseNamed(const Yorb::Misc::Utf8String& name) = 0;
};

// Over a texture manager whose TextureIdOf maps image ids to file ids.
class TextureManagerTextures final : public WindowTextures {
 public:
  explicit TextureManagerTextures(Component::Draw::TextureManager& manager) : manager_(manager) {}
  const Component::Draw::TextureObject* FindByImageId(std::int32_t imageId) override;
  void HoldImage(std::int32_t imageId) override;
  void ReleaseImage(std::int32_t imageId) override;
  CachedImage AcquireCachedImage(std::int32_t imageId) override;
  void ReturnImage(const CachedImage& image) override;
  bool LoadNamed(const Yorb::Misc::Utf8String& name) override;
  const Component::Draw::TextureObject* FindNamed(const Yorb::Misc::Utf8String& name) override;
  void ReleaseNamed(const Yorb::Misc::Utf8String& name) override;

 private:
  Component::Draw::TextureManager& manager_;
};

}  // namespace Application::Scene::Command::Window
