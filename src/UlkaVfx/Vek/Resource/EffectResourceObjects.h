#pragma once

// The drawing objects an effect's controls name by index: texture i is the
// object of the texture node that the effect record's texture reference i
// names, model i that of the model node of its model reference i. Nodes are
// found through a resource reference at every look-up and nothing is kept:
// a node makes its object on first need and drops it when its data is
// replaced, so a kept pointer could outlive the object.

#include <cstdint>

#include "src/UlkaVfx/Draw/EffectModelSource.h"
#include "src/UlkaVfx/Draw/EffectTextureSource.h"

namespace YORB::Ulka::Engine::Vfx::Vek::Data {
class InstanceRecordView;
}

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

class UlkaResourceReference;

class EffectResourceObjects final : public Draw::IEffectTextureSource, public Draw::IEffectModelSource {
 public:
  // Neither is owned; both must outlive the look-ups. Without a reference
  // or a record nothing is found.
  EffectResourceObjects(UlkaResourceReference* reference, const Vfx::Vek::Data::InstanceRecordView* record)
      : reference_(reference), record_(record) {}

  // Whether the record names any texture (model) at all.
  bool HasTextures() const;
  bool HasModels() const;

  // The texture node's render-layer texture; null past the record's
  // references, for a reference no texture node answers, or a node without
  // an object (no maker, or an image the maker does not make).
  Dw::RenderInterface::BaseTexture* FindTexture(std::uint32_t index) const override;
  // The model node's object: its model, or the placeholder cube for a
  // refused model; null past the references, for a reference no model node
  // answers, or a node not built yet.
  const Draw::IEffectModel* FindModel(std::uint32_t index) const override;

 private:
  UlkaResourceReference* reference_;
  const Vfx::Vek::Data::InstanceRecordView* record_;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
