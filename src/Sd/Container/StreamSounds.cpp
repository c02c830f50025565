#include "src/Sd/Container/StreamSounds.h"

#include <algorithm>
#include <cstring>

#include "platform/Kernel/Debug.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Container/SoundTrack.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BankFormat.h"
#include "src/Sd/Driver/ISoundDriver.h"
#include "src/Sd/Driver/StreamBank.h"
#include "src/Sd/Driver/StreamReadThread.h"

namespace YORB::Ulka::Engine::Sd::Container {

namespace {

using F = Driver::BankFormat;
using Driver::ReadLe;
constexpr std::size_t kCopyAlignment = 16;
constexpr std::size_t kAdpcmSamplesPerBlock = 50;
constexpr std::uint32_t kAdpcmRingBlocks = 64;
constexpr std::uint32_t kPcmBytesPerSample = 2;
constexpr std::int32_t kMsPerSecond = 1000;
// The driver's play flags of the real sound a delayed one hands over to.
constexpr std::int32_t kHandOverPlayFlags = 1;
// A delayed sound stopped before it had a real one.
constexpr std::int32_t kNoRealSound = 255;

void TellStream(const char* text) {
  Platform::OutputDebugStringA(text);
}

void WriteLe32(std::uint8_t* at, std::uint32_t value) {
  std::memcpy(at, &value, sizeof value);
}

}  // namespace

std::int32_t StreamSound::SegmentOf(std::uint32_t position, std::uint32_t segmentSize) {
  if (segmentSize == 0) return 0;
  auto s = static_cast<std::int32_t>(position / segmentSize);
  if (position % segmentSize == 0) s ^= 1;
  return s;
}

StreamSound::StreamSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                         const std::uint8_t* record, std::int32_t playFlags, SoundTrack* track)
    : MonoSound(container, handle, bank, record, playFlags, track, false) {
  if (!bank || !record || !(bank->GetFlags() & Driver::Bank::kStream)) return;
  stream_ = static_cast<Driver::StreamBank*>(bank);
  std::uint8_t* image = stream_->GetImage();
  const std::size_t imageSize = stream_->GetImageSize();
  const std::uint8_t* wave = stream_->GetWave(0);
  if (!image || !wave || wave < image || wave + F::kWaveHeaderSize > image + imageSize) return;
  const auto waveOffset = static_cast<std::uint32_t>(wave - image);
  const std::uint64_t copySize =
      std::uint64_t{waveOffset} + F::kWaveHeaderSize + ReadLe<std::uint32_t>(wave + F::kWaveExtraSize);
  if (copySize > imageSize) return;
  ring_ = image;
  ringCapacity_ = stream_->GetRingCapacity();
  headerSize_ = static_cast<std::uint32_t>(copySize);
  // The ring will be written over from its start: the records the sound and
  // its bank still read live on in a copy.
  headerCopy_ = static_cast<std::uint8_t*>(stream_->ReserveBlock(headerSize_, kCopyAlignment));
  if (!headerCopy_) {
    TellStream(
        "Sound: stream sound: the stream bank's reserve region has no room for the header; sound refused\n");
    return;
  }
  std::memcpy(headerCopy_, image, headerSize_);
  waveHeader_ = headerCopy_ + waveOffset;
  if (record >= image && record < image + headerSize_) record_ = headerCopy_ + (record - image);
  const std::uint8_t* entry = GetEntryCount() > 0 ? GetRecordBody() : nullptr;
  if (entry && track_) {
    const auto sequence = ReadLe<std::uint16_t>(entry);
    const std::uint8_t* program = stream_->GetSequence(sequence);
    if (program && program >= image && program < image + headerSize_) {
      const auto at = static_cast<std::size_t>(program - image);
      track_->SetProgram(headerCopy_ + at, headerSize_ - at, sequence);
    }
    selected_ = sequence;
  }
  looping_ = (RecordFlags() & kLoop) != 0;
  codec_ = ReadLe<std::uint32_t>(waveHeader_ + F::kWaveCodec);
  const auto dataSize = ReadLe<std::uint32_t>(waveHeader_ + F::kWaveDataSize);
  const auto loopStart = ReadLe<std::uint32_t>(waveHeader_ + F::kWaveLoopStart);
  const auto loopEnd = ReadLe<std::uint32_t>(waveHeader_ + F::kWaveLoopEnd);
  dataStart_ = headerSize_;
  dataEnd_ = dataStart_ + dataSize;
  // The ring holds the file from its start up to what the bank has read
  // (a first fill larger than the ring ran on into the reserve region,
  // which the ring does not hold).
  nextRead_ = std::min(stream_->GetLoaded(), ringCapacity_);
  if (looping_) {
    if (codec_ == F::kCodecAdpcm) {
      const auto blockAlign = ReadLe<std::uint16_t>(waveHeader_ + F::kWaveBlockAlign);
      const auto perBlock = ReadLe<std::uint16_t>(waveHeader_ + kAdpcmSamplesPerBlock);
      if (perBlock != 0) WriteLe32(waveHeader_ + F::kWaveLoopStart, loopStart / perBlock * blockAlign);
      const std::uint32_t granule = std::uint32_t{blockAlign} * kAdpcmRingBlocks;
      if (granule != 0) ringCapacity_ -= ringCapacity_ % granule;
    } else if (codec_ == F::kCodecXwma) {
      WriteLe32(waveHeader_ + F::kWaveLoopStart, 0);
      WriteLe32(waveHeader_ + F::kWaveLoopEnd, dataSize);
    } else if (codec_ != F::kCodecPcm && codec_ != F::kCodecPcm16) {
      // Compressed loop points: the reads stop at the loop end. A loop
      // without an end does not loop.
      if (loopEnd != 0 && loopEnd <= dataSize)
        dataEnd_ = dataStart_ + loopEnd;
      else
        looping_ = false;
    }
  }
  if (codec_ == F::kCodecXwma) {
    // The voice reads whole packets as windows into the ring (see the
    // pre-fill below): the ring and its segments are whole packets.
    const std::uint32_t granule = std::uint32_t{ReadLe<std::uint16_t>(waveHeader_ + F::kWaveBlockAlign)} *
                                  static_cast<std::uint32_t>(std::max(stream_->GetSegmentCount(), 2));
    if (granule != 0) ringCapacity_ -= ringCapacity_ % granule;
  }
  // The rest of the reserve region takes the voice's transfer and buffers.
  // All of it, from its first 16-byte aligned address on.
  const std::size_t left = stream_->GetReserveLeft();
  for (std::size_t gap = 0; gap < kCopyAlignment && gap < left; ++gap) {
    if (void* block = stream_->ReserveBlock(left - gap, kCopyAlignment)) {
      region_ = Driver::XA2::ReserveRegion(static_cast<std::uint8_t*>(block), left - gap);
      break;
    }
  }
  ringWrite_ = ringCapacity_ == 0 ? 0 : nextRead_ % ringCapacity_;
  if (looping_ && nextRead_ >= dataEnd_ && dataEnd_ < ringCapacity_) {
    // The whole loop is in the ring already: what follows the loop end in
    // the ring becomes the loop again, up to the ring's end, before the
    // voice gets there (it counts the full ring as read).
    ringWrite_ = dataEnd_;
    nextRead_ = dataStart_ + LoopStartBytes();
    tailFill_ = true;
  }
  segmentCount_ = static_cast<std::uint32_t>(std::max(stream_->GetSegmentCount(), 2));
  segmentSize_ = ringCapacity_ / segmentCount_;
  if (track_) {
    track_->PrepareStreamVoice(headerCopy_, ringCapacity_, waveOffset, looping_);
    if (Driver::XA2::IVoice* voice = track_->GetVoice()) voice->SetSegmentSize(segmentSize_);
  }
  // The bank answers its lookups from the copy from now on.
  stream_->SetImage(headerCopy_, headerSize_);
  stream_->AttachSound(this);
  SetUpVolume();
  built_ = true;
  // MS-ADPCM and xWMA go to the engine as windows into the ring, which
  // cannot run across the ring's end: their data is read again from the
  // ring's start, so that whole windows of blocks or packets meet the
  // ring's end.
  if (ReadsFromRingStart() && track_ && !track_->IsStopped()) Prefill();
}

