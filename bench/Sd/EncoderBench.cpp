// The surround encoder's Process on 441-frame blocks of 8 channels, against
// a plain loop doing the same pass-through and delay-line arithmetic.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/XAudio2/Xapo.h"
#include "src/Sd/Driver/XA2/XAPOPrologicIIz.h"

namespace {

namespace XAudio2 = Platform::XAudio2;
using YORB::Ulka::Engine::Sd::Driver::XA2::XAPOPrologicIIz;

constexpr std::uint32_t kFrames = 441;
constexpr std::uint32_t kIn = 8;
constexpr std::uint32_t kOut = 6;

std::vector<float> Input() {
  std::vector<float> input(kFrames * kIn);
  for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i % 97) / 97.0f;
  return input;
}

XAudio2::WAVEFORMATEX Format(std::uint16_t channels) {
  XAudio2::WAVEFORMATEX format;
  format.wFormatTag = XAudio2::WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = channels;
  format.nSamplesPerSec = 44100;
  format.wBitsPerSample = 32;
  format.nBlockAlign = static_cast<std::uint16_t>(channels * sizeof(float));
  format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
  return format;
}

void BM_EncoderProcess(benchmark::State& state) {
  Platform::IUnknown* unknown = XAPOPrologicIIz::Create();
  void* face = nullptr;
  unknown->QueryInterface(XAudio2::IID_IXAPO, &face);
  auto* effect = static_cast<XAudio2::IXAPO*>(face);
  const XAudio2::WAVEFORMATEX in = Format(kIn);
  const XAudio2::WAVEFORMATEX out = Format(kOut);
  const XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS lockIn{&in, kFrames};
  const XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS lockOut{&out, kFrames};
  effect->LockForProcess(1, &lockIn, 1, &lockOut);
  std::vector<float> input = Input();
  std::vector<float> output(kFrames * kOut);
  for (auto _ : state) {
    XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS inParams{input.data(), XAudio2::XAPO_BUFFER_VALID, kFrames};
    XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS outParams{output.data(), XAudio2::XAPO_BUFFER_VALID, kFrames};
    effect->Process(1, &inParams, 1, &outParams, 1);
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
  effect->Release();
  unknown->Release();
}
BENCHMARK(BM_EncoderProcess);

// The limit: the same work on known float frames, without format reads.
void BM_EncoderPlainLoop(benchmark::State& state) {
  std::vector<float> input = Input();
  std::vector<float> output(kFrames * kOut);
  std::vector<float> a(kFrames, 0.0f);
  std::vector<float> b(kFrames, 0.0f);
  for (auto _ : state) {
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      const float* in = &input[i * kIn];
      float* out = &output[i * kOut];
      std::copy(in, in + kOut, out);
      out[4] = out[4] - 0.87f * a[i] - 0.49f * b[i];
      out[5] = out[5] + 0.87f * b[i] + 0.49f * a[i];
    }
    for (std::uint32_t i = 0; i < kFrames; ++i) {
      a[i] = input[i * kIn + 6];
      b[i] = input[i * kIn + 7];
    }
    benchmark::DoNotOptimize(output.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_EncoderPlainLoop);

}  // namespace
