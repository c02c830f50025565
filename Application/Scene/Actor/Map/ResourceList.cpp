#include "Application/Scene/Actor/Map/ResourceList.h"

#include <algorithm>
#include <cstring>

#include "Application/Scene/Actor/Map/MapFormats.h"

namespace Application::Scene::Actor::Map::Resource {

namespace {

void CopyName(ResourceList::BlockName& to, const char* from) {
  to.fill('\0');
  std::strncpy(to.data(), from, to.size() - 1);
}

std::size_t ReserveForKind(std::int32_t kind) {
  switch (kind) {
    case 4096:
      return 10;
    case 8192:
    case 8194:
      return 20;
    case 8193:
    case 8195:
      return 30;
    default:
      return 1;
  }
}

}  // namespace

ResourceList::ResourceList() {
  CopyName(current_, kDefaultBlockName);
}

void ResourceList::Reset() {
  entries_.clear();
  blockNames_.clear();
  CopyName(current_, kDefaultBlockName);
  currentIndex_ = -1;
}

void ResourceList::Allocate(std::int32_t layoutKind, std::uint32_t count) {
  entries_.assign(count, ResouceInfo{});
  blockNames_.reserve(ReserveForKind(layoutKind));
}

std::int32_t ResourceList::SetEntry(std::uint32_t index, const std::uint8_t* record) {
  if (index >= entries_.size()) return -1;
  ResouceInfo& entry = entries_[index];
  const std::uint32_t fileKey = ReadU32(record + kEntryKeyOffset);
  if (fileKey != 0) {
    entry.blockIndex = currentIndex_;
    entry.fileKey = fileKey;
    entry.typeCode = ReadU32(record + kEntryTypeOffset);
    std::memcpy(entry.name.data(), record, kEntryNameSize);
    entry.name.back() = '\0';
    return static_cast<std::int32_t>(fileKey);
  }
  // A block header: the name is bounded by the 16-byte field of the record.
  char name[kEntryNameSize + 1] = {};
  std::memcpy(name, record, kEntryNameSize);
  CopyName(current_, name);
  entry.blockIndex = AddBlockName(current_.data());
  currentIndex_ = entry.blockIndex;
  std::memcpy(entry.name.data(), record, kEntryNameSize);
  entry.name.back() = '\0';
  return entry.blockIndex;
}

std::int32_t ResourceList::IndexOfBlockName(const char* name) const {
  for (std::size_t i = 0; i < blockNames_.size(); ++i) {
    if (std::strncmp(blockNames_[i].data(), name, kBlockNameSize) == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t ResourceList::AddBlockName(const char* name) {
  const std::int32_t existing = IndexOfBlockName(name);
  if (existing >= 0) return existing;
  BlockName copy;
  CopyName(copy, name);
  blockNames_.push_back(copy);
  return static_cast<std::int32_t>(blockNames_.size() - 1);
}

const char* ResourceList::BlockNameAt(std::size_t index) const {
  return index < blockNames_.size() ? blockNames_[index].data() : nullptr;
}

std::uint32_t ResourceList::FindKey(const char* name, std::uint32_t typeCode) const {
  for (const ResouceInfo& entry : entries_) {
    if (entry.fileKey != 0 && entry.typeCode == typeCode &&
        std::strncmp(entry.name.data(), name, entry.name.size() - 1) == 0) {
      return entry.fileKey;
    }
  }
  return 0;
}

bool ResourceList::CollectBlockEntries(const char* blockName, std::vector<const ResouceInfo*>& out) const {
  bool inside = false;
  for (const ResouceInfo& entry : entries_) {
    if (entry.fileKey == 0) {
      const bool same = std::strncmp(entry.name.data(), blockName, entry.name.size()) == 0;
      if (same) {
        inside = true;
      } else if (inside) {
        break;
      }
    } else if (inside) {
      out.push_back(&entry);
    }
  }
  return inside && !out.empty();
}

void ResourceList::Clear() {
  entries_.clear();
  blockNames_.clear();
  currentIndex_ = IndexOfBlockName(current_.data());
}

ParseResult ParseResourceData(ResourceList& list, std::int32_t layoutKind, const std::uint8_t* data,
                              std::size_t size) {
  list.Reset();
  if (data == nullptr || size < kHeaderSize) return ParseResult::kTooSmall;
  if (std::memcmp(data, kLayoutMagic, kLayoutMagicSize) != 0 ||
      std::memcmp(data + kVersionOffset, kDataVersion, kVersionSize) != 0) {
    return ParseResult::kBadMagic;
  }
  const std::uint32_t declared = ReadU32(data + kTotalSizeOffset);
  const std::uint32_t count = ReadU32(data + kCountOffset);
  if (declared > size) return ParseResult::kSizeBeyondBuffer;
  // Whole entries inside the declared size only; the count is not trusted.
  const std::size_t fit = (declared - std::min<std::size_t>(declared, kHeaderSize)) / kResourceEntrySize;
  const std::uint32_t taken = static_cast<std::uint32_t>(std::min<std::size_t>(count, fit));
  list.Allocate(layoutKind, taken);
  for (std::uint32_t i = 0; i < taken; ++i) list.SetEntry(i, data + kHeaderSize + i * kResourceEntrySize);
  return taken == count ? ParseResult::kOk : ParseResult::kEntriesBeyondSize;
}

const char* ParseResultText(ParseResult result) {
  switch (result) {
    case ParseResult::kOk:
      return "read";
    case ParseResult::kTooSmall:
      return "resource list shorter than its header";
    case ParseResult::kBadMagic:
      return "resource list has a wrong magic or version";
    case ParseResult::kSizeBeyondBuffer:
      return "resource list size beyond the file's first part";
    case ParseResult::kEntriesBeyondSize:
      return "resource list entries beyond the declared size";
  }
  return "unknown";
}

}  // namespace Application::Scene::Actor::Map::Resource
