// The mixer against the plain loop it cannot beat and against OpenAL Soft's
// loopback mixer, and the MS-ADPCM decoder against FFmpeg's. Mixing: 64 and
// 256 mono 16-bit voices at varied frequency ratios, each filtered and spread
// by an 8-channel matrix into one of 11 buses, the buses into the 7.1 master;
// one 10 ms block at 48 kHz per iteration, counted as voices mixed per
// millisecond. The plain loop resamples and multiply-adds the same samples
// with the same matrices. OpenAL Soft mixes the same voices (same data, same
// pitch ratios, linear resampling, a low-pass direct filter each, panned
// around the listener) into a 7.1 float loopback device at 48 kHz.
// Goals: mixer within 1.5x of the loop and at or below OpenAL Soft's time;
// MS-ADPCM at or below FFmpeg's time.
// Run with --benchmark_repetitions=N (medians are used).

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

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

// OpenAL Soft's extension and EFX entry points, looked up at run time.
struct OpenAlEntries {
  LPALCLOOPBACKOPENDEVICESOFT openLoopback = nullptr;
  LPALCRENDERSAMPLESSOFT render = nullptr;
  LPALGENFILTERS genFilters = nullptr;
  LPALDELETEFILTERS deleteFilters = nullptr;
  LPALFILTERI filteri = nullptr;
  LPALFILTERF filterf = nullptr;
  LPALGETSTRINGISOFT resamplerName = nullptr;

  bool Load() {
    openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return openLoopback != nullptr && render != nullptr;
  }
  bool LoadContextEntries() {
    genFilters = reinterpret_cast<LPALGENFILTERS>(alGetProcAddress("alGenFilters"));
    deleteFilters = reinterpret_cast<LPALDELETEFILTERS>(alGetProcAddress("alDeleteFilters"));
    filteri = reinterpret_cast<LPALFILTERI>(alGetProcAddress("alFilteri"));
    filterf = reinterpret_cast<LPALFILTERF>(alGetProcAddress("alFilterf"));
    if (alIsExtensionPresent("AL_SOFT_source_resampler"))
      resamplerName = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    return genFilters != nullptr && deleteFilters != nullptr && filteri != nullptr && filterf != nullptr;
  }
};

// The index of OpenAL Soft's linear resampler (the mixer's own kind), or -1.
ALint LinearResampler(const OpenAlEntries& al) {
  if (al.resamplerName == nullptr) return -1;
  const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
  for (ALint i = 0; i < count; ++i) {
    const ALchar* name = al.resamplerName(AL_RESAMPLER_NAME_SOFT, i);
    if (name != nullptr && std::strcmp(name, "Linear") == 0) return i;
  }
  return -1;
}

void OpenAlSoft(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  OpenAlEntries al;
  if (!al.Load()) {
    state.SkipWithError("OpenAL Soft has no loopback device");
    return;
  }
  ALCdevice* device = al.openLoopback(nullptr);
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_7POINT1_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               static_cast<ALCint>(kRate),
                               ALC_MONO_SOURCES,
                               count,
                               ALC_STEREO_SOURCES,
                               0,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  ALCcontext* context = device != nullptr ? alcCreateContext(device, attributes) : nullptr;
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE || !al.LoadContextEntries()) {
    state.SkipWithError("no OpenAL Soft loopback context");
    if (context != nullptr) alcDestroyContext(context);
    if (device != nullptr) alcCloseDevice(device);
    return;
  }
  alDistanceModel(AL_NONE);
  const ALint linear = LinearResampler(al);
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, Noise().data(), static_cast<ALsizei>(kSourceFrames * 2), 44100);
  const std::vector<VoiceSetup> setups = Setups(count);
  std::vector<ALuint> sources(setups.size());
  std::vector<ALuint> filters(setups.size());
  alGenSources(static_cast<ALsizei>(sources.size()), sources.data());
  al.genFilters(static_cast<ALsizei>(filters.size()), filters.data());
  for (std::size_t v = 0; v < setups.size(); ++v) {
    const ALuint source = sources[v];
    al.filteri(filters[v], AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    al.filterf(filters[v], AL_LOWPASS_GAIN, 1.0f);
    al.filterf(filters[v], AL_LOWPASS_GAINHF, 0.4f);
    alSourcei(source, AL_DIRECT_FILTER, static_cast<ALint>(filters[v]));
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, AL_TRUE);
    alSourcef(source, AL_PITCH, setups[v].ratio);
    if (linear >= 0) alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, linear);
    // Around the listener, so every voice reaches its own pair of speakers.
    const float angle = 6.2831853f * static_cast<float>(v) / static_cast<float>(setups.size());
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, std::sin(angle), 0.0f, -std::cos(angle));
  }
  alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
  std::vector<float> block(static_cast<std::size_t>(kFrames) * kChannels);
  if (alGetError() != AL_NO_ERROR) state.SkipWithError("OpenAL Soft refused the voices");
  for (auto _ : state) {
    al.render(device, block.data(), static_cast<ALCsizei>(kFrames));
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["voices_per_ms"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()) / 1000.0,
                         benchmark::Counter::kIsRate);
  alSourceStopv(static_cast<ALsizei>(sources.size()), sources.data());
  alDeleteSources(static_cast<ALsizei>(sources.size()), sources.data());
  al.deleteFilters(static_cast<ALsizei>(filters.size()), filters.data());
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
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
BENCHMARK(OpenAlSoft)->Arg(64)->Arg(256)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdpcmOwn)->Unit(benchmark::kMicrosecond);
BENCHMARK(AdpcmFfmpeg)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  BenchSupport::RatioSummary summary;
  benchmark::RunSpecifiedBenchmarks(&summary);
  summary.PrintHeading(
      "Mixer against the plain loop (goal 1.5) and OpenAL Soft (goal 1.0), MS-ADPCM against FFmpeg (goal "
      "1.0)");
  summary.PrintRatio("64 voices: mixer / plain loop", "Mixer/64", "PlainLoop/64");
  summary.PrintRatio("256 voices: mixer / plain loop", "Mixer/256", "PlainLoop/256");
  summary.PrintRatio("64 voices: mixer / OpenAL Soft", "Mixer/64", "OpenAlSoft/64");
  summary.PrintRatio("256 voices: mixer / OpenAL Soft", "Mixer/256", "OpenAlSoft/256");
  summary.PrintRatio("MS-ADPCM: own / FFmpeg", "AdpcmOwn", "AdpcmFfmpeg");
  benchmark::Shutdown();
  return 0;
}
