#include "src/UlkaVfx/Vek/Resource/NodeImage.h"

#include <algorithm>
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
  if (!image->Listen(address, size, pin)) return nullptr;  // the destructor gives the block back
  return image;
}

std::unique_ptr<NodeImage> NodeImage::InPlace(Alt::IHandle* block, std::uint32_t size, bool pin) {
  if (block == nullptr) return nullptr;
  const std::size_t held = block->Size();
  const auto bytes = static_cast<std::uint32_t>(std::min<std::size_t>(size, held));
  if (bytes == 0) return nullptr;
  std::unique_ptr<NodeImage> image(new NodeImage);
  // Locked while the link handle is made over the address.
  void* address = block->Lock();
  if (address == nullptr) {
    block->Unlock();
    return nullptr;
  }
  image->block_ = block;  // not owned: space_ stays null, so it is never freed here
  if (!image->Listen(address, bytes, pin)) {
    image->block_ = nullptr;
    return nullptr;
  }
  return image;
}

bool NodeImage::Listen(void* address, std::uint32_t size, bool pin) {
  link_.reset(new (kLinkCategory) Vfx::Common::Memory::Handle(kLinkCategory, address, size));
  if (link_ == nullptr) {
    block_->Unlock();
    return false;
  }
  listening_ = block_->AddListener(this, nullptr);
  // Without a listener the block must not move: nothing would follow it.
  pinned_ = pin || listening_ == nullptr;
  if (!pinned_) block_->Unlock();
  return true;
}

NodeImage::~NodeImage() {
  link_.reset();
  if (block_ == nullptr) return;
  if (listening_ != nullptr) block_->RemoveListener(listening_);
  if (pinned_) block_->Unlock();
  if (space_ != nullptr) space_->Free(block_);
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