void StreamSound::ReleaseVoice() {
  // The voice's transfer lives in the bank's reserve region: it goes with
  // this sound, not when the track is next reclaimed (the bank, and the
  // caller's buffer with it, may be gone by then).
  if (built_ && track_ && track_->GetVoice()) track_->GetVoice()->Release();
}

StreamSound::~StreamSound() {
  ReleaseVoice();
  if (!stream_ || !built_ || activeHandle_ != 0) return;
  CancelPendingRead();
  const std::int32_t bankHandle = stream_->GetHandle();
  Driver::CancelStreamReadsOfBank(bankHandle);
  stream_->SetFlag(Driver::Bank::kStreamShared, false);
  Driver::BankContainer* banks = stream_->GetContainer();
  // A bank whose release waits for this sound releases itself when the
  // sound detaches, unless it is paused: then the sound releases it.
  const bool releasePending = stream_->GetReleasePending() != nullptr;
  const bool paused = (stream_->GetFlags() & Driver::Bank::kStreamPaused) != 0;
  if (releasePending) {
    // The detach below may destroy the bank: the root's hold on its image
    // ends first, and the root forgets it.
    if (imageLocked_) stream_->UnlockImageForSound();
    imageLocked_ = false;
    bank_ = nullptr;
  }
  if (stream_->GetAttachedSound() == this) stream_->AttachSound(nullptr);
  if (releasePending) {
    stream_ = nullptr;
    // The bank may be gone: only its handle is used from here on.
    if (paused && banks) banks->ReleaseBank(bankHandle);
    return;
  }
  // The ring has been written over and the reserve region used: the bank
  // reads its start again, so that it can be played again.
  if (banks) banks->ReloadStreamBank(bankHandle);
}

