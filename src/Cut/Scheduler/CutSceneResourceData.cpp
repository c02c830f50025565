#include "src/Cut/Scheduler/CutSceneResourceData.h"

#include <cstring>

#include "src/Cut/Common/CutSceneMemoryObject.h"
#include "src/Cut/Scheduler/ChunkIterator.h"
#include "src/Cut/Scheduler/TrackContainer.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

using namespace CutData;

namespace {

// The fixed block instance of action- and motion-curve data: a 16-byte
// "@CBIS" header of size 2 and one zero record (block 0, no connections).
alignas(16) constexpr std::uint8_t kFixedInstanceChunk[32] = {'@', 'C', 'B', 'I', 'S', 0, 2, 0};

bool ChunkTagIs(const ChunkIteratorBase& chunk, Variant variant, const char (&tag16)[6],
                const char (&tag8)[5]) {
  if (!chunk.IsValid()) return false;
  if (variant == Variant::kCutScene) return TagIs16(chunk.GetHeader(), tag16);
  return U32(chunk.GetHeader()) == TagValue8(tag8);
}

}  // namespace

// One walk over the data that checks it and sizes (counting block) or
// places (block with a base) the view. The same code does both, so the
// size and the placement agree by construction.
class CutSceneResourceData::Walker {
 public:
  Walker(const std::uint8_t* data, std::size_t size, Variant variant, BumpBlock& block,
         CutSceneResourceData* target)
      : data_(data), end_(data + size), size_(size), variant_(variant), block_(block), target_(target) {}

  bool Run();

 private:
  bool Placing() const { return target_ != nullptr; }
  bool ListVersionOk() const { return variant_ == Variant::kCurve || listVersion_ == kListVersion; }
  bool TypeTable(const ChunkIteratorBase& chunk, bool actors);
  bool Blocks(const ChunkIteratorBase& chunk);
  bool Instances(const ChunkIteratorBase& chunk);
  bool FixedInstance();
  bool Packs(const ChunkIteratorBase& chunk);
  bool Actors(const ChunkIteratorBase& chunk);
  // Conditions from `at` inside [.., limit): false when one leaves it.
  static bool CheckConditions(const std::uint8_t*& at, const std::uint8_t* limit, int count);

  const std::uint8_t* data_;
  const std::uint8_t* end_;
  std::size_t size_;
  Variant variant_;
  BumpBlock& block_;
  CutSceneResourceData* target_;
  LocalResourceContainer resources_;
  OffsetTableView strings_;
  std::uint8_t listVersion_ = 0;
  std::uint32_t actorTypeCount_ = 0;
  std::uint32_t clipTypeCount_ = 0;
  std::uint32_t blockCount_ = 0;
  bool haveActorTypes_ = false;
  bool haveClipTypes_ = false;
  bool haveInstances_ = false;
  int maxClipClass_ = -1;
  int maxActorKind_ = -1;
  int maxInstanceBlock_ = -1;
};

