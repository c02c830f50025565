#include "src/Cut/Scheduler/Block.h"

#include <cstring>

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

void ClipDataIterator::Next() {
  if (!IsValid()) return;
  current_ += static_cast<std::uint16_t>(I16(current_));
  --left_;
}

std::uint32_t Block::GetStartOffset() const {
  return U32(record_ + kBlockStartOffset);
}
std::uint32_t Block::GetLength() const {
  return U32(record_ + kBlockLengthOffset);
}
const char* Block::GetName() const {
  return reinterpret_cast<const char*>(record_);
}
std::uint16_t Block::GetClipCount() const {
  return U16(record_ + kBlockClipCountOffset);
}
bool Block::IsSkippable() const {
  return (record_[kBlockFlagsOffset] & kBlockSkippableFlag) != 0;
}
bool Block::IsEndBlock() const {
  return (record_[kBlockFlagsOffset] & kBlockEndFlag) != 0;
}
const std::uint8_t* Block::GetClipRecords() const {
  return record_ + kBlockRecordSize;
}

ClipDataIterator* Block::CreateClipIterator() const {
  return new (kIteratorCategory) ClipDataIterator(GetClipRecords(), GetClipCount());
}

std::uint32_t LightBlock::GetStartOffset() const {
  return U32(record_);
}
std::uint32_t LightBlock::GetLength() const {
  return U32(record_ + 4);
}
std::uint16_t LightBlock::GetClipCount() const {
  return U16(record_ + 8);
}
const std::uint8_t* LightBlock::GetClipRecords() const {
  return record_ + kLightBlockRecordSize;
}

bool BlockContainer::IsSkippable(std::int64_t index) const {
  const Block* block = Get(index);
  return block != nullptr && block->IsSkippable();
}

bool BlockContainer::IsEndBlock(std::int64_t index) const {
  const Block* block = Get(index);
  return block != nullptr && block->IsEndBlock();
}

int BlockContainer::FindByName(const char* name) const {
  if (name == nullptr) return -1;
  for (std::uint32_t i = 0; i < GetCount(); ++i) {
    if (std::strcmp(Get(i)->GetName(), name) == 0) return static_cast<int>(i);
  }
  return -1;
}

std::uint32_t BlockContainer::GetTotalClipCount() const {
  std::uint32_t total = 0;
  for (std::uint32_t i = 0; i < GetCount(); ++i) total += Get(i)->GetClipCount();
  return total;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
