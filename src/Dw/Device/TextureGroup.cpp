#include "src/Dw/Device/TextureGroup.h"

namespace YORB::Ulka::Engine::Dw::RenderInterface {

TextureGroup* TextureGroup::Create(std::uint32_t count, std::uint32_t width, std::uint32_t height,
                                   std::uint32_t levels, std::uint32_t usage, std::uint32_t format,
                                   std::uint32_t extra, std::uint32_t pool) {
  auto* group = new (kCategoryRenderInterface) TextureGroup;
  group->descriptor_ = TextureDescriptor{
      0, usage, pool, width == 0 ? 1 : width, height == 0 ? 1 : height, 1, levels, format, extra};
  group->elements_ =
      static_cast<Element*>(DwAllocate(sizeof(Element) * (count == 0 ? 1 : count), kCategoryTexture));
  if (!group->elements_) {
    delete group;
    return nullptr;
  }
  bool complete = true;
  for (; group->count_ < count; ++group->count_) {
    auto* texture = new (kCategoryTexture) BaseTexture(group->descriptor_);
    group->elements_[group->count_] = Element{texture, 0, -1};
    complete = complete && texture->GetBaseTexture() != nullptr;
  }
  if (!complete) {
    delete group;
    return nullptr;
  }
  return group;
}

TextureGroup::~TextureGroup() {
  for (std::uint32_t i = 0; i < count_; ++i) {
    delete elements_[i].texture;
    if (elements_[i].handle != 0 && owner_) owner_->ReleaseTextureHandle(elements_[i].handle);
  }
  DwFree(elements_);
}

}  // namespace YORB::Ulka::Engine::Dw::RenderInterface