Driver::XA2::StreamRing StreamSound::GetStreamRing() const {
  if (!ring_) return {};
  Driver::XA2::StreamRing ring;
  ring.ring = ring_;
  ring.startOffset = dataStart_;
  ring.total = ReadLe<std::uint32_t>(waveHeader_ + F::kWaveDataSize);
  // Without a region of its own the voice takes its transfer from the heap.
  ring.reserve = region_.IsSet() ? const_cast<Driver::XA2::ReserveRegion*>(&region_) : nullptr;
  return ring;
}

std::uint32_t StreamSound::LoopStartBytes() const {
  const auto loopStart = ReadLe<std::uint32_t>(waveHeader_ + F::kWaveLoopStart);
  if (codec_ == F::kCodecPcm || codec_ == F::kCodecPcm16)
    return loopStart * ReadLe<std::uint32_t>(waveHeader_ + F::kWaveChannels) * kPcmBytesPerSample;
  return loopStart;
}

std::int32_t StreamSound::RequestRead(std::uint32_t offset, std::uint32_t bytes, std::uint32_t ringOffset) {
  if (bytes == 0 || !stream_ || ringOffset >= ringCapacity_) return 0;
  bytes = std::min(bytes, ringCapacity_ - ringOffset);
  return Driver::RequestStreamRead(stream_->GetReader(), ring_ + ringOffset, offset, bytes,
                                   stream_->GetHandle(), nullptr);
}

bool StreamSound::ReadsFromRingStart() const {
  return codec_ == F::kCodecAdpcm || codec_ == F::kCodecXwma;
}

std::int32_t StreamSound::StartNow() {
  if (stream_) stream_->SetFlag(Driver::Bank::kStreamShared, true);
  return MonoSound::Play();
}

std::int32_t StreamSound::Play() {
  if (initialRead_ != 0) {
    // Started once the first segment is in.
    playRequested_ = true;
    return kPlayLoading;
  }
  return StartNow();
}

bool StreamSound::Seek(std::int32_t ms) {
  if (IsStarted() || !built_ || !track_ || !track_->GetVoice()) return false;
  if (!track_->Seek(ms, false)) return false;
  startOffset_ = track_->GetVoice()->StreamBytesForTime(ms);
  if (ms != 0 && startOffset_ == 0) return false;
  // Only the window codecs read their start again: the others can seek to
  // 0 alone, where the ring already holds the stream's start and the voice
  // has decoded from it.
  if (!ReadsFromRingStart()) return true;
  return Prefill();
}