bool CutSceneResourceData::Walker::Run() {
  // The record itself comes first; a rebuild finds it where it is.
  void* self = block_.Take(sizeof(CutSceneResourceData), alignof(CutSceneResourceData));
  if (Placing() && self != target_) return false;

  if (!resources_.Open(data_, size_, variant_)) return false;
  if (resources_.GetCount() < 1) return false;

  // The resource table record and its views: required.
  std::size_t tableSize = 0;
  const std::uint8_t* table = resources_.FindResourceTable(&tableSize);
  if (table == nullptr) return false;
  ResourceTable* resourceTable = block_.Place<ResourceTable>();
  if (!(resourceTable != nullptr ? resourceTable->Open(table, tableSize)
                                 : ResourceTable().Open(table, tableSize)))
    return false;

  // Named tables.
  IndexedTableView curves;
  IndexedTableView lights;
  for (auto [name, view] : {std::pair{kCurveTableName, &curves}, std::pair{kLightTableName, &lights}}) {
    std::size_t length = 0;
    const std::uint8_t* content = resources_.Find(name, &length);
    if (content == nullptr) continue;
    if (length < 2) return false;
    const std::size_t count = U16(content);
    if (2 + 2 * count > length || IndexedEntryArea(count) > length) return false;
    *view = IndexedTableView{content, content + IndexedEntryArea(count), length, nullptr};
  }
  std::size_t propertySize = 0;
  const std::uint8_t* properties = resources_.Find(kTrackPropertyName, &propertySize);
  TrackPropertyTable* propertyHolder = block_.Place<TrackPropertyTable>();
  if (propertyHolder != nullptr) propertyHolder->table = OffsetTableView(properties, propertySize);
  std::size_t stringSize = 0;
  const std::uint8_t* strings = resources_.Find(kStringTableName, &stringSize);
  if (strings == nullptr) return false;
  strings_ = OffsetTableView(strings, stringSize);
  StringTableHolder* stringHolder = block_.Place<StringTableHolder>();
  if (stringHolder != nullptr) stringHolder->table = strings_;
  std::size_t clipIdSize = 0;
  const std::uint8_t* clipIds = resources_.Find(kClipIdName, &clipIdSize);
  std::size_t elementSize = 0;
  const std::uint8_t* element = resources_.Find(kElementName, &elementSize);
  std::size_t effectSize = 0;
  const std::uint8_t* effect = resources_.Find(kEffectName, &effectSize);
  if (effect != nullptr && effectSize < kEffectRecordSize) return false;

  if (Placing()) {
    target_->data_ = data_;
    target_->dataSize_ = size_;
    target_->resources_ = resources_;
    target_->resourceTable_ = resourceTable;
    curves.resolver = target_->curves_.resolver;
    lights.resolver = target_->lights_.resolver;
    target_->curves_ = curves;
    target_->lights_ = lights;
    target_->trackProperties_ = propertyHolder;
    target_->strings_ = stringHolder;
    target_->clipIds_ = clipIds;
    target_->clipIdCount_ = clipIds == nullptr ? 0 : clipIdSize / 4;
    target_->element_ = element;
    target_->elementSize_ = elementSize;
    target_->effect_ = effect;
  }

  // The schedule list of local resource 0.
  ChunkIteratorBase head(resources_.Get(0), 1, end_, variant_);
  if (!head.IsValid()) return false;
  const std::int8_t listed = I8(head.GetData() + kListCountOffset);
  const int count = listed < 0 ? 0 : listed;
  const std::uint8_t* first = head.GetEnd();
  ChunkIteratorBase list(first, count, end_, variant_);
  if (count > 0 && list.IsValid()) {
    listVersion_ = variant_ == Variant::kCutScene ? first[kVersionOffset16] : kListVersion;
  }
  for (; list.IsValid(); list.Next()) {
    if (ChunkTagIs(list, variant_, kTagActorKinds16, kTagActorKinds8)) {
      if (!TypeTable(list, true)) return false;
    } else if (ChunkTagIs(list, variant_, kTagClipClasses16, kTagClipClasses8)) {
      if (!TypeTable(list, false)) return false;
    } else if (ChunkTagIs(list, variant_, kTagBlocks16, kTagBlocks8)) {
      if (!Blocks(list)) return false;
      if (variant_ == Variant::kCurve && !FixedInstance()) return false;
    } else if (variant_ == Variant::kCutScene && TagIs16(list.GetHeader(), kTagInstances16)) {
      if (!Instances(list)) return false;
    } else if (ChunkTagIs(list, variant_, kTagPacks16, kTagPacks8)) {
      if (!Packs(list)) return false;
    } else if (ChunkTagIs(list, variant_, kTagTracks16, kTagTracks8)) {
      if (!ListVersionOk()) return false;
      if (TrackContainer::GetSize(list.GetData(), list.GetDataSize()) == 0) return false;
      if (Placing()) {
        target_->tracks_ = list.GetData();
        target_->tracksSize_ = list.GetDataSize();
      }
    } else if (ChunkTagIs(list, variant_, kTagActors16, kTagActors8)) {
      if (!Actors(list)) return false;
    }
  }
  if (list.IsBroken()) return false;

  // Indices that point into tables met anywhere in the list.
  if (maxClipClass_ >= 0 && static_cast<std::uint32_t>(maxClipClass_) >= clipTypeCount_) return false;
  if (maxActorKind_ >= 0 && static_cast<std::uint32_t>(maxActorKind_) >= actorTypeCount_) return false;
  if (maxInstanceBlock_ >= 0 && static_cast<std::uint32_t>(maxInstanceBlock_) >= blockCount_) return false;

  if (Placing() && resourceTable != nullptr) resourceTable->SetDataPacks(target_->packs_);
  return !block_.IsOverrun();
}

