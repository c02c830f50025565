#include "src/Util/Cut/SwitchResource.h"

#include <chrono>
#include <cstring>
#include <new>

namespace YORB::Ulka::Util::Cut::CutToolCommunicator {

SwitchResource::SwitchResource(std::uint32_t totalSize, std::uint32_t key, std::uint16_t serial,
                               std::uint16_t chunkCount)
    : totalSize_(totalSize), key_(key), serial_(serial), chunkCount_(chunkCount) {}

SwitchResource* SwitchResource::Create(std::uint32_t totalSize, std::uint32_t key, std::uint16_t serial,
                                       std::uint16_t chunkCount) {
  return CreateReusing(nullptr, totalSize, key, serial, chunkCount);
}

SwitchResource* SwitchResource::CreateReusing(SwitchResource* previous, std::uint32_t totalSize,
                                              std::uint32_t key, std::uint16_t serial,
                                              std::uint16_t chunkCount) {
  if (totalSize == 0 || totalSize > kMaxTotalSize) return nullptr;
  const std::uint32_t needed = (totalSize + kChunkSize - 1) / kChunkSize;
  if (needed != chunkCount) return nullptr;
  auto* resource = new SwitchResource(totalSize, key, serial, chunkCount);
  if (resource == nullptr) return nullptr;
  try {
    resource->places_.assign(chunkCount, kAbsent);
    if (previous != nullptr) {
      std::lock_guard<std::mutex> guard(previous->lock_);
      const bool fits = previous->capacity_ >= totalSize && previous->capacity_ / 2 <= totalSize;
      if (previous->references_ == 1 && fits) {
        resource->data_ = std::move(previous->data_);
        resource->capacity_ = previous->capacity_;
        previous->capacity_ = 0;
      }
    }
    if (resource->data_ == nullptr) {
      resource->data_.reset(new std::uint8_t[totalSize]);
      resource->capacity_ = totalSize;
    }
  } catch (const std::bad_alloc&) {
    delete resource;
    return nullptr;
  }
  resource->references_ = 1;
  return resource;
}

void SwitchResource::AddReference() {
  std::lock_guard<std::mutex> guard(lock_);
  ++references_;
}

void SwitchResource::Release() {
  bool last = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    last = --references_ == 0;
  }
  if (last) delete this;
}

std::uint32_t SwitchResource::GetReferences() const {
  std::lock_guard<std::mutex> guard(lock_);
  return references_;
}

bool SwitchResource::PutChunk(std::uint16_t index, const void* bytes, std::uint32_t length) {
  if (index >= chunkCount_ || bytes == nullptr) return false;
  const std::uint64_t offset = static_cast<std::uint64_t>(index) * kChunkSize;
  const std::uint64_t remaining = totalSize_ - offset;
  const std::uint64_t expected = remaining < kChunkSize ? remaining : kChunkSize;
  if (length != expected) return false;
  std::unique_lock<std::mutex> guard(lock_);
  if (places_[index] == kReserved) {
    ++waiting_;
    const bool settled = settled_.wait_for(guard, std::chrono::milliseconds(kSettleMilliseconds),
                                           [&] { return places_[index] != kReserved; });
    --waiting_;
    if (!settled) return false;
  }
  // A later copy already lies in place: it stays, and counts when its
  // packet comes.
  if (places_[index] == kPlaced) return true;
  if (data_.get() + offset != bytes) std::memcpy(data_.get() + offset, bytes, length);
  if (places_[index] != kArrived) {
    places_[index] = kArrived;
    ++chunksReceived_;
  }
  return true;
}

std::uint32_t SwitchResource::Reserve(std::uint32_t first, std::uint32_t most) {
  std::lock_guard<std::mutex> guard(lock_);
  // The last chunk is shorter unless the size is a whole number of chunks.
  const std::uint32_t full = totalSize_ / kChunkSize;
  std::uint32_t taken = 0;
  while (taken < most && first + taken < full && places_[first + taken] == kAbsent) {
    places_[first + taken] = kReserved;
    ++taken;
  }
  return taken;
}

void SwitchResource::MarkPlaced(std::uint32_t index) {
  bool waited = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    if (index < chunkCount_ && places_[index] == kReserved) places_[index] = kPlaced;
    waited = waiting_ != 0;
  }
  // A wake only for a copy that waits (a call a placed chunk otherwise).
  if (waited) settled_.notify_all();
}

