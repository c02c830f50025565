#pragma once

// An engine in capture mode paced by the test, with its mastering voice,
// and small sources of test signals.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"

namespace Platform::XAudio2::XAudio2Test {

constexpr double kPi = 3.14159265358979323846;

class CaptureEngine {
 public:
  CaptureEngine(UINT32 rate, UINT32 channels, const XAUDIO2_EFFECT_CHAIN* effects = nullptr,
                CapturePacing pacing = CapturePacing::Caller) {
    AudioOutputConfiguration configuration;
    configuration.mode = AudioOutputMode::Capture;
    configuration.pacing = pacing;
    configuration.captureSampleRate = rate;
    configuration.captureChannels = channels;
    SetAudioOutputConfiguration(configuration);
    EXPECT_EQ(XAudio2Create(&engine, 0, XAUDIO2_ANY_PROCESSOR), S_OK);
    EXPECT_EQ(engine->CreateMasteringVoice(&master, channels, rate, 0, 0, effects), S_OK);
    EXPECT_EQ(engine->StartEngine(), S_OK);
    capture = AsCapture(engine);
  }
  ~CaptureEngine() {
    engine->StopEngine();
    if (master != nullptr) master->DestroyVoice();
    engine->Release();
    ResetAudioOutputConfiguration();
  }
  CaptureEngine(const CaptureEngine&) = delete;
  CaptureEngine& operator=(const CaptureEngine&) = delete;

  // Mixes blocks and answers what they produced.
  std::vector<float> Render(UINT32 blocks) {
    EXPECT_EQ(capture->RenderBlocks(blocks), blocks);
    return capture->TakeCaptured();
  }

  IXAudio2* engine = nullptr;
  IXAudio2MasteringVoice* master = nullptr;
  IAudioCapture* capture = nullptr;
};

inline WAVEFORMATEX PcmFormat(WORD channels, DWORD rate) {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = static_cast<WORD>(channels * 2);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

inline WAVEFORMATEX FloatFormat(WORD channels, DWORD rate) {
  WAVEFORMATEX format;
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 32;
  format.nBlockAlign = static_cast<WORD>(channels * 4);
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

inline std::vector<std::int16_t> Sine(double frequency, double amplitude, UINT32 rate, UINT32 frames) {
  std::vector<std::int16_t> samples(frames);
  for (UINT32 i = 0; i < frames; ++i) {
    samples[i] = static_cast<std::int16_t>(
        std::lround(amplitude * 32767.0 * std::sin(2.0 * kPi * frequency * i / rate)));
  }
  return samples;
}

// The amplitude of one frequency in channel `channel` of interleaved frames
// (a single-bin discrete Fourier transform in double precision).
inline double Amplitude(const std::vector<float>& frames, UINT32 channels, UINT32 channel, double frequency,
                        UINT32 rate, std::size_t first, std::size_t count) {
  std::complex<double> sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    const double value = frames[(first + i) * channels + channel];
    sum += value * std::polar(1.0, -2.0 * kPi * frequency * static_cast<double>(first + i) / rate);
  }
  return 2.0 * std::abs(sum) / static_cast<double>(count);
}

inline XAUDIO2_BUFFER Buffer(const void* data, UINT32 bytes, UINT32 flags = XAUDIO2_END_OF_STREAM) {
  XAUDIO2_BUFFER buffer;
  buffer.Flags = flags;
  buffer.AudioBytes = bytes;
  buffer.pAudioData = static_cast<const BYTE*>(data);
  return buffer;
}

// Counts callbacks (from the mixing thread).
class CountingCallback : public IXAudio2VoiceCallback {
 public:
  void OnVoiceProcessingPassStart(UINT32) override { ++passStarts; }
  void OnVoiceProcessingPassEnd() override { ++passEnds; }
  void OnStreamEnd() override { ++streamEnds; }
  void OnBufferStart(void* context) override {
    ++bufferStarts;
    lastStarted = context;
  }
  void OnBufferEnd(void* context) override {
    ++bufferEnds;
    ended.push_back(context);
  }
  void OnLoopEnd(void*) override { ++loopEnds; }
  void OnVoiceError(void*, HRESULT error) override {
    ++errors;
    lastError = error;
  }
  std::atomic<int> passStarts{0};
  std::atomic<int> passEnds{0};
  std::atomic<int> streamEnds{0};
  std::atomic<int> bufferStarts{0};
  std::atomic<int> bufferEnds{0};
  std::atomic<int> loopEnds{0};
  std::atomic<int> errors{0};
  HRESULT lastError = S_OK;
  void* lastStarted = nullptr;
  std::vector<void*> ended;
};

}  // namespace Platform::XAudio2::XAudio2Test
