// The mixer against the plain loop it cannot beat, and the MS-ADPCM decoder
// against FFmpeg's. Mixing: 64 and 256 mono 16-bit voices at varied
// frequency ratios, each filtered and spread by an 8-channel matrix into one
// of 11 buses, the buses into the master; one 10 ms block at 48 kHz per
// iteration, counted as voices mixed per millisecond. The plain loop
// resamples and multiply-adds the same samples with the same matrices.
// Goals: mixer within 1.5x of the loop; MS-ADPCM at or below FFmpeg's time.
// Run with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include "bench/Misc/RatioSummary.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/MsAdpcm.h"
#include "platform/XAudio2/XAudio2.h"
#include "tools/AudioCodec/AudioEncoder.h"

namespace {

using namespace Platform;
using namespace Platform::XAudio2;

constexpr UINT32 kRate = 48000;
constexpr UINT32 kFrames = kRate / 100;
constexpr UINT32 kBuses = 11;
constexpr UINT32 kChannels = 8;
constexpr UINT32 kSourceFrames = 44100;

const std::vector<std::int16_t>& Noise() {
  static const std::vector<std::int16_t> noise = [] {
    std::vector<std::int16_t> samples(kSourceFrames);
    std::mt19937 random(7);
    for (auto& s : samples) s = static_cast<std::int16_t>(random() % 20000 - 10000);
    return samples;
  }();
  return noise;
}

struct VoiceSetup {
  float ratio;
  UINT32 bus;
  float matrix[kChannels];
};

std::vector<VoiceSetup> Setups(int voices) {
  std::vector<VoiceSetup> setups(static_cast<std::size_t>(voices));
  for (int v = 0; v < voices; ++v) {
    VoiceSetup& s = setups[static_cast<std::size_t>(v)];
    s.ratio = 0.5f + 1.5f * static_cast<float>(v % 16) / 15.0f;
    s.bus = static_cast<UINT32>(v) % kBuses;
    for (UINT32 c = 0; c < kChannels; ++c) s.matrix[c] = 0.1f + 0.05f * static_cast<float>((v + c) % 7);
  }
  return setups;
}

void Mixer(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  AudioOutputConfiguration configuration;
  configuration.mode = AudioOutputMode::Capture;
  configuration.pacing = CapturePacing::Caller;
  configuration.captureSampleRate = kRate;
  configuration.captureChannels = kChannels;
  SetAudioOutputConfiguration(configuration);
  IXAudio2* engine = nullptr;
  XAudio2Create(&engine);
  IXAudio2MasteringVoice* master = nullptr;
  engine->CreateMasteringVoice(&master, kChannels, kRate);
  engine->StartEngine();
  std::vector<IXAudio2SubmixVoice*> buses(kBuses);
  for (auto& bus : buses) engine->CreateSubmixVoice(&bus, kChannels, kRate);
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = 88200;
  std::vector<IXAudio2SourceVoice*> voices;
  for (const VoiceSetup& setup : Setups(count)) {
    XAUDIO2_SEND_DESCRIPTOR send{XAUDIO2_SEND_USEFILTER, buses[setup.bus]};
    const XAUDIO2_VOICE_SENDS sends{1, &send};
    IXAudio2SourceVoice* voice = nullptr;
    engine->CreateSourceVoice(&voice, &format, XAUDIO2_VOICE_USEFILTER, 2.0f, nullptr, &sends);
    XAUDIO2_BUFFER buffer;
    buffer.AudioBytes = kSourceFrames * 2;
    buffer.pAudioData = reinterpret_cast<const BYTE*>(Noise().data());
    buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
    voice->SubmitSourceBuffer(&buffer);
    voice->SetFrequencyRatio(setup.ratio);
    const XAUDIO2_FILTER_PARAMETERS filter{LowPassFilter, 0.4f, 1.0f};
    voice->SetFilterParameters(&filter);
    voice->SetOutputMatrix(buses[setup.bus], 1, kChannels, setup.matrix);
    voice->Start();
    voices.push_back(voice);
  }
  IAudioCapture* capture = AsCapture(engine);
  for (auto _ : state) {
    capture->RenderBlocks(1);
    benchmark::DoNotOptimize(capture->TakeCaptured());
  }
  state.counters["voices_per_ms"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()) / 1000.0,
                         benchmark::Counter::kIsRate);
  for (auto* voice : voices) voice->DestroyVoice();
  for (auto* bus : buses) bus->DestroyVoice();
  master->DestroyVoice();
  engine->Release();
  ResetAudioOutputConfiguration();
}

