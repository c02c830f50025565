#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Sd::Driver::XA2 {

// One decode call's buffers (on the caller's stack).
struct DecodeRequest {
  std::int16_t* destination = nullptr;
  const std::uint8_t* source = nullptr;
  std::uint32_t capacity = 0;   // destination bytes
  std::uint32_t available = 0;  // source bytes
  std::uint32_t written = 0;    // destination bytes produced (running count)
  std::uint32_t consumed = 0;   // source bytes taken by the decoder
};

// Ogg Vorbis to interleaved signed 16-bit PCM behind a pull reader: the
// decoder asks for compressed bytes through a read callback that serves the
// request being decoded. A loop jump ends the input, lets the decoder drain,
// resets its stream state (it resynchronises on the next Ogg page) and joins
// the new data to the old with a short linear crossfade.
class OggVorbisPullDecoder {
 public:
  static constexpr std::uint32_t kMaxCrossfadeFrames = 64;
  static constexpr std::uint32_t kScratchBytes = 768;

  OggVorbisPullDecoder() = default;
  ~OggVorbisPullDecoder();
  OggVorbisPullDecoder(const OggVorbisPullDecoder&) = delete;
  OggVorbisPullDecoder& operator=(const OggVorbisPullDecoder&) = delete;

  // Decodes into the request's destination (appending when keep); answers
  // whether input was left over (consumed < available).
  bool Decode(DecodeRequest& request, bool keep);
  void RequestJump(std::int32_t value);

  // The stream headers have been read.
  bool IsOpen() const { return open_; }
  // The stream headers were damaged, or the decoder could not be had.
  bool HasFailed() const { return failed_; }
  // Channels of the stream (0 until open).
  std::uint32_t GetChannels() const { return channels_; }
  bool IsJumpPending() const { return (flags_ & kJumpRequested) != 0; }

 private:
  static constexpr std::uint8_t kJumpRequested = 1;
  static constexpr std::uint8_t kInputCut = 2;
  struct Codec;

  std::uint32_t Read(std::uint8_t* target, std::uint32_t wanted);
  // Up to bytes of PCM (whole frames, at most one packet's); 0 once the
  // input has ended with nothing left to give.
  std::uint32_t DecodeSome(std::uint8_t* destination, std::uint32_t bytes);
  // Decodes until the request is full or the input ends, mixing in a
  // pending crossfade.
  void DecodeInto(DecodeRequest& request);
  bool ReadHeaderPacket();
  bool PullPage();
  void ResetStream();

  std::int32_t jumpValue_ = 0;
  std::uint8_t flags_ = 0;
  Codec* codec_ = nullptr;
  DecodeRequest* request_ = nullptr;
  bool crossfadePending_ = false;
  bool open_ = false;
  bool failed_ = false;
  std::uint32_t channels_ = 0;
  std::uint32_t headers_ = 0;
};

// Mixes the N frames that end at tail with the first N frames at head:
// tail[i] = trunc(head[i] * w + tail[i] * (1 - w)), w = i / N per frame.
void CrossfadeFrames(std::int16_t* tail, const std::int16_t* head, std::uint32_t frames,
                     std::uint32_t channels);

}  // namespace YORB::Ulka::Engine::Sd::Driver::XA2
