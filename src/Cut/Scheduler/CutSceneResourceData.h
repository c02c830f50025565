#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Cut/Common/CutSceneObject.h"
#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/BlockInstance.h"
#include "src/Cut/Scheduler/BumpBlock.h"
#include "src/Cut/Scheduler/CutDataFormat.h"
#include "src/Cut/Scheduler/DataPack.h"
#include "src/Cut/Scheduler/LocalResourceContainer.h"
#include "src/Cut/Scheduler/TableHolders.h"
#include "src/Memory/ISpace.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

// A runtime entry of the actor kind or clip class table.
struct ActorType {
  const char* name = nullptr;
  std::uint8_t attribute = 0;
};
struct ClipType {
  const char* name = nullptr;
  std::uint8_t attribute = 0;
};

// The runtime view of loaded cut data, built into one block of exactly the
// computed size: this record at the start, then the resource table record,
// the table holders, the type tables, blocks, block instances and data
// packs, all pointing into the loaded bytes. Nothing of the file is copied.
//
// The whole file is checked while the view is sized and again while it is
// built (the same walk): every chunk, count, offset, index and text of the
// parts the view covers lies inside the data, so the objects never read
// outside it. The view follows its data: it listens on the data's memory
// block and, when the block moves, walks the moved bytes again and
// re-points every object in place (the objects keep their addresses).
class CutSceneResourceData : public Common::CutSceneObject, public Memory::Alternative::IHandleListener {
 public:
  static constexpr const char* kCategory = "Ulka.Engine.Cut.Scheduler.Pre";
  static constexpr const char* kListenerName = "CutSceneResourceData";

  // The bytes the view of this data needs; 0 when the data is not usable.
  static std::size_t ComputeRuntimeSize(const void* data, std::size_t size, CutData::Variant variant);
  // Builds the view over the handle's block in a new block of `runtimeSize`
  // bytes. Null when the size is 0, the memory cannot be had or the walk
  // does not fill the block exactly (the block is then freed).
  static CutSceneResourceData* Build(Memory::Alternative::IHandle* handle, CutData::Variant variant,
                                     std::size_t runtimeSize);
  // Destroys the view and frees its block (null is ignored).
  static void Release(CutSceneResourceData* data);

  ~CutSceneResourceData() override;

  Memory::Alternative::IHandle* GetDataHandle() const { return handle_; }
  const std::uint8_t* GetData() const { return data_; }
  std::size_t GetDataSize() const { return dataSize_; }
  std::size_t GetRuntimeSize() const { return runtimeSize_; }
  CutData::Variant GetVariant() const { return variant_; }

  const LocalResourceContainer& GetLocalResources() const { return resources_; }
  const IndexedTableView& GetCurveTable() const { return curves_; }
  const IndexedTableView& GetLightTable() const { return lights_; }
  IndexedTableView& GetCurveTable() { return curves_; }
  IndexedTableView& GetLightTable() { return lights_; }
  const std::uint8_t* GetElementTable(std::size_t* size = nullptr) const;
  const ResourceTable* GetResourceTable() const { return resourceTable_; }
  BlockContainer* GetBlocks() const { return blocks_; }
  BlockInstanceContainer* GetBlockInstances() const { return instances_; }
  DataPackContainer* GetDataPacks() const { return packs_; }
  // The "@CTRK" payload and its length; null without tracks.
  const std::uint8_t* GetTrackTable(std::size_t* size = nullptr) const;
  const TrackPropertyTable* GetTrackProperties() const { return trackProperties_; }
  // The "@CACT" payload: the first actor record, the number of records and
  // the payload length (records checked: sizes inside it, kinds inside the
  // actor kind table).
  const std::uint8_t* GetActorRecords(int* count = nullptr, std::size_t* size = nullptr) const;

  std::uint32_t GetActorTypeCount() const { return actorTypeCount_; }
  const ActorType* GetActorType(std::int64_t index) const;
  std::uint32_t GetClipTypeCount() const { return clipTypeCount_; }
  const ClipType* GetClipType(std::int64_t index) const;
  // Null for an index outside the table.
  const char* GetActorTypeName(std::int64_t index) const;
  const char* GetClipTypeName(std::int64_t index) const;
  // Text i of the "String" table; null when it is not inside the table.
  const char* GetString(std::int64_t index) const;
  // Clip identifier i of the "ClipGid" table; 0 without one.
  std::uint32_t GetClipId(std::int64_t index) const;
  bool HasClipIds() const { return clipIds_ != nullptr; }
  // The "Effect" reference: its 16-byte name and type code; false without one
  // or when its name is empty.
  bool GetEffect(const std::uint8_t** name, std::uint32_t* type) const;

  // Re-derives every address from the data's current place; false (and an
  // empty view) when the data is gone. Called on moves; harmless otherwise.
  bool Repoint();

  void Moved(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;
  void Released(Memory::Alternative::IHandle* handle, void* cookie, std::ptrdiff_t distance) override;

 private:
  class Walker;

  CutSceneResourceData(Memory::Alternative::IHandle* handle, CutData::Variant variant,
                       std::size_t runtimeSize)
      : handle_(handle), variant_(variant), runtimeSize_(runtimeSize) {}
  void Forget();

  Memory::Alternative::IHandle* handle_;
  Memory::Alternative::HandleListenerElement* cookie_ = nullptr;
  CutData::Variant variant_;
  std::size_t runtimeSize_;
  const std::uint8_t* data_ = nullptr;
  std::size_t dataSize_ = 0;
  LocalResourceContainer resources_;
  IndexedTableView curves_;
  IndexedTableView lights_;
  const std::uint8_t* element_ = nullptr;
  std::size_t elementSize_ = 0;
  ResourceTable* resourceTable_ = nullptr;
  BlockContainer* blocks_ = nullptr;
  BlockInstanceContainer* instances_ = nullptr;
  DataPackContainer* packs_ = nullptr;
  const std::uint8_t* tracks_ = nullptr;
  std::size_t tracksSize_ = 0;
  const std::uint8_t* actors_ = nullptr;
  int actorCount_ = 0;
  std::size_t actorsSize_ = 0;
  std::uint32_t actorTypeCount_ = 0;
  ActorType* actorTypes_ = nullptr;
  std::uint32_t clipTypeCount_ = 0;
  ClipType* clipTypes_ = nullptr;
  StringTableHolder* strings_ = nullptr;
  TrackPropertyTable* trackProperties_ = nullptr;
  const std::uint8_t* clipIds_ = nullptr;
  std::size_t clipIdCount_ = 0;
  const std::uint8_t* effect_ = nullptr;
};

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
