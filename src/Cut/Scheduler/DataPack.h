#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/BumpBlock.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// One DATA_PACK_DATA record: a named, numbered piece of content. Its name
// ends within its name length (checked when the runtime data was built).
class DataPack : public Common::CutSceneObject {
 public:
  explicit DataPack(const std::uint8_t* record);
  ~DataPack() override = default;

  const std::uint8_t* GetRecord() const { return record_; }
  const char* GetName() const { return name_; }
  std::uint16_t GetNameLength() const;
  const std::uint8_t* GetContent() const { return content_; }
  std::uint16_t GetId() const;
  std::uint32_t GetSize() const;

 private:
  const std::uint8_t* record_;
  const char* name_;
  const std::uint8_t* content_;
};

class DataPackContainer : public Common::CutSceneObject {
 public:
  DataPackContainer(const std::uint8_t* payload, DataPack** items, std::uint32_t capacity)
      : payload_(payload), items_(items, capacity) {}
  ~DataPackContainer() override;

  std::uint32_t GetCount() const { return items_.GetCount(); }
  DataPack* Get(std::int64_t index) const { return items_.Get(index); }
  // The first pack (table order) with the identifier; null for a negative id.
  DataPack* FindById(std::int32_t id) const;
  // The first pack whose name equals the text over the pack's name length,
  // stopping at a NUL in either as strncmp does.
  DataPack* FindByName(const char* name) const;
  bool Push(DataPack* pack) { return items_.Push(pack); }
  const std::uint8_t* GetPayload() const { return payload_; }

 private:
  const std::uint8_t* payload_;
  PlacedArray<DataPack> items_;
};

// Walks the pack records of a "@CDPT" payload that was checked when the
// runtime data was built.
class DataPackIterator : public Common::CutSceneMemoryObject {
 public:
  explicit DataPackIterator(const std::uint8_t* payload);
  void Reset();
  void Next();
  bool IsEnd() const { return current_ == nullptr || index_ >= count_; }
  const std::uint8_t* Get() const { return IsEnd() ? nullptr : current_; }
  int GetIndex() const { return index_; }
  const char* GetName() const;
  const std::uint8_t* GetContent() const;

 private:
  [[maybe_unused]] const std::uint8_t* payload_;
  const std::uint8_t* first_;
  const std::uint8_t* current_ = nullptr;
  int index_ = 0;
  int count_ = 0;
};

// The resource table ("RIDTBL"): 16-byte names with type codes, and the
// cut's data packs. Lookups outside the tables give null, zeros or false.
class ResourceTable {
 public:
  struct View {
    const std::uint8_t* header = nullptr;
    const std::uint8_t* first = nullptr;
    std::uint16_t count = 0;
  };

  // Checks the table's headers against its content; false when they leave it.
  bool Open(const std::uint8_t* content, std::size_t size);

  std::uint16_t GetNameCount() const { return names_.count; }
  std::uint16_t GetTypeCount() const { return types_.count; }
  // The 16-byte name (not NUL-terminated when all 16 bytes are used).
  const std::uint8_t* GetName(std::int64_t index) const;
  // The name turned into a resource id; 16 zero bytes without one.
  void CopyName(std::uint8_t (&out)[16], std::int64_t index) const;
  // 0 outside the type table.
  std::uint32_t GetTypeCode(std::int64_t index) const;
  // The name of the pack with that identifier into `out` (at most size - 1
  // bytes and a NUL); false when there are no packs, no pack has the id or
  // `out` has no room.
  bool GetPackName(std::int32_t packId, char* out, std::size_t size) const;

  void SetDataPacks(const DataPackContainer* packs) { packs_ = packs; }
  const DataPackContainer* GetDataPacks() const { return packs_; }

 private:
  View names_;
  View types_;
  const DataPackContainer* packs_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