bool StreamSound::Prefill() {
  const std::uint32_t first = dataStart_ + startOffset_;
  if (first >= dataEnd_ || segmentSize_ == 0) return false;
  CancelPendingRead();
  const std::uint32_t length = std::min(dataEnd_ - first, segmentSize_);
  initialRead_ = RequestRead(first, length, 0);
  readLength_ = length;
  if (looping_ && length < segmentSize_) {
    // The loop start follows the end in the first segment.
    pendingRead_ = RequestRead(dataStart_ + LoopStartBytes(), segmentSize_ - length, length);
  }
  return true;
}

void StreamSound::CancelPendingRead() {
  Driver::CancelStreamRead(pendingRead_);
  Driver::CancelStreamRead(initialRead_);
  pendingRead_ = 0;
  initialRead_ = 0;
}

void StreamSound::Stop(std::int32_t fadeMs) {
  MonoSound::Stop(fadeMs);
  if (fadeMs == 0) CancelPendingRead();
  if (stream_) stream_->SetFlag(Driver::Bank::kReady, false);
}

void StreamSound::StopNow() {
  ReleaseVoice();
  MonoSound::StopNow();
  CancelPendingRead();
}

void StreamSound::ReleaseLoop() {
  looping_ = false;
  if (track_ && track_->GetVoice()) track_->GetVoice()->EndStreamLoop();
}

bool StreamSound::Update(std::int32_t ms) {
  const bool alive = MonoSound::Update(ms);
  if (alive && built_) Refill();
  return alive;
}

void StreamSound::Refill() {
  Driver::XA2::IVoice* voice = track_ ? track_->GetVoice() : nullptr;
  if (!voice || segmentSize_ == 0) return;
  if (initialRead_ != 0) {
    if (!Driver::IsStreamRequestDone(initialRead_)) return;
    initialRead_ = 0;
    track_->RestartStreamVoice(ring_, startOffset_);
    voice->OnStreamDataWritten(readLength_);
    ringWrite_ = readLength_;
    nextRead_ = dataStart_ + startOffset_ + readLength_;
    if (readLength_ >= ringCapacity_) ringWrite_ = 0;
    if (pendingRead_ != 0) {
      // The loop pre-read is credited with what it asked for.
      readLength_ = segmentSize_ - readLength_;
      loopStartPending_ = true;
    } else {
      if (playRequested_) StartNow();
      lastSegment_ = -1;
    }
    return;
  }
  if (tailFill_) {
    FillTail();
    return;
  }
  if (nextRead_ > dataEnd_) return;
  if (pendingRead_ != 0) {
    if (!Driver::IsStreamRequestDone(pendingRead_)) return;
    nextRead_ += readLength_;
    ringWrite_ = (ringWrite_ + readLength_) % ringCapacity_;
    voice->OnStreamDataWritten(readLength_);
    if (loopStartPending_) {
      loopStartPending_ = false;
      nextRead_ = LoopStartBytes() + dataStart_ + readLength_;
      if (playRequested_) StartNow();
      lastSegment_ = -1;
    }
    if (nextRead_ < dataEnd_ || !looping_) {
      pendingRead_ = 0;
      return;
    }
    // The loop wraps: the rest of this segment takes the loop start.
    nextRead_ = dataStart_ + LoopStartBytes();
    const std::uint32_t rest = segmentSize_ - ringWrite_ % segmentSize_;
    if (ringWrite_ % segmentSize_ == 0) {
      pendingRead_ = 0;
      return;
    }
    readLength_ = std::min(rest, dataEnd_ - nextRead_);
    pendingRead_ = RequestRead(nextRead_, readLength_, ringWrite_);
    return;
  }
  playPosition_ = voice->GetStreamPosition();
  const std::int32_t s = SegmentOf(playPosition_, segmentSize_);
  if (s == lastSegment_) return;
  lastSegment_ = s;
  readLength_ = std::min(segmentSize_, dataEnd_ - nextRead_);
  pendingRead_ = RequestRead(nextRead_, readLength_, ringWrite_);
}

