#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "src/Sd/Base/SdMemory.h"

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// What feeds one source voice buffer by buffer: the voice fills the current
// buffer with FillNext, submits it with GetSubmitSize bytes, and refills once
// per buffer the engine hands back.
class IDataTransfer {
 public:
  virtual ~IDataTransfer() = default;
  virtual void ReleaseBuffers() = 0;
  virtual std::uint8_t* GetBuffer(std::uint32_t index) const = 0;
  virtual std::uint32_t GetBufferSize() const = 0;
  virtual std::uint32_t GetSubmitSize() const = 0;
  virtual std::uint32_t GetCurrentIndex() const = 0;
  virtual std::uint32_t GetBufferCount() const = 0;
  // 0 while data goes on; the index plus 1 when this buffer ends the sound.
  virtual std::uint32_t FillNext() = 0;
  virtual bool IsFinished() const = 0;
  virtual void SetFinished(bool finished) = 0;
  virtual void SetLoop(std::int32_t start, std::int32_t end) = 0;
  virtual void SetPosition(std::int32_t position, bool prefill) = 0;
  virtual std::int32_t GetPosition() const = 0;
  virtual std::int32_t GetDataSize() const = 0;
  virtual bool IsLooping() const = 0;
  virtual void* Reserved1() { return nullptr; }
  virtual std::uint32_t OnDataWritten(std::uint32_t bytes) = 0;
  virtual void SetStreamPosition(std::uint32_t bytes) = 0;
  virtual std::uint32_t Reserved2() { return 0; }
  virtual void Reserved3(std::uint32_t) {}
  virtual bool IsPoolAllocated() const = 0;
  virtual void EndLoop() = 0;
  virtual bool IsLoopEnded() const = 0;
  virtual void SetSegmentSize(std::uint32_t bytes) = 0;
  virtual bool IsLoopStopRequested() const { return false; }
  // A ring transfer whose ring is read again from its start: nothing in the
  // ring counts as written until the reader says so.
  virtual void RestartRing() {}
};

// A stream bank's reserve region: blocks carved one after another with
// 16-byte alignment and never freed one by one (the region goes back with
// its bank).
class ReserveRegion {
 public:
  ReserveRegion(std::uint8_t* start, std::size_t size) : start_(start), size_(size) {}
  // Null when the region has no room left.
  void* Carve(std::size_t bytes);
  // A block from the region's end (16-byte aligned when the region's start
  // is): a transfer object goes there, so that its buffers, carved from the
  // front, need no gap after it. A 64-bit transfer object is larger than the
  // reserve a stream bank sets aside for it beside its buffers.
  void* CarveBack(std::size_t bytes);
  std::size_t GetUsed() const { return used_; }
  bool IsSet() const { return start_ != nullptr; }

 private:
  std::uint8_t* start_;
  std::size_t size_;
  std::size_t used_ = 0;
};

// One reader over a byte range.
struct DataCursor {
  const std::uint8_t* data = nullptr;
  std::int32_t end = 0;
  std::int32_t position = 0;
  bool endReached = false;
  std::int32_t loopStart = 0;
  bool looping = false;
  bool loopWrapPending = false;

  const std::uint8_t* Current() const { return data + position; }
  // Moves on by n; at the end it stops there (wrap pending when looping,
  // end reached otherwise) and answers the bytes it actually moved.
  std::int32_t Advance(std::int32_t n);
  void Rewind();
};

// In-memory feeding in blocks: the common base of every transfer.
class AudioDataTransfer : public IDataTransfer, public SdMemoryAllocator {
 public:
  static constexpr std::uint32_t kMaxBuffers = 4;

  AudioDataTransfer(const std::uint8_t* data, std::int32_t size, std::uint32_t bufferSize,
                    std::uint32_t bufferCount, std::int32_t startPosition, bool ownCopies,
                    ReserveRegion* pool);
  ~AudioDataTransfer() override;
  AudioDataTransfer(const AudioDataTransfer&) = delete;
  AudioDataTransfer& operator=(const AudioDataTransfer&) = delete;

  // False when a buffer of its own could not be had (the voice refuses it).
  bool IsValid() const { return valid_; }

  void ReleaseBuffers() override;
  std::uint8_t* GetBuffer(std::uint32_t index) const override;
  std::uint32_t GetBufferSize() const override { return bufferSize_; }
  std::uint32_t GetSubmitSize() const override { return submitSize_; }
  std::uint32_t GetCurrentIndex() const override { return index_; }
  std::uint32_t GetBufferCount() const override { return count_; }
  std::uint32_t FillNext() override;
  bool IsFinished() const override { return finished_; }
  void SetFinished(bool finished) override { finished_ = finished; }
  void SetLoop(std::int32_t start, std::int32_t end) override;
  void SetPosition(std::int32_t position, bool prefill) override;
  std::int32_t GetPosition() const override { return cursor_.position; }
  std::int32_t GetDataSize() const override { return cursor_.end; }
  bool IsLooping() const override { return cursor_.looping; }
  std::uint32_t OnDataWritten(std::uint32_t) override { return 0; }
  void SetStreamPosition(std::uint32_t) override {}
  bool IsPoolAllocated() const override { return fromPool_; }
  void EndLoop() override {}
  bool IsLoopEnded() const override { return false; }
  void SetSegmentSize(std::uint32_t) override {}

