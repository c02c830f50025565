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

// The id as one 128-bit number in its order: (word 1, word 0, word 3,
// word 2), each word read big-endian.
unsigned __int128 IdNumber(const void* bytes) {
  std::uint32_t w[4];
  std::memcpy(w, bytes, sizeof(w));
  const std::uint64_t high = (std::uint64_t{__builtin_bswap32(w[1])} << 32) | __builtin_bswap32(w[0]);
  const std::uint64_t low = (std::uint64_t{__builtin_bswap32(w[3])} << 32) | __builtin_bswap32(w[2]);
  return (static_cast<unsigned __int128>(high) << 64) | low;
}
std::uint32_t TagNumber(const void* bytes) {
  std::uint32_t tag;
  std::memcpy(&tag, static_cast<const std::uint8_t*>(bytes) + sizeof(ResourceId), sizeof(tag));
  return __builtin_bswap32(tag);
}

// Branch-free lower bound over the entries: the number of entries whose key
// orders before the wanted one (less(entry) tells).
template <class Less>
std::uint32_t LowerBound(const BaseMap& map, Less less) {
  const std::uint32_t count = map.Count();
  if (count == 0) return 0;
  const std::size_t stride = map.EntrySize();
  const auto* first = static_cast<const std::uint8_t*>(map.GetAt(0));
  const std::uint8_t* base = first;
  std::uint32_t length = count;
  while (length > 1) {
    const std::uint32_t half = length / 2;
    base += less(base + half * stride) ? half * stride : 0;
    length -= half;
  }
  return static_cast<std::uint32_t>((base - first) / stride) + (less(base) ? 1u : 0u);
}

// The id's first half in its order: word 1, then word 0, read big-endian.
std::uint64_t HighHalf(const void* bytes) {
  std::uint32_t w[2];
  std::memcpy(w, bytes, sizeof(w));
  return (std::uint64_t{__builtin_bswap32(w[1])} << 32) | __builtin_bswap32(w[0]);
}

// Where {id, tag} is or would go in a resource map. Ids nearly always differ
// in their first half, so the rest is read only on a tie.
std::uint32_t LocateResource(const BaseMap& map, unsigned __int128 wantedId, std::uint32_t wantedTag,
                             bool* found) {
  const auto wantedHigh = static_cast<std::uint64_t>(wantedId >> 64);
  const std::uint32_t index = LowerBound(map, [wantedId, wantedHigh, wantedTag](const void* entry) {
    const std::uint64_t high = HighHalf(entry);
    if (high != wantedHigh) return high < wantedHigh;
    const unsigned __int128 id = IdNumber(entry);
    return id < wantedId || (id == wantedId && TagNumber(entry) < wantedTag);
  });
  *found = index < map.Count() && IdNumber(map.GetAt(index)) == wantedId &&
           TagNumber(map.GetAt(index)) == wantedTag;
  return index;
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
  const unsigned __int128 wanted = IdNumber(key);
  const std::uint32_t index =
      LowerBound(*this, [wanted](const void* entry) { return IdNumber(entry) < wanted; });
  *found = index < Count() && IdNumber(GetAt(index)) == wanted;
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
  // The lookup every frame makes: straight to the search, no key assembled.
  bool found = false;
  const std::uint32_t index = LocateResource(*this, IdNumber(id->words), __builtin_bswap32(*tag), &found);
  return found ? GetAt(index) : nullptr;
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
  return LocateResource(*this, IdNumber(key), TagNumber(key), found);
}

int ResourceMap::Compare(const void* key, const void* entry) const {
  return -CompareResourceKeys(ReadResourceKey(key), ReadResourceKey(entry));
}

}  // namespace YORB::Ulka::Engine::Vfx::Common::Map
