#include "src/Sd/Driver/Bank.h"

#include <cstddef>

#include "src/Sd/Driver/BankFormat.h"

namespace YORB::Ulka::Engine::Sd::Driver {

// The lists find their links at a fixed offset inside the bank; a bank has
// one base class and no virtual bases, so the offset is the same for every
// bank kind.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
std::ptrdiff_t Bank::LinkOffset(LinkKind kind) {
  switch (kind) {
    case LinkKind::kLive:
      return static_cast<std::ptrdiff_t>(offsetof(Bank, liveLink));
    case LinkKind::kStream:
      return static_cast<std::ptrdiff_t>(offsetof(Bank, streamLink));
    case LinkKind::kBucket:
      return static_cast<std::ptrdiff_t>(offsetof(Bank, bucketLink));
  }
  return 0;
}
#pragma GCC diagnostic pop

std::uint32_t Bank::GetDeclaredSize() const {
  constexpr std::size_t kTotalSize = 16;
  if (!image_ || imageSize_ < kTotalSize + sizeof(std::uint32_t)) return 0;
  return ReadLe<std::uint32_t>(image_ + kTotalSize);
}

Bank::Bank(BankContainer* container, std::int32_t handle) : container_(container), handle_(handle) {}

std::int32_t Bank::GetSoundBus(std::int32_t index) {
  if (index < 0 || index >= GetSoundCount()) return -1;
  LockImage();
  const std::uint8_t* record = GetSound(index);
  const std::int32_t bus = record ? record[BankFormat::kBus] : -1;
  UnlockImage();
  return bus;
}

std::int32_t Bank::GetSoundId(std::int32_t index) {
  if (index < 0 || index >= GetSoundCount()) return -1;
  LockImage();
  const std::uint8_t* record = GetSound(index);
  const std::int32_t id =
      record ? ReadLe<std::uint16_t>(record + BankFormat::kSoundIndex) + bankNumber_ * kSoundsPerBank : -1;
  UnlockImage();
  return id;
}

bool Bank::IsSoundLooping(std::int32_t index) {
  if (index < 0 || index >= GetSoundCount()) return false;
  LockImage();
  const std::uint8_t* record = GetSound(index);
  const bool loop =
      record && (ReadLe<std::uint16_t>(record + BankFormat::kFlags) & BankFormat::kFlagLoop) != 0;
  UnlockImage();
  return loop;
}

std::uint8_t* Bank::LockImage() {
  if (compact_ || !source_) return nullptr;
  if (!source_->Lock()) {
    image_ = nullptr;
    return nullptr;
  }
  image_ = static_cast<std::uint8_t*>(source_->GetData());
  return image_;
}

void Bank::UnlockImage() {
  if (source_ && !compact_) source_->Unlock();
}

std::uint8_t* Bank::LockImageForSound() {
  if (!source_) return image_;
  if (source_->Lock()) {
    if (void* data = source_->GetData()) image_ = static_cast<std::uint8_t*>(data);
  }
  return image_;
}

void Bank::UnlockImageForSound() {
  if (source_) source_->Unlock();
}

bool Bank::RefreshToolCopy() {
  if (!compact_) return true;
  if (!source_) return false;
  void* data = source_->GetData();
  if (!data) return false;
  image_ = static_cast<std::uint8_t*>(data);
  return true;
}

bool Bank::IsToolCopyCurrent() {
  if (!compact_) return true;
  if (!source_) return false;
  void* data = source_->GetData();
  return data != nullptr && data == image_;
}

void Bank::SetReserveRegion(void* base, std::size_t size, bool locked) {
  reserveBase_ = static_cast<std::uint8_t*>(base);
  reserveLeft_ = size;
  reserveLocked_ = locked;
}

void* Bank::ReserveBlock(std::size_t size, std::size_t alignment) {
  std::unique_lock<std::mutex> guard(reserveLock_, std::defer_lock);
  if (reserveLocked_) guard.lock();
  if (size == 0 || !reserveBase_ || reserveLeft_ == 0) return nullptr;
  if (alignment == 0) alignment = 1;
  const auto address = reinterpret_cast<std::uintptr_t>(reserveBase_);
  const std::size_t gap = (alignment - address % alignment) % alignment;
  if (gap > reserveLeft_ || size > reserveLeft_ - gap) return nullptr;
  std::uint8_t* block = reserveBase_ + gap;
  reserveBase_ = block + size;
  reserveLeft_ -= gap + size;
  return block;
}

std::size_t Bank::GetReserveLeft() {
  std::unique_lock<std::mutex> guard(reserveLock_, std::defer_lock);
  if (reserveLocked_) guard.lock();
  return reserveBase_ ? reserveLeft_ : 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
