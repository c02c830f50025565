#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "Component/source/Draw/VertexBatch.h"
#include "Component/source/Resource/ResourceEvent.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "yorb/Data/CacheMap.h"
#include "yorb/Misc/NonCopyable.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Draw {

// Turns texture files into device textures through the resource module:
// named textures that callers load and release explicitly (by path, or by
// file id written ":<id>"), and a cache of textures by file id whose idle
// entries are trimmed when it grows past its capacity. Scene thread only.
class TextureManager : private Yorb::Misc::NonCopyable, public Resource::ResourceEvent {
 public:
  using Cache = Yorb::Data::CacheMap<TextureObject*>;
  using CacheData = Cache::CacheDataInterface;
  // Texture creation option (pool) for file images.
  static constexpr std::uint32_t kTexturePool = 2;

  // One named texture: its count, its pending request and, once loaded, the
  // texture.
  class TextureResourceEvent : public Resource::ResourceEvent {
   public:
    TextureResourceEvent() = default;
    ~TextureResourceEvent() override;
    bool OnRead(bool success, Resource::Resource* resource, std::int32_t argument) override;

    std::int32_t count = 1;
    TextureObject* texture = nullptr;
    Resource::Resource* resource = nullptr;
  };

  TextureManager(Resource::ResourceModuleInterface* resources, std::uint32_t cacheCapacity,
                 Yorb::Data::CacheClock clock = &Yorb::Data::CacheSystemClock);
  ~TextureManager() override;

  bool OnRead(bool success, Resource::Resource* resource, std::int32_t argument) override;
  // The file id of a numbered texture; 0 (none) here.
  virtual std::uint32_t TextureIdOf(std::int32_t number);

  // The cached texture (release the handle after use), or null after
  // starting its read.
  CacheData* GetCachedTexture(std::uint32_t fileId);
  CacheData* GetCachedTextureByNumber(std::int32_t number);
  bool LoadTexture(const Yorb::Misc::Utf8String& name, bool priority);
  bool LoadTextureById(std::uint32_t fileId, bool priority);
  TextureObject* FindTexture(const Yorb::Misc::Utf8String& name) const;
  TextureObject* FindTextureById(std::uint32_t fileId) const;
  void ReleaseTexture(const Yorb::Misc::Utf8String& name);
  void ReleaseTextureById(std::uint32_t fileId);
  void ReleaseAllTextures();
  // Trims the cache toward its capacity (see CacheMap::Trim).
  bool TrimCache() { return cache_.Trim(); }
  Cache& GetCache() { return cache_; }

  static Yorb::Misc::Utf8String NameOfId(std::uint32_t fileId);

 private:
  std::map<Yorb::Misc::Utf8String, std::unique_ptr<TextureResourceEvent>> named_;
  Resource::ResourceModuleInterface* resources_;
  Cache cache_;
  // Cache reads in flight, so one id is read once.
  std::map<std::uint32_t, Resource::Resource*> pending_;
};

}  // namespace Component::Draw
