#include "src/Sd/Driver/StreamBank.h"

#include <algorithm>
#include <cstring>

#include "src/Dw/ResourceLoader/ContainerHeader.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/BankFormat.h"
#include "src/Sd/Driver/StreamReadThread.h"
#include "src/Sd/Driver/XA2/DataTransfer.h"
#include "src/Sd/Driver/XA2/VoiceFormat.h"

namespace YORB::Ulka::Engine::Sd::Driver {

namespace {

using Container = Dw::ResourceLoader::ContainerHeader;
using F = BankFormat;

std::uint32_t RoundDown(std::uint32_t value, std::uint32_t step) {
  return step == 0 ? value : value - value % step;
}

// The reserve of a codec whose transfer is its only block: the stated size
// held a 32-bit transfer; a 64-bit one is larger, and the header copy before
// it and the transfer itself each start on a 16-byte boundary.
std::uint32_t TransferReserve(std::uint32_t stated, std::size_t transfer) {
  constexpr std::size_t kAlignmentGaps = 2 * (kSoundAlignment - 1);
  return static_cast<std::uint32_t>(std::max<std::size_t>(stated, transfer + kAlignmentGaps));
}

}  // namespace

StreamBank::StreamBank(BankContainer* container, std::int32_t handle, IStreamReader* reader, void* buffer,
                       std::uint32_t bufferSize, std::uint32_t initialFill, std::uint32_t segments)
    : ActualBank(container, handle, nullptr, 0),
      reader_(reader),
      buffer_(static_cast<std::uint8_t*>(buffer)),
      ringCapacity_(bufferSize),
      loaded_(initialFill),
      segments_(segments < 2 ? 2 : segments),
      initialFill_(initialFill),
      bufferSize_(bufferSize) {
  flags_ = static_cast<std::uint8_t>((flags_ & ~kReady) | kStream);
}

StreamBank::~StreamBank() {
  SetReserveRegion(nullptr, 0, false);
  reserveStart_ = nullptr;
  reserveSize_ = 0;
}

void StreamBank::MarkReady(bool records) {
  SetFlag(kReady, true);
  SetFlag(kHasRecords, records);
}

void StreamBank::Start() {
  const std::uint32_t segmentSize = bufferSize_ / segments_;
  if (loaded_ <= bufferSize_ && loaded_ != segmentSize) loaded_ = segmentSize;
  // Reads never go past the caller's buffer.
  if (loaded_ > bufferSize_) loaded_ = bufferSize_;
  if (!buffer_ || !reader_ || bufferSize_ < kHeaderReadSize) return;
  Issue(Stage::kHeader, 0, kHeaderReadSize);
}

bool StreamBank::Issue(Stage stage, std::int64_t offset, std::int64_t size) {
  stage_ = stage;
  requestOffset_ = offset;
  requestSize_ = size;
  requestResult_ = 0;
  request_ = RequestStreamRead(reader_, buffer_ + offset, offset, size, handle_, &requestResult_);
  return request_ != 0;
}

bool StreamBank::Parse() {
  if (!ReadDirectory(true)) return false;
  NoteIndexOrder();
  if (container_) container_->AddToBuckets(this);
  return true;
}

void StreamBank::OnHeaderRead() {
  if (std::memcmp(buffer_, Container::kMagic, Container::kMagicSize) != 0) {
    MarkReady(false);
    return;
  }
  // The header, the directory and the first sound's wave record must lie in
  // the bytes read; a header that does not is a file without records.
  Container header;
  Container::Read(buffer_, kHeaderReadSize, header);
  const std::uint32_t h = header.headerSize;
  if (!header.HasTag(F::kTag) || header.version > F::kMaxVersion ||
      !FitsWithin(h, F::kDirectoryFieldsEnd, kHeaderReadSize)) {
    parseError_ = "stream header is not a sound bank";
    MarkReady(false);
    return;
  }
  version_ = header.version;
  const std::uint8_t* directory = buffer_ + h;
  const auto inMemory = ReadLe<std::uint16_t>(directory + F::kInMemorySize);
  streamedLength_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(header.totalSize) - inMemory);
  const auto waveTable = ReadLe<std::uint32_t>(directory + F::kWaveTable);
  const auto waveCount = ReadLe<std::uint16_t>(directory + F::kWaveCount);
  if (waveCount == 0 || !FitsWithin(waveTable, 4, kHeaderReadSize)) {
    parseError_ = "stream bank without a wave in its header";
    MarkReady(false);
    return;
  }
  const auto waveOffset = ReadLe<std::uint32_t>(buffer_ + waveTable);
  if (!FitsWithin(waveOffset, F::kWavePacketTableSize + 4, kHeaderReadSize)) {
    parseError_ = "stream wave record outside the header";
    MarkReady(false);
    return;
  }
  const std::uint8_t* wave = buffer_ + waveOffset;
  const auto codec = ReadLe<std::uint32_t>(wave + F::kWaveCodec);
  std::uint64_t reserve =
      std::uint64_t{waveOffset} + F::kWaveHeaderSize + ReadLe<std::uint32_t>(wave + F::kWaveExtraSize);
  dataStart_ = reserve > bufferSize_ ? bufferSize_ : static_cast<std::uint32_t>(reserve);
  granule_ = 0;
  if (codec == F::kCodecVorbis) {
    reserve += std::uint64_t{ReadLe<std::uint32_t>(wave + F::kWaveChannels)} * kVorbisReservePerChannel +
               kVorbisReserve;
  } else if (codec == F::kCodecAdpcm) {
    reserve += TransferReserve(kAdpcmReserve, sizeof(XA2::StreamDataTransferADPCM));
    granule_ = std::uint32_t{ReadLe<std::uint16_t>(wave + F::kWaveBlockAlign)} * kAdpcmGranuleBlocks;
  } else if (codec == F::kCodecXwma) {
    const std::size_t table = XA2::XwmaPacketTableOffset(wave);
    if (!FitsWithin(std::uint64_t{waveOffset} + table, 4, kHeaderReadSize)) {
      parseError_ = "stream wave's packet table outside the header";
      MarkReady(false);
      return;
    }
    reserve += std::uint64_t{ReadLe<std::uint32_t>(wave + table)} +
               TransferReserve(kXwmaReserve, sizeof(XA2::XWMAStreamDataTransfer));
  }
  if (reserve >= bufferSize_) {
    parseError_ = "stream buffer too small for the sound's reserve";
    MarkReady(false);
    return;
  }
  const auto r = static_cast<std::uint32_t>(reserve);
  ringCapacity_ = RoundDown(bufferSize_ - r, segments_ * kRingGranule);
  if (granule_ != 0) ringCapacity_ = RoundDown(ringCapacity_, granule_ * 2);
  if (r != 0) {
    reserveStart_ = buffer_ + ringCapacity_;
    reserveSize_ = r;
    SetReserveRegion(reserveStart_, r, true);
  }
  if (loaded_ <= kHeaderReadSize) {
    MarkReady(false);
    return;
  }
  std::int64_t end = loaded_ < static_cast<std::uint32_t>(streamedLength_ < 0 ? 0 : streamedLength_)
                         ? loaded_
                         : (streamedLength_ < 0 ? 0 : streamedLength_);
  if (granule_ != 0 && end > dataStart_)
    end = dataStart_ + RoundDown(static_cast<std::uint32_t>(end - dataStart_), granule_);
  if (end <= kHeaderReadSize) {
    loaded_ = kHeaderReadSize;
    OnFillRead();
    return;
  }
  loaded_ = static_cast<std::uint32_t>(end);
  Issue(Stage::kFill, kHeaderReadSize, end - kHeaderReadSize);
}

