#pragma once

// The input of the source_voice target: a format record, one buffer's
// fields and packet table, and the buffer's bytes, as a file would carry
// them. Shared by the target and the seed writer.
//
//   byte 0      play controls: bits 0-1 ratio (0.5, 1, 1.5, 2), bit 2 exit
//               the loop after the first block, bit 3 flush after it
//   u16         format bytes F, then F bytes (WAVEFORMATEX + extra)
//   5 x u32     play begin, play length, loop begin, loop length, loop count
//   u16         packet count P, then P x u32 (xWMA cumulative bytes)
//   the rest    the buffer

#include <cstdint>
#include <vector>

namespace Fuzz::VoiceInput {

struct SourceVoiceInput {
  std::uint8_t controls = 1;
  std::vector<std::uint8_t> format;
  std::uint32_t playBegin = 0, playLength = 0, loopBegin = 0, loopLength = 0, loopCount = 0;
  std::vector<std::uint32_t> packets;
  std::vector<std::uint8_t> data;
};

inline std::vector<std::uint8_t> PackSourceVoiceInput(const SourceVoiceInput& input) {
  std::vector<std::uint8_t> out{input.controls};
  auto put = [&out](std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  put(input.format.size(), 2);
  out.insert(out.end(), input.format.begin(), input.format.end());
  for (std::uint32_t value :
       {input.playBegin, input.playLength, input.loopBegin, input.loopLength, input.loopCount}) {
    put(value, 4);
  }
  put(input.packets.size(), 2);
  for (std::uint32_t packet : input.packets) put(packet, 4);
  out.insert(out.end(), input.data.begin(), input.data.end());
  return out;
}

}  // namespace Fuzz::VoiceInput