bool CutSceneResourceData::Walker::TypeTable(const ChunkIteratorBase& chunk, bool actors) {
  if (!ListVersionOk()) return false;
  const int count = chunk.GetCount() < 0 ? 0 : chunk.GetCount();
  if (std::size_t(count) * kTypeEntrySize > chunk.GetDataSize()) return false;
  if ((actors && haveActorTypes_) || (!actors && haveClipTypes_)) return false;  // one table of each
  const std::uint8_t* entries = chunk.GetData();
  // One runtime entry per file entry; both kinds have the same shape.
  static_assert(sizeof(ActorType) == sizeof(ClipType));
  void* table = block_.Take(sizeof(ActorType) * count, alignof(ActorType));
  for (int i = 0; i < count; ++i) {
    const char* name = strings_.GetText(U16(entries + kTypeEntrySize * i));
    if (name == nullptr) return false;
    if (table != nullptr) {
      if (actors) {
        new (static_cast<ActorType*>(table) + i) ActorType{name, entries[kTypeEntrySize * i + 2]};
      } else {
        new (static_cast<ClipType*>(table) + i) ClipType{name, entries[kTypeEntrySize * i + 2]};
      }
    }
  }
  if (actors) {
    haveActorTypes_ = true;
    actorTypeCount_ = static_cast<std::uint32_t>(count);
    if (Placing()) {
      target_->actorTypes_ = static_cast<ActorType*>(table);
      target_->actorTypeCount_ = actorTypeCount_;
    }
  } else {
    haveClipTypes_ = true;
    clipTypeCount_ = static_cast<std::uint32_t>(count);
    if (Placing()) {
      target_->clipTypes_ = static_cast<ClipType*>(table);
      target_->clipTypeCount_ = clipTypeCount_;
    }
  }
  return true;
}

bool CutSceneResourceData::Walker::Blocks(const ChunkIteratorBase& chunk) {
  if (!ListVersionOk()) return false;
  if (blockCount_ != 0) return false;  // one block table
  const bool wide = variant_ == Variant::kCutScene;
  const int count = chunk.GetCount() < 0 ? 0 : chunk.GetCount();
  void* place = block_.Take(sizeof(BlockContainer), alignof(BlockContainer));
  Block** items = block_.PlaceArray<Block>(count);
  BlockContainer* container = place != nullptr ? new (place) BlockContainer(items, count) : nullptr;
  ChunkIteratorBase blocks(chunk.GetData(), count, chunk.GetEnd(), variant_);
  int seen = 0;
  for (; blocks.IsValid(); blocks.Next(), ++seen) {
    const std::uint8_t* record = blocks.GetData();
    const std::size_t length = blocks.GetDataSize();
    const std::size_t fixed = wide ? kBlockRecordSize : kLightBlockRecordSize;
    if (length < fixed) return false;
    if (wide && std::memchr(record, 0, kBlockNameSize) == nullptr) return false;
    const int clips = U16(record + (wide ? kBlockClipCountOffset : 8));
    std::size_t at = fixed;
    for (int i = 0; i < clips; ++i) {
      if (length - at < kClipHeaderSize) return false;
      const std::int16_t recordSize = I16(record + at);
      if (recordSize < static_cast<std::int16_t>(kClipHeaderSize) || std::size_t(recordSize) > length - at)
        return false;
      const int clipClass = record[at + kClipClassOffset];
      if (clipClass > maxClipClass_) maxClipClass_ = clipClass;
      at += static_cast<std::size_t>(recordSize);
    }
    Block* block = wide ? block_.Place<Block>(record) : block_.Place<LightBlock>(record);
    if (container != nullptr && block != nullptr) container->Push(block);
  }
  if (seen != count) return false;
  blockCount_ = static_cast<std::uint32_t>(count);
  if (Placing()) target_->blocks_ = container;
  return true;
}

