#include "src/Sd/Driver/XA2/DataTransfer.h"

#include <algorithm>
#include <cstring>

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

constexpr Memory::AllocationTag kTransferTag{kSoundAlignment, kSoundDriverCategory};
// The engine queues three buffers ahead of the one being heard.
constexpr std::int32_t kQueuedAhead = 3;

}  // namespace

void* ReserveRegion::Carve(std::size_t bytes) {
  const std::size_t aligned = (used_ + (kSoundAlignment - 1)) & ~std::size_t{kSoundAlignment - 1};
  if (start_ == nullptr || aligned > size_ || bytes > size_ - aligned) {
    return nullptr;
  }
  used_ = aligned + bytes;
  return start_ + aligned;
}

void* ReserveRegion::CarveBack(std::size_t bytes) {
  if (start_ == nullptr || bytes > size_) {
    return nullptr;
  }
  const std::size_t at = (size_ - bytes) & ~std::size_t{kSoundAlignment - 1};
  if (at < used_) {
    return nullptr;
  }
  size_ = at;
  return start_ + at;
}

std::int32_t DataCursor::Advance(std::int32_t n) {
  const std::int32_t old = position;
  position = old + n;
  if (position >= end) {
    if (looping) {
      loopWrapPending = true;
    } else {
      endReached = true;
    }
    position = end;
    return end - old;
  }
  return n;
}

void DataCursor::Rewind() {
  endReached = false;
  loopWrapPending = false;
  position = loopStart;
}

AudioDataTransfer::AudioDataTransfer(const std::uint8_t* data, std::int32_t size, std::uint32_t bufferSize,
                                     std::uint32_t bufferCount, std::int32_t startPosition, bool ownCopies,
                                     ReserveRegion* pool)
    : bufferSize_(bufferSize),
      count_(std::min(bufferCount, kMaxBuffers)),
      submitSize_(bufferSize),
      ownCopies_(ownCopies),
      fromPool_(pool != nullptr) {
  cursor_.data = data;
  cursor_.end = size;
  cursor_.position = startPosition;
  if (count_ == 0) {
    count_ = 1;
  }
  if (!ownCopies_) {
    return;
  }
  for (std::uint32_t i = 0; i < count_; ++i) {
    buffers_[i] = static_cast<std::uint8_t*>(pool != nullptr ? pool->Carve(bufferSize)
                                                             : SdAllocate(bufferSize, kTransferTag));
    if (buffers_[i] == nullptr) {
      valid_ = false;
    } else {
      std::memset(buffers_[i], 0, bufferSize);
    }
  }
}

AudioDataTransfer::~AudioDataTransfer() {
  AudioDataTransfer::ReleaseBuffers();
}

void AudioDataTransfer::ReleaseBuffers() {
  for (auto& buffer : buffers_) {
    if (ownCopies_ && !fromPool_) {
      SdFree(buffer);
    }
    buffer = nullptr;
  }
  cursor_.data = nullptr;
  cursor_.end = 0;
}

std::uint8_t* AudioDataTransfer::GetBuffer(std::uint32_t index) const {
  return index < count_ ? buffers_[index] : nullptr;
}

std::uint32_t AudioDataTransfer::FillNext() {
  if (cursor_.endReached) {
    if (ownCopies_ && CurrentBuffer() != nullptr) {
      std::memset(CurrentBuffer(), 0, bufferSize_);
    } else {
      // A window cannot be zeroed (it is the bank's data): nothing goes out.
      submitSize_ = 0;
    }
    return index_ + 1;
  }
  const std::int32_t n = cursor_.Advance(static_cast<std::int32_t>(bufferSize_));
  if (ownCopies_) {
    std::memcpy(CurrentBuffer(), cursor_.Current() - n, static_cast<std::size_t>(n));
    if (cursor_.endReached && static_cast<std::uint32_t>(n) < bufferSize_) {
      std::memset(CurrentBuffer() + n, 0, bufferSize_ - static_cast<std::uint32_t>(n));
    }
  } else {
    buffers_[index_] = const_cast<std::uint8_t*>(cursor_.Current() - n);
    submitSize_ = static_cast<std::uint32_t>(n);
  }
  if (cursor_.loopWrapPending) {
    cursor_.Rewind();
    if (ownCopies_) {
      const std::int32_t m = cursor_.Advance(static_cast<std::int32_t>(bufferSize_) - n);
      std::memcpy(CurrentBuffer() + n, cursor_.Current() - m, static_cast<std::size_t>(m));
      submitSize_ = bufferSize_;
    } else {
      submitSize_ = static_cast<std::uint32_t>(n);
    }
  }
  NextIndex();
  return 0;
}

