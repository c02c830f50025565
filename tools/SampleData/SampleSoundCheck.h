#pragma once

// Reads the set's sound files back with the program's own readers: a bank
// through the sound driver's bank reader (every table, record and wave
// checked against the image), its sound record, command stream and wave
// record as the driver looks them up, and its Ogg Vorbis wave decoded by the
// voices' data transfer, once straight through and, for a loop, round its
// loop points. The credits must name every theme file and its licence.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/SampleData/SampleContent.h"
#include "tools/SampleData/SampleSound.h"

namespace SampleData {

struct BankReading {
  std::string problem;  // empty when the bank reads
  std::uint16_t bankNumber = 0;
  std::int32_t soundCount = 0;
  std::uint8_t bus = 0;
  std::uint8_t kind = 0;
  bool looping = false;
  std::uint32_t channels = 0, sampleRate = 0, codec = 0;
  std::uint32_t loopStart = 0, loopEnd = 0, dataSize = 0;
  std::uint32_t dataOffset = 0;          // of the wave data in the file
  std::vector<std::uint8_t> codecBlock;  // the wave's four words
  std::vector<std::int16_t> pcm;         // decoded once through, interleaved
  std::uint32_t decodedChannels = 0;
};

// `stream`: the file is a stream bank (records first, the wave data last).
BankReading ReadSoundBank(const Bytes& bytes, bool stream);

// Decodes `samples` samples with the wave's loop set (the transfer jumps
// from the loop end back to the loop start as a playing voice does).
std::vector<std::int16_t> DecodeLooping(const Bytes& bytes, const BankReading& reading, std::size_t samples);

// Where a looping wave's join lands against its music: the decoder drops the
// first packet after the jump to the loop start's page, so the sound after the
// join can continue a little after (positive frames) or before (negative) the
// point that is one period before the join. `period`: the source's loop
// length in frames. Nothing when the bank does not read, does not loop, or
// the landing is not found within 8192 frames.
std::optional<std::int64_t> LoopJoinOffset(const Bytes& bytes, bool stream, std::size_t period);

// The root-mean-square level of samples, in full scale.
double RmsLevel(const std::vector<std::int16_t>& samples);

// Sound banks and the credits by path.
bool SoundKindOfPath(const std::string& path, FileKind* kind);

// Empty when the file reads back as its table row says, else the problem.
std::string CheckSoundFile(const std::string& path, FileKind kind, const Bytes& bytes);

}  // namespace SampleData
