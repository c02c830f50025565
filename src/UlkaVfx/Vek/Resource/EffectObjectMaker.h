#pragma once

// The drawing objects of the model and texture nodes: what the drawing side
// makes of a built model or texture resource. A node asks for its object
// when an operation needs it; without a maker (or when the maker makes none)
// a model node stands in with the placeholder cube and a texture node has
// no object.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/D3D9/D3D9Device.h"
#include "src/UlkaVfx/Model/BaseModel.h"
#include "src/UlkaVfx/Model/VfxTexture.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {
class ExModelResource;
class ExTextureResource;
}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

class IEffectObjectMaker {
 public:
  virtual ~IEffectObjectMaker() = default;
  // The texture object of a built texture resource; null: none.
  virtual std::unique_ptr<Model::BaseTexture> MakeTexture(
      const Vfx::Vek::ExResource::ExTextureResource& resource) = 0;
  // The model object of a built model resource, given the texture objects
  // of its texture references in reference order (null where none was
  // found: the placeholder texture is bound there); null: none.
  virtual std::unique_ptr<Model::BaseModel> MakeModel(
      const Vfx::Vek::ExResource::ExModelResource& resource,
      const std::vector<const Model::BaseTexture*>& textures) = 0;
};

// Objects drawn on a Direct3D 9 device directly (the textures are
// render-layer textures, made on the render layer's device, which is to be
// the same device): textures from one-level
// 32-bit BGRA DDS images (level 0 of the first face of any other 32-bit
// BGRA image; other formats make none), models from their model sections
// or in-place model images (a refused image makes none).
// Its objects bind its placeholder texture, so it (and the device) must
// outlive every object it made: take the nodes' objects back first
// (ReleaseCore, or the nodes going).
class DeviceEffectObjectMaker final : public IEffectObjectMaker {
 public:
  explicit DeviceEffectObjectMaker(Platform::D3D9::IDirect3DDevice9* device);
  std::unique_ptr<Model::BaseTexture> MakeTexture(
      const Vfx::Vek::ExResource::ExTextureResource& resource) override;
  std::unique_ptr<Model::BaseModel> MakeModel(
      const Vfx::Vek::ExResource::ExModelResource& resource,
      const std::vector<const Model::BaseTexture*>& textures) override;
  const Model::VekDummyTexture& GetPlaceholderTexture() const { return placeholder_; }

 private:
  Platform::D3D9::IDirect3DDevice9* device_;
  Model::VekDummyTexture placeholder_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
