// Ogg Vorbis decoding of a three-minute stereo 44.1 kHz stream: through the
// in-memory data transfer (libvorbis behind the pull reader), against
// libvorbisfile's ov_read of the same stream (the goal: at or below 1.0x)
// and stb_vorbis's push-data decoder (the other candidate decoder).

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"
#include "tools/AudioCodec/OggVorbisEncoder.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

namespace {

namespace XA2 = YORB::Ulka::Engine::Sd::Driver::XA2;

constexpr unsigned kRate = 44100;
constexpr unsigned kChannels = 2;
constexpr std::size_t kFrames = kRate * 180;

const std::vector<std::uint8_t>& Stream() {
  static const std::vector<std::uint8_t> stream = [] {
    std::vector<std::int16_t> pcm(kFrames * kChannels);
    std::uint32_t noise = 1;
    for (std::size_t f = 0; f < kFrames; ++f) {
      const double t = static_cast<double>(f) / kRate;
      for (unsigned c = 0; c < kChannels; ++c) {
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (static_cast<double>(noise >> 16) / 65536.0 - 0.5) * 0.05;
        const double tone = std::sin(2.0 * std::numbers::pi * (220.0 * (c + 1) + 40.0 * std::sin(t)) * t);
        pcm[f * kChannels + c] = static_cast<std::int16_t>(std::lround(32767.0 * (0.4 * tone + hiss)));
      }
    }
    AudioCodec::OggVorbisWave wave;
    std::string error;
    AudioCodec::EncodeOggVorbis(pcm.data(), kFrames, kChannels, kRate, 0.4f, 0, 0, &wave, &error);
    return wave.data;
  }();
  return stream;
}

void BM_TransferDecode(benchmark::State& state) {
  const std::vector<std::uint8_t>& stream = Stream();
  std::size_t bytes = 0;
  for (auto _ : state) {
    XA2::OggVorbisDataTransfer transfer(stream.data(), static_cast<std::int32_t>(stream.size()),
                                        kChannels * XA2::OggVorbisDataTransfer::kBytesPerChannel, 4, 0,
                                        nullptr, nullptr);
    bytes = 0;
    while (transfer.FillNext() == 0) bytes += transfer.GetLastFilled();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pcm_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_TransferDecode)->Unit(benchmark::kMillisecond);

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t position;
};

std::size_t ReadSource(void* target, std::size_t size, std::size_t count, void* source) {
  auto* s = static_cast<Source*>(source);
  const std::size_t n = std::min(size * count, s->bytes->size() - s->position);
  std::memcpy(target, s->bytes->data() + s->position, n);
  s->position += n;
  return size == 0 ? 0 : n / size;
}

void BM_VorbisfileOvRead(benchmark::State& state) {
  const std::vector<std::uint8_t>& stream = Stream();
  std::vector<char> buffer(kChannels * XA2::OggVorbisDataTransfer::kBytesPerChannel);
  std::size_t bytes = 0;
  for (auto _ : state) {
    Source source{&stream, 0};
    OggVorbis_File file;
    if (ov_open_callbacks(&source, &file, nullptr, 0, {ReadSource, nullptr, nullptr, nullptr}) != 0) {
      state.SkipWithError("ov_open_callbacks failed");
      return;
    }
    int section = 0;
    bytes = 0;
    for (;;) {
      const long n = ov_read(&file, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section);
      if (n == OV_HOLE) continue;
      if (n <= 0) break;
      bytes += static_cast<std::size_t>(n);
    }
    ov_clear(&file);
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pcm_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_VorbisfileOvRead)->Unit(benchmark::kMillisecond);

void BM_StbVorbisPushData(benchmark::State& state) {
  const std::vector<std::uint8_t>& stream = Stream();
  std::vector<short> out(kChannels * 4096);
  std::size_t bytes = 0;
  for (auto _ : state) {
    int used = 0;
    int error = 0;
    stb_vorbis* decoder =
        stb_vorbis_open_pushdata(stream.data(), static_cast<int>(stream.size()), &used, &error, nullptr);
    if (decoder == nullptr) {
      state.SkipWithError("stb_vorbis_open_pushdata failed");
      return;
    }
    std::size_t at = static_cast<std::size_t>(used);
    bytes = 0;
    for (;;) {
      int channels = 0;
      float** pcm = nullptr;
      int samples = 0;
      const int n = stb_vorbis_decode_frame_pushdata(
          decoder, stream.data() + at, static_cast<int>(stream.size() - at), &channels, &pcm, &samples);
      if (n == 0 && samples == 0) break;
      at += static_cast<std::size_t>(n);
      // Interleaved 16-bit, as the transfer hands the voice.
      for (int i = 0; i < samples; ++i)
        for (int c = 0; c < channels; ++c) {
          const long v = std::lrintf(pcm[c][i] * 32768.0f);
          out[(static_cast<std::size_t>(i) * channels + c) % out.size()] =
              static_cast<short>(std::clamp<long>(v, -32768, 32767));
        }
      bytes += static_cast<std::size_t>(samples) * channels * 2;
    }
    stb_vorbis_close(decoder);
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pcm_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StbVorbisPushData)->Unit(benchmark::kMillisecond);

}  // namespace
