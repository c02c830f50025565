#include "Component/source/Torrent/BlockCache.h"

#include <cstring>

namespace Component::Torrent {

void BlockCache::SetPieceLengthAndSize(std::uint32_t pieceLength, std::uint32_t sizeInBytes) {
  pieceLength_ = pieceLength;
  SetSize(sizeInBytes);
}

void BlockCache::SetSize(std::uint32_t sizeInBytes) {
  if (sizeInBytes == size_) return;
  size_ = sizeInBytes;
  const std::uint32_t count = sizeInBytes >> kBlockShift;
  if (count == 0) {
    std::vector<BlockCacheSlot>().swap(slots_);
    return;
  }
  slots_.resize(count);
  slots_.shrink_to_fit();
}

std::uint32_t BlockCache::SlotOf(const BlockRequest& request) const {
  const std::uint32_t position = request.piece * pieceLength_ + request.offset;
  return (position >> kBlockShift) % static_cast<std::uint32_t>(slots_.size());
}

const std::uint8_t* BlockCache::Lookup(const BlockRequest& request) const {
  if (slots_.empty() || request.length > kBlockSize) return nullptr;
  const BlockCacheSlot& slot = slots_[SlotOf(request)];
  if (!slot.valid || slot.data.empty() || !(slot.key == request)) return nullptr;
  return slot.data.data();
}

bool BlockCache::Insert(const BlockRequest& request, const std::uint8_t* bytes) {
  if (slots_.empty() || request.length > kBlockSize || (bytes == nullptr && request.length != 0))
    return false;
  BlockCacheSlot& slot = slots_[SlotOf(request)];
  if (slot.valid && slot.key == request) return true;
  slot.valid = true;
  slot.key = request;
  if (slot.data.size() < request.length) slot.data.resize(request.length);
  if (request.length != 0) std::memcpy(slot.data.data(), bytes, request.length);
  return true;
}

}  // namespace Component::Torrent
