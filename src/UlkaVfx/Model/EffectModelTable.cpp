#include "src/UlkaVfx/Model/EffectModelTable.h"

#include <new>

#include "src/Dw/RenderDevice.h"
#include "src/UlkaVfx/Model/SectionModel.h"
#include "src/Vfx/ResourceLoader/ModelLoader.h"
#include "src/Vfx/ResourceLoader/SectionLayout.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

namespace Loader = Vfx::ResourceLoader;

void Say(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
}

// The model a section image describes (its own copy is indexed, so the
// caller's bytes stay as they are).
bool DescribeSections(const std::uint8_t* data, std::size_t size, std::uint32_t textureReferences,
                      ModelDescription& out, std::string* reason) {
  std::vector<std::uint8_t> copy(data, data + size);
  std::string error;
  const std::unique_ptr<Loader::Model::ModelBlock> block =
      Loader::Model::LoadFromMemory(copy.data(), copy.size(), 0, &error);
  if (block == nullptr) {
    Say(reason, "model section refused: " + error);
    return false;
  }
  if (!DescribeModelSection(*block, textureReferences, out, &error)) {
    Say(reason, "not a drawable model: " + error);
    return false;
  }
  return true;
}

}  // namespace

bool EffectModelTable::Load(std::uint32_t index, const std::uint8_t* data, std::size_t size,
                            const std::vector<const BaseTexture*>& textures, const BaseTexture* fallback,
                            std::string* reason) {
  if (index >= models_.size()) models_.resize(std::size_t{index} + 1);
  std::unique_ptr<VekModel>& slot = models_[index];
  if (!slot) slot.reset(new (std::nothrow) VekModel());
  if (!slot) {
    Say(reason, "no memory for the model");
    return false;
  }
  slot->ReleaseModelResource();
  Loader::FileInfo header;
  bool native = true;
  if (data == nullptr || !header.Load(data, size, native)) {
    Say(reason, "shorter than its file header");
    return false;
  }
  ModelDescription model;
  const auto references = static_cast<std::uint32_t>(textures.size());
  if (!DescribeSections(data, size, references, model, reason)) return false;
  VekModelDescription description;
  description.model = &model;
  description.textures = textures;
  description.fallback = fallback;
  description.device = Dw::RenderInterface::GRC::GetDevice();
  if (!slot->Load(description)) {
    Say(reason, "the model renderer refused the model (no device, or inconsistent records)");
    return false;
  }
  return true;
}

const BaseModel* EffectModelTable::GetModel(std::uint32_t index) const {
  if (index >= models_.size() || !models_[index]) return nullptr;
  const VekModel& model = *models_[index];
  if (!model.HasModelResource()) return &placeholder_;
  return &model;
}

const Draw::IEffectModel* EffectModelTable::FindModel(std::uint32_t index) const {
  return GetModel(index);
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
