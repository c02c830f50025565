#include "src/UlkaVfx/Model/VfxAnimationResource.h"

namespace YORB::Ulka::Engine::UlkaVfx::Model {

namespace Animation = Vfx::ResourceLoader::Animation;
namespace Instance = Vfx::ResourceLoader::Instance;

namespace {

// The loaders index (and byte-reverse) the image they are given in place:
// each resource hands them its own copy, which it keeps with the index.
constexpr int kIndexInPlace = 0;
constexpr int kInstanceRecordKind = 8;

}  // namespace

bool VfxAnimationResource::LoadFromSection(const std::uint8_t* section, std::size_t size,
                                           std::string* error) {
  block_.reset();
  image_.clear();
  if (section == nullptr || size == 0) {
    if (error != nullptr) *error = "no animation section";
    return false;
  }
  std::vector<std::uint8_t> image(section, section + size);
  std::unique_ptr<Animation::AnimationBlock> block =
      Animation::LoadFromMemory(image.data(), image.size(), kIndexInPlace, error);
  if (!block) return false;
  image_ = std::move(image);  // the vector's bytes do not move with it
  block_ = std::move(block);
  return true;
}

std::uint32_t VfxAnimationResource::GetNameCount() const {
  return block_ ? static_cast<std::uint32_t>(block_->names.size()) : 0;
}

std::uint32_t VfxAnimationResource::GetTrackCount() const {
  return block_ ? static_cast<std::uint32_t>(block_->records2.size()) : 0;
}

std::uint32_t VfxAnimationResource::GetChannelCount() const {
  return block_ ? static_cast<std::uint32_t>(block_->records3.size()) : 0;
}

bool VfxModelInstanceResource::LoadFromSection(const std::uint8_t* section, std::size_t size,
                                               std::string* error) {
  block_.reset();
  image_.clear();
  if (section == nullptr || size == 0) {
    if (error != nullptr) *error = "no instance section";
    return false;
  }
  std::vector<std::uint8_t> image(section, section + size);
  std::unique_ptr<Instance::InstanceBlock> block =
      Instance::LoadFromMemory(image.data(), image.size(), kIndexInPlace, error);
  if (!block) return false;
  image_ = std::move(image);
  block_ = std::move(block);
  return true;
}

std::uint32_t VfxModelInstanceResource::GetInstanceCount() const {
  return block_ ? static_cast<std::uint32_t>(block_->Records(kInstanceRecordKind).size()) : 0;
}

const std::uint8_t* VfxModelInstanceResource::CreateInstanceObject(std::int32_t index) const {
  if (!block_ || index < 0) return nullptr;
  const std::vector<std::uint32_t>& records = block_->Records(kInstanceRecordKind);
  if (static_cast<std::size_t>(index) >= records.size()) return nullptr;
  return block_->image + records[static_cast<std::size_t>(index)];
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Model