void StreamBank::OnFillRead() {
  if (!AttachImage(buffer_, loaded_)) {
    MarkReady(false);
    return;
  }
  if (ringCapacity_ != loaded_) {
    RequestTopUp();
  } else {
    MarkReady(true);
  }
}

void StreamBank::RequestTopUp() {
  const std::int64_t limit =
      ringCapacity_ < static_cast<std::uint32_t>(streamedLength_ < 0 ? 0 : streamedLength_)
          ? ringCapacity_
          : (streamedLength_ < 0 ? 0 : streamedLength_);
  std::int64_t n = limit - std::int64_t{loaded_};
  if (granule_ != 0 && n > 0) n = RoundDown(static_cast<std::uint32_t>(n), granule_);
  if (n < 1) {
    MarkReady(HasRecords());
    return;
  }
  Issue(Stage::kTopUp, loaded_, n);
  loaded_ += static_cast<std::uint32_t>(n);
}

bool StreamBank::Update() {
  if (stage_ == Stage::kNone) return false;
  if (request_ == 0) {
    // Every request was in use when this read was asked for: ask again.
    Issue(stage_, requestOffset_, requestSize_);
    return false;
  }
  if (!IsStreamRequestDone(request_)) return false;
  const Stage done = stage_;
  stage_ = Stage::kNone;
  request_ = 0;
  // A failed read leaves the buffer as it was: nothing in it is the file's.
  if (requestResult_ < 0) {
    parseError_ = "stream read failed";
    MarkReady(false);
    return false;
  }
  switch (done) {
    case Stage::kHeader:
      OnHeaderRead();
      return false;
    case Stage::kFill:
      OnFillRead();
      return false;
    case Stage::kTopUp:
      MarkReady(HasRecords());
      return true;
    case Stage::kNone:
      break;
  }
  return false;
}

