#include "src/UlkaVfx/Model/EffectModelTable.h"

#include <new>

#include "src/Dw/Device/RenderDevice.h"
#include "src/UlkaVfx/Model/ImageModel.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace {

void Say(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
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
  ModelDescription model;
  if (!DescribeModelData(data, size, static_cast<std::uint32_t>(textures.size()), model, reason))
    return false;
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