bool CutSceneResourceData::Walker::CheckConditions(const std::uint8_t*& at, const std::uint8_t* limit,
                                                   int count) {
  for (int i = 0; i < count; ++i) {
    if (limit - at < 2) return false;
    const std::size_t length = ConditionSize(at);
    if (static_cast<std::size_t>(limit - at) < length) return false;
    at += length;
  }
  return true;
}

bool CutSceneResourceData::Walker::Instances(const ChunkIteratorBase& chunk) {
  if (!ListVersionOk()) return false;
  if (haveInstances_) return false;  // one instance table
  haveInstances_ = true;
  const int count = chunk.GetCount() < 0 ? 0 : chunk.GetCount();
  void* place = block_.Take(sizeof(BlockInstanceContainer), alignof(BlockInstanceContainer));
  BlockInstance** items = block_.PlaceArray<BlockInstance>(count);
  auto* container = place != nullptr ? new (place) BlockInstanceContainer(items, count) : nullptr;
  ChunkIterator instances(chunk.GetData(), count, chunk.GetEnd());
  int seen = 0;
  for (; instances.IsValid(); instances.Next(), ++seen) {
    const std::uint8_t* record = instances.GetData();
    const std::uint8_t* limit = record + instances.GetDataSize();
    if (instances.GetDataSize() < kInstanceRecordSize) return false;
    if (record[0] > maxInstanceBlock_) maxInstanceBlock_ = record[0];
    const int connections = record[1];
    void* instancePlace = block_.Take(sizeof(BlockInstance), alignof(BlockInstance));
    Connection** connectionItems = block_.PlaceArray<Connection>(connections);
    auto* instance = instancePlace != nullptr ? new (instancePlace)
                                                    BlockInstance(record, connectionItems, connections)
                                              : nullptr;
    const std::uint8_t* at = record + kInstanceRecordSize;
    for (int c = 0; c < connections; ++c) {
      if (limit - at < static_cast<std::ptrdiff_t>(kConnectionSize)) return false;
      const std::uint8_t* connectionRecord = at;
      if (connectionRecord[0] >= count) return false;  // target instance
      const int conditions = connectionRecord[1];
      void* connectionPlace = block_.Take(sizeof(Connection), alignof(Connection));
      Condition** conditionItems = block_.PlaceArray<Condition>(conditions);
      auto* connection = connectionPlace != nullptr
                             ? new (connectionPlace) Connection(connectionRecord, conditionItems, conditions)
                             : nullptr;
      at += kConnectionSize;
      for (int k = 0; k < conditions; ++k) {
        const std::uint8_t* conditionRecord = at;
        if (!CheckConditions(at, limit, 1)) return false;
        Condition* condition = block_.Place<Condition>(conditionRecord);
        if (connection != nullptr && condition != nullptr) connection->Push(condition);
      }
      if (instance != nullptr && connection != nullptr) instance->Push(connection);
    }
    if (container != nullptr && instance != nullptr) container->Push(instance);
  }
  if (seen != count) return false;
  if (Placing()) target_->instances_ = container;
  return true;
}

