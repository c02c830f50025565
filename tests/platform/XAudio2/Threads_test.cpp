#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <thread>

#include "CaptureEngine.h"
#include "platform/XAudio2/XAudio2Fx.h"

namespace Platform::XAudio2::XAudio2Test {
namespace {

using namespace std::chrono_literals;

// Feeds a stream from its own buffer-end callback, one block of a ramp at a
// time, as streaming code does.
class StreamingCallback final : public CountingCallback {
 public:
  explicit StreamingCallback(UINT32 blocks) : ramp_(blocks * 100) {
    std::iota(ramp_.begin(), ramp_.end(), 1.0f);
  }
  void SubmitNext() {
    if (next_ >= ramp_.size()) return;
    XAUDIO2_BUFFER buffer =
        Buffer(ramp_.data() + next_, 100 * 4, next_ + 100 >= ramp_.size() ? XAUDIO2_END_OF_STREAM : 0);
    next_ += 100;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  }
  void OnBufferEnd(void* context) override {
    CountingCallback::OnBufferEnd(context);
    SubmitNext();
  }
  void OnStreamEnd() override {
    CountingCallback::OnStreamEnd();
    // Destroying the voice from its own callback: it goes after the pass.
    voice->DestroyVoice();
    voice = nullptr;
  }
  IXAudio2SourceVoice* voice = nullptr;
  std::size_t Total() const { return ramp_.size(); }

 private:
  std::vector<float> ramp_;
  std::size_t next_ = 0;
};

TEST(XAudio2Threads, CallbacksMaySubmitAndDestroyAndTheStreamStaysGapless) {
  CaptureEngine mixer(48000, 1);
  const WAVEFORMATEX format = FloatFormat(1, 48000);
  StreamingCallback callback(30);
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&callback.voice, &format, 0, 2.0f, &callback), S_OK);
  callback.SubmitNext();
  callback.SubmitNext();
  ASSERT_EQ(callback.voice->Start(), S_OK);
  const std::vector<float> out = mixer.Render(40);
  // Each pass reads 481 frames ahead of its end: two queued 100-frame
  // buffers refilled in the callbacks of the pass before leave gaps of
  // silence, never reordering or repeating frames.
  std::vector<float> heard;
  for (float v : out) {
    if (v != 0.0f) heard.push_back(v);
  }
  ASSERT_EQ(heard.size(), callback.Total());
  for (std::size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], static_cast<float>(i + 1));
  EXPECT_EQ(callback.streamEnds, 1);
  EXPECT_EQ(callback.voice, nullptr);
  XAUDIO2_PERFORMANCE_DATA data;
  mixer.engine->GetPerformanceData(&data);
  EXPECT_EQ(data.TotalSourceVoiceCount, 0u);
}