  const DataCursor& GetCursor() const { return cursor_; }

 protected:
  void NextIndex() { index_ = (index_ + 1) % count_; }
  std::uint8_t* CurrentBuffer() const { return buffers_[index_]; }

  std::uint32_t index_ = 0;
  std::uint32_t bufferSize_ = 0;
  std::uint32_t count_ = 0;
  std::uint32_t submitSize_ = 0;
  bool finished_ = false;
  bool ownCopies_ = false;
  bool fromPool_ = false;
  bool valid_ = true;
  DataCursor cursor_;
  std::uint8_t* buffers_[kMaxBuffers] = {};
};

// Ring feeding: the cursor runs over a stream bank's ring that a file reader
// keeps filling behind it.
class StreamDataTransfer : public AudioDataTransfer {
 public:
  StreamDataTransfer(std::uint8_t* ring, std::uint32_t total, std::uint32_t ringSize,
                     std::uint32_t bufferSize, std::uint32_t bufferCount, std::int32_t startPosition,
                     ReserveRegion* pool, bool ownCopies);

  std::uint32_t FillNext() override;
  void SetLoop(std::int32_t start, std::int32_t end) override;
  std::uint32_t OnDataWritten(std::uint32_t bytes) override;
  void SetStreamPosition(std::uint32_t bytes) override { played_ = bytes; }
  void EndLoop() override;
  bool IsLoopEnded() const override { return loopEnded_; }
  void SetSegmentSize(std::uint32_t bytes) override { segmentSize_ = bytes; }
  void RestartRing() override;

  std::uint32_t GetPlayedBytes() const { return played_; }
  std::uint32_t GetWritePosition() const;
  bool GetLapFlag() const;

 protected:
  // The underrun test under the lock: true when the next bytes have not
  // arrived.
  bool Underrun(std::uint32_t bytes);
  // The reader has wrapped to the ring start.
  void ReaderWrapped();
  // Of a buffer's bytes, those that are still to come from the file.
  std::uint32_t BytesStillDue(std::uint32_t bytes) const;
  std::uint32_t FinishFill(std::uint32_t n);

  std::uint32_t total_ = 0;
  std::uint32_t played_ = 0;
  std::uint32_t loopStart_ = 0;
  std::uint32_t loopEnd_ = 0;
  std::uint32_t writePosition_ = 0;
  std::uint32_t segmentSize_ = 0;
  // Wraps of the writer and of the reader: the writer is a lap ahead while
  // it has wrapped more often (the lap flag).
  std::uint32_t writerLaps_ = 0;
  std::uint32_t readerLaps_ = 0;
  bool loopEnded_ = false;
  mutable std::mutex lock_;
};

// MS-ADPCM over a ring: underruns are tested only once the segment size is
// known and mute the voice (submit size 0); a short ring tail is skipped.
class StreamDataTransferADPCM : public StreamDataTransfer {
 public:
  using StreamDataTransfer::StreamDataTransfer;
  std::uint32_t FillNext() override;
  std::int32_t GetPosition() const override;
};

// xWMA over a ring: one packet per buffer, always a window into the ring.
class XWMAStreamDataTransfer : public StreamDataTransfer {
 public:
  // packetTable: a u32 byte count, then that many bytes of u32 cumulative
  // decoded byte counts, one per packet.
  XWMAStreamDataTransfer(std::uint8_t* ring, std::uint32_t total, std::uint32_t ringSize,
                         std::uint32_t bufferSize, std::uint32_t bufferCount, std::int32_t startPosition,
                         const std::uint8_t* packetTable, ReserveRegion* pool);
  ~XWMAStreamDataTransfer() override;

  std::uint32_t FillNext() override;
  // A restart from a stream position: the packets counted from there.
  void SetStreamPosition(std::uint32_t bytes) override;
  // The ring offset of the packet being heard, as MS-ADPCM answers it: the
  // queued packets are windows into the ring, so the segment they lie in is
  // refilled only once they have played.
  std::int32_t GetPosition() const override;
  // The decoded bytes of the next packet; the pointer stays valid until the
  // next call.
  const std::uint32_t* NextPacketInfo();
  std::uint32_t GetPacketIndex() const { return packetIndex_; }

 private:
  std::uint32_t* table_ = nullptr;
  std::uint32_t packets_ = 0;
  std::uint32_t packetBytes_ = 0;
  std::uint32_t packetIndex_ = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
