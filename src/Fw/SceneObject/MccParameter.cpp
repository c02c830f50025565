#include "src/Fw/SceneObject/MccParameter.h"

#include <cstring>

#include "src/Fw/Base/CutSchedulerSeam.h"

namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers {

const std::uint8_t* MccParameter::Field(std::int32_t item, std::uint32_t offset, std::uint32_t length) const {
  if (scheduler_ == nullptr || item < 0 || item >= scheduler_->GetActorCount()) return nullptr;
  const CutActorSlot* slot = scheduler_->GetActor(item);
  if (slot == nullptr || slot->record == nullptr) return nullptr;
  if (offset > slot->size || length > slot->size - offset) return nullptr;
  return slot->record + offset;
}

std::uint16_t MccParameter::GetHeaderWord() const {
  const std::uint8_t* p = Field(0, kHeaderWordOffset, 2);
  if (p == nullptr) return 0;
  std::uint16_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

std::uint8_t MccParameter::GetParameterCount() const {
  const std::uint8_t* p = Field(0, kCountOffset, 1);
  return p != nullptr ? *p : 0;
}

std::uint8_t MccParameter::GetHeaderByte() const {
  const std::uint8_t* p = Field(0, kHeaderByteOffset, 1);
  return p != nullptr ? *p : 0;
}

const std::uint8_t* MccParameter::GetExtraBlock() const {
  const std::uint8_t* flag = Field(0, kFlagOffset, 1);
  if (flag == nullptr || (*flag & kExtraFlag) == 0) return nullptr;
  return Field(0, kExtraOffset, 0);
}

bool MccParameter::HasFloats(std::int32_t i) const {
  if (!InRange(i)) return false;
  const CutActorSlot* slot = scheduler_->GetActor(i + 1);
  const std::uint8_t* info = Field(i + 1, kLayerInfoOffset, 1);
  return slot != nullptr && slot->active && info != nullptr && (*info & kFloatFlag) != 0;
}

std::int32_t MccParameter::GetIntCount(std::int32_t i) const {
  if (!InRange(i)) return 0;
  const std::uint8_t* info = Field(i + 1, kLayerInfoOffset, 1);
  return info != nullptr ? (*info & kIntCountMask) : 0;
}

const std::uint8_t* MccParameter::GetInts(std::int32_t i) const {
  const std::int32_t count = GetIntCount(i);
  if (count == 0) return nullptr;
  return Field(i + 1, kIntsOffset, static_cast<std::uint32_t>(count) * 4u);
}

const std::uint8_t* MccParameter::GetFloats(std::int32_t i) const {
  if (!HasFloats(i)) return nullptr;
  return Field(i + 1, kIntsOffset + static_cast<std::uint32_t>(GetIntCount(i)) * 4u, 0);
}

}  // namespace YORB::Ulka::Engine::Fw::SceneObject::Controllers
