#pragma once

// Ogg Vorbis waves for sound banks through libvorbisenc. Loop points are
// compressed byte offsets from the data start, each on an Ogg page
// boundary: the page that holds the loop start frame's block begins at
// loopStart, and the page that ends after the loop end frame ends at
// loopEnd, so a decoder that jumps from loopEnd to loopStart finds a page.

#include <cstdint>
#include <string>
#include <vector>

namespace AudioCodec {

struct OggVorbisWave {
  std::vector<std::uint8_t> data;  // the whole Ogg stream, headers first
  std::uint32_t loopStart = 0;     // bytes; both 0 without a loop
  std::uint32_t loopEnd = 0;
  std::uint32_t headerBytes = 0;  // bytes of the three header packets' pages
};

// samples: frames x channels interleaved. quality: libvorbisenc's VBR
// quality (-0.1 to 1.0). loopEndFrame 0: no loop; otherwise
// loopStartFrame < loopEndFrame <= frames.
bool EncodeOggVorbis(const std::int16_t* samples, std::size_t frames, unsigned channels, unsigned sampleRate,
                     float quality, std::size_t loopStartFrame, std::size_t loopEndFrame, OggVorbisWave* wave,
                     std::string* error);

}  // namespace AudioCodec
