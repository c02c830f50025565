#pragma once

// Textures of the effect model renderer and the effects engine's texture
// resources over them. A texture resource whose renderer texture could not
// be made answers the shared placeholder's texture, so a model never binds
// nothing where its data named a texture.

#include <cstdint>
#include <memory>

#include "platform/D3D9/D3D9Device.h"
#include "src/UlkaVfx/Model/BaseResource.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {
class BaseTexture;
}

namespace YORB::Ulka::Engine::UlkaVfx::Model {

class IResourceCore;

// One render-layer texture (A8R8G8B8, one level, managed pool), owned: the
// render layer's texture stages bind it, and the device-direct draws bind
// the Direct3D texture inside it.
class VfxTexture {
 public:
  // The render layer's pixel format and pool codes of these textures.
  static constexpr std::uint32_t kLayerFormatArgb = 4;
  static constexpr std::uint32_t kLayerPoolManaged = 2;

  VfxTexture() = default;
  ~VfxTexture();
  VfxTexture(const VfxTexture&) = delete;
  VfxTexture& operator=(const VfxTexture&) = delete;

  // Texels as ARGB words, row by row, made on the render layer's device;
  // false (and no texture) when the layer has no device, refuses, or the
  // size is 0.
  bool Create(std::uint32_t width, std::uint32_t height, const std::uint32_t* argb);
  // From an engine texture image in memory (DDS or GTEX, every level and
  // face it holds, managed pool); false (and no texture) when the render
  // layer has no device or the image is refused (its readers check every
  // size and offset against `size`).
  bool CreateFromImage(const void* image, std::uint32_t size);
  // What the texture resource loading it hands down: the owner's resource
  // core (null: none, as on a reload) and the resource's texture word.
  void SetLoadContext(IResourceCore* core, std::uint32_t textureWord) {
    core_ = core;
    textureWord_ = textureWord;
  }
  IResourceCore* GetResourceCore() const { return core_; }
  std::uint32_t GetTextureWord() const { return textureWord_; }
  Dw::RenderInterface::BaseTexture* GetLayerTexture() const { return layer_; }
  Platform::D3D9::IDirect3DTexture9* GetTexture() const;
  std::uint32_t GetWidth() const { return width_; }
  std::uint32_t GetHeight() const { return height_; }

 private:
  Dw::RenderInterface::BaseTexture* layer_ = nullptr;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  IResourceCore* core_ = nullptr;
  std::uint32_t textureWord_ = 0;
};

// What a texture resource's load is given: an engine texture image (when
// `image` is set; the texel fields are then not read), or texels.
struct TextureImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const std::uint32_t* argb = nullptr;
  const void* image = nullptr;
  std::uint32_t imageSize = 0;
};

// A texture resource's load as its external resource describes it: the
// resource id, the texels or image and the resource's texture word.
struct TextureLoadDescription {
  Vfx::Common::ResourceId id{};
  TextureImage image;
  std::uint32_t textureWord = 0;
  // The owner's resource core, handed to the texture object (null: none).
  IResourceCore* core = nullptr;
};

// A renderer texture object made through the effects allocator in one
// memory category (so its bytes are counted there) and freed there.
struct VfxTextureDelete {
  void operator()(VfxTexture* texture) const;
};
using VfxTexturePtr = std::unique_ptr<VfxTexture, VfxTextureDelete>;
// Null when the category's allocator has no room.
VfxTexturePtr MakeVfxTexture(std::uint8_t category);

class BaseTexture : public BaseResource {
 public:
  using BaseResource::BaseResource;
  virtual bool IsPlaceholder() const = 0;
  virtual void SetOption(std::int32_t, std::int32_t) {}
  // The renderer texture to bind; never null for a texture that has one or
  // falls back to one.
  virtual const VfxTexture* GetVfxTexture() const = 0;
};

// The placeholder: one opaque red texel (memory bytes 0, 0, 255, 255).
class VekDummyTexture final : public BaseTexture {
 public:
  static constexpr std::uint32_t kTexel = 0xFFFF0000u;

  // Made on the render layer's device (no texture without one), its
  // texture object in `category`.
  explicit VekDummyTexture(std::uint8_t category = 0);
  bool IsPlaceholder() const override { return true; }
  const VfxTexture* GetVfxTexture() const override { return texture_ ? texture_.get() : nullptr; }

 protected:
  std::size_t OwnSize() const override { return sizeof(*this); }

 private:
  VfxTexturePtr texture_;
};

class VekTexture final : public BaseTexture {
 public:
  // `placeholder` stands in while this texture has no renderer texture;
  // the texture object of a load is allocated in `category`.
  VekTexture(std::uint8_t category, const VekDummyTexture* placeholder)
      : BaseTexture(category), placeholder_(placeholder) {}
  explicit VekTexture(const VekDummyTexture* placeholder) : VekTexture(0, placeholder) {}

  // Records the description's resource id and texture word, then loads its
  // texels or image; the texture object made gets the description's
  // resource core and texture word.
  bool Load(const TextureLoadDescription& description);
  // Replaces the renderer texture; false when it could not be made (the
  // placeholder then stands in). The extra memory is what the load
  // allocated: the texture object as the effects allocator counted it, and
  // the texels (or image) the renderer texture holds.
  bool Load(const TextureImage& image);
  // The current renderer texture goes first; a texture that has none only
  // loads. A reload hands the texture object no resource core.
  bool Reload(const TextureLoadDescription& description) {
    texture_.reset();
    TextureLoadDescription again = description;
    again.core = nullptr;
    return Load(again);
  }
  bool Reload(const TextureImage& image) {
    texture_.reset();
    return Load(image);
  }
  // As Load, keeping `textureWord`; answers the bytes the load allocated
  // (0 when it could not be made).
  std::uint32_t LoadFromImage(const TextureImage& image, std::uint32_t textureWord = 0) {
    textureWord_ = textureWord;
    return Load(image) ? GetExtraMemory() : 0;
  }
  bool IsPlaceholder() const override { return false; }
  bool HasOwnTexture() const { return texture_ != nullptr; }
  const VfxTexture* GetVfxTexture() const override;
  std::uint32_t GetTextureWord() const { return textureWord_; }

 protected:
  std::size_t OwnSize() const override { return sizeof(*this); }

 private:
  bool LoadWith(const TextureImage& image, IResourceCore* core);

  VfxTexturePtr texture_;
  const VekDummyTexture* placeholder_;
  std::uint32_t textureWord_ = 0;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
