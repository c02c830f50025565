#pragma once

// Several textures of one description created together in one element
// block; each element carries a handle that its owner gives out and takes
// back when the group is destroyed.

#include <cstdint>

#include "src/Dw/Device/Texture.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

class ITextureGroupOwner {
 public:
  virtual void ReleaseTextureHandle(std::uint32_t handle) = 0;

 protected:
  ~ITextureGroupOwner() = default;
};

class TextureGroup : public DwMemoryObject {
 public:
  struct Element {
    BaseTexture* texture;
    std::uint32_t handle;  // 0 = none
    std::int32_t index;    // -1 at creation
  };

  // Null when any texture could not be created.
  static TextureGroup* Create(std::uint32_t count, std::uint32_t width, std::uint32_t height,
                              std::uint32_t levels, std::uint32_t usage, std::uint32_t format,
                              std::uint32_t extra, std::uint32_t pool);
  ~TextureGroup() override;

  void SetOwner(ITextureGroupOwner* owner) { owner_ = owner; }
  std::uint32_t GetCount() const { return count_; }
  Element& GetElement(std::uint32_t i) { return elements_[i]; }
  const TextureDescriptor& GetDescriptor() const { return descriptor_; }

 private:
  TextureGroup() = default;

  TextureDescriptor descriptor_;
  Element* elements_ = nullptr;
  std::uint32_t count_ = 0;
  ITextureGroupOwner* owner_ = nullptr;
  [[maybe_unused]] std::int32_t word_ = -1;
};

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