void AudioDataTransfer::SetLoop(std::int32_t start, std::int32_t end) {
  // A loop reaches no further than the data (loop points come from bank
  // files; one past the data would read past it).
  end = std::min(end, cursor_.end);
  if (start >= 0 && start < end) {
    cursor_.loopStart = start;
    cursor_.end = end;
    cursor_.looping = true;
  }
}

void AudioDataTransfer::SetPosition(std::int32_t position, bool prefill) {
  cursor_.position = position;
  if (prefill) {
    for (std::uint32_t i = 0; i < count_; ++i) {
      FillNext();
    }
  }
}

StreamDataTransfer::StreamDataTransfer(std::uint8_t* ring, std::uint32_t total, std::uint32_t ringSize,
                                       std::uint32_t bufferSize, std::uint32_t bufferCount,
                                       std::int32_t startPosition, ReserveRegion* pool, bool ownCopies)
    : AudioDataTransfer(ring, static_cast<std::int32_t>(ringSize), bufferSize, bufferCount, startPosition,
                        ownCopies, pool),
      total_(total),
      writePosition_(ringSize) {}

bool StreamDataTransfer::Underrun(std::uint32_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  // Both ends as counts of bytes since the start: a reader that has wrapped
  // sooner than the writer finds nothing new at the ring start, one a lap
  // behind finds the writer's data past its own position.
  const auto ring = static_cast<std::uint64_t>(static_cast<std::uint32_t>(cursor_.end));
  const std::uint64_t reader =
      readerLaps_ * ring + static_cast<std::uint64_t>(static_cast<std::uint32_t>(cursor_.position));
  const std::uint64_t writer = writerLaps_ * ring + writePosition_;
  return reader + bytes > writer;
}

void StreamDataTransfer::ReaderWrapped() {
  std::lock_guard<std::mutex> guard(lock_);
  readerLaps_ += 1;
}

std::uint32_t StreamDataTransfer::GetWritePosition() const {
  std::lock_guard<std::mutex> guard(lock_);
  return writePosition_;
}

bool StreamDataTransfer::GetLapFlag() const {
  std::lock_guard<std::mutex> guard(lock_);
  return writerLaps_ > readerLaps_;
}

std::uint32_t StreamDataTransfer::FinishFill(std::uint32_t) {
  if (loopEnd_ != 0 && played_ >= loopEnd_) {
    played_ = loopStart_;
  }
  index_ += 1;
  if (index_ >= count_) {
    index_ = 0;
  }
  if (loopEnd_ != 0 || played_ < total_) {
    return 0;
  }
  submitSize_ += total_ - played_;
  return index_ + 1;
}

std::uint32_t StreamDataTransfer::BytesStillDue(std::uint32_t bytes) const {
  // The last buffer of a sound that does not loop waits only for the bytes
  // that belong to the sound: the rest never arrives.
  if (loopEnd_ == 0 && total_ > played_) {
    return std::min(bytes, total_ - played_);
  }
  return bytes;
}

