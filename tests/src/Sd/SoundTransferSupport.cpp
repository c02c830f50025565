#include "tests/src/Sd/SoundTransferSupport.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace YORB::Ulka::Engine::Sd::SdTransferTest {

namespace {

struct Source {
  const Bytes* bytes;
  std::size_t position;
};

std::size_t ReadSource(void* target, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<Source*>(source);
  const std::size_t n = std::min(size * count, s->bytes->size() - s->position);
  std::memcpy(target, s->bytes->data() + s->position, n);
  s->position += n;
  return size == 0 ? 0 : n / size;
}

}  // namespace

Pcm MakeMusic(std::size_t frames, unsigned channels) {
  Pcm pcm(frames * channels);
  // A little noise keeps the bit rate up (pure tones compress to almost
  // nothing, and the rings should wrap many times).
  std::uint32_t noise = 12345;
  for (std::size_t f = 0; f < frames; ++f) {
    const double t = static_cast<double>(f) / kRate;
    const double swell = 0.35 + 0.25 * std::sin(2.0 * std::numbers::pi * 0.7 * t);
    for (unsigned c = 0; c < channels; ++c) {
      const double tone = 220.0 * (c + 1) + 30.0 * std::sin(2.0 * std::numbers::pi * 1.3 * t);
      noise = noise * 1664525u + 1013904223u;
      const double hiss = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 0.05;
      pcm[f * channels + c] = static_cast<std::int16_t>(
          std::lround(32767.0 * (swell * std::sin(2.0 * std::numbers::pi * tone * t) + hiss)));
    }
  }
  return pcm;
}

AudioCodec::OggVorbisWave Encode(const Pcm& pcm, unsigned channels, std::size_t loopStartFrame,
                                 std::size_t loopEndFrame) {
  AudioCodec::OggVorbisWave wave;
  std::string error;
  if (!AudioCodec::EncodeOggVorbis(pcm.data(), pcm.size() / channels, channels, kRate, 0.3f, loopStartFrame,
                                   loopEndFrame, &wave, &error)) {
    wave.data.clear();
  }
  return wave;
}

Pcm ReferenceDecode(const Bytes& stream) {
  Source source{&stream, 0};
  const ov_callbacks callbacks{ReadSource, nullptr, nullptr, nullptr};
  OggVorbis_File file;
  Pcm out;
  if (ov_open_callbacks(&source, &file, nullptr, 0, callbacks) != 0) {
    return out;
  }
  char buffer[4096];
  int section = 0;
  for (;;) {
    const long n = ov_read(&file, buffer, sizeof buffer, 0, 2, 1, &section);
    if (n == OV_HOLE) continue;
    if (n <= 0) break;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n) / 2);
    std::memcpy(out.data() + at, buffer, static_cast<std::size_t>(n));
  }
  ov_clear(&file);
  return out;
}

}  // namespace YORB::Ulka::Engine::Sd::SdTransferTest
