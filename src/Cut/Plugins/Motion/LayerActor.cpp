#include "src/Cut/Plugins/Motion/LayerActor.h"

#include "src/Cut/Scheduler/CutDataFormat.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

namespace CutData = Scheduler::CutData;

namespace {
// The record's own size field; records were checked against the data when
// the runtime view was built.
std::size_t SizeOf(const std::uint8_t* data) {
  if (data == nullptr) return 0;
  const std::int16_t size = CutData::I16(data);
  return size > 0 ? static_cast<std::size_t>(size) : 0;
}
}  // namespace

std::size_t MotionActor::RecordSize() const {
  return SizeOf(data_);
}

Scheduler::SceneObject* MotionActor::GetSceneObject() const {
  return target_ != nullptr ? target_->GetSceneObject() : nullptr;
}

std::int32_t MotionActor::GetRecordValue4() const {
  return kValueOffset + 4 <= RecordSize() ? CutData::I32(data_ + kValueOffset) : 0;
}

std::uint16_t MotionActor::GetRecordValue10() const {
  return kValue10Offset + 2 <= RecordSize() ? CutData::U16(data_ + kValue10Offset) : 0;
}

const std::uint8_t* MotionActor::GetRecordTail() const {
  return kTailOffset <= RecordSize() ? data_ + kTailOffset : nullptr;
}

std::size_t LayerActor::RecordSize() const {
  return SizeOf(data_);
}

std::uint32_t LayerActor::GetEntryCount() const {
  const std::size_t size = RecordSize();
  const std::uint32_t declared = Byte(kEntryByteOffset) & kCountMask;
  if (size <= kEntriesOffset) return 0;
  const std::size_t held = (size - kEntriesOffset) / kEntrySize;
  return declared < held ? declared : static_cast<std::uint32_t>(held);
}

LayerEntry LayerActor::GetEntry(std::uint32_t index) const {
  LayerEntry entry;
  if (index >= GetEntryCount()) return entry;
  const std::uint8_t* at = data_ + kEntriesOffset + kEntrySize * index;
  entry.value = at[0];
  entry.first = at[1];
  entry.key = CutData::U16(at + 2);
  return entry;
}

bool LayerActor::FindEntry(std::uint8_t key, LayerEntry& out) const {
  const std::uint32_t count = GetEntryCount();
  for (std::uint32_t i = 0; i < count; ++i) {
    const LayerEntry entry = GetEntry(i);
    if (entry.key == 0 || entry.key == key) {
      out = entry;
      return true;
    }
  }
  return false;
}

const std::uint8_t* LayerActor::GetRecordTail() const {
  const std::size_t tail = kEntriesOffset + kEntrySize * GetEntryCount();
  return tail <= RecordSize() ? data_ + tail : nullptr;
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