std::uint32_t StreamDataTransfer::FillNext() {
  submitSize_ = GetBufferSize();
  if (Underrun(BytesStillDue(submitSize_))) {
    if (CurrentBuffer() != nullptr && ownCopies_) {
      std::memset(CurrentBuffer(), 0, bufferSize_);
    }
    return 0;
  }
  const std::int32_t n = cursor_.Advance(static_cast<std::int32_t>(submitSize_));
  if (ownCopies_) {
    std::memcpy(CurrentBuffer(), cursor_.Current() - n, static_cast<std::size_t>(n));
  } else {
    buffers_[index_] = const_cast<std::uint8_t*>(cursor_.Current() - n);
  }
  played_ += static_cast<std::uint32_t>(n);
  const std::int32_t tail = cursor_.end - cursor_.position;
  if (!ownCopies_ && tail > 0 && static_cast<std::uint32_t>(tail) < submitSize_) {
    // The short ring tail is contiguous with this window and goes out with it.
    cursor_.Rewind();
    ReaderWrapped();
    played_ += static_cast<std::uint32_t>(tail);
    submitSize_ = static_cast<std::uint32_t>(n + tail);
  } else if (cursor_.endReached) {
    cursor_.Rewind();
    if (ownCopies_) {
      const std::int32_t m = cursor_.Advance(static_cast<std::int32_t>(GetBufferSize()) - n);
      std::memcpy(CurrentBuffer() + n, cursor_.Current() - m, static_cast<std::size_t>(m));
      played_ += static_cast<std::uint32_t>(m);
    } else {
      // A window cannot reach round the ring: the short one goes out alone
      // and the next starts at the ring's start.
      submitSize_ = static_cast<std::uint32_t>(n);
    }
    ReaderWrapped();
  }
  return FinishFill(static_cast<std::uint32_t>(n));
}

void StreamDataTransfer::SetLoop(std::int32_t start, std::int32_t end) {
  loopStart_ = static_cast<std::uint32_t>(start);
  loopEnd_ = static_cast<std::uint32_t>(end);
}

std::uint32_t StreamDataTransfer::OnDataWritten(std::uint32_t bytes) {
  std::lock_guard<std::mutex> guard(lock_);
  const auto ringSize = static_cast<std::uint32_t>(cursor_.end);
  writePosition_ += bytes;
  if (writePosition_ > ringSize) {
    writePosition_ -= ringSize;
    writerLaps_ += 1;
  }
  return writePosition_;
}

void StreamDataTransfer::RestartRing() {
  std::lock_guard<std::mutex> guard(lock_);
  writePosition_ = 0;
  writerLaps_ = 0;
  readerLaps_ = 0;
}

void StreamDataTransfer::EndLoop() {
  loopStart_ = 0;
  loopEnd_ = 0;
  loopEnded_ = true;
}

std::uint32_t StreamDataTransferADPCM::FillNext() {
  submitSize_ = GetBufferSize();
  if (segmentSize_ != 0 && Underrun(BytesStillDue(submitSize_))) {
    if (CurrentBuffer() != nullptr && ownCopies_) {
      std::memset(CurrentBuffer(), 0, bufferSize_);
    }
    submitSize_ = 0;
    return 0;
  }
  const std::int32_t n = cursor_.Advance(static_cast<std::int32_t>(submitSize_));
  if (ownCopies_) {
    std::memcpy(CurrentBuffer(), cursor_.Current() - n, static_cast<std::size_t>(n));
  } else {
    buffers_[index_] = const_cast<std::uint8_t*>(cursor_.Current() - n);
  }
  played_ += static_cast<std::uint32_t>(n);
  const std::int32_t tail = cursor_.end - cursor_.position;
  if (!ownCopies_ && tail > 0 && static_cast<std::uint32_t>(tail) < submitSize_) {
    // Less than a block's worth: skipped, neither counted nor sent.
    cursor_.Rewind();
    ReaderWrapped();
  } else if (cursor_.endReached) {
    cursor_.Rewind();
    if (ownCopies_) {
      const std::int32_t m = cursor_.Advance(static_cast<std::int32_t>(GetBufferSize()) - n);
      std::memcpy(CurrentBuffer() + n, cursor_.Current() - m, static_cast<std::size_t>(m));
      played_ += static_cast<std::uint32_t>(m);
    } else {
      // A window cannot reach round the ring: the short one goes out alone
      // and the next starts at the ring's start.
      submitSize_ = static_cast<std::uint32_t>(n);
    }
    ReaderWrapped();
  }
  return FinishFill(static_cast<std::uint32_t>(n));
}

