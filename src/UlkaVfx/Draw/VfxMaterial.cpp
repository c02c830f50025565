#include "src/UlkaVfx/Draw/VfxMaterial.h"

#include <algorithm>

#include "src/Dw/Device/Shaders.h"

namespace YORB::Ulka::Engine::UlkaVfx::Draw {

namespace RI = ::YORB::Ulka::Engine::Dw::RenderInterface;

VfxMaterialResource::~VfxMaterialResource() {
  ReleasePrograms();
}

bool VfxMaterialResource::RegisterSampler(const std::string& name) {
  if (samplers_.size() >= kMaxSamplers ||
      std::find(samplers_.begin(), samplers_.end(), name) != samplers_.end())
    return false;
  samplers_.push_back(name);
  return true;
}

void VfxMaterialResource::ReleasePrograms() {
  delete vertex_;
  delete pixel_;
  vertex_ = nullptr;
  pixel_ = nullptr;
}

bool VfxMaterialResource::CreatePrograms(const std::vector<std::uint32_t>& vertex,
                                         const std::vector<std::uint32_t>& pixel) {
  ReleasePrograms();
  if (vertex.empty() || pixel.empty()) return false;
  vertex_ = RI::VertexShader::Create(vertex.data());
  pixel_ =
      RI::PixelShader::Create(pixel.data(), static_cast<std::uint32_t>(pixel.size() * sizeof(std::uint32_t)));
  if (vertex_ == nullptr || pixel_ == nullptr || vertex_->GetShader() == nullptr ||
      pixel_->GetShader() == nullptr) {
    ReleasePrograms();
    return false;
  }
  return true;
}

int VfxMaterialResource::FindVertexConstant(const char* name) const {
  if (vertex_ == nullptr) return -1;
  const int handle = vertex_->GetConstantTable().Find(name);
  return handle != 0 ? static_cast<int>(vertex_->GetConstantTable().GetRegister(handle)) : -1;
}

int VfxMaterialResource::FindPixelConstant(const char* name) const {
  if (pixel_ == nullptr) return -1;
  const int handle = pixel_->GetConstantTable().Find(name);
  return handle != 0 ? static_cast<int>(pixel_->GetConstantTable().GetRegister(handle)) : -1;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Draw
