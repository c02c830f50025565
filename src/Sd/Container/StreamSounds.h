#pragma once

#include <cstdint>
#include <mutex>

#include "src/Sd/Container/SoundKinds.h"
#include "src/Sd/Driver/XA2/DataTransfer.h"

namespace YORB::Ulka::Engine::Sd::Driver {
class StreamBank;
}

namespace YORB::Ulka::Engine::Sd::Container {

// The one sound of a stream bank. Its voice plays from the front of the
// bank's buffer, a ring of fixed capacity split into segments; whenever the
// voice has read into a new segment the sound asks the stream read thread
// for the next segment of the file, into the segment the voice has left. A
// looping sound's reads wrap from the loop end (for Ogg Vorbis) or the data
// end to the loop start, so the voice finds the loop start's data right
// after the loop end in the ring.
class StreamSound : public MonoSound {
 public:
  // bank: a ready stream bank; record: its sound 0. Without a bank image
  // (null bank) an empty stream sound, which only DelayStreamSound uses.
  StreamSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
              std::int32_t playFlags, SoundTrack* track);
  ~StreamSound() override;

  // False when the construction could not copy the header or prepare the
  // voice: the container refuses the sound then.
  bool IsBuilt() const { return built_; }

  std::int32_t Play() override;
  bool Seek(std::int32_t ms) override;
  void Stop(std::int32_t fadeMs) override;
  void StopNow() override;
  bool Update(std::int32_t ms) override;
  void ReleaseLoop() override;
  bool IsStream() const override { return true; }
  Driver::XA2::StreamRing GetStreamRing() const override;
  void CancelPendingRead();

  // What the tests look at.
  std::uint32_t GetRingCapacity() const { return ringCapacity_; }
  std::uint32_t GetSegmentSize() const { return segmentSize_; }
  std::uint32_t GetNextRead() const { return nextRead_; }
  std::uint32_t GetRingWrite() const { return ringWrite_; }
  std::uint32_t GetDataStart() const { return dataStart_; }
  std::uint32_t GetDataEnd() const { return dataEnd_; }
  std::int32_t GetLastSegment() const { return lastSegment_; }
  bool IsReadPending() const { return pendingRead_ != 0 || initialRead_ != 0; }
  // The segment a ring position counts as: a position exactly on a
  // boundary still belongs to the segment before it.
  static std::int32_t SegmentOf(std::uint32_t position, std::uint32_t segmentSize);

 protected:
  // The reads of one update.
  void Refill();
  // Fills the ring after a loop that lies in it whole with the loop again.
  void FillTail();
  void ReleaseVoice();
  // The first segment from the start offset into the ring's start; the
  // voice restarts there once it is in.
  bool Prefill();
  // Asks for bytes of the file at offset into the ring at ringOffset; the
  // request id (0 when the read thread had no free request or n is 0).
  std::int32_t RequestRead(std::uint32_t offset, std::uint32_t bytes, std::uint32_t ringOffset);
  // The loop start as a byte offset from the data start.
  std::uint32_t LoopStartBytes() const;
  std::int32_t StartNow();
  // MS-ADPCM and xWMA play windows into the ring: their data is read into
  // the ring's start before they play.
  bool ReadsFromRingStart() const;

  Driver::StreamBank* stream_ = nullptr;
  std::uint8_t* ring_ = nullptr;
  std::uint32_t ringCapacity_ = 0;
  std::uint32_t dataEnd_ = 0;
  std::uint32_t dataStart_ = 0;
  std::uint32_t nextRead_ = 0;
  std::uint32_t playPosition_ = 0;
  std::uint32_t ringWrite_ = 0;
  std::uint8_t* headerCopy_ = nullptr;
  std::uint8_t* waveHeader_ = nullptr;
  std::uint32_t headerSize_ = 0;
  std::uint32_t segmentCount_ = 2;
  std::uint32_t segmentSize_ = 0;
  bool looping_ = false;
  std::int32_t pendingRead_ = 0;
  std::uint32_t readLength_ = 0;
  std::int32_t lastSegment_ = 0;
  std::int32_t initialRead_ = 0;
  std::uint32_t startOffset_ = 0;
  bool loopStartPending_ = false;
  bool tailFill_ = false;
  bool playRequested_ = false;
  bool built_ = false;
  std::uint32_t codec_ = 0;
  // Where the voice's transfer and its buffers are carved from: the rest of
  // the bank's reserve region after the header copy.
  Driver::XA2::ReserveRegion region_{nullptr, 0};
};

// Stands in for a stream sound asked to play before its bank is ready: it
// keeps what is asked of it and, once the bank is ready, has the driver make
// the real stream sound, hands it that state and lives on until the real
// sound's end stops it (the real sound's tag is this sound's handle).
class DelayStreamSound : public StreamSound {
 public:
  DelayStreamSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, std::int32_t playFlags,
                   SoundTrack* track);

  std::int32_t Play() override;
  bool Seek(std::int32_t ms) override;
  void Stop(std::int32_t fadeMs) override;
  bool Update(std::int32_t ms) override;
  void ReleaseLoop() override;
  // Has the driver make the real sound once the bank is ready.
  void MakeDelayedSound() override;
  bool WaitsForItsSound() const override { return !handedOver_; }

  bool IsHandedOver() const { return handedOver_; }
  // Whole seconds of the recorded seek, as the real sound is started.
  static std::int32_t StartMsOf(std::int32_t seekMs);

 private:
  // Takes over the real sound the driver made (0: none could be made).
  void HandOver(std::int32_t handle);

  Driver::Bank* waitingBank_ = nullptr;
  std::int32_t seekMs_ = 0;
  bool playRequested_ = false;
  bool handedOver_ = false;
  bool loopReleaseRequested_ = false;
  mutable std::recursive_mutex lock_;
};

}  // namespace YORB::Ulka::Engine::Sd::Container
