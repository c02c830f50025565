#include "src/Dw/ResourceLoader/ResourceData.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/ResourceLoader/ByteOrder.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Dw::ResourceLoader {

namespace {

using L = ResourceFileLayout;
constexpr const char* kSubHandleName = "Dw.ResouceLoader.ResourceData";

}  // namespace

ResourceData::ResourceData(void* file, std::size_t size, AllocationContext* context)
    : file_(static_cast<std::uint8_t*>(file)), size_(file == nullptr ? 0 : size), context_(context) {
  Prepare();
}

ResourceData::ResourceData(Memory::Alternative::IHandle* source, AllocationContext* context)
    : context_(context) {
  if (source != nullptr) {
    file_ = static_cast<std::uint8_t*>(source->Address());
    size_ = file_ == nullptr ? 0 : source->Size();
  }
  Prepare();
  if (!valid_) return;
  const std::uint32_t count = GetResourceCount();
  handles_.assign(count, nullptr);
  for (std::uint32_t i = 0; i < count; ++i) {
    const Entry entry = ReadEntry(i);
    handles_[i] = source->CreateChild(dataArea_ + entry.offset, entry.size, 4, kSubHandleName);
  }
}

void ResourceData::Prepare() {
  valid_ = false;
  if (file_ == nullptr || size_ < L::kEntries) return;
  const bool prepared = LoadRaw<std::uint32_t>(file_ + L::kMarker) == L::kPreparedMarker;
  const bool big = !prepared && file_[L::kByteOrder] != 0;

  const std::uint64_t entryCount = Load32(file_ + L::kEntryCount, big);
  const std::uint64_t stringOffset = Load32(file_ + L::kStringOffset, big);
  const std::uint64_t stringCount = Load32(file_ + L::kStringCount, big);
  const std::uint64_t dataArea = L::kEntries + L::kEntrySize * entryCount;
  if (dataArea > size_) return;

  // Strings: every one must end inside the buffer.
  const std::uint64_t stringStart = dataArea + stringOffset;
  if (stringStart > size_ || stringCount > size_ - stringStart) return;
  EngineVector<const char*> strings;
  strings.reserve(stringCount);
  const char* cursor = reinterpret_cast<const char*>(file_ + stringStart);
  const char* end = reinterpret_cast<const char*>(file_ + size_);
  for (std::uint64_t i = 0; i < stringCount; ++i) {
    const long length = BoundedLength(cursor, end);
    if (length < 0) return;
    strings.push_back(cursor);
    cursor += length + 1;
  }

  // Entries: name index inside the string table, bytes inside the data area.
  for (std::uint64_t i = 0; i < entryCount; ++i) {
    const std::uint8_t* e = file_ + L::kEntries + L::kEntrySize * i;
    const std::uint64_t name = Load32(e, big);
    const std::uint64_t offset = Load32(e + 4, big);
    const std::uint64_t size = Load32(e + 8, big);
    if (name >= stringCount) return;
    if (offset > size_ - dataArea || size > size_ - dataArea - offset) return;
  }

  entryCount_ = static_cast<std::uint32_t>(entryCount);
  dataArea_ = static_cast<std::size_t>(dataArea);
  strings_ = std::move(strings);

  if (big) {
    file_[L::kByteOrder] = 0;
    Convert32(file_ + 8);
    Convert16(file_ + 14);
    Convert64(file_ + 16);
    Convert64(file_ + 24);
    for (std::size_t field = L::kEntryCount; field < L::kEntries; field += 4) Convert32(file_ + field);
    for (std::uint32_t i = 0; i < entryCount_; ++i) {
      std::uint8_t* e = file_ + L::kEntries + L::kEntrySize * i;
      Convert32(e);
      Convert32(e + 4);
      Convert32(e + 8);
    }
  }
  rootType_ = Load32(file_ + L::kRootType, false);
  typeEntry_ = FindEntry(L::kTypeEntryName);
  idEntry_ = FindEntry(L::kIdEntryName);
  specials_ = (typeEntry_ >= 0 ? 1u : 0u) + (idEntry_ >= 0 ? 1u : 0u);
  if (specials_ > entryCount_) specials_ = entryCount_;

  if (!prepared) {
    // The special arrays are converted only as far as their entries' bytes
    // reach, never E elements blindly.
    if (big && typeEntry_ >= 0) {
      const Entry e = ReadEntry(static_cast<std::uint32_t>(typeEntry_));
      const std::uint32_t count = std::min<std::uint32_t>(entryCount_, e.size / 4);
      for (std::uint32_t i = 0; i < count; ++i) Convert32(file_ + dataArea_ + e.offset + 4 * i);
    }
    // Id halves are stored big-endian; reversing them once lets every later
    // read take a half as a native 64-bit number.
    if (idEntry_ >= 0) {
      const Entry e = ReadEntry(static_cast<std::uint32_t>(idEntry_));
      const std::uint64_t halves = std::min<std::uint64_t>(2ull * entryCount_, e.size / 8);
      for (std::uint64_t i = 0; i < halves; ++i) Convert64(file_ + dataArea_ + e.offset + 8 * i);
    }
    StoreRaw<std::uint32_t>(file_ + L::kMarker, L::kPreparedMarker);
  }
  valid_ = true;
}

