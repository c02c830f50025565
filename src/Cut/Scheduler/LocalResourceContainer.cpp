#include "src/Cut/Scheduler/LocalResourceContainer.h"

#include <cstring>

#include "src/Cut/Scheduler/ChunkIterator.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

bool LocalResourceContainer::Open(const std::uint8_t* data, std::size_t size, Variant variant) {
  Clear();
  if (data == nullptr || size < kRootOffsetOffset + 2) return false;
  if (U32(data + kContainerVersionOffset) < kMinimumContainerVersion) return false;
  if (data[kByteOrderOffset] != kLittleEndian) return false;
  const std::size_t root = U16(data + kRootOffsetOffset);
  if (root > size) return false;
  const std::uint8_t* end = data + size;
  const std::size_t header = HeaderSize(variant);
  int count = 0;
  const std::uint8_t* rootEnd = nullptr;
  const std::uint8_t* payload = nullptr;
  std::size_t payloadSize = 0;
  if (variant == Variant::kCutScene) {
    ChunkIterator chunk(data + root, 1, end);
    if (!chunk.TagIs(kTagRoot16) || chunk.GetVersion() != kRootVersion) return false;
    count = chunk.GetCount();
    rootEnd = chunk.GetEnd();
    payload = chunk.GetData();
    payloadSize = chunk.GetDataSize();
  } else {
    ChunkIterator8 chunk(data + root, 1, end);
    if (!chunk.TagIs(kTagRoot8)) return false;
    count = chunk.GetCount();
    rootEnd = chunk.GetEnd();
    payload = chunk.GetData();
    payloadSize = chunk.GetDataSize();
  }
  if (count < 0) count = 0;
  if (std::size_t(count) * 4 > payloadSize) return false;
  // Every resource: a whole chunk inside the data with a resource header.
  for (int i = 0; i < count; ++i) {
    const std::uint32_t offset = U32(payload + 4 * i);
    if (offset > static_cast<std::size_t>(end - rootEnd)) return false;
    ChunkIteratorBase chunk(rootEnd + offset, 1, end, variant);
    if (!chunk.IsValid() || chunk.GetDataSize() < kResourceHeaderSize) return false;
  }
  data_ = data;
  size_ = size;
  offsets_ = payload;
  base_ = rootEnd;
  count_ = count;
  header_ = header;
  return true;
}

const std::uint8_t* LocalResourceContainer::Get(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return base_ + U32(offsets_ + 4 * index);
}

const std::uint8_t* LocalResourceContainer::GetEnd(int index) const {
  const std::uint8_t* chunk = Get(index);
  if (chunk == nullptr) return nullptr;
  return chunk + std::size_t{U16(chunk + (header_ == 16 ? kSizeOffset16 : kSizeOffset8))} * header_;
}

const std::uint8_t* LocalResourceContainer::GetContent(int index) const {
  const std::uint8_t* chunk = Get(index);
  return chunk == nullptr ? nullptr : chunk + header_ + kResourceHeaderSize;
}

std::size_t LocalResourceContainer::GetContentSize(int index) const {
  const std::uint8_t* content = GetContent(index);
  return content == nullptr ? 0 : static_cast<std::size_t>(GetEnd(index) - content);
}

const std::uint8_t* LocalResourceContainer::Find(const char* name, std::size_t* contentSize) const {
  if (name == nullptr) return nullptr;
  for (int i = 0; i < count_; ++i) {
    const char* field = reinterpret_cast<const char*>(Get(i) + header_);
    if (std::strncmp(field, name, kResourceNameSize) == 0) {
      if (contentSize != nullptr) *contentSize = GetContentSize(i);
      return GetContent(i);
    }
  }
  return nullptr;
}

const std::uint8_t* LocalResourceContainer::FindResourceTable(std::size_t* contentSize) const {
  for (int i = 1; i < count_; ++i) {
    const std::uint8_t* chunk = Get(i);
    const bool tagged =
        header_ == 16 ? TagIs16(chunk, kTagResource16) : U32(chunk) == TagValue8(kTagResource8);
    if (!tagged) continue;
    // "RIDTBL" and its NUL: seven bytes of the name field.
    if (std::memcmp(chunk + header_, kResourceTableName, sizeof(kResourceTableName)) != 0) continue;
    if (contentSize != nullptr) *contentSize = GetContentSize(i);
    return GetContent(i);
  }
  return nullptr;
}

const std::uint8_t* LocalResourceContainer::GetDataResource(int index, std::size_t* length) const {
  std::size_t offset = 0;
  std::size_t size = 0;
  if (!GetDataResourceRange(index, &offset, &size)) return nullptr;
  if (length != nullptr) *length = size;
  return data_ + offset;
}

bool LocalResourceContainer::GetDataResourceRange(int index, std::size_t* offset, std::size_t* length) const {
  if (index <= 0 || index >= count_) return false;
  const std::uint8_t* content = GetContent(index);
  const std::size_t size = U32(Get(index) + header_);
  if (size > GetContentSize(index)) return false;
  if (offset != nullptr) *offset = static_cast<std::size_t>(content - data_);
  if (length != nullptr) *length = size;
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