bool CutSceneResourceData::Walker::FixedInstance() {
  void* place = block_.Take(sizeof(BlockInstanceContainer), alignof(BlockInstanceContainer));
  BlockInstance** items = block_.PlaceArray<BlockInstance>(1);
  auto* container = place != nullptr ? new (place) BlockInstanceContainer(items, 1) : nullptr;
  BlockInstance* instance = block_.Place<BlockInstance>(kFixedInstanceChunk + 16, nullptr, 0);
  if (container != nullptr && instance != nullptr) container->Push(instance);
  if (maxInstanceBlock_ < 0) maxInstanceBlock_ = 0;
  if (Placing()) target_->instances_ = container;
  return true;
}

bool CutSceneResourceData::Walker::Packs(const ChunkIteratorBase& chunk) {
  const std::uint8_t* payload = chunk.GetData();
  const std::size_t length = chunk.GetDataSize();
  if (length < kPackTableHeaderSize) return false;
  const std::size_t first = U16(payload + 6);
  const int count = U16(payload + 12);
  if (first > length) return false;
  void* place = block_.Take(sizeof(DataPackContainer), alignof(DataPackContainer));
  DataPack** items = block_.PlaceArray<DataPack>(count);
  auto* container = place != nullptr ? new (place) DataPackContainer(payload, items, count) : nullptr;
  std::size_t at = first;
  for (int i = 0; i < count; ++i) {
    if (length - at < kPackHeaderSize) return false;
    const std::uint8_t* pack = payload + at;
    const std::uint32_t size = U32(pack);
    if (size < kPackHeaderSize || size > length - at) return false;
    const std::size_t nameOffset = U16(pack + 4);
    const std::size_t nameLength = U16(pack + 6);
    if (nameOffset > size || nameLength > size - nameOffset) return false;
    DataPack* item = block_.Place<DataPack>(pack);
    if (container != nullptr && item != nullptr) container->Push(item);
    at += size;
  }
  if (Placing()) target_->packs_ = container;
  return true;
}

bool CutSceneResourceData::Walker::Actors(const ChunkIteratorBase& chunk) {
  if (!ListVersionOk()) return false;
  const int count = chunk.GetCount() < 0 ? 0 : chunk.GetCount();
  const std::uint8_t* payload = chunk.GetData();
  const std::size_t length = chunk.GetDataSize();
  std::size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (length - at < kActorHeaderSize) return false;
    const std::int16_t size = I16(payload + at);
    if (size < static_cast<std::int16_t>(kActorHeaderSize) || std::size_t(size) > length - at) return false;
    const int kind = payload[at + kActorKindOffset];
    if (kind > maxActorKind_) maxActorKind_ = kind;
    at += static_cast<std::size_t>(size);
  }
  if (Placing()) {
    target_->actors_ = payload;
    target_->actorCount_ = count;
    target_->actorsSize_ = length;
  }
  return true;
}

std::size_t CutSceneResourceData::ComputeRuntimeSize(const void* data, std::size_t size, Variant variant) {
  if (data == nullptr) return 0;
  BumpBlock counting;
  Walker walker(static_cast<const std::uint8_t*>(data), size, variant, counting, nullptr);
  if (!walker.Run()) return 0;
  return counting.GetUsed();
}

CutSceneResourceData* CutSceneResourceData::Build(Memory::Alternative::IHandle* handle, Variant variant,
                                                  std::size_t runtimeSize) {
  if (handle == nullptr || handle->Address() == nullptr || runtimeSize < sizeof(CutSceneResourceData))
    return nullptr;
  void* memory = Common::CutSceneMemoryObject::Allocate(runtimeSize, kCategory);
  if (memory == nullptr) return nullptr;
  auto* view = new (memory) CutSceneResourceData(handle, variant, runtimeSize);
  if (!view->Repoint()) {
    // The data does not fill the block exactly: nothing was written past
    // it (every placement is checked first); give the block back.
    Release(view);
    return nullptr;
  }
  view->cookie_ = handle->AddListener(view, const_cast<char*>(kListenerName));
  return view;
}

void CutSceneResourceData::Release(CutSceneResourceData* data) {
  if (data == nullptr) return;
  data->~CutSceneResourceData();
  Common::CutSceneMemoryObject::Free(data);
}

