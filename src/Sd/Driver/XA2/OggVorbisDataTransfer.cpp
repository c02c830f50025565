#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"

#include <algorithm>
#include <cstring>

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

namespace {

constexpr Memory::AllocationTag kBlockTag{kSoundAlignment, kSoundDriverCategory};

}  // namespace

OggVorbisDataTransfer::OggVorbisDataTransfer(const std::uint8_t* data, std::int32_t size,
                                             std::uint32_t bufferSize, std::uint32_t bufferCount,
                                             std::int32_t startPosition, const std::uint8_t* extraHeader,
                                             ReserveRegion* pool)
    : AudioDataTransfer(data, size, bufferSize, bufferCount, startPosition, true, pool) {
  if (extraHeader != nullptr) {
    std::memcpy(extra_, extraHeader, sizeof(extra_));
  }
}

DecodeRequest OggVorbisDataTransfer::MakeRequest() {
  DecodeRequest request;
  request.destination = reinterpret_cast<std::int16_t*>(CurrentBuffer());
  request.source = cursor_.Current();
  request.capacity = bufferSize_;
  request.available = static_cast<std::uint32_t>(std::max(cursor_.end - cursor_.position, 0));
  return request;
}

void OggVorbisDataTransfer::ZeroFrom(std::uint32_t filled) {
  if (filled < bufferSize_) {
    std::memset(CurrentBuffer() + filled, 0, bufferSize_ - filled);
  }
}

std::uint32_t OggVorbisDataTransfer::FillNext() {
  if (CurrentBuffer() == nullptr) {
    failed_ = true;
    return index_ + 1;
  }
  DecodeRequest request = MakeRequest();
  decoder_.Decode(request, false);
  cursor_.Advance(static_cast<std::int32_t>(request.consumed));
  if (cursor_.endReached) {
    ZeroFrom(request.written);
    if (request.written == 0) {
      return index_ + 1;
    }
  } else if (cursor_.loopWrapPending) {
    decoder_.RequestJump(GetLoopCrossfade());
    cursor_.Rewind();
    request.source = cursor_.Current();
    request.available = static_cast<std::uint32_t>(std::max(cursor_.end - cursor_.position, 0));
    decoder_.Decode(request, true);
    cursor_.Advance(static_cast<std::int32_t>(request.consumed));
  }
  if (decoder_.HasFailed()) {
    ZeroFrom(0);
    return index_ + 1;
  }
  ZeroFrom(request.written);
  lastFilled_ = request.written;
  NextIndex();
  return 0;
}

OggVorbisStreamDataTransfer::OggVorbisStreamDataTransfer(std::uint8_t* ring, std::uint32_t ringSize,
                                                         std::uint32_t bufferSize, std::uint32_t bufferCount,
                                                         std::int32_t startPosition, std::uint32_t total,
                                                         const std::uint8_t* extraHeader, ReserveRegion* pool)
    : OggVorbisDataTransfer(ring, static_cast<std::int32_t>(ringSize), bufferSize, bufferCount, startPosition,
                            extraHeader, pool),
      available_(ringSize - std::min(ringSize, static_cast<std::uint32_t>(std::max(startPosition, 0)))),
      total_(total) {}

void OggVorbisStreamDataTransfer::SetLoop(std::int32_t start, std::int32_t end) {
  loopStart_ = static_cast<std::uint32_t>(start);
  loopEnd_ = static_cast<std::uint32_t>(end);
}

std::uint32_t OggVorbisStreamDataTransfer::OnDataWritten(std::uint32_t bytes) {
  return available_ += bytes;
}

bool OggVorbisStreamDataTransfer::DecodeStraddling(DecodeRequest& request, std::uint32_t inRing) {
  const std::uint32_t all = available_.load();
  auto* block = static_cast<std::uint8_t*>(SdAllocate(all, kBlockTag));
  if (block == nullptr) {
    failed_ = true;
    return false;
  }
  const std::int32_t old = cursor_.position;
  std::memcpy(block, cursor_.Current(), inRing);
  cursor_.Rewind();
  std::memcpy(block + inRing, cursor_.Current(), all - inRing);
  const std::uint32_t before = request.written;
  request.source = block;
  request.available = all;
  decoder_.Decode(request, true);
  SdFree(block);
  if (request.consumed == 0 && request.written == before) {
    cursor_.position = old;
    return false;
  }
  // The cursor moves on by what was taken, across the ring end.
  std::int64_t position = static_cast<std::int64_t>(old) + request.consumed;
  if (position >= cursor_.end) {
    position -= cursor_.end;
  }
  cursor_.position = static_cast<std::int32_t>(position);
  available_ -= request.consumed;
  compressed_ += request.consumed;
  return true;
}

std::uint32_t OggVorbisStreamDataTransfer::FillNext() {
  if (CurrentBuffer() == nullptr || HasFailed()) {
    failed_ = true;
    return index_ + 1;
  }
  // Once the sound's data has all been taken, fills go on without input
  // until the decoder has given everything it holds (it reads ahead).
  const bool drained = !HasLoop() && compressed_ >= total_;
  if (available_ == 0 && !drained) {
    return 0;
  }
  DecodeRequest request;
  bool first = true;
  while (request.written < bufferSize_) {
    if (first) {
      request.destination = reinterpret_cast<std::int16_t*>(CurrentBuffer());
      request.capacity = bufferSize_;
    }
    request.source = cursor_.Current();
    const std::uint32_t inRing =
        std::min(available_.load(), static_cast<std::uint32_t>(cursor_.end - cursor_.position));
    std::uint32_t a = inRing;
    // Never read past the loop end or the sound's end.
    const std::uint32_t limit = HasLoop() ? loopEnd_ : total_;
    a = std::min(a, limit > compressed_ ? limit - compressed_ : 0u);
    request.available = a;
    const std::uint32_t before = request.written;
    decoder_.Decode(request, !first);
    first = false;
    cursor_.Advance(static_cast<std::int32_t>(request.consumed));
    available_ -= request.consumed;
    compressed_ += request.consumed;
    if (decoder_.HasFailed()) {
      failed_ = true;
      ZeroFrom(0);
      return index_ + 1;
    }
    if (available_ > 0 && a > 0 && request.consumed == 0 && request.written == before &&
        inRing < available_.load()) {
      if (!DecodeStraddling(request, inRing)) {
        break;
      }
    }
    if (cursor_.position >= cursor_.end) {
      cursor_.Rewind();
    }
    if (HasLoop()) {
      if (compressed_ >= loopEnd_) {
        if (stopLooping_) {
          ZeroFrom(request.written);
          return index_ + 1;
        }
        compressed_ = loopStart_;
        decoder_.RequestJump(GetLoopCrossfade());
      }
    } else if (compressed_ >= total_ && request.written == 0) {
      ZeroFrom(0);
      return index_ + 1;
    } else if (compressed_ >= total_) {
      break;
    }
    if (available_ == 0 || drained ||
        (request.consumed == 0 && request.written == before && !decoder_.IsJumpPending())) {
      break;
    }
  }
  if (request.written == 0) {
    return 0;
  }
  // A fill the file reader could not keep up with goes out padded with
  // silence.
  ZeroFrom(request.written);
  lastFilled_ = request.written;
  NextIndex();
  return 0;
}

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