void StreamBank::Refill() {
  SetFlag(kReady, false);
  RequestTopUp();
}

void StreamBank::Reload() {
  SetFlag(kReady, false);
  SetFlag(kHasRecords, true);
  if (container_) container_->RemoveFromBuckets(this);
  // The image was the sound's header copy, which lived in the reserve
  // region the reads now write over.
  SetImage(nullptr, 0);
  SetReserveRegion(nullptr, 0, false);
  reserveStart_ = nullptr;
  reserveSize_ = 0;
  ringCapacity_ = bufferSize_;
  loaded_ = initialFill_;
  granule_ = 0;
  dataStart_ = 0;
  streamedLength_ = 0;
  parseError_ = nullptr;
  attached_ = nullptr;
  Start();
}

std::uint8_t* StreamBank::GetSound(std::int32_t index) {
  return IsReady() && HasRecords() ? ActualBank::GetSound(index) : nullptr;
}

std::uint8_t* StreamBank::GetSequence(std::int32_t index) {
  return IsReady() && HasRecords() ? ActualBank::GetSequence(index) : nullptr;
}

std::uint8_t* StreamBank::GetWave(std::uint16_t reference) {
  return IsReady() && HasRecords() ? ActualBank::GetWave(reference) : nullptr;
}

std::uint8_t* StreamBank::GetExtraRecord(std::int32_t index) {
  return IsReady() && HasRecords() ? ActualBank::GetExtraRecord(index) : nullptr;
}

std::uint8_t* StreamBank::FindExtraRecord(std::int32_t) {
  return GetExtraRecord(0);
}

std::int32_t StreamBank::GetSoundBus(std::int32_t index) {
  if (index != 0) return -1;
  const std::uint8_t* record = GetSound(0);
  return record ? record[F::kBus] : -1;
}

bool StreamBank::IsSoundLooping(std::int32_t index) {
  if (index != 0) return false;
  const std::uint8_t* record = GetSound(0);
  return record && (ReadLe<std::uint32_t>(record + F::kFlags) & F::kFlagLoop) != 0;
}

void StreamBank::AttachSound(void* sound) {
  attached_ = sound;
  if (sound || !releasePending_) return;
  releasePending_ = nullptr;
  // The release destroys this bank: nothing may follow it.
  if ((flags_ & kStreamPaused) == 0 && container_) container_->ReleaseBank(handle_);
}

void StreamBank::Release() {
  if (container_) container_->ReleaseBank(handle_);
}

}  // namespace YORB::Ulka::Engine::Sd::Driver
