#include "Component/source/Sound/SoundCache.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "Component/source/Resource/Resource.h"
#include "Component/source/Resource/ResourceModuleInterface.h"
#include "platform/Kernel/Time.h"

namespace Component::Sound {

namespace {
constexpr std::int32_t kSoundIndex = 0;
constexpr std::uint32_t kPlayFlags = 1;
constexpr std::uint32_t kBankFlags = 0;
constexpr std::int32_t kTag = 0;
}  // namespace

std::int64_t CalendarSeconds() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

SoundCache::SoundCache(ISoundDriver* driver, SecondsClock clock)
    : driver_(driver), clock_(clock ? clock : &CalendarSeconds), lastUse_(clock_()) {}

SoundCache::SoundCache(ISoundDriver* driver, SecondsClock clock, const PlayCommand& command)
    : SoundCache(driver, clock) {
  queue_.push_back(command);
}

void SoundCache::Start(const PlayCommand& command) {
  const std::int32_t sound = driver_ ? driver_->PlaySound(handle_, kSoundIndex, kPlayFlags) : 0;
  if (command.sound) {
    *command.sound = SoundController(driver_, sound);
    command.sound->Play(command.fadeMs, command.volume, command.position, 0, command.pitch);
  }
  lastUse_ = clock_();
}

void SoundCache::Play(const PlayCommand& command) {
  if (handle_ == 0) {
    queue_.push_back(command);
    return;
  }
  Start(command);
}

bool SoundCache::RemoveCommand(const Sound* sound) {
  const auto found =
      std::find_if(queue_.begin(), queue_.end(), [sound](const PlayCommand& c) { return c.sound == sound; });
  if (found == queue_.end()) return false;
  queue_.erase(found);
  return true;
}

bool SoundCache::UnloadBank() {
  if (!driver_ || !driver_->UnloadBank(handle_, false)) return false;
  handle_ = 0;
  return true;
}

SoundCacheSound::~SoundCacheSound() {
  if (locked_) {
    Unlock();
  } else if (pending_) {
    pending_->Release(this, kTag, false, false);
  }
}

void SoundCacheSound::Unlock() {
  locked_->UnlockData();
  locked_->Release(this, kTag, false, false);
  locked_ = nullptr;
  bank_ = nullptr;
}

SoundCacheStream::~SoundCacheStream() {
  if (pending_) pending_->Release(this, kTag, false, false);
  // The bank reads into this cache's buffer through this reader: it goes
  // first, its sounds stopped.
  if (handle_ != 0 && driver_) driver_->UnloadBank(handle_, true);
}

bool SoundCacheSound::OnRead(bool success, Resource::Resource* resource, std::int32_t argument) {
  (void)argument;
  if (!resource || locked_) return false;
  if (resource == pending_) pending_ = nullptr;
  const std::uint8_t* data = success && driver_ ? resource->LockData() : nullptr;
  if (!data) {
    // The cache stays without data; its commands wait (and are never played).
    resource->Release(this, kTag, false, false);
    return false;
  }
  // The bank lives in the request's memory: the lock and the reference are
  // kept until the cache goes.
  locked_ = resource;
  bank_ = data;
  if (LoadLocked()) return false;
  // The driver has no room for the bank yet: it is tried again later, on the
  // owner thread's update, so that this thread goes on in the meantime.
  retriesLeft_ = kLoadRetries;
  nextRetryMs_ = Platform::GetTickCount64() + kRetryDelayMs;
  return false;
}

void SoundCacheSound::RetryLoad() {
  if (retriesLeft_ == 0 || !locked_) return;
  const std::uint64_t now = Platform::GetTickCount64();
  if (now < nextRetryMs_) return;
  --retriesLeft_;
  if (LoadLocked()) {
    retriesLeft_ = 0;
    return;
  }
  if (retriesLeft_ > 0) {
    nextRetryMs_ = now + kRetryDelayMs;
    return;
  }
  // Refused every time: the cache stays without data; its commands wait
  // (and are never played).
  Unlock();
}

bool SoundCacheSound::LoadLocked() {
  const std::int32_t handle = driver_->LoadBank(bank_, kBankFlags);
  if (handle == 0) return false;
  handle_ = handle;
  while (!queue_.empty()) {
    const PlayCommand command = queue_.front();
    queue_.pop_front();
    Start(command);
  }
  return true;
}

SoundCacheStream::SoundCacheStream(ISoundDriver* driver, SecondsClock clock,
                                   Resource::ResourceModuleInterface* requester, const PlayCommand& command,
                                   std::int32_t fileId)
    : SoundCache(driver, clock, command),
      requester_(requester),
      fileId_(fileId),
      header_(kStreamBufferSize, 0),
      data_(kPieceSize, 0) {}

std::uint64_t SoundCacheStream::Read(void* buffer, std::uint64_t offset, std::uint64_t size) {
  if (size == 0 || !buffer) return 0;
  const std::uint32_t available = available_.load();
  if (available == 0) return 0;
  const std::uint64_t start = pieceStart_.load();
  if (offset >= start && offset + size <= start + available) {
    std::memcpy(buffer, data_.data() + (offset - start), static_cast<std::size_t>(size));
    return size;
  }
  if (offset > 0xFFFFFFFFull) return 0;  // beyond any file the resource module can read
  pieceStart_.store(static_cast<std::uint32_t>(offset));
  available_.store(0);
  wanted_.store(static_cast<std::int64_t>(offset));
  return 0;
}

void SoundCacheStream::ServiceRequest() {
  const std::int64_t wanted = wanted_.exchange(kNoRequest);
  if (wanted == kNoRequest || !requester_) return;
  if (pending_) {
    // A piece still on its way is superseded by the newer one.
    pending_->Release(this, kTag, false, false);
  }
  pending_ = requester_->ReadById(static_cast<std::uint32_t>(fileId_), kPieceSize,
                                  static_cast<std::uint32_t>(wanted), true, this, kTag);
}

bool SoundCacheStream::OnRead(bool success, Resource::Resource* resource, std::int32_t argument) {
  if (!resource) return false;
  if (resource == pending_) pending_ = nullptr;
  if (!success) {
    resource->Release(this, argument, false, false);
    return false;
  }
  std::uint32_t size = 0;
  if (const std::uint8_t* data = resource->LockData()) {
    // Never more than one piece, whatever the request holds.
    size = std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(resource->GetSize(), 0)), kPieceSize);
    std::memcpy(data_.data(), data, size);
    resource->UnlockData();
  }
  resource->Release(this, argument, false, false);
  available_.store(size);
  if (handle_ == 0 && driver_) {
    std::memcpy(header_.data(), data_.data(), std::min<std::uint32_t>(size, kHeaderSize));
    handle_ = driver_->CreateStream(this, header_.data(), kStreamBufferSize, kStreamFlags, kStreamKind);
    if (handle_ != 0 && !queue_.empty()) {
      const PlayCommand first = queue_.front();
      queue_.clear();
      Start(first);
    }
  }
  return false;
}

}  // namespace Component::Sound
