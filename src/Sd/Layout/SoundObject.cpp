#include "src/Sd/Layout/SoundObject.h"

#include <cstring>

#include "src/Memory/AllocationTag.h"

namespace YORB::Ulka::Engine::Sd::Layout {

namespace {
constexpr std::size_t kLocalIdOffset = 6;
constexpr std::size_t kBankIdOffset = 8;
constexpr std::size_t kABGroupOffset = 14;
constexpr std::size_t kVolumeSetOffset = 16;
constexpr std::int32_t kVolumeSets = 4;
constexpr std::uint8_t kDeferredStart = 0x20;
constexpr std::size_t kFlags1Offset = 4;
}  // namespace

void* AllocateLayoutSoundObject(std::size_t size) {
  return SdAllocate(size, {kSoundAlignment, kLayoutSoundObjectCategory});
}

void FreeLayoutSoundObject(void* block) {
  SdFree(block);
}

SoundObject::SoundObject(const void* record, SoundPage* page, std::int32_t id) : page_(page), id_(id) {
  if (record != nullptr) std::memcpy(header_, record, kHeaderSize);
  active_ = (header_[kFlags1Offset] & kDeferredStart) == 0;
}

std::uint16_t SoundObject::GetLocalId() const {
  std::uint16_t value;
  std::memcpy(&value, header_ + kLocalIdOffset, sizeof value);
  return value;
}

std::int32_t SoundObject::GetBankId() const {
  std::int32_t value;
  std::memcpy(&value, header_ + kBankIdOffset, sizeof value);
  return value;
}

std::uint16_t SoundObject::GetABGroup() const {
  std::uint16_t value;
  std::memcpy(&value, header_ + kABGroupOffset, sizeof value);
  return value;
}

float SoundObject::GetVolumeSetFactor(std::int32_t index) const {
  if (index < 0 || index >= kVolumeSets) return 1.0f;
  float value;
  std::memcpy(&value, header_ + kVolumeSetOffset + sizeof(float) * static_cast<std::size_t>(index),
              sizeof value);
  return value;
}

void SoundObject::SetPaused(bool pause, std::int32_t) {
  paused_ = pause;
}

void SoundObject::StartFade(std::int32_t ms, float target, float start) {
  fadeTarget_ = target;
  if (ms <= 0) {
    fadeVolume_ = target;
    fadeLeft_ = 0;
    return;
  }
  fadeVolume_ = start;
  fadeLeft_ = ms;
}

bool SoundObject::Update(std::int32_t elapsedMs) {
  if (fadeLeft_ > 0 && elapsedMs > 0) {
    if (elapsedMs >= fadeLeft_) {
      fadeVolume_ = fadeTarget_;
      fadeLeft_ = 0;
    } else {
      fadeVolume_ +=
          (fadeTarget_ - fadeVolume_) * static_cast<float>(elapsedMs) / static_cast<float>(fadeLeft_);
      fadeLeft_ -= elapsedMs;
    }
  }
  return true;
}

void SoundObject::StopSound(std::int32_t) {
  voice_ = 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
