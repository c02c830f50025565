#pragma once

#include <cstdint>

#include "src/Sd/Driver/ActualBank.h"
#include "src/Sd/Driver/IStreamReader.h"

namespace YORB::Ulka::Engine::Sd::Driver {

// A streamed sound's bank: reads the start of the sound's file into the
// caller's buffer in three stages (the 4096-byte header, the initial fill,
// the top-up to the ring's size) through the stream read thread, and splits
// the buffer into the ring and a reserve region for the sound's header copy,
// transfer and buffers.
class StreamBank : public ActualBank {
 public:
  static constexpr std::uint32_t kHeaderReadSize = 4096;
  static constexpr std::uint32_t kVorbisReservePerChannel = 8192;
  static constexpr std::uint32_t kVorbisReserve = 203;
  static constexpr std::uint32_t kAdpcmReserve = 154;
  static constexpr std::uint32_t kAdpcmGranuleBlocks = 32;
  static constexpr std::uint32_t kXwmaReserve = 166;
  static constexpr std::uint32_t kRingGranule = 16;

  StreamBank(BankContainer* container, std::int32_t handle, IStreamReader* reader, void* buffer,
             std::uint32_t bufferSize, std::uint32_t initialFill, std::uint32_t segments);
  ~StreamBank() override;

  bool Parse() override;
  std::uint8_t* GetSound(std::int32_t index) override;
  std::uint8_t* GetSequence(std::int32_t index) override;
  std::uint8_t* GetWave(std::uint16_t reference) override;
  std::uint8_t* GetExtraRecord(std::int32_t index) override;
  std::uint8_t* FindExtraRecord(std::int32_t id) override;
  std::int32_t GetSoundBus(std::int32_t index) override;
  bool IsSoundLooping(std::int32_t index) override;
  std::uint32_t GetLoaded() const override { return loaded_; }
  void Start() override;
  void AttachSound(void* sound) override;
  void Release() override;
  std::int32_t GetSegmentCount() const override { return static_cast<std::int32_t>(segments_); }

  // One step of the three reads; true when the top-up completed in this call.
  bool Update();
  // Clears ready and reads on to the ring's size again.
  void Refill();
  // Reads the file's start again, as at the first start: once its sound is
  // gone the ring holds later parts of the file and the reserve region is
  // used up, so a new play needs the three reads again. Not ready until
  // they are in; the bank container drives the reads.
  void Reload();

  std::uint32_t GetRingCapacity() const { return ringCapacity_; }
  std::uint32_t GetBufferSize() const { return bufferSize_; }
  std::int32_t GetStreamedLength() const { return streamedLength_; }
  std::uint32_t GetAdpcmGranule() const { return granule_; }
  IStreamReader* GetReader() const { return reader_; }
  void* GetAttachedSound() const { return attached_; }
  void SetReleasePending(void* sound) { releasePending_ = sound; }
  void* GetReleasePending() const { return releasePending_; }
  // The reserve region's start and size as set after the header read.
  std::uint8_t* GetReserveStart() const { return reserveStart_; }
  std::uint32_t GetReserveSize() const { return reserveSize_; }

 private:
  void MarkReady(bool records);
  void OnHeaderRead();
  void OnFillRead();
  void RequestTopUp();

  IStreamReader* reader_;
  std::uint8_t* buffer_;
  std::uint32_t ringCapacity_;
  std::uint32_t loaded_;
  std::uint32_t segments_;
  std::uint32_t initialFill_;
  std::uint32_t granule_ = 0;
  // The read in progress: which one, its id (0 while the thread had no free
  // request: asked again on the next update) and what it reads.
  enum class Stage : std::uint8_t { kNone, kHeader, kFill, kTopUp };
  bool Issue(Stage stage, std::int64_t offset, std::int64_t size);
  Stage stage_ = Stage::kNone;
  std::int32_t request_ = 0;
  std::int64_t requestOffset_ = 0;
  std::int64_t requestSize_ = 0;
  // Bytes the read delivered, or the reader's error.
  std::int64_t requestResult_ = 0;
  void* attached_ = nullptr;
  void* releasePending_ = nullptr;
  std::uint32_t bufferSize_;
  std::int32_t streamedLength_ = 0;
  std::uint32_t dataStart_ = 0;
  std::uint8_t* reserveStart_ = nullptr;
  std::uint32_t reserveSize_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
