#include "Component/source/Torrent/BencodeArena.h"

#include <algorithm>
#include <new>

namespace Component::Torrent {

namespace {

// Blocks stop doubling here; a larger request gets a block of its own size.
constexpr std::size_t kLargestBlock = std::size_t{16} << 20;

}  // namespace

BencodeArena::~BencodeArena() {
  while (blocks_ != nullptr) {
    Block* next = blocks_->next;
    ::operator delete(blocks_);
    blocks_ = next;
  }
}

void* BencodeArena::AllocateInNewBlock(std::size_t size, std::size_t alignment) {
  const std::size_t needed = sizeof(Block) + size + alignment;
  const std::size_t blockSize = std::max(nextBlockSize_, needed);
  auto* block = static_cast<Block*>(::operator new(blockSize));
  block->next = blocks_;
  blocks_ = block;
  cursor_ = reinterpret_cast<char*>(block + 1);
  end_ = reinterpret_cast<char*>(block) + blockSize;
  nextBlockSize_ = std::min(nextBlockSize_ * 2, kLargestBlock);
  return Allocate(size, alignment);
}

}  // namespace Component::Torrent