void StreamSound::FillTail() {
  if (pendingRead_ != 0) {
    if (!Driver::IsStreamRequestDone(pendingRead_)) return;
    pendingRead_ = 0;
    ringWrite_ += readLength_;
    nextRead_ += readLength_;
    if (nextRead_ >= dataEnd_) nextRead_ = dataStart_ + LoopStartBytes();
  }
  if (ringWrite_ >= ringCapacity_ || nextRead_ >= dataEnd_) {
    // The ring is full of the loop: from here on the segments are refilled
    // as the voice leaves them.
    ringWrite_ = 0;
    tailFill_ = false;
    if (Driver::XA2::IVoice* voice = track_ ? track_->GetVoice() : nullptr)
      lastSegment_ = SegmentOf(voice->GetStreamPosition(), segmentSize_);
    return;
  }
  readLength_ = std::min({ringCapacity_ - ringWrite_, dataEnd_ - nextRead_, segmentSize_});
  pendingRead_ = RequestRead(nextRead_, readLength_, ringWrite_);
}

// --- DelayStreamSound ---

DelayStreamSound::DelayStreamSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                                   std::int32_t playFlags, SoundTrack* track)
    : StreamSound(container, handle, bank, nullptr, playFlags, track), waitingBank_(bank) {
  if (bank) bank->AttachSound(nullptr);
}

std::int32_t DelayStreamSound::StartMsOf(std::int32_t seekMs) {
  return seekMs / kMsPerSecond * kMsPerSecond;
}

std::int32_t DelayStreamSound::Play() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (stateFlags_ & kStopping) return kPlayStopping;
  playRequested_ = true;
  stateFlags_ |= kStarted;
  return kPlayLoading;
}

bool DelayStreamSound::Seek(std::int32_t ms) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  seekMs_ = ms;
  return true;
}

void DelayStreamSound::Stop(std::int32_t fadeMs) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  MonoSound::Stop(fadeMs);
  if (fadeMs == 0) CancelPendingRead();
  if (!handedOver_) {
    handedOver_ = true;
    finished_ = true;
    activeHandle_ = kNoRealSound;
  }
}

void DelayStreamSound::ReleaseLoop() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  loopReleaseRequested_ = true;
}

void DelayStreamSound::MakeDelayedSound() {
  // The real sound is made holding no sound's lock: commands reach this
  // sound under the container's lock and take its lock after it, and making
  // a sound takes the driver's lock and then the container's.
  Driver::ISoundDriver* driver = nullptr;
  std::int32_t bankHandle = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (handedOver_ || !waitingBank_ || !waitingBank_->IsReady() || (stateFlags_ & kStopping)) return;
    driver = GetSoundDriver();
    if (!driver || !container_) return;
    bankHandle = waitingBank_->GetHandle();
  }
  const std::int32_t handle = driver->CreateSoundByIndex(bankHandle, 0, nullptr, kHandOverPlayFlags, 0, 0);
  std::lock_guard<std::recursive_mutex> guard(lock_);
  HandOver(handle);
}

void DelayStreamSound::HandOver(std::int32_t handle) {
  RootSound* real = handle > 0 ? container_->Find(handle) : nullptr;
  handedOver_ = true;
  if (!real) {
    // A ready bank without a sound to play (no records, or refused).
    TellStream("Sound: stream sound: the stream bank has no sound to play; sound ended\n");
    activeHandle_ = kNoRealSound;
    finished_ = true;
    return;
  }
  activeHandle_ = handle;
  real->SetTag(handle_);
  real->AllowVolumeChange(1);
  real->SetVolume(volume_.GetCurrent(), 0);
  if (stateFlags_ & kPaused) real->Pause(0);
  if (loopReleaseRequested_) real->ReleaseLoop();
  if (playRequested_) {
    const std::int32_t startMs = StartMsOf(seekMs_);
    if (startMs != 0 && !real->Seek(startMs)) {
      real->Stop(0);
      return;
    }
    real->Play();
  }
  if (volume_.IsChanging()) {
    real->AllowVolumeChange(1);
    real->SetVolume(volume_.GetTarget(), volume_.GetRemaining());
  }
}

bool DelayStreamSound::Update(std::int32_t ms) {
  return StreamSound::Update(ms);
}

}  // namespace YORB::Ulka::Engine::Sd::Container