void SwitchResource::Unreserve(std::uint32_t from, std::uint32_t to, bool placedToo) {
  bool waited = false;
  {
    std::lock_guard<std::mutex> guard(lock_);
    for (std::uint32_t i = from; i < to && i < chunkCount_; ++i)
      if (places_[i] == kReserved || (placedToo && places_[i] == kPlaced)) places_[i] = kAbsent;
    waited = waiting_ != 0;
  }
  if (waited) settled_.notify_all();
}

bool SwitchResource::TakePlaced(std::uint16_t index, const std::uint8_t* bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  if (index >= chunkCount_ || places_[index] != kPlaced ||
      bytes != data_.get() + static_cast<std::size_t>(index) * kChunkSize)
    return false;
  places_[index] = kArrived;
  ++chunksReceived_;
  return true;
}

std::uint32_t SwitchResource::TakePlacedRun(std::uint32_t first, std::uint32_t most,
                                            const std::uint8_t* bytes, std::size_t stride) {
  std::lock_guard<std::mutex> guard(lock_);
  std::uint32_t taken = 0;
  for (; taken < most; ++taken) {
    const std::size_t index = std::size_t{first} + taken;
    if (index >= chunkCount_ || places_[index] != kPlaced ||
        bytes + taken * stride != data_.get() + index * kChunkSize)
      break;
    places_[index] = kArrived;
    ++chunksReceived_;
  }
  return taken;
}

std::uint8_t* SwitchResource::PlaceOf(std::uint32_t index) {
  if (index >= chunkCount_ || data_ == nullptr) return nullptr;
  return data_.get() + static_cast<std::size_t>(index) * kChunkSize;
}

bool SwitchResource::IsComplete() const {
  std::lock_guard<std::mutex> guard(lock_);
  return chunksReceived_ >= chunkCount_;
}

std::uint32_t SwitchResource::GetChunksReceived() const {
  std::lock_guard<std::mutex> guard(lock_);
  return chunksReceived_;
}

SwitchResourceContainer::~SwitchResourceContainer() {
  for (auto& entry : resources_) entry.second->Release();
}

SwitchResource* SwitchResourceContainer::Query(std::uint32_t key) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = resources_.find(key);
  if (found == resources_.end() || !found->second->IsComplete()) return nullptr;
  found->second->AddReference();
  return found->second;
}

SwitchResource* SwitchResourceContainer::Find(std::uint32_t key) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto found = resources_.find(key);
  if (found == resources_.end()) return nullptr;
  found->second->AddReference();
  return found->second;
}

void SwitchResourceContainer::Remove(std::uint32_t key) {
  SwitchResource* removed = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = resources_.find(key);
    if (found == resources_.end()) return;
    removed = found->second;
    resources_.erase(found);
  }
  removed->Release();
}

void SwitchResourceContainer::Insert(std::uint32_t key, SwitchResource* resource) {
  if (resource == nullptr) return;
  resource->AddReference();
  SwitchResource* replaced = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    auto& slot = resources_[key];
    replaced = slot;
    slot = resource;
  }
  if (replaced != nullptr) replaced->Release();
}

SwitchResource* SwitchResourceContainer::Renew(std::uint32_t key, std::uint32_t totalSize,
                                               std::uint16_t serial, std::uint16_t chunkCount) {
  SwitchResource* replaced = nullptr;
  SwitchResource* fresh = nullptr;
  {
    // Under the container's lock no one can take a new reference on the
    // resource being replaced, so its holder count stays what it is seen.
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = resources_.find(key);
    SwitchResource* present = found != resources_.end() ? found->second : nullptr;
    fresh = SwitchResource::CreateReusing(present, totalSize, key, serial, chunkCount);
    if (fresh == nullptr) return nullptr;
    fresh->AddReference();  // the caller's; the one it was made with is the container's
    replaced = present;
    resources_[key] = fresh;
  }
  if (replaced != nullptr) replaced->Release();
  return fresh;
}

std::size_t SwitchResourceContainer::Count() const {
  std::lock_guard<std::mutex> guard(lock_);
  return resources_.size();
}

}  // namespace YORB::Ulka::Util::Cut::CutToolCommunicator