void PlainLoop(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<VoiceSetup> setups = Setups(count);
  const std::vector<std::int16_t>& noise = Noise();
  std::vector<double> positions(setups.size(), 0.0);
  std::vector<float> mono(kFrames);
  std::vector<float> buses(static_cast<std::size_t>(kBuses) * kFrames * kChannels);
  std::vector<float> master(static_cast<std::size_t>(kFrames) * kChannels);
  for (auto _ : state) {
    std::fill(buses.begin(), buses.end(), 0.0f);
    for (std::size_t v = 0; v < setups.size(); ++v) {
      const VoiceSetup& setup = setups[v];
      const double step = 44100.0 * setup.ratio / kRate;
      double position = positions[v];
      for (UINT32 i = 0; i < kFrames; ++i) {
        const auto index = static_cast<std::size_t>(position);
        const float fraction = static_cast<float>(position - static_cast<double>(index));
        const float a = noise[index % kSourceFrames] * (1.0f / 32768.0f);
        const float b = noise[(index + 1) % kSourceFrames] * (1.0f / 32768.0f);
        mono[i] = a + (b - a) * fraction;
        position += step;
      }
      positions[v] = std::fmod(position, kSourceFrames);
      float* bus = buses.data() + static_cast<std::size_t>(setup.bus) * kFrames * kChannels;
      for (UINT32 c = 0; c < kChannels; ++c) {
        const float level = setup.matrix[c];
        for (UINT32 i = 0; i < kFrames; ++i) bus[i * kChannels + c] += level * mono[i];
      }
    }
    std::fill(master.begin(), master.end(), 0.0f);
    for (UINT32 b = 0; b < kBuses; ++b) {
      const float* bus = buses.data() + static_cast<std::size_t>(b) * kFrames * kChannels;
      for (std::size_t i = 0; i < master.size(); ++i) master[i] += bus[i];
    }
    benchmark::DoNotOptimize(master.data());
  }
  state.counters["voices_per_ms"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()) / 1000.0,
                         benchmark::Counter::kIsRate);
}

const AudioCodec::EncodedWave& AdpcmWave() {
  static const AudioCodec::EncodedWave wave = [] {
    std::vector<std::int16_t> stereo(2 * 44100);
    for (std::size_t i = 0; i < stereo.size(); ++i) stereo[i] = Noise()[i / 2];
    AudioCodec::EncodedWave made;
    std::string error;
    AudioCodec::EncodeMsAdpcm(stereo.data(), 44100, 2, 44100, 1024, &made, &error);
    return made;
  }();
  return wave;
}

void AdpcmOwn(benchmark::State& state) {
  const AudioCodec::EncodedWave& wave = AdpcmWave();
  MsAdpcmLayout layout;
  const char* reason = nullptr;
  CheckMsAdpcmFormat(*reinterpret_cast<const WAVEFORMATEX*>(wave.format.data()), &layout, &reason);
  std::vector<std::int16_t> out(static_cast<std::size_t>(layout.samplesPerBlock) * layout.channels);
  for (auto _ : state) {
    for (std::size_t at = 0; at + layout.blockAlign <= wave.data.size(); at += layout.blockAlign) {
      DecodeMsAdpcmBlock(layout, wave.data.data() + at, out.data());
      benchmark::DoNotOptimize(out.data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wave.data.size()));
}

void AdpcmFfmpeg(benchmark::State& state) {
  const AudioCodec::EncodedWave& wave = AdpcmWave();
  const unsigned blockAlign = wave.format[12] | (wave.format[13] << 8);
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_ADPCM_MS);
  AVCodecContext* context = avcodec_alloc_context3(codec);
  context->sample_rate = 44100;
  av_channel_layout_default(&context->ch_layout, 2);
  context->block_align = static_cast<int>(blockAlign);
  avcodec_open2(context, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  for (auto _ : state) {
    for (std::size_t at = 0; at + blockAlign <= wave.data.size(); at += blockAlign) {
      // The packet borrows the data (no copy), as a demuxer's would.
      packet->data = const_cast<std::uint8_t*>(wave.data.data() + at);
      packet->size = static_cast<int>(blockAlign);
      avcodec_send_packet(context, packet);
      while (avcodec_receive_frame(context, frame) == 0) {
        benchmark::DoNotOptimize(frame->data[0]);
        av_frame_unref(frame);
      }
    }
  }
  packet->data = nullptr;
  packet->size = 0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * wave.data.size()));
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&context);
}

BENCHMARK(Mixer)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainLoop)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdpcmOwn)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdpcmFfmpeg)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading("Mixer against the plain loop (goal 1.5), MS-ADPCM against FFmpeg (goal 1.0)");
  summary.PrintRatio("64 voices: mixer / plain loop", "Mixer/64", "PlainLoop/64");
  summary.PrintRatio("256 voices: mixer / plain loop", "Mixer/256", "PlainLoop/256");
  summary.PrintRatio("MS-ADPCM: own / FFmpeg", "AdpcmOwn", "AdpcmFfmpeg");
  benchmark::Shutdown();
  return 0;
}
