#include "src/UlkaVfx/Vek/Resource/NodeImage.h"

#include <cstring>

#include "src/Vfx/Common/Memory/EffectHandle.h"
#include "src/Vfx/Vek/ExResource/ImageCopyHandle.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

namespace Alt = Memory::Alternative;

std::unique_ptr<NodeImage> NodeImage::Copy(const void* data, std::uint32_t size, Alt::ISpace* space,
                                           bool pin) {
  if (data == nullptr || size == 0) return nullptr;
  std::unique_ptr<NodeImage> image(new NodeImage);
  if (space == nullptr) {
    image->link_ = Vfx::Vek::ExResource::ImageCopyHandle::Clone(data, size, kAlignment);
    return image->link_ != nullptr ? std::move(image) : nullptr;
  }
  Alt::IHandle* block = space->Allocate(size, kAlignment, kCategory);
  if (block == nullptr) return nullptr;
  image->space_ = space;
  image->block_ = block;
  // Locked while copying and while the link handle is made over the address.
  void* address = block->Lock();
  if (address == nullptr) {
    block->Unlock();
    return nullptr;  // the destructor gives the block back
  }
  std::memcpy(address, data, size);
  image->link_.reset(new (kLinkCategory) Vfx::Common::Memory::Handle(kLinkCategory, address, size));
  if (image->link_ == nullptr) {
    block->Unlock();
    return nullptr;
  }
  image->listening_ = block->AddListener(image.get(), nullptr);
  // Without a listener the block must not move: nothing would follow it.
  image->pinned_ = pin || image->listening_ == nullptr;
  if (!image->pinned_) block->Unlock();
  return image;
}

NodeImage::~NodeImage() {
  link_.reset();
  if (block_ == nullptr) return;
  if (listening_ != nullptr) block_->RemoveListener(listening_);
  if (pinned_) block_->Unlock();
  space_->Free(block_);
}

void NodeImage::Moved(Alt::IHandle* handle, void*, std::ptrdiff_t distance) {
  // A distance of 0 only says that the block could move.
  if (handle != block_ || distance == 0 || link_ == nullptr) return;
  link_->Relocate(distance);
}

bool NodeImage::Move() {
  auto* copy = dynamic_cast<Vfx::Vek::ExResource::ImageCopyHandle*>(link_.get());
  return copy != nullptr && copy->Move();
}

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