CutSceneResourceData::~CutSceneResourceData() {
  if (handle_ != nullptr && cookie_ != nullptr) handle_->RemoveListener(cookie_);
  if (packs_ != nullptr) packs_->~DataPackContainer();
}

bool CutSceneResourceData::Repoint() {
  const auto* data = handle_ != nullptr ? static_cast<const std::uint8_t*>(handle_->Address()) : nullptr;
  if (data == nullptr) {
    Forget();
    return false;
  }
  BumpBlock block(this, runtimeSize_);
  Walker walker(data, handle_->Size(), variant_, block, this);
  if (!walker.Run() || !block.IsFull()) {
    Forget();
    return false;
  }
  return true;
}

void CutSceneResourceData::Forget() {
  data_ = nullptr;
  dataSize_ = 0;
  resources_.Clear();
  curves_ = IndexedTableView{nullptr, nullptr, 0, curves_.resolver};
  lights_ = IndexedTableView{nullptr, nullptr, 0, lights_.resolver};
  element_ = nullptr;
  elementSize_ = 0;
  resourceTable_ = nullptr;
  blocks_ = nullptr;
  instances_ = nullptr;
  packs_ = nullptr;
  tracks_ = nullptr;
  tracksSize_ = 0;
  actors_ = nullptr;
  actorCount_ = 0;
  actorsSize_ = 0;
  actorTypeCount_ = 0;
  actorTypes_ = nullptr;
  clipTypeCount_ = 0;
  clipTypes_ = nullptr;
  strings_ = nullptr;
  trackProperties_ = nullptr;
  clipIds_ = nullptr;
  clipIdCount_ = 0;
  effect_ = nullptr;
}

void CutSceneResourceData::Moved(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle == handle_) Repoint();
}

void CutSceneResourceData::Released(Memory::Alternative::IHandle* handle, void*, std::ptrdiff_t) {
  if (handle != handle_) return;
  handle_ = nullptr;
  cookie_ = nullptr;
  Forget();
}

const std::uint8_t* CutSceneResourceData::GetElementTable(std::size_t* size) const {
  if (size != nullptr) *size = elementSize_;
  return element_;
}

const std::uint8_t* CutSceneResourceData::GetTrackTable(std::size_t* size) const {
  if (size != nullptr) *size = tracksSize_;
  return tracks_;
}

const std::uint8_t* CutSceneResourceData::GetActorRecords(int* count, std::size_t* size) const {
  if (count != nullptr) *count = actorCount_;
  if (size != nullptr) *size = actorsSize_;
  return actors_;
}

const ActorType* CutSceneResourceData::GetActorType(std::int64_t index) const {
  return index < 0 || index >= actorTypeCount_ ? nullptr : &actorTypes_[index];
}

const ClipType* CutSceneResourceData::GetClipType(std::int64_t index) const {
  return index < 0 || index >= clipTypeCount_ ? nullptr : &clipTypes_[index];
}

const char* CutSceneResourceData::GetActorTypeName(std::int64_t index) const {
  const ActorType* type = GetActorType(index);
  return type == nullptr ? nullptr : type->name;
}

const char* CutSceneResourceData::GetClipTypeName(std::int64_t index) const {
  const ClipType* type = GetClipType(index);
  return type == nullptr ? nullptr : type->name;
}

const char* CutSceneResourceData::GetString(std::int64_t index) const {
  return strings_ == nullptr ? nullptr : strings_->table.GetText(index);
}

std::uint32_t CutSceneResourceData::GetClipId(std::int64_t index) const {
  if (clipIds_ == nullptr || index < 0 || static_cast<std::size_t>(index) >= clipIdCount_) return 0;
  return U32(clipIds_ + 4 * static_cast<std::size_t>(index));
}

bool CutSceneResourceData::GetEffect(const std::uint8_t** name, std::uint32_t* type) const {
  if (effect_ == nullptr || effect_[0] == 0) return false;
  if (name != nullptr) *name = effect_;
  if (type != nullptr) *type = U32(effect_ + 16);
  return true;
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
