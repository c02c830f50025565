#include "src/Vfx/Common/Map/BaseMap.h"

#include "src/Vfx/Common/Memory/VfxMemory.h"

namespace YORB::Ulka::Engine::Vfx::Common::Map {

namespace {

// Inline entries start at the first boundary of this many bytes at or after
// the owner's start plus the inline offset.
constexpr std::uintptr_t kInlineAlignment = 4;

}  // namespace

std::uint32_t BaseMap::GetRequiredSize(std::uint32_t capacity, std::uint32_t keySize, std::uint32_t valueSize,
                                       std::uint32_t extraSize, std::uint32_t headerSize) {
  if (capacity == 0) return 0;
  const std::uint32_t size = capacity * (keySize + valueSize + extraSize) + headerSize;
  return (size + 3u) & ~3u;
}

BaseMap::BaseMap(std::uint32_t capacity, std::uint32_t keySize, std::uint32_t valueSize,
                 std::uint32_t extraSize, std::uint32_t inlineOffset, bool useInline)
    : capacity_(capacity),
      entrySize_(keySize + valueSize + extraSize),
      inlineOffset_(static_cast<std::uint16_t>(inlineOffset)),
      keySize_(static_cast<std::uint8_t>(keySize)),
      valueSize_(static_cast<std::uint8_t>(valueSize)),
      extraSize_(static_cast<std::uint8_t>(extraSize)) {
  if (useInline) {
    const auto start = reinterpret_cast<std::uintptr_t>(this) + inlineOffset;
    entries_ = reinterpret_cast<std::uint8_t*>((start + kInlineAlignment - 1) & ~(kInlineAlignment - 1));
    flags_ |= kInlineFlag;
  } else if (capacity != 0) {
    // The block has room for a map object besides the entries, as the
    // engine's blocks always had; a failure leaves the map without storage.
    entries_ = static_cast<std::uint8_t*>(
        Memory::VfxAllocate(static_cast<std::size_t>(capacity) * entrySize_ + sizeof(BaseMap),
                            Memory::kVfxCategoryCommon, Memory::kVfxDefaultAlignment,
                            "YORB::Ulka::Engine::Vfx::Common::Map::BaseMap::BaseMap", __FILE__, __LINE__));
  }
}

BaseMap::~BaseMap() {
  if (!IsInline()) Memory::VfxFree(entries_);
}

void BaseMap::ReleaseStorage() {
  if (IsInline()) return;
  count_ = 0;
  capacity_ = 0;
  Memory::VfxFree(entries_);
  entries_ = nullptr;
}

std::uint32_t BaseMap::GetMemorySize() const {
  return capacity_ == 0 ? 0 : capacity_ * entrySize_ + static_cast<std::uint32_t>(sizeof(BaseMap));
}

std::uint32_t BaseMap::Search(const void* key, bool* found) const {
  return SearchWithCompare(key, found);
}

std::uint32_t BaseMap::SearchWithCompare(const void* key, bool* found) const {
  *found = false;
  std::uint32_t low = 0;
  std::uint32_t high = count_;
  while (low < high) {
    const std::uint32_t middle = low + (high - low) / 2;
    const int order = Compare(key, EntryAt(middle));
    if (order == 0) {
      *found = true;
      return middle;
    }
    if (order > 0)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

int BaseMap::Compare(const void*, const void*) const {
  return 0;
}

bool BaseMap::ValueEquals(const void* value, const void* entry) const {
  return std::memcmp(value, static_cast<const std::uint8_t*>(entry) + keySize_, valueSize_) == 0;
}

void BaseMap::OnRemove(void*) {}

std::int32_t BaseMap::InsertKey(const void* key, const void* value, void** entryOut) {
  if (count_ == capacity_ || entries_ == nullptr) return kFull;
  std::uint32_t index = 0;
  if (count_ != 0) {
    bool found = false;
    index = Search(key, &found);
    if (found) return kPresent;
    std::memmove(EntryAt(index + 1), EntryAt(index), static_cast<std::size_t>(count_ - index) * entrySize_);
  }
  std::uint8_t* entry = EntryAt(index);
  WriteEntry(entry, key, value);
  if (entryOut != nullptr) *entryOut = entry;
  ++count_;
  return kInserted;
}

bool BaseMap::RemoveAt(std::uint32_t index) {
  if (index >= count_) return false;
  OnRemove(EntryAt(index));
  std::memmove(EntryAt(index), EntryAt(index + 1), static_cast<std::size_t>(count_ - index - 1) * entrySize_);
  --count_;
  return true;
}

bool BaseMap::RemoveKey(const void* key) {
  if (count_ == 0) return false;
  bool found = false;
  const std::uint32_t index = Search(key, &found);
  return found && RemoveAt(index);
}

std::uint32_t BaseMap::RemoveAllWithValue(const void* value) {
  std::uint32_t removed = 0;
  for (std::uint32_t index = count_; index-- > 0;) {
    if (ValueEquals(value, EntryAt(index))) {
      RemoveAt(index);
      ++removed;
    }
  }
  return removed;
}

void* BaseMap::FindKey(const void* key) const {
  if (count_ == 0) return nullptr;
  bool found = false;
  const std::uint32_t index = Search(key, &found);
  return found ? EntryAt(index) : nullptr;
}

bool BaseMap::SetValueOfKey(const void* key, const void* value) {
  auto* entry = static_cast<std::uint8_t*>(FindKey(key));
  if (entry == nullptr) return false;
  std::memcpy(entry + keySize_, value, valueSize_);
  return true;
}

void* BaseMap::FindFirstWithValue(const void* value) const {
  for (std::uint32_t index = 0; index < count_; ++index)
    if (ValueEquals(value, EntryAt(index))) return EntryAt(index);
  return nullptr;
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Map
