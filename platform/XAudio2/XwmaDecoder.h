#pragma once

// xWMA through FFmpeg's WMA decoders: wmav2 for WAVE_FORMAT_WMAUDIO2,
// wmapro for WAVE_FORMAT_WMAUDIO3. Packets are fed one at a time as a
// buffer's packet table lists them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/XAudio2/AudioFormat.h"

namespace Platform::XAudio2 {

// Checks an xWMA format record (first 18 + cbSize bytes readable). The
// codec's encode options come from the record's extra bytes when it carries
// them (cbSize of at least 6, the WMA format extension), else the options
// every xWMA stream uses.
bool CheckXwmaFormat(const WAVEFORMATEX& format, const char** reason);

// Checks a packet table against a buffer: packetCount packets of blockAlign
// bytes inside audioBytes, cumulative decoded bytes strictly growing.
// Answers the frames the buffer decodes to, 0 on refusal.
std::uint32_t CheckXwmaPacketTable(const std::uint32_t* cumulativeBytes, std::uint32_t packetCount,
                                   std::uint32_t audioBytes, unsigned blockAlign, unsigned channels,
                                   const char** reason);

class XwmaDecoder {
 public:
  // Null (with a reason) when the format is refused or the decoder cannot open.
  static std::unique_ptr<XwmaDecoder> Create(const WAVEFORMATEX& format, std::string* reason);
  ~XwmaDecoder();
  XwmaDecoder(const XwmaDecoder&) = delete;
  XwmaDecoder& operator=(const XwmaDecoder&) = delete;

  // Decodes one packet and appends its frames (interleaved floats). False
  // when the packet does not decode (nothing appended).
  bool DecodePacket(const std::uint8_t* packet, std::size_t bytes, std::vector<float>& frames);
  // Forgets the stream so far (the next packet starts a stream).
  void Reset();
  unsigned GetChannels() const { return channels_; }

 private:
  struct Codec;
  XwmaDecoder() = default;
  std::unique_ptr<Codec> codec_;
  unsigned channels_ = 0;
  std::vector<std::uint8_t> format_;
};

}  // namespace Platform::XAudio2
