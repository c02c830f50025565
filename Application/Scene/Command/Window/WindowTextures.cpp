#include "Application/Scene/Command/Window/WindowTextures.h"

#include "Component/source/Draw/TextureManager.h"

namespace Application::Scene::Command::Window {

const Component::Draw::TextureObject* TextureManagerTextures::FindByImageId(std::int32_t imageId) {
  const std::uint32_t fileId = manager_.TextureIdOf(imageId);
  return fileId != 0 ? manager_.FindTextureById(fileId) : nullptr;
}

void TextureManagerTextures::HoldImage(std::int32_t imageId) {
  const std::uint32_t fileId = manager_.TextureIdOf(imageId);
  if (fileId != 0) manager_.LoadTextureById(fileId, false);
}

void TextureManagerTextures::ReleaseImage(std::int32_t imageId) {
  const std::uint32_t fileId = manager_.TextureIdOf(imageId);
  if (fileId != 0) manager_.ReleaseTextureById(fileId);
}

CachedImage TextureManagerTextures::AcquireCachedImage(std::int32_t imageId) {
  Component::Draw::TextureManager::CacheData* data = manager_.GetCachedTextureByNumber(imageId);
  if (data == nullptr) return {};
  return CachedImage{data->GetValue(), data};
}

void TextureManagerTextures::ReturnImage(const CachedImage& image) {
  if (image.handle != nullptr)
    static_cast<Component::Draw::TextureManager::CacheData*>(image.handle)->Release();
}

bool TextureManagerTextures::LoadNamed(const Yorb::Misc::Utf8String& name) {
  return manager_.LoadTexture(name, false);
}

const Component::Draw::TextureObject* TextureManagerTextures::FindNamed(const Yorb::Misc::Utf8String& name) {
  return manager_.FindTexture(name);
}

void TextureManagerTextures::ReleaseNamed(const Yorb::Misc::Utf8String& name) {
  manager_.ReleaseTexture(name);
}

}  // namespace Application::Scene::Command::Window
