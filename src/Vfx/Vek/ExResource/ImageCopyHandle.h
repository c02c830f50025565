#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "src/Vfx/Common/Memory/EffectHandle.h"

namespace YORB::Ulka::Engine::Vfx::Vek::ExResource {

// A link handle over a copy of an effect image that it owns: the copy goes
// with the handle. Its value is the copy's byte count (what an external
// resource reads through a handle). Moving the copy relocates the handle,
// so its observers re-open their views where the bytes now lie.
class ImageCopyHandle final : public Common::Memory::Handle {
 public:
  static constexpr std::int32_t kCopyCategory = 41;
  static constexpr std::int32_t kHandleCategory = 56;
  static constexpr std::uint32_t kMinimumAlignment = 16;

  // A copy of `size` bytes of `image` in a block of the given alignment (at
  // least 16); null when there is nothing to copy (no image, 0 bytes, more
  // than 32 bits of them) or the block or the handle cannot be had.
  static std::unique_ptr<ImageCopyHandle> Clone(const void* image, std::size_t size, std::uint32_t alignment);
  ~ImageCopyHandle() override;

  // The copy moves to a new block and the handle is relocated by the
  // distance (observers told); false, with nothing moved, while a hold pins
  // the block or when no new block can be had.
  bool Move();

 private:
  ImageCopyHandle(void* block, std::uint32_t size, std::uint32_t alignment);
  void* block_;
  std::uint32_t alignment_;
};

}  // namespace YORB::Ulka::Engine::Vfx::Vek::ExResource
