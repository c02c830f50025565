#pragma once

// The textures of one effect's texture references as the drawing side finds
// them: the effect resources side loads each reference's engine texture
// image into its slot, and the effect hands the table to its units
// (`EffectDrawSurroundings::textures`), so billboard and model controls draw
// with the texture their index names.

#include <cstdint>
#include <memory>
#include <vector>

#include "src/UlkaVfx/Draw/EffectTextureSource.h"
#include "src/UlkaVfx/Model/VfxTexture.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

class EffectTextureTable final : public Draw::IEffectTextureSource {
 public:
  // `placeholder` (not owned) stands in for a reference whose image was
  // refused, as the fallback texture does for a reference not found.
  explicit EffectTextureTable(const VekDummyTexture* placeholder) : placeholder_(placeholder) {}

  // Loads reference `index` from an engine texture image (DDS or GTEX),
  // growing the table to it; false when the image is refused (the
  // placeholder then stands in for it).
  bool Load(std::uint32_t index, const void* image, std::uint32_t size);
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(textures_.size()); }
  void Clear() { textures_.clear(); }

  // The reference's render-layer texture: its own, else the placeholder's;
  // null beyond the table (and for slots nothing was loaded into).
  Dw::RenderInterface::BaseTexture* FindTexture(std::uint32_t index) const override;

 private:
  const VekDummyTexture* placeholder_;
  std::vector<std::unique_ptr<VekTexture>> textures_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
