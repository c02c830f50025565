#include "src/Vfx/Vek/ExResource/ImageCopyHandle.h"

#include <algorithm>
#include <cstring>

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

ImageCopyHandle::ImageCopyHandle(void* block, std::uint32_t size, std::uint32_t alignment)
    : Handle(kHandleCategory, block, size), block_(block), alignment_(alignment) {}

ImageCopyHandle::~ImageCopyHandle() {
  Common::Memory::VfxFree(block_);
}

std::unique_ptr<ImageCopyHandle> ImageCopyHandle::Clone(const void* image, std::size_t size,
                                                        std::uint32_t alignment) {
  // The handle's value carries the byte count.
  if (image == nullptr || size == 0 || size > UINT32_MAX) return nullptr;
  alignment = std::max(alignment, kMinimumAlignment);
  void* block = Common::Memory::VfxAllocate(size, kCopyCategory, alignment);
  if (block == nullptr) return nullptr;
  std::memcpy(block, image, size);
  auto* handle = new (kHandleCategory) ImageCopyHandle(block, static_cast<std::uint32_t>(size), alignment);
  if (handle == nullptr) {
    Common::Memory::VfxFree(block);
    return nullptr;
  }
  return std::unique_ptr<ImageCopyHandle>(handle);
}

bool ImageCopyHandle::Move() {
  if (GetHoldCount() > 0) return false;
  const std::size_t size = GetValue();
  void* moved = Common::Memory::VfxAllocate(size, kCopyCategory, alignment_);
  if (moved == nullptr) return false;
  void* old = block_;
  std::memcpy(moved, old, size);
  block_ = moved;
  Relocate(static_cast<std::uint8_t*>(moved) - static_cast<std::uint8_t*>(old));
  // The old bytes go after every observer looks at the new ones, so a
  // reader left behind is a use after free, not a silent stale read.
  Common::Memory::VfxFree(old);
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
