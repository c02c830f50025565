#include "Component/source/Lua/Work/Memory/SyncWriterArray.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace Component::Lua::GameEngine::Work::Memory {

namespace {

constexpr std::uint8_t kFirstChunkMarker = 1;
constexpr std::uint32_t kChunkedImageFrom = 94;

}  // namespace

SyncWriterArray::SyncWriterArray(std::uint32_t expectedSize)
    : expectedSize_(expectedSize), bytes_(std::make_unique<std::uint8_t[]>(expectedSize)) {}

void SyncWriterArray::RefuseValue(std::uint32_t received) {
  collected_ = 0;
  Drop(received, expectedSize_);
}

void SyncWriterArray::Receive(const std::uint8_t* data, std::uint16_t size,
                              const SyncWriterLargeDataCheckerInterface* checker) {
  prepared_ = 0;
  if (!IsChunked()) {
    if (size > expectedSize_) {
      RefuseValue(size);
      return;
    }
    if (size != 0) std::memcpy(bytes_.get(), data, size);
    collected_ = size;
    MarkDirty();
    return;
  }
  // A chunk is its data and one marker byte; its marker can only be read
  // through the listener's checker, once per chunk.
  if (size == 0 || checker == nullptr) {
    discarding_ = true;
    RefuseValue(size);
    return;
  }
  if (checker->IsFirstChunk(data, size)) {
    collected_ = 0;
    discarding_ = false;
  } else if (discarding_) {
    return;
  }
  const std::uint32_t payload = size - 1u;
  const std::uint32_t at = collected_;
  if (payload > expectedSize_ - at) {
    discarding_ = true;
    RefuseValue(at + payload);
    return;
  }
  collected_ = at + payload;
  MarkDirty();
  // Last, so that the copy is the call's tail.
  std::memcpy(bytes_.get() + at, data, payload);
}

bool SyncWriterArray::Store(const std::uint8_t* data, std::uint16_t size,
                            const SyncWriterLargeDataCheckerInterface* checker) {
  // Receive keeps the piece and marks the writer itself; an array never
  // passes through the base's Receive, so this only answers alike.
  SyncWriterArray::Receive(data, size, checker);
  return IsDirty();
}

bool SyncWriterArray::IsReady() {
  return IsComplete();
}

void SyncWriterArray::Apply() {
  const std::uint32_t count = collected_;
  collected_ = 0;
  WriteBytes(GetOffset(), bytes_.get(), count);
}

template <class Element>
bool SyncWriterArrayEndianAdjust<Element>::IsReady() {
  if (!IsComplete()) return false;
  if (Swaps() && !IsPrepared()) {
    std::uint8_t* bytes = CollectedBytes();
    const std::size_t count = GetExpectedSize() / sizeof(Element);
    for (std::size_t i = 0; i < count; ++i)
      std::reverse(bytes + i * sizeof(Element), bytes + (i + 1) * sizeof(Element));
    MarkPrepared();
  }
  return true;
}

template class SyncWriterArrayEndianAdjust<std::int16_t>;
template class SyncWriterArrayEndianAdjust<std::int32_t>;
template class SyncWriterArrayEndianAdjust<float>;

SyncWriterArrayPartial::SyncWriterArrayPartial(std::unique_ptr<SyncWriterArray> inner, std::uint32_t fullSize,
                                               std::uint8_t elementBits)
    : inner_(std::move(inner)), fullSize_(fullSize), elementBits_(elementBits) {
  accumulated_.reserve(fullSize);
}

void SyncWriterArrayPartial::Receive(const std::uint8_t* data, std::uint16_t size,
                                     const SyncWriterLargeDataCheckerInterface* checker) {
  if (size == 0 || checker == nullptr) {
    accumulated_.clear();
    discarding_ = true;
    Drop(size, fullSize_);
    return;
  }
  if (checker->IsFirstChunk(data, size)) {
    accumulated_.clear();
    discarding_ = false;
  } else if (discarding_) {
    return;
  }
  const std::size_t payload = size - 1u;
  if (accumulated_.size() + payload > fullSize_) {
    Drop(static_cast<std::uint32_t>(accumulated_.size() + payload), fullSize_);
    accumulated_.clear();
    discarding_ = true;
    return;
  }
  accumulated_.insert(accumulated_.end(), data, data + payload);
}

void SyncWriterArrayPartial::SetPartial(std::uint32_t firstElement, std::uint32_t,
                                        const SyncWriterLargeDataCheckerInterface* checker) {
  const std::uint64_t position = elementBits_ == 1 ? std::uint64_t{firstElement} >> 3
                                                   : std::uint64_t{firstElement} * (elementBits_ / 8u);
  if (position + accumulated_.size() > fullSize_) {
    Drop(static_cast<std::uint32_t>(std::min<std::uint64_t>(position + accumulated_.size(), 0xFFFFFFFFu)),
         fullSize_);
    accumulated_.clear();
    return;
  }
  const bool chunked = fullSize_ >= kChunkedImageFrom;
  image_.assign(fullSize_ + (chunked ? 1u : 0u), 0);
  std::copy(accumulated_.begin(), accumulated_.end(), image_.begin() + static_cast<std::ptrdiff_t>(position));
  // The image is a whole value: as one chunk it is marked first, so that it
  // never adds to bytes the inner writer still holds.
  if (chunked) image_.back() = kFirstChunkMarker;
  inner_->Receive(image_.data(), static_cast<std::uint16_t>(std::min<std::size_t>(image_.size(), 0xFFFF)),
                  checker);
  accumulated_.clear();
}

void SyncWriterArrayPartial::Bind() {
  inner_->BindTo(GetTarget(), GetOffset());
  inner_->Bind();
}

}  // namespace Component::Lua::GameEngine::Work::Memory