ResourceData::Entry ResourceData::ReadEntry(std::uint32_t index) const {
  const std::uint8_t* e = file_ + L::kEntries + L::kEntrySize * index;
  return Entry{Load32(e, false), Load32(e + 4, false), Load32(e + 8, false)};
}

const char* ResourceData::EntryName(std::uint32_t index) const {
  return strings_[ReadEntry(index).name];
}

long ResourceData::FindEntry(const char* name) const {
  for (std::uint32_t i = 0; i < entryCount_; ++i) {
    if (std::strcmp(EntryName(i), name) == 0) return static_cast<long>(i);
  }
  return -1;
}

std::uint32_t ResourceData::GetResourceCount() const {
  return valid_ ? entryCount_ - specials_ : 0;
}

const void* ResourceData::FindData(const char* name, std::uint32_t n) const {
  if (!valid_ || name == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < entryCount_; ++i) {
    if (std::strcmp(EntryName(i), name) != 0) continue;
    if (n == 0) return file_ + dataArea_ + ReadEntry(i).offset;
    --n;
  }
  return nullptr;
}

const void* ResourceData::GetData(std::uint32_t index) const {
  if (index >= GetResourceCount()) return nullptr;
  return file_ + dataArea_ + ReadEntry(index).offset;
}

Memory::Alternative::IHandle* ResourceData::GetHandle(std::uint32_t index) const {
  return index < handles_.size() ? handles_[index] : nullptr;
}

std::uint32_t ResourceData::GetSize(std::uint32_t index) const {
  return index < GetResourceCount() ? ReadEntry(index).size : 0;
}

const char* ResourceData::GetName(std::uint32_t index) const {
  return index < GetResourceCount() ? EntryName(index) : nullptr;
}

std::uint32_t ResourceData::GetType(std::uint32_t index) const {
  if (!valid_ || typeEntry_ < 0 || index >= entryCount_) return 0;
  const Entry e = ReadEntry(static_cast<std::uint32_t>(typeEntry_));
  if (std::uint64_t{index} * 4 + 4 > e.size) return 0;
  return Load32(file_ + dataArea_ + e.offset + 4 * std::size_t{index}, false);
}

std::uint64_t ResourceData::GetIdHalf(std::uint32_t index, int half) const {
  if (!valid_ || idEntry_ < 0 || index >= entryCount_ || (half != 0 && half != 1)) return 0;
  const Entry e = ReadEntry(static_cast<std::uint32_t>(idEntry_));
  const std::uint64_t at = std::uint64_t{index} * 16 + 8 * static_cast<std::uint64_t>(half);
  if (at + 8 > e.size) return 0;
  return Load64(file_ + dataArea_ + e.offset + at, false);
}

}  // namespace YORB::Ulka::Engine::Dw::ResourceLoader
