#include "src/Vfx/Common/Map/ResourceIdMap.h"

#include <cstring>

namespace YORB::Ulka::Engine::Vfx::Common::Map {

namespace {

// The 20 key bytes as the {id, tag} the compare works on.
ResourceMap::Key ReadResourceKey(const void* bytes) {
  ResourceMap::Key key;
  std::memcpy(key.id.words, bytes, sizeof(key.id.words));
  std::memcpy(&key.tag, static_cast<const std::uint8_t*>(bytes) + sizeof(key.id.words), sizeof(key.tag));
  return key;
}

// The packed 20-byte key (no padding) that the entries store.
struct PackedKey {
  std::uint8_t bytes[ResourceMap::kKeySize];
};
PackedKey PackResourceKey(const std::uint32_t* tag, const ResourceId* id) {
  PackedKey key;
  std::memcpy(key.bytes, id->words, sizeof(id->words));
  std::memcpy(key.bytes + sizeof(id->words), tag, sizeof(*tag));
  return key;
}

int CompareResourceKeys(const ResourceMap::Key& a, const ResourceMap::Key& b) {
  const int order = CompareResourceIds(a.id, b.id);
  if (order != 0) return order;
  const std::uint32_t x = __builtin_bswap32(a.tag), y = __builtin_bswap32(b.tag);
  return x < y ? -1 : (x > y ? 1 : 0);
}

// Lower-bound search over any entry layout whose key reads with `read`.
template <class Read, class Less>
std::uint32_t LowerBound(const BaseMap& map, std::uint32_t count, Read read, Less less, bool* found) {
  std::uint32_t low = 0;
  std::uint32_t length = count;
  while (length > 0) {
    const std::uint32_t half = length / 2;
    if (less(read(map.GetAt(low + half)))) {
      low += half + 1;
      length -= half + 1;
    } else {
      length = half;
    }
  }
  *found = false;
  return low;
}

}  // namespace

ResourceIdMap::ResourceIdMap(std::uint32_t capacity, bool useInline)
    : BaseMap(capacity, sizeof(ResourceId), sizeof(MapValue), 0, sizeof(ResourceIdMap), useInline) {}

ResourceId ResourceIdMap::KeyOf(const void* entry) {
  ResourceId id;
  std::memcpy(id.words, entry, sizeof(id.words));
  return id;
}

MapValue ResourceIdMap::ValueOf(const void* entry) {
  MapValue value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(entry) + sizeof(ResourceId), sizeof(value));
  return value;
}

std::uint32_t ResourceIdMap::GetMemorySize() const {
  return Capacity() == 0 ? 0 : Capacity() * EntrySize() + static_cast<std::uint32_t>(sizeof(ResourceIdMap));
}

std::uint32_t ResourceIdMap::Search(const void* key, bool* found) const {
  const ResourceId wanted = KeyOf(key);
  const std::uint64_t high = ResourceIdHalf(wanted, 0), low = ResourceIdHalf(wanted, 1);
  const std::uint32_t index = LowerBound(
      *this, Count(), [](const void* entry) { return KeyOf(entry); },
      [&](const ResourceId& id) {
        const std::uint64_t h = ResourceIdHalf(id, 0);
        return h < high || (h == high && ResourceIdHalf(id, 1) < low);
      },
      found);
  *found = index < Count() && KeyOf(GetAt(index)) == wanted;
  return index;
}

int ResourceIdMap::Compare(const void* key, const void* entry) const {
  return -CompareResourceIds(KeyOf(key), KeyOf(entry));
}

ResourceMap::ResourceMap(std::uint32_t capacity, bool useInline)
    : BaseMap(capacity, kKeySize, sizeof(MapValue), 0, sizeof(ResourceMap), useInline) {}

std::int32_t ResourceMap::Insert(const std::uint32_t* tag, const ResourceId* id, const MapValue* value,
                                 void** entryOut) {
  const PackedKey key = PackResourceKey(tag, id);
  return InsertKey(key.bytes, value, entryOut);
}

bool ResourceMap::Remove(const std::uint32_t* tag, const ResourceId* id) {
  const PackedKey key = PackResourceKey(tag, id);
  return RemoveKey(key.bytes);
}

void* ResourceMap::Find(const std::uint32_t* tag, const ResourceId* id) const {
  const PackedKey key = PackResourceKey(tag, id);
  return FindKey(key.bytes);
}

bool ResourceMap::SetValue(const std::uint32_t* tag, const ResourceId* id, const MapValue* value) {
  const PackedKey key = PackResourceKey(tag, id);
  return SetValueOfKey(key.bytes, value);
}

ResourceMap::Key ResourceMap::KeyOf(const void* entry) {
  return ReadResourceKey(entry);
}

MapValue ResourceMap::ValueOf(const void* entry) {
  MapValue value;
  std::memcpy(&value, static_cast<const std::uint8_t*>(entry) + kKeySize, sizeof(value));
  return value;
}

std::uint32_t ResourceMap::GetMemorySize() const {
  return Capacity() == 0 ? 0 : Capacity() * EntrySize() + static_cast<std::uint32_t>(sizeof(ResourceMap));
}

std::uint32_t ResourceMap::Search(const void* key, bool* found) const {
  const Key wanted = ReadResourceKey(key);
  const std::uint32_t index = LowerBound(
      *this, Count(), [](const void* entry) { return ReadResourceKey(entry); },
      [&](const Key& k) { return CompareResourceKeys(k, wanted) < 0; }, found);
  *found = index < Count() && CompareResourceKeys(ReadResourceKey(GetAt(index)), wanted) == 0;
  return index;
}

int ResourceMap::Compare(const void* key, const void* entry) const {
  return -CompareResourceKeys(ReadResourceKey(key), ReadResourceKey(entry));
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Map
