#include "src/Lay/Parvel/LayoutDrawEnvObject.h"

#include <cstring>

namespace YORB::Ulka::Engine::Lay::Parvel {

LayoutDrawEnvObject::LayoutDrawEnvObject(const char* name, const char* fogSource)
    : name_(name != nullptr ? name : ""),
      fogSource_(fogSource != nullptr ? fogSource : ""),
      drawEnv_(new (Dw::Renderer::DrawEnv::kCategory) Dw::Renderer::DrawEnv(true)) {
  drawEnv_->SetName(name_.c_str());
  drawEnv_->SetFogSource(fogSource != nullptr ? fogSource_.c_str() : nullptr);
}

LayoutDrawEnvObject::~LayoutDrawEnvObject() = default;

const char* LayoutDrawEnvObject::GetWindParameterName() const {
  return drawEnv_ != nullptr ? drawEnv_->GetWindParameter()->GetName() : nullptr;
}

void LayoutDrawEnvObject::SetWindParameterName(const char* name) {
  windName_ = name != nullptr ? name : "";
  if (drawEnv_ != nullptr)
    drawEnv_->GetWindParameter()->SetName(name != nullptr ? windName_.c_str() : nullptr);
}

std::int32_t LayoutDrawEnvObject::AddItem(const Math::Vector& windVector) {
  std::array<std::uint8_t, kItemSize> item{};
  const float values[4] = {windVector.x, windVector.y, windVector.z, windVector.w};
  static_assert(sizeof(values) == kItemSize);
  std::memcpy(item.data(), values, kItemSize);
  items_.push_back(item);
  return GetItemCount() - 1;
}

const std::uint8_t* LayoutDrawEnvObject::GetItem(std::int32_t index) const {
  return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].data() : nullptr;
}

}  // namespace YORB::Ulka::Engine::Lay::Parvel
