#include "src/Cut/Scheduler/ClipContainer.h"

#include <cstring>

#include "src/Cut/Scheduler/Block.h"
#include "src/Cut/Scheduler/CutSceneResourceData.h"
#include "src/Cut/Scheduler/Placement.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {

ClipContainer::~ClipContainer() {
  if (ownsClips_) {
    for (std::uint32_t i = 0; i < items_.GetCount(); ++i) {
      ClipBase* clip = items_.Get(i);
      if (clip != nullptr) clip->~ClipBase();
    }
  }
  items_.Clear();
}

std::int32_t ClipContainer::IndexOf(const IClip* clip) const {
  if (clip == nullptr) return -1;
  for (std::uint32_t i = 0; i < items_.GetCount(); ++i) {
    if (items_.Get(i) == clip) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t ClipContainer::Push(ClipBase* clip) {
  const std::uint32_t index = items_.GetCount();
  return items_.Push(clip) ? static_cast<std::int32_t>(index) : -1;
}

void ClipContainer::Remove(std::int64_t index) {
  items_.Set(index, nullptr);
}

void ClipContainer::ResetStates(bool keepOnce) {
  for (std::uint32_t i = 0; i < items_.GetCount(); ++i) {
    ClipBase* clip = items_.Get(i);
    if (clip == nullptr) continue;
    if (keepOnce && clip->IsOnce()) continue;
    clip->SetState(static_cast<std::int32_t>(ClipState::kIdle));
  }
}

void ClipContainer::SortByStart() {
  // Insertion sort: stable, in place (the array lives in the cut's block),
  // and a single pass over a block that is already in order.
  const auto before = [](const ClipBase* a, const ClipBase* b) {
    if (b == nullptr) return a != nullptr;
    return a != nullptr && a->GetStartFrame() < b->GetStartFrame();
  };
  for (std::uint32_t i = 1; i < items_.GetCount(); ++i) {
    ClipBase* clip = items_.Get(i);
    std::uint32_t j = i;
    for (; j > 0 && before(clip, items_.Get(j - 1)); --j) items_.Set(j, items_.Get(j - 1));
    items_.Set(j, clip);
  }
}

std::size_t EnteredMarks::GetSize(std::size_t clips) {
  return sizeof(EnteredMarks) + (clips > kInline ? (clips + 3) & ~std::size_t{3} : 0);
}

EnteredMarks* EnteredMarks::Create(std::size_t clips, BumpBlock& block) {
  void* place = block.Take(sizeof(EnteredMarks), kPlacementAlignment);
  if (place == nullptr) return nullptr;
  std::uint8_t* marks = nullptr;
  if (clips > kInline) {
    const std::size_t bytes = (clips + 3) & ~std::size_t{3};
    marks = static_cast<std::uint8_t*>(block.Take(bytes, 1));
    if (marks == nullptr) return nullptr;
    std::memset(marks, 0, bytes);
  }
  return new (place) EnteredMarks(marks, clips);
}

bool EnteredMarks::Get(std::int64_t index) const {
  return index >= 0 && static_cast<std::size_t>(index) < count_ && Marks()[index] != 0;
}

void EnteredMarks::Set(std::int64_t index) {
  if (index >= 0 && static_cast<std::size_t>(index) < count_) Marks()[index] = 1;
}

void EnteredMarks::ClearAll() {
  if (count_ > 0) std::memset(Marks(), 0, count_);
}

template <class Visit>
void ClipContainerFactory::Walk(Visit&& visit) const {
  const BlockContainer* blocks = data_ != nullptr ? data_->GetBlocks() : nullptr;
  if (blocks == nullptr) return;
  for (std::uint32_t b = 0; b < blocks->GetCount(); ++b) {
    const Block* block = blocks->Get(b);
    const std::uint8_t* record = block->GetClipRecords();
    for (std::uint32_t i = 0; i < block->GetClipCount(); ++i) {
      visit(record, data_->GetClipType(record[CutData::kClipClassOffset]));
      record += CutData::I16(record);  // sizes were checked when the view was built
    }
  }
}

std::uint32_t ClipContainerFactory::GetTotalClipCount() const {
  const BlockContainer* blocks = data_ != nullptr ? data_->GetBlocks() : nullptr;
  return blocks != nullptr ? blocks->GetTotalClipCount() : 0;
}

std::size_t ClipContainerFactory::GetClipsSize() const {
  std::size_t size = 0;
  Walk([&](const std::uint8_t* record, const ClipType* type) {
    ClipCreator creator = type != nullptr ? registry_->Find(type->name) : nullptr;
    std::size_t one = 0;
    if (creator != nullptr) creator(record, type, nullptr, &one);
    size += one;
  });
  return size;
}

std::size_t ClipContainerFactory::GetContainerSize() const {
  return sizeof(ClipContainer) + std::size_t{GetTotalClipCount()} * sizeof(ClipBase*);
}

ClipContainer* ClipContainerFactory::CreateContainer(std::uint32_t capacity, BumpBlock& block) {
  void* place = block.Take(sizeof(ClipContainer), kPlacementAlignment);
  ClipBase** items = block.PlaceArray<ClipBase>(capacity);
  if (place == nullptr || (capacity > 0 && items == nullptr)) return nullptr;
  return new (place) ClipContainer(items, capacity, false);
}

ClipContainer* ClipContainerFactory::CreateClips(BumpBlock& block) const {
  ClipContainer* all = CreateContainer(GetTotalClipCount(), block);
  if (all == nullptr) return nullptr;
  all->SetOwnsClips(true);
  Walk([&](const std::uint8_t* record, const ClipType* type) {
    ClipCreator creator = type != nullptr ? registry_->Find(type->name) : nullptr;
    all->Push(creator != nullptr ? creator(record, type, &block, nullptr) : nullptr);
  });
  return all;
}

void ClipContainerFactory::FillRunningOrder(ClipContainer& order, const Block& block,
                                            const ClipContainer& all) {
  order.SetOwnsClips(false);
  order.Clear();
  const std::uint8_t* record = block.GetClipRecords();
  for (std::uint32_t i = 0; i < block.GetClipCount(); ++i) {
    ClipBase* clip = all.Get(CutData::I16(record + CutData::kClipPositionOffset));
    if (clip != nullptr) order.Push(clip);
    record += CutData::I16(record);
  }
  // Cut data lists a block's clips by start time as a rule; a block written
  // out of order would otherwise hold a due clip back behind a later one.
  order.SortByStart();
}

void ClipContainerFactory::RepointClips(ClipContainer& all) const {
  std::uint32_t i = 0;
  Walk([&](const std::uint8_t* record, const ClipType*) {
    if (ClipBase* clip = all.Get(i)) clip->SetData(record);
    ++i;
  });
}

}  // namespace YORB::Ulka::Engine::Cut::Scheduler
