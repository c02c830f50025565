#pragma once

#include <atomic>
#include <cstdint>

#include "src/Sd/Driver/XA2/DataTransfer.h"
#include "src/Sd/Driver/XA2/OggVorbisPullDecoder.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// In-memory Ogg Vorbis decoded buffer by buffer; loop points count
// compressed bytes from the data start (the loop start on a page).
class OggVorbisDataTransfer : public AudioDataTransfer {
 public:
  static constexpr std::uint32_t kExtraWords = 4;
  static constexpr std::uint32_t kExtraHeaderSize = kExtraWords * sizeof(std::uint32_t);
  static constexpr std::uint32_t kBytesPerChannel = 2048;

  // extraHeader: the wave's codec block (four words, the third the loop
  // crossfade); null reads as zeros.
  OggVorbisDataTransfer(const std::uint8_t* data, std::int32_t size, std::uint32_t bufferSize,
                        std::uint32_t bufferCount, std::int32_t startPosition,
                        const std::uint8_t* extraHeader, ReserveRegion* pool);

  std::uint32_t FillNext() override;

  std::int32_t GetLoopCrossfade() const { return extra_[2]; }
  const OggVorbisPullDecoder& GetDecoder() const { return decoder_; }
  // The stream cannot be played: damaged headers, or memory (the decoder,
  // a temporary block) that could not be had.
  bool HasFailed() const { return failed_ || decoder_.HasFailed(); }
  // Bytes of PCM the last fill decoded (the rest of its buffer is silence).
  std::uint32_t GetLastFilled() const { return lastFilled_; }

 protected:
  DecodeRequest MakeRequest();
  void ZeroFrom(std::uint32_t filled);

  OggVorbisPullDecoder decoder_;
  std::int32_t extra_[kExtraWords] = {};
  bool failed_ = false;
  std::uint32_t lastFilled_ = 0;
};

// Streamed Ogg Vorbis decoded straight from a stream bank's ring; positions
// and loop points count compressed bytes.
class OggVorbisStreamDataTransfer : public OggVorbisDataTransfer {
 public:
  OggVorbisStreamDataTransfer(std::uint8_t* ring, std::uint32_t ringSize, std::uint32_t bufferSize,
                              std::uint32_t bufferCount, std::int32_t startPosition, std::uint32_t total,
                              const std::uint8_t* extraHeader, ReserveRegion* pool);

  std::uint32_t FillNext() override;
  void SetLoop(std::int32_t start, std::int32_t end) override;
  std::uint32_t OnDataWritten(std::uint32_t bytes) override;
  void EndLoop() override { stopLooping_ = true; }
  bool IsLoopStopRequested() const override { return stopLooping_; }

  std::uint32_t GetAvailable() const { return available_.load(); }
  std::uint32_t GetCompressedPosition() const { return compressed_; }

 private:
  bool HasLoop() const { return loopEnd_ > loopStart_; }
  // Decodes a page that straddles the ring end from a temporary block.
  bool DecodeStraddling(DecodeRequest& request, std::uint32_t inRing);

  // Written by the file reader's completion beside FillNext.
  std::atomic<std::uint32_t> available_{0};
  std::uint32_t compressed_ = 0;
  std::uint32_t total_ = 0;
  std::uint32_t loopStart_ = 0;
  std::uint32_t loopEnd_ = 0;
  bool stopLooping_ = false;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
