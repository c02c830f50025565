#include "src/UlkaVfx/Vek/Resource/EffectObjectMaker.h"

#include <cstring>
#include <new>
#include <string>

#include "src/Dw/Device/DdsImage.h"
#include "src/UlkaVfx/Model/ImageModel.h"
#include "src/UlkaVfx/Model/SectionModel.h"
#include "src/UlkaVfx/Model/VekModel.h"
#include "src/Vfx/Vek/ExResource/ExModelResource.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

namespace Dds = Dw::RenderInterface;

DeviceEffectObjectMaker::DeviceEffectObjectMaker(Platform::D3D9::IDirect3DDevice9* device)
    : device_(device) {}

std::unique_ptr<Model::BaseTexture> DeviceEffectObjectMaker::MakeTexture(
    const Vfx::Vek::ExResource::ExTextureResource& resource) {
  if (device_ == nullptr || resource.IsPlaceholder()) return nullptr;
  const Yorb::Misc::InPlace image = resource.GetTextureImage();
  const auto size = static_cast<std::uint32_t>(image.Size());
  if (image.Base() == nullptr || size == 0) return nullptr;
  const Dds::DdsImage dds(image.Base(), size, Dds::DdsImage::HasEngineMark(image.Base(), size));
  if (!dds.IsValid() || dds.IsCompressed() || dds.GetFormat() != Dds::DdsFormat::kBgra ||
      dds.GetFaceCount() == 0 || dds.GetFace(0).count == 0)
    return nullptr;
  const Dds::DdsSurface& level = dds.GetFace(0).surfaces[0];
  const std::uint64_t texels = std::uint64_t{level.width} * level.height;
  // The reader bounds every level by the image; a level too small for 32-bit
  // texels is not this format after all.
  if (texels == 0 || level.GetPixels() == nullptr || std::uint64_t{level.size} < texels * 4) return nullptr;
  std::vector<std::uint32_t> argb(static_cast<std::size_t>(texels));
  const std::uint8_t* p = level.GetPixels();
  for (std::size_t i = 0; i < argb.size(); ++i, p += 4)  // B, G, R, A in memory
    argb[i] = std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
              std::uint32_t{p[3]} << 24;
  std::unique_ptr<Model::VekTexture> texture(new (std::nothrow) Model::VekTexture(&placeholder_));
  Model::TextureLoadDescription description;
  description.id = resource.GetResourceId();
  description.image = Model::TextureImage{level.width, level.height, argb.data()};
  description.textureWord = resource.GetTextureWord();
  if (!texture || !texture->Load(description)) return nullptr;
  return texture;
}

std::unique_ptr<Model::BaseModel> DeviceEffectObjectMaker::MakeModel(
    const Vfx::Vek::ExResource::ExModelResource& resource,
    const std::vector<const Model::BaseTexture*>& textures) {
  if (device_ == nullptr || resource.IsPlaceholder()) return nullptr;
  const auto references = static_cast<std::uint32_t>(resource.References().size());
  Model::ModelDescription description;
  if (resource.IsInPlaceImage()) {
    // The resource checked the image's frame only; the description checks
    // it whole (a refused image makes no model: the placeholder stands in).
    const Yorb::Misc::InPlace data = resource.GetModelData();
    if (data.Base() == nullptr ||
        !Model::DescribeModelData(reinterpret_cast<const std::uint8_t*>(data.Base()), data.Size(), references,
                                  description))
      return nullptr;
  } else {
    const Vfx::ResourceLoader::Model::ModelBlock* block = resource.GetModel();
    if (block == nullptr || !Model::DescribeModelSection(*block, references, description)) return nullptr;
  }
  Model::VekModelDescription load;
  load.id = resource.GetResourceId();
  load.kind = resource.GetModelKind();
  load.model = &description;
  load.textures = textures;
  load.fallback = &placeholder_;
  load.device = device_;
  std::unique_ptr<Model::VekModel> model(new (std::nothrow) Model::VekModel());
  if (!model || !model->Load(load)) return nullptr;
  return model;
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