std::int32_t StreamDataTransferADPCM::GetPosition() const {
  if (ownCopies_) {
    return cursor_.position;
  }
  const auto queued = kQueuedAhead * static_cast<std::int32_t>(submitSize_);
  std::int32_t p = cursor_.position - queued;
  if (cursor_.position < queued) {
    p += 2 * static_cast<std::int32_t>(segmentSize_);
  }
  return p;
}

XWMAStreamDataTransfer::XWMAStreamDataTransfer(std::uint8_t* ring, std::uint32_t total,
                                               std::uint32_t ringSize, std::uint32_t bufferSize,
                                               std::uint32_t bufferCount, std::int32_t startPosition,
                                               const std::uint8_t* packetTable, ReserveRegion* pool)
    : StreamDataTransfer(ring, total, ringSize, bufferSize, bufferCount, startPosition, pool, false) {
  if (packetTable == nullptr) {
    return;
  }
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, packetTable, sizeof(bytes));
  packets_ = bytes / sizeof(std::uint32_t);
  if (packets_ == 0) {
    return;
  }
  table_ = static_cast<std::uint32_t*>(SdAllocate(packets_ * sizeof(std::uint32_t), kTransferTag));
  if (table_ == nullptr) {
    packets_ = 0;
    valid_ = false;
    return;
  }
  std::memcpy(table_, packetTable + sizeof(bytes), packets_ * sizeof(std::uint32_t));
}

XWMAStreamDataTransfer::~XWMAStreamDataTransfer() {
  SdFree(table_);
}

std::uint32_t XWMAStreamDataTransfer::FillNext() {
  // After a packet that could not go out (below), packets are whole again.
  if (submitSize_ == 0) {
    submitSize_ = bufferSize_;
  }
  if (Underrun(submitSize_)) {
    return 0;
  }
  const std::int32_t n = cursor_.Advance(static_cast<std::int32_t>(submitSize_));
  buffers_[index_] = const_cast<std::uint8_t*>(cursor_.Current() - n);
  played_ += static_cast<std::uint32_t>(n);
  if (cursor_.endReached) {
    cursor_.Rewind();
    const std::int32_t m = cursor_.Advance(static_cast<std::int32_t>(GetBufferSize()) - n);
    played_ += static_cast<std::uint32_t>(m);
    ReaderWrapped();
    // A packet across the ring's end (a ring of no whole number of packets)
    // is no window: sent whole it would be read past the ring. It goes out
    // as nothing (the voice plays a silent buffer in its place).
    if (static_cast<std::uint32_t>(n) < submitSize_) {
      submitSize_ = 0;
    }
  }
  if (loopEnd_ != 0 && played_ >= loopEnd_) {
    packetIndex_ = 0;
  }
  return FinishFill(static_cast<std::uint32_t>(n));
}

std::int32_t XWMAStreamDataTransfer::GetPosition() const {
  std::int32_t p = cursor_.position - kQueuedAhead * static_cast<std::int32_t>(bufferSize_);
  if (p < 0) p += cursor_.end;
  return p;
}

void XWMAStreamDataTransfer::SetStreamPosition(std::uint32_t bytes) {
  StreamDataTransfer::SetStreamPosition(bytes);
  packetIndex_ = bufferSize_ != 0 ? bytes / bufferSize_ : 0;
}

const std::uint32_t* XWMAStreamDataTransfer::NextPacketInfo() {
  if (packets_ == 0) {
    packetBytes_ = 0;
    return &packetBytes_;
  }
  // Past the table's end the last packet's size repeats (the table is the
  // file's; the ring may hold more packets than it counts).
  const std::uint32_t i = std::min(packetIndex_, packets_ - 1);
  packetBytes_ = i == 0 ? table_[0] : table_[i] - table_[i - 1];
  packetIndex_ += 1;
  return &packetBytes_;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
