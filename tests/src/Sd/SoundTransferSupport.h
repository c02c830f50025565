#pragma once

// Ogg Vorbis streams for the transfer tests: written by the bank writer's
// encoder and decoded by libvorbisfile as the reference.

#include <cstdint>
#include <vector>

#include "tools/AudioCodec/OggVorbisEncoder.h"

namespace YORB::Ulka::Engine::Sd::SdTransferTest {

using Bytes = std::vector<std::uint8_t>;
using Pcm = std::vector<std::int16_t>;

inline constexpr unsigned kRate = 44100;

// Two channels of different tones with a slow swell, frames x channels.
Pcm MakeMusic(std::size_t frames, unsigned channels);

// Encodes (quality 0.3); fails the calling test through the result.
AudioCodec::OggVorbisWave Encode(const Pcm& pcm, unsigned channels, std::size_t loopStartFrame = 0,
                                 std::size_t loopEndFrame = 0);

// libvorbisfile's decode (ov_read, 16-bit signed little-endian) of a
// stream read front to back without seeking.
Pcm ReferenceDecode(const Bytes& stream);

}  // namespace YORB::Ulka::Engine::Sd::SdTransferTest
