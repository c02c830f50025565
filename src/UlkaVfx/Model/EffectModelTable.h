#pragma once

// The loaded models of one effect's model references as the drawing side
// finds them: the effect resources side loads each reference's model data
// into its slot, and the effect hands the table to its units
// (`EffectDrawSurroundings::models`), so a model control that names a model
// reference draws that model.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/UlkaVfx/Draw/EffectModelSource.h"
#include "src/UlkaVfx/Model/VekModel.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

class EffectModelTable final : public Draw::IEffectModelSource {
 public:
  // Loads reference `index` from its model data (what the model file holds
  // as its section: a 16-byte file header, then sections below format
  // version 3, the in-place image from 3 on), growing the table to it.
  // `textures` are the texture resources of the model's texture references
  // (null where none was found: `fallback` is bound there). False, with a
  // one-line reason, when the data is refused; the placeholder cube then
  // stands in for the reference, as it does for a model not loaded yet.
  bool Load(std::uint32_t index, const std::uint8_t* data, std::size_t size,
            const std::vector<const BaseTexture*>& textures, const BaseTexture* fallback,
            std::string* reason = nullptr);
  std::uint32_t GetCount() const { return static_cast<std::uint32_t>(models_.size()); }
  void Clear() { models_.clear(); }

  // The reference's loaded model, else the placeholder; null beyond the
  // table and for slots nothing was loaded into.
  const Draw::IEffectModel* FindModel(std::uint32_t index) const override;
  // The same as the model interface (null as above).
  const BaseModel* GetModel(std::uint32_t index) const;

 private:
  std::vector<std::unique_ptr<VekModel>> models_;
  VekDummyModel placeholder_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