TEST(XAudio2Threads, VoicesDrivenFromOtherThreadsWhileTheMixerThreadRuns) {
  IUnknown* meter = nullptr;
  ASSERT_EQ(XAudio2CreateVolumeMeter(&meter), S_OK);
  XAUDIO2_EFFECT_DESCRIPTOR descriptor{meter, TRUE, 6};
  const XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  CaptureEngine mixer(48000, 6, &chain, CapturePacing::RealTime);
  meter->Release();
  IXAudio2SubmixVoice* bus = nullptr;
  ASSERT_EQ(mixer.engine->CreateSubmixVoice(&bus, 8, 44100, 0), S_OK);
  XAUDIO2_SEND_DESCRIPTOR send{XAUDIO2_SEND_USEFILTER, bus};
  const XAUDIO2_VOICE_SENDS sends{1, &send};
  const std::vector<std::int16_t> sine = Sine(500.0, 0.25, 22050, 2205);
  std::atomic<bool> failed{false};
  const std::thread::id testThread = std::this_thread::get_id();
  struct ThreadCheck final : CountingCallback {
    std::thread::id forbidden;
    std::atomic<bool> wrongThread{false};
    void OnBufferEnd(void* context) override {
      if (std::this_thread::get_id() == forbidden) wrongThread = true;
      CountingCallback::OnBufferEnd(context);
    }
  };
  auto driver = [&](int seed) {
    const WAVEFORMATEX format = PcmFormat(1, 22050);
    for (int round = 0; round < 6 && !failed; ++round) {
      ThreadCheck callback;
      callback.forbidden = testThread;
      IXAudio2SourceVoice* voice = nullptr;
      if (mixer.engine->CreateSourceVoice(&voice, &format, XAUDIO2_VOICE_USEFILTER, 2.0f, &callback,
                                          &sends) != S_OK) {
        failed = true;
        return;
      }
      const int buffers = 3 + (seed + round) % 3;
      for (int b = 0; b < buffers; ++b) {
        XAUDIO2_BUFFER buffer = Buffer(sine.data(), 2205 * 2, b + 1 == buffers ? XAUDIO2_END_OF_STREAM : 0);
        voice->SubmitSourceBuffer(&buffer);
      }
      voice->Start();
      float levels[8] = {0.5f, 0.5f, 0, 0, 0, 0, 0.1f, 0.1f};
      for (int step = 0; callback.streamEnds == 0 && step < 2000; ++step) {
        voice->SetFrequencyRatio(0.5f + 0.1f * (step % 15));
        XAUDIO2_FILTER_PARAMETERS filter{LowPassFilter, 0.2f + 0.01f * (step % 50), 1.0f};
        voice->SetFilterParameters(&filter);
        levels[step % 8] = 0.3f;
        voice->SetOutputMatrix(bus, 1, 8, levels);
        voice->SetVolume(0.9f);
        XAUDIO2_VOICE_STATE state;
        voice->GetState(&state);
        std::this_thread::sleep_for(1ms);
      }
      if (callback.streamEnds != 1 || callback.bufferEnds != buffers || callback.wrongThread) failed = true;
      voice->DestroyVoice();
    }
  };
  std::thread meterReader([&] {
    for (int i = 0; i < 200 && !failed; ++i) {
      float peaks[6];
      float rms[6];
      XAUDIO2FX_VOLUMEMETER_LEVELS levels{peaks, rms, 6};
      mixer.master->GetEffectParameters(0, &levels, sizeof levels);
      mixer.master->SetVolume(i % 2 == 0 ? 1.0f : 0.8f);
      std::this_thread::sleep_for(2ms);
    }
  });
  std::vector<std::thread> drivers;
  for (int t = 0; t < 4; ++t) drivers.emplace_back(driver, t);
  for (std::thread& thread : drivers) thread.join();
  meterReader.join();
  EXPECT_FALSE(failed);
  // The real-time thread recorded sound.
  const std::vector<float> out = mixer.capture->TakeCaptured();
  EXPECT_GT(out.size(), 0u);
  EXPECT_EQ(mixer.capture->RenderBlocks(1), 0u);  // its own thread paces it
  bus->DestroyVoice();
}

TEST(XAudio2Threads, SdlDummyDevicePacesTheMixerInRealTime) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  AudioOutputConfiguration device;
  device.mode = AudioOutputMode::Device;
  SetAudioOutputConfiguration(device);
  IXAudio2* engine = nullptr;
  ASSERT_EQ(XAudio2Create(&engine, 0, XAUDIO2_ANY_PROCESSOR), S_OK);
  UINT32 count = 0;
  ASSERT_EQ(engine->GetDeviceCount(&count), S_OK);
  ASSERT_GE(count, 1u);
  XAUDIO2_DEVICE_DETAILS details;
  ASSERT_EQ(engine->GetDeviceDetails(0, &details), S_OK);
  EXPECT_GT(details.OutputFormat.Format.nSamplesPerSec, 0u);
  IXAudio2MasteringVoice* master = nullptr;
  ASSERT_EQ(engine->CreateMasteringVoice(&master, 6, details.OutputFormat.Format.nSamplesPerSec), S_OK);
  const std::vector<std::int16_t> sine = Sine(440.0, 0.25, 44100, 44100);
  const WAVEFORMATEX format = PcmFormat(1, 44100);
  CountingCallback callback;
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback), S_OK);
  XAUDIO2_BUFFER buffer = Buffer(sine.data(), 44100 * 2);
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  ASSERT_EQ(engine->StartEngine(), S_OK);
  std::this_thread::sleep_for(1500ms);
  XAUDIO2_PERFORMANCE_DATA data;
  engine->GetPerformanceData(&data);
  engine->StopEngine();
  EXPECT_GT(data.CurrentLatencyInSamples, 0u);
  // About 150 passes of 10 ms: the device paces the mixer, which never runs
  // ahead of it. Underruns are not asserted: under a sanitizer on a loaded
  // machine the mixer may miss a deadline now and then, which is what the
  // glitch counter is for; the count only has to stay below the passes.
  EXPECT_GT(callback.passStarts, 10);
  EXPECT_LT(callback.passStarts, 200);
  EXPECT_LT(data.GlitchesSinceEngineStarted, static_cast<UINT32>(callback.passStarts));
  voice->DestroyVoice();
  master->DestroyVoice();
  engine->Release();
  ResetAudioOutputConfiguration();
}

}  // namespace
}  // namespace Platform::XAudio2::XAudio2Test
