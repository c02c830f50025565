#pragma once

#include <cstdint>

#include "src/Vfx/Common/Map/BaseMap.h"
#include "src/Vfx/Common/ResourceId.h"

namespace YORB::Ulka::Engine::Vfx::Common::Map {

// Keyed by ResourceId (16 bytes) in the id order of CompareResourceIds.
class ResourceIdMap : public BaseMap {
 public:
  ResourceIdMap(std::uint32_t capacity, bool useInline);
  ~ResourceIdMap() override = default;

  std::int32_t Insert(const ResourceId* id, const MapValue* value, void** entryOut = nullptr) {
    return InsertKey(id, value, entryOut);
  }
  bool Remove(const ResourceId* id) { return RemoveKey(id); }
  std::uint32_t RemoveAllByValue(const MapValue* value) { return RemoveAllWithValue(value); }
  void* Find(const ResourceId* id) const { return FindKey(id); }
  bool SetValue(const ResourceId* id, const MapValue* value) { return SetValueOfKey(id, value); }
  bool ContainsValue(const MapValue* value) const { return FindFirstWithValue(value) != nullptr; }
  void* FindByValue(const MapValue* value) const { return FindFirstWithValue(value); }

  static ResourceId KeyOf(const void* entry);
  static MapValue ValueOf(const void* entry);

  std::uint32_t GetMemorySize() const override;
  std::uint32_t Search(const void* key, bool* found) const override;
  int Compare(const void* key, const void* entry) const override;
};

// Keyed by {ResourceId, 32-bit type tag}: the id in its order, then the tag
// read big-endian, unsigned. Every operation builds its key on its own stack,
// so maps may be used from different threads (each map by one at a time).
class ResourceMap : public BaseMap {
 public:
  struct Key {
    ResourceId id;
    std::uint32_t tag;
  };
  static constexpr std::uint32_t kKeySize = sizeof(ResourceId) + sizeof(std::uint32_t);

  ResourceMap(std::uint32_t capacity, bool useInline);
  ~ResourceMap() override = default;

  std::int32_t Insert(const std::uint32_t* tag, const ResourceId* id, const MapValue* value,
                      void** entryOut = nullptr);
  bool Remove(const std::uint32_t* tag, const ResourceId* id);
  std::uint32_t RemoveAllByValue(const MapValue* value) { return RemoveAllWithValue(value); }
  void* Find(const std::uint32_t* tag, const ResourceId* id) const;
  bool SetValue(const std::uint32_t* tag, const ResourceId* id, const MapValue* value);
  bool ContainsValue(const MapValue* value) const { return FindFirstWithValue(value) != nullptr; }
  void* FindByValue(const MapValue* value) const { return FindFirstWithValue(value); }

  static Key KeyOf(const void* entry);
  static MapValue ValueOf(const void* entry);

  std::uint32_t GetMemorySize() const override;
  std::uint32_t Search(const void* key, bool* found) const override;
  int Compare(const void* key, const void* entry) const override;
};

}  // namespace YORB::Ulka::Engine::Vfx::Common::Map
