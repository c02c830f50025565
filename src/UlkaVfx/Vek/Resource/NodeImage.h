#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "src/Memory/ISpace.h"
#include "src/Vfx/IVfxObject/ILinkHandle.h"

namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource {

// A resource node's file image and the link handle over it that the node's
// external resource reads through (its value is the byte count): either a
// copy the node made, or the loader's block read where it lies.
//
// A block (the copy in a relocatable space, or the loader's block) is
// listened to, and a move (the space's compaction) relocates the link
// handle by the distance, which tells the resource and every other observer
// of the handle. While image moves are not allowed, or when the block keeps
// no listener, the block stays locked for as long as the image lives.
// Without a space the copy comes from the effects allocator and moves only
// when asked (Move). The loader's block is never freed here: its owner
// keeps it for as long as the node lives.
class NodeImage final : private Memory::Alternative::IHandleListener {
 public:
  static constexpr std::uint32_t kAlignment = 128;
  static constexpr const char* kCategory = "Ulka.Engine.Vfx.Vek.CloneResourceData";
  static constexpr std::int32_t kLinkCategory = 14;

  // Null when there is nothing to copy or the block or the handle cannot be
  // had. `pin`: keep the block locked (image moves not allowed).
  static std::unique_ptr<NodeImage> Copy(const void* data, std::uint32_t size,
                                         Memory::Alternative::ISpace* space, bool pin);
  // The first `size` bytes of the caller's block (at most the block's size)
  // read in place; the caller keeps the block. Null without a block, bytes
  // or an address, or when the handle cannot be had.
  static std::unique_ptr<NodeImage> InPlace(Memory::Alternative::IHandle* block, std::uint32_t size,
                                            bool pin);
  // The link handle goes first (its observers told), then the block (only
  // a copy's block is freed).
  ~NodeImage() override;
  NodeImage(const NodeImage&) = delete;
  NodeImage& operator=(const NodeImage&) = delete;

  Vfx::IVfxObject::ILinkHandle* GetLinkHandle() const { return link_.get(); }
  // The relocatable block (null for a copy from the effects allocator).
  Memory::Alternative::IHandle* GetBlock() const { return block_; }
  bool IsPinned() const { return pinned_; }
  // The bytes are the node's copy (false: the loader's block, in place).
  bool IsCopy() const { return space_ != nullptr || block_ == nullptr; }
  // A copy from the effects allocator moves to a new block (false while a
  // hold pins it, for a copy in a space, or without memory).
  bool Move();

 private:
  NodeImage() = default;
  // Makes the link handle over the locked block's bytes and listens to it;
  // the block stays locked when pinned. False (unlocked) when it fails.
  bool Listen(void* address, std::uint32_t size, bool pin);
  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

  std::unique_ptr<Vfx::IVfxObject::ILinkHandle> link_;
  Memory::Alternative::ISpace* space_ = nullptr;
  Memory::Alternative::IHandle* block_ = nullptr;
  Memory::Alternative::HandleListenerElement* listening_ = nullptr;
  bool pinned_ = false;
};

}  // namespace YORB::Ulka::Engine::UlkaVfx::Vek::Resource
