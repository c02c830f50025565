#include "Component/source/Draw/TextureManager.h"

#include "Component/source/Resource/Resource.h"
#include "src/Dw/Device/Texture.h"
#include "yorb/Misc/NumberText.h"

namespace Component::Draw {

using Yorb::Misc::Utf8String;

namespace {

constexpr std::uint32_t kWholeFile = 0;
constexpr char kIdMark = ':';

TextureObject* TextureFromResource(Resource::Resource* resource) {
  TextureObject* texture = nullptr;
  if (const std::uint8_t* data = resource->LockData()) {
    texture = YORB::Ulka::Engine::Dw::RenderInterface::BaseTexture::CreateFromMemory(
        data, TextureManager::kTexturePool, static_cast<std::uint32_t>(resource->GetSize()));
    resource->UnlockData();
  }
  return texture;
}

}  // namespace

TextureManager::TextureResourceEvent::~TextureResourceEvent() {
  if (resource != nullptr) resource->Release(this, 0, false, false);
  delete texture;
}

bool TextureManager::TextureResourceEvent::OnRead(bool success, Resource::Resource* read,
                                                  std::int32_t argument) {
  if (texture == nullptr && success) texture = TextureFromResource(read);
  read->Release(this, argument, false, false);
  if (read == resource) resource = nullptr;
  return false;
}

TextureManager::TextureManager(Resource::ResourceModuleInterface* resources, std::uint32_t cacheCapacity,
                               Yorb::Data::CacheClock clock)
    : resources_(resources), cache_(cacheCapacity, true, clock) {}

TextureManager::~TextureManager() {
  ReleaseAllTextures();
  for (auto& [id, resource] : pending_) resource->Release(this, 0, false, false);
  pending_.clear();
}

std::uint32_t TextureManager::TextureIdOf(std::int32_t) {
  return 0;
}

Utf8String TextureManager::NameOfId(std::uint32_t fileId) {
  return Utf8String::Format(":%d", static_cast<std::int32_t>(fileId));
}

TextureManager::CacheData* TextureManager::GetCachedTexture(std::uint32_t fileId) {
  if (CacheData* data = cache_.Get(static_cast<std::int32_t>(fileId))) return data;
  if (resources_ != nullptr && pending_.count(fileId) == 0) {
    Resource::Resource* resource = resources_->ReadById(fileId, kWholeFile, 0, false, this, 0);
    if (resource != nullptr) pending_[fileId] = resource;
  }
  return nullptr;
}

TextureManager::CacheData* TextureManager::GetCachedTextureByNumber(std::int32_t number) {
  const std::uint32_t id = TextureIdOf(number);
  return id != 0 ? GetCachedTexture(id) : nullptr;
}

bool TextureManager::OnRead(bool success, Resource::Resource* resource, std::int32_t argument) {
  const std::int32_t key = resource->GetFileId();
  if (CacheData* held = cache_.Get(key)) {
    held->Release();  // refreshes its last use
  } else if (success) {
    if (TextureObject* texture = TextureFromResource(resource)) cache_.Set(key, texture);
  }
  pending_.erase(static_cast<std::uint32_t>(key));
  resource->Release(this, argument, false, false);
  return false;
}

bool TextureManager::LoadTexture(const Utf8String& name, bool priority) {
  const auto it = named_.find(name);
  if (it != named_.end()) {
    ++it->second->count;
    return true;
  }
  auto event = std::make_unique<TextureResourceEvent>();
  TextureResourceEvent* listener = event.get();
  // Inserted first: the read may answer at once.
  named_.emplace(name, std::move(event));
  if (resources_ != nullptr) {
    Resource::Resource* resource;
    if (name.GetByteAt(0) == kIdMark) {
      const auto id = static_cast<std::uint32_t>(Yorb::Misc::StringToInt(name.SubString(1), 10));
      resource = resources_->ReadById(id, kWholeFile, 0, priority, listener, 0);
    } else {
      resource = resources_->ReadByPath(name, kWholeFile, 0, priority, listener, 0);
    }
    // A request answered already has given itself back.
    if (resource != nullptr && listener->texture == nullptr) listener->resource = resource;
  }
  return true;
}

bool TextureManager::LoadTextureById(std::uint32_t fileId, bool priority) {
  return LoadTexture(NameOfId(fileId), priority);
}

TextureObject* TextureManager::FindTexture(const Utf8String& name) const {
  const auto it = named_.find(name);
  return it == named_.end() ? nullptr : it->second->texture;
}

TextureObject* TextureManager::FindTextureById(std::uint32_t fileId) const {
  return FindTexture(NameOfId(fileId));
}

void TextureManager::ReleaseTexture(const Utf8String& name) {
  const auto it = named_.find(name);
  if (it == named_.end()) return;
  if (--it->second->count <= 0) named_.erase(it);
}

void TextureManager::ReleaseTextureById(std::uint32_t fileId) {
  ReleaseTexture(NameOfId(fileId));
}

void TextureManager::ReleaseAllTextures() {
  named_.clear();
}

}  // namespace Component::Draw
