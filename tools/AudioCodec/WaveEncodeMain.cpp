// wave_encode adpcm|xwma IN.wav OUT [block align | bit rate]
// Reads a 16-bit PCM WAV file and writes it as MS-ADPCM (a WAV file) or as
// xWMA (an XWMA file).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/AudioCodec/AudioEncoder.h"

namespace {

std::uint32_t Read32(const AudioCodec::Bytes& bytes, std::size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

std::uint16_t Read16(const AudioCodec::Bytes& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (std::strcmp(argv[1], "adpcm") != 0 && std::strcmp(argv[1], "xwma") != 0)) {
    std::fprintf(stderr, "usage: wave_encode adpcm|xwma IN.wav OUT [block align | bit rate]\n");
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  const AudioCodec::Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0 ||
      std::memcmp(file.data() + 8, "WAVE", 4) != 0) {
    std::fprintf(stderr, "%s: not a WAV file\n", argv[2]);
    return 1;
  }
  unsigned channels = 0;
  unsigned rate = 0;
  unsigned bits = 0;
  std::size_t dataAt = 0;
  std::size_t dataBytes = 0;
  for (std::size_t at = 12; at + 8 <= file.size();) {
    const std::uint32_t size = Read32(file, at + 4);
    if (size > file.size() - at - 8) break;
    if (std::memcmp(file.data() + at, "fmt ", 4) == 0 && size >= 16) {
      channels = Read16(file, at + 10);
      rate = Read32(file, at + 12);
      bits = Read16(file, at + 22);
      if (Read16(file, at + 8) != 1) bits = 0;
    } else if (std::memcmp(file.data() + at, "data", 4) == 0) {
      dataAt = at + 8;
      dataBytes = size;
    }
    at += 8 + size + (size & 1);
  }
  if (bits != 16 || channels == 0 || dataAt == 0) {
    std::fprintf(stderr, "%s: needs 16-bit PCM\n", argv[2]);
    return 1;
  }
  const std::size_t frames = dataBytes / (2 * channels);
  std::vector<std::int16_t> samples(frames * channels);
  std::memcpy(samples.data(), file.data() + dataAt, samples.size() * 2);
  AudioCodec::EncodedWave wave;
  std::string error;
  const bool adpcm = std::strcmp(argv[1], "adpcm") == 0;
  const unsigned option =
      argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : (adpcm ? 1024 : 48000);
  const bool done =
      adpcm ? AudioCodec::EncodeMsAdpcm(samples.data(), frames, channels, rate, option, &wave, &error)
            : AudioCodec::EncodeXwma(samples.data(), frames, channels, rate, option, &wave, &error);
  if (!done) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const AudioCodec::Bytes out = AudioCodec::WriteWaveFile(wave);
  std::ofstream(argv[3], std::ios::binary)
      .write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return 0;
}
