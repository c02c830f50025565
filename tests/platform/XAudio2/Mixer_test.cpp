#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstring>
#include <numeric>

#include <time.h>
#include <unistd.h>

#include "CaptureEngine.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "platform/XAudio2/Xapo.h"

namespace Platform::XAudio2::XAudio2Test {
namespace {

constexpr UINT32 kRate = 48000;

TEST(XAudio2Mixer, SineArrivesAtTheRatioTimesItsFrequencyAndAtItsLevel) {
  struct Case {
    const char* name;
    float ratio;
  };
  const Case cases[] = {{"half", 0.5f}, {"unity", 1.0f}, {"one and a half", 1.5f}};
  // One second of 440 Hz (whole cycles), looped without end.
  const std::vector<std::int16_t> sine = Sine(440.0, 0.5, kRate, kRate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureEngine mixer(kRate, 1);
    const WAVEFORMATEX format = PcmFormat(1, kRate);
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f), S_OK);
    XAUDIO2_BUFFER buffer = Buffer(sine.data(), static_cast<UINT32>(sine.size() * 2));
    buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    ASSERT_EQ(voice->SetFrequencyRatio(c.ratio), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    const std::vector<float> out = mixer.Render(100);
    ASSERT_EQ(out.size(), kRate);
    const double expected = 440.0 * c.ratio;
    // Half a second after the first tenth; every frequency fits whole cycles.
    EXPECT_NEAR(Amplitude(out, 1, 0, expected, kRate, 4800, 24000), 0.5, 0.005);
    if (c.ratio != 1.0f) {
      EXPECT_LT(Amplitude(out, 1, 0, 440.0, kRate, 4800, 24000), 0.002);
    }
    voice->DestroyVoice();
  }
}

TEST(XAudio2Mixer, OutputMatricesRouteEveryInputAndDefaultsApplyWithoutOne) {
  CaptureEngine mixer(kRate, 8);
  IXAudio2SubmixVoice* bus = nullptr;
  ASSERT_EQ(mixer.engine->CreateSubmixVoice(&bus, 8, 44100), S_OK);
  XAUDIO2_SEND_DESCRIPTOR send{XAUDIO2_SEND_USEFILTER, bus};
  const XAUDIO2_VOICE_SENDS sends{1, &send};
  const WAVEFORMATEX format = FloatFormat(2, kRate);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &sends), S_OK);
  std::vector<float> constant(2 * 4800);
  for (std::size_t i = 0; i < constant.size(); i += 2) {
    constant[i] = 0.5f;
    constant[i + 1] = -0.25f;
  }
  XAUDIO2_BUFFER buffer = Buffer(constant.data(), static_cast<UINT32>(constant.size() * 4));
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);

  struct Route {
    const char* name;
    float levels[16];  // [2 * destination + source]
    float expected[8];
  };
  const Route routes[] = {
      {"default (identity on the first two)", {}, {0.5f, -0.25f, 0, 0, 0, 0, 0, 0}},
      {"left to 3, right to 6",
       {0, 0, 0, 0, 0, 0, 1.0f, 0, 0, 0, 0, 0, 0, 0.5f, 0, 0},
       {0, 0, 0, 0.5f, 0, 0, -0.125f, 0}},
      {"both everywhere",
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
       {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f}},
      {"left only, scaled per channel",
       {0.1f, 0, 0.2f, 0, 0.3f, 0, 0.4f, 0, 0.5f, 0, 0.6f, 0, 0.7f, 0, 0.8f, 0},
       {0.05f, 0.1f, 0.15f, 0.2f, 0.25f, 0.3f, 0.35f, 0.4f}},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    if (route.levels[0] != 0 || route.levels[6] != 0 || route.levels[13] != 0) {
      ASSERT_EQ(voice->SetOutputMatrix(bus, 2, 8, route.levels), S_OK);
    }
    mixer.Render(1);
    const std::vector<float> out = mixer.Render(1);
    for (UINT32 c = 0; c < 8; ++c) EXPECT_FLOAT_EQ(out[8 * 100 + c], route.expected[c]) << "channel " << c;
  }
  // A matrix of the wrong shape is refused.
  const float levels[16] = {};
  EXPECT_EQ(voice->SetOutputMatrix(bus, 1, 8, levels), E_INVALIDARG);
  EXPECT_EQ(voice->SetOutputMatrix(bus, 2, 6, levels), E_INVALIDARG);
  voice->DestroyVoice();
  bus->DestroyVoice();
}

// |H| of the state-variable low-pass at angular frequency w.
double LowPassMagnitude(double f, double oneOverQ, double w) {
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> a = 1.0 - z1;
  return std::abs(f * f * z1 / (a * a + oneOverQ * f * z1 * a + f * f * z1));
}

TEST(XAudio2Mixer, LowPassFilterFollowsItsAnalyticResponse) {
  const double frequencies[] = {250.0, 1000.0, 2000.0, 4000.0, 8000.0};
  const float cutoff = XAudio2CutoffFrequencyToRadians(2000.0f, kRate);
  for (const double frequency : frequencies) {
    SCOPED_TRACE(frequency);
    CaptureEngine mixer(kRate, 1);
    const WAVEFORMATEX format = FloatFormat(1, kRate);
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, XAUDIO2_VOICE_USEFILTER, 2.0f), S_OK);
    std::vector<float> sine(kRate);
    for (UINT32 i = 0; i < kRate; ++i)
      sine[i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * frequency * i / kRate));
    XAUDIO2_BUFFER buffer = Buffer(sine.data(), kRate * 4);
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    XAUDIO2_FILTER_PARAMETERS filter{LowPassFilter, cutoff, 1.0f};
    ASSERT_EQ(voice->SetFilterParameters(&filter), S_OK);
    XAUDIO2_FILTER_PARAMETERS read;
    voice->GetFilterParameters(&read);
    EXPECT_EQ(read.Frequency, cutoff);
    ASSERT_EQ(voice->Start(), S_OK);
    const std::vector<float> out = mixer.Render(50);
    const double expected = 0.5 * LowPassMagnitude(cutoff, 1.0, 2.0 * kPi * frequency / kRate);
    EXPECT_NEAR(Amplitude(out, 1, 0, frequency, kRate, 4800, 9600), expected, 0.002 + expected * 0.005);
    voice->DestroyVoice();
  }
}

TEST(XAudio2Mixer, FilterWithoutTheFlagAndOutOfRangeValuesAreRefused) {
  CaptureEngine mixer(kRate, 1);
  const WAVEFORMATEX format = FloatFormat(1, kRate);
  IXAudio2SourceVoice* plain = nullptr;
  IXAudio2SourceVoice* filtered = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&plain, &format, 0, 2.0f), S_OK);
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&filtered, &format, XAUDIO2_VOICE_USEFILTER, 2.0f), S_OK);
  XAUDIO2_FILTER_PARAMETERS filter{LowPassFilter, 0.5f, 1.0f};
  EXPECT_EQ(plain->SetFilterParameters(&filter), XAUDIO2_E_INVALID_CALL);
  filter.OneOverQ = 0.0f;
  EXPECT_EQ(filtered->SetFilterParameters(&filter), E_INVALIDARG);
  filter = {LowPassFilter, 1.5f, 1.0f};
  EXPECT_EQ(filtered->SetFilterParameters(&filter), E_INVALIDARG);
  plain->DestroyVoice();
  filtered->DestroyVoice();
}

// A ramp 0, 1, 2, ... (as floats) shows exactly which frames were played.
std::vector<float> Ramp(UINT32 frames) {
  std::vector<float> ramp(frames);
  std::iota(ramp.begin(), ramp.end(), 0.0f);
  return ramp;
}

TEST(XAudio2Mixer, LoopRegionsRepeatTheirCountAndCallbacksCountThem) {
  struct Case {
    const char* name;
    UINT32 playBegin, playLength, loopBegin, loopLength, loopCount;
    bool exitLoopAfterFirstBlock;
    std::vector<std::pair<UINT32, UINT32>> expectedRuns;  // [from, to) frames in order
    int loops;
  };
  const Case cases[] = {
      {"no loop", 0, 0, 0, 0, 0, false, {{0, 2400}}, 0},
      {"three loops of a region",
       0,
       0,
       1000,
       500,
       3,
       false,
       {{0, 1500}, {1000, 1500}, {1000, 1500}, {1000, 2400}},
       3},
      {"play region with a loop to its end",
       200,
       1000,
       600,
       0,
       2,
       false,
       {{200, 1200}, {600, 1200}, {600, 1200}},
       2},
      // After one block (481 frames fetched) the second pass of the region runs.
      {"exit loop leaves the region after the current pass",
       0,
       0,
       100,
       200,
       XAUDIO2_LOOP_INFINITE,
       true,
       {{0, 300}, {100, 2400}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptureEngine mixer(kRate, 1);
    const WAVEFORMATEX format = FloatFormat(1, kRate);
    CountingCallback callback;
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback), S_OK);
    const std::vector<float> ramp = Ramp(2400);
    XAUDIO2_BUFFER buffer = Buffer(ramp.data(), 2400 * 4);
    buffer.PlayBegin = c.playBegin;
    buffer.PlayLength = c.playLength;
    buffer.LoopBegin = c.loopBegin;
    buffer.LoopLength = c.loopLength;
    buffer.LoopCount = c.loopCount;
    int context = 7;
    buffer.pContext = &context;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    std::vector<float> out = mixer.Render(1);
    if (c.exitLoopAfterFirstBlock) {
      ASSERT_EQ(voice->ExitLoop(), S_OK);
    }
    const std::vector<float> rest = mixer.Render(20);
    out.insert(out.end(), rest.begin(), rest.end());
    std::vector<float> expected;
    for (const auto& [from, to] : c.expectedRuns) {
      for (UINT32 f = from; f < to; ++f) expected.push_back(static_cast<float>(f));
    }
    ASSERT_GE(out.size(), expected.size() + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
    EXPECT_TRUE(std::all_of(out.begin() + static_cast<std::ptrdiff_t>(expected.size()), out.end(),
                            [](float v) { return v == 0.0f; }));
    EXPECT_EQ(callback.bufferStarts, 1);
    EXPECT_EQ(callback.loopEnds, c.loops);
    EXPECT_EQ(callback.bufferEnds, 1);
    EXPECT_EQ(callback.streamEnds, 1);
    ASSERT_EQ(callback.ended.size(), 1u);
    EXPECT_EQ(callback.ended[0], &context);
    XAUDIO2_VOICE_STATE state;
    voice->GetState(&state);
    EXPECT_EQ(state.BuffersQueued, 0u);
    EXPECT_EQ(state.SamplesPlayed, 0u);  // counted again after the end of the stream
    EXPECT_EQ(callback.passStarts, 21);
    voice->DestroyVoice();
  }
}

TEST(XAudio2Mixer, QueueStateFlushStopAndRestart) {
  CaptureEngine mixer(kRate, 1);
  const WAVEFORMATEX format = FloatFormat(1, kRate);
  CountingCallback callback;
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, &callback), S_OK);
  const std::vector<float> ramp = Ramp(1000);
  int contexts[3] = {};
  for (int& context : contexts) {
    XAUDIO2_BUFFER buffer = Buffer(ramp.data(), 1000 * 4, 0);
    buffer.pContext = &context;
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  }
  XAUDIO2_VOICE_STATE state;
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 3u);
  EXPECT_EQ(state.pCurrentBufferContext, &contexts[0]);
  auto silent = [](const std::vector<float>& frames) {
    return std::all_of(frames.begin(), frames.end(), [](float v) { return v == 0.0f; });
  };
  // Not started: nothing plays.
  EXPECT_TRUE(silent(mixer.Render(2)));
  voice->GetState(&state);
  EXPECT_EQ(state.SamplesPlayed, 0u);
  ASSERT_EQ(voice->Start(), S_OK);
  std::vector<float> out = mixer.Render(1);
  EXPECT_EQ(out[479], 479.0f);
  voice->GetState(&state);
  EXPECT_GE(state.SamplesPlayed, 480u);
  // Stop keeps the place; Start goes on from it.
  ASSERT_EQ(voice->Stop(XAUDIO2_PLAY_TAILS), S_OK);
  EXPECT_TRUE(silent(mixer.Render(2)));
  // A running voice keeps the buffer it plays; the others end in the next pass.
  ASSERT_EQ(voice->Start(), S_OK);
  ASSERT_EQ(voice->FlushSourceBuffers(), S_OK);
  voice->GetState(&state);
  EXPECT_EQ(state.BuffersQueued, 1u);
  out = mixer.Render(1);
  EXPECT_EQ(out[0], 480.0f);
  mixer.Render(2);
  ASSERT_EQ(callback.ended.size(), 3u);
  EXPECT_EQ(callback.ended[0], &contexts[1]);
  EXPECT_EQ(callback.ended[1], &contexts[2]);
  EXPECT_EQ(callback.ended[2], &contexts[0]);
  EXPECT_EQ(callback.streamEnds, 0);  // no buffer carried the end of the stream
  voice->DestroyVoice();
}

TEST(XAudio2Mixer, BuffersBreakingTheQueueRulesAreRefused) {
  CaptureEngine mixer(kRate, 1);
  const WAVEFORMATEX format = PcmFormat(2, kRate);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f), S_OK);
  std::vector<std::int16_t> samples(2 * 1000);
  struct Case {
    const char* name;
    UINT32 bytes, playBegin, playLength, loopBegin, loopLength, loopCount, flags;
    HRESULT expected;
  };
  const Case cases[] = {
      {"whole", 4000, 0, 0, 0, 0, 0, XAUDIO2_END_OF_STREAM, S_OK},
      {"not whole frames", 4002, 0, 0, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
      {"empty", 0, 0, 0, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
      {"play begins past the end", 4000, 1000, 0, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
      {"play runs past the end", 4000, 500, 501, 0, 0, 0, 0, XAUDIO2_E_INVALID_CALL},
      {"loop past the play end", 4000, 0, 500, 400, 200, 1, 0, XAUDIO2_E_INVALID_CALL},
      {"loop count above infinite", 4000, 0, 0, 0, 0, 256, 0, XAUDIO2_E_INVALID_CALL},
      {"unknown flag", 4000, 0, 0, 0, 0, 0, 0x1, E_INVALIDARG},
      {"loop inside the play region", 4000, 100, 800, 200, 300, 5, 0, S_OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    XAUDIO2_BUFFER buffer = Buffer(samples.data(), c.bytes, c.flags);
    buffer.PlayBegin = c.playBegin;
    buffer.PlayLength = c.playLength;
    buffer.LoopBegin = c.loopBegin;
    buffer.LoopLength = c.loopLength;
    buffer.LoopCount = c.loopCount;
    EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), c.expected);
  }
  ASSERT_EQ(voice->FlushSourceBuffers(), S_OK);
  mixer.Render(1);
  XAUDIO2_BUFFER buffer = Buffer(samples.data(), 4000, 0);
  for (UINT32 i = 0; i < XAUDIO2_MAX_QUEUED_BUFFERS; ++i) ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), XAUDIO2_E_INVALID_CALL);
  voice->DestroyVoice();
}

TEST(XAudio2Mixer, FormatsAreCheckedAtCreation) {
  CaptureEngine mixer(kRate, 1);
  struct Case {
    const char* name;
    WAVEFORMATEX format;
    HRESULT expected;
  };
  WAVEFORMATEX eightBit = PcmFormat(1, kRate);
  eightBit.wBitsPerSample = 8;
  WAVEFORMATEX badAlign = PcmFormat(2, kRate);
  badAlign.nBlockAlign = 3;
  const Case cases[] = {
      {"PCM", PcmFormat(2, 22050), S_OK},
      {"float", FloatFormat(6, 44100), S_OK},
      {"8-bit PCM", eightBit, E_INVALIDARG},
      {"block align", badAlign, E_INVALIDARG},
      {"nine channels", PcmFormat(9, kRate), E_INVALIDARG},
      {"rate too low", PcmFormat(1, 999), E_INVALIDARG},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IXAudio2SourceVoice* voice = nullptr;
    EXPECT_EQ(mixer.engine->CreateSourceVoice(&voice, &c.format, 0, 2.0f), c.expected);
    if (voice != nullptr) voice->DestroyVoice();
  }
}

TEST(XAudio2Mixer, VolumeMeterReportsPeakAndRmsOfTheMasterOutput) {
  IUnknown* meter = nullptr;
  ASSERT_EQ(XAudio2CreateVolumeMeter(&meter), S_OK);
  XAUDIO2_EFFECT_DESCRIPTOR descriptor{meter, TRUE, 6};
  const XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  CaptureEngine mixer(kRate, 6, &chain);
  meter->Release();
  const WAVEFORMATEX format = FloatFormat(1, kRate);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f), S_OK);
  // 1 kHz at 0.8 (whole cycles in a block) to channel 0, its half to channel 3.
  std::vector<float> sine(480);
  for (UINT32 i = 0; i < 480; ++i)
    sine[i] = static_cast<float>(0.8 * std::sin(2.0 * kPi * 1000.0 * i / kRate));
  XAUDIO2_BUFFER buffer = Buffer(sine.data(), 480 * 4);
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  const float matrix[6] = {1.0f, 0, 0, 0.5f, 0, 0};
  ASSERT_EQ(voice->SetOutputMatrix(mixer.master, 1, 6, matrix), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  mixer.Render(3);
  float peaks[6] = {};
  float rms[6] = {};
  XAUDIO2FX_VOLUMEMETER_LEVELS levels{peaks, rms, 6};
  ASSERT_EQ(mixer.master->GetEffectParameters(0, &levels, sizeof levels), S_OK);
  EXPECT_NEAR(peaks[0], 0.8f, 1e-4);
  EXPECT_NEAR(rms[0], 0.8 / std::sqrt(2.0), 1e-4);
  EXPECT_NEAR(peaks[3], 0.4f, 1e-4);
  EXPECT_NEAR(rms[3], 0.4 / std::sqrt(2.0), 1e-4);
  for (int c : {1, 2, 4, 5}) {
    EXPECT_EQ(peaks[c], 0.0f);
    EXPECT_EQ(rms[c], 0.0f);
  }
  voice->DestroyVoice();
}

// A custom effect on the base class that records what the engine gives it.
class RecordingEffect final : public CXAPOBase {
 public:
  static const XAPO_REGISTRATION_PROPERTIES* Registration() {
    static XAPO_REGISTRATION_PROPERTIES properties = [] {
      XAPO_REGISTRATION_PROPERTIES made;
      made.Flags = XAPO_FLAG_FRAMERATE_MUST_MATCH | XAPO_FLAG_BITSPERSAMPLE_MUST_MATCH |
                   XAPO_FLAG_BUFFERCOUNT_MUST_MATCH;
      made.MinInputBufferCount = made.MaxInputBufferCount = 1;
      made.MinOutputBufferCount = made.MaxOutputBufferCount = 1;
      return made;
    }();
    return &properties;
  }
  RecordingEffect() : CXAPOBase(Registration()) {}
  HRESULT LockForProcess(UINT32 inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                         UINT32 outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) override {
    lockedMaxFrames = inputs->MaxFrameCount;
    inputChannels = inputs->pFormat->nChannels;
    outputChannels = outputs->pFormat->nChannels;
    return CXAPOBase::LockForProcess(inputCount, inputs, outputCount, outputs);
  }
  void Process(UINT32, const XAPO_PROCESS_BUFFER_PARAMETERS* inputs, UINT32,
               XAPO_PROCESS_BUFFER_PARAMETERS* outputs, BOOL isEnabled) override {
    largestBlock = std::max(largestBlock, inputs->ValidFrameCount);
    passedMoreThanLocked = passedMoreThanLocked || inputs->ValidFrameCount > GetMaxFrameCount();
    ++calls;
    if (!isEnabled) ++disabledCalls;
    if (inputs->BufferFlags == XAPO_BUFFER_SILENT) ++silentCalls;
    ProcessThru(inputs->pBuffer, static_cast<float*>(outputs->pBuffer), inputs->ValidFrameCount,
                inputChannels, outputChannels, false);
    outputs->BufferFlags = inputs->BufferFlags;
    outputs->ValidFrameCount = inputs->ValidFrameCount;
  }
  UINT32 lockedMaxFrames = 0;
  UINT32 largestBlock = 0;
  UINT32 inputChannels = 0;
  UINT32 outputChannels = 0;
  bool passedMoreThanLocked = false;
  int calls = 0;
  int disabledCalls = 0;
  int silentCalls = 0;
};

TEST(XAudio2Mixer, EffectsLearnTheirLargestBlockAtLockTimeAndNeverGetMore) {
  struct Case {
    UINT32 rate;
    UINT32 block;
  };
  for (const Case c : {Case{48000, 480}, Case{44100, 441}, Case{96000, 960}}) {
    SCOPED_TRACE(c.rate);
    auto* effect = new RecordingEffect;
    XAUDIO2_EFFECT_DESCRIPTOR descriptor{static_cast<IXAPO*>(effect), FALSE, 6};
    const XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
    effect->AddRef();
    {
      CaptureEngine mixer(c.rate, 8, &chain);
      static_cast<IXAPO*>(effect)->Release();
      EXPECT_EQ(mixer.capture->GetChannels(), 6u);
      mixer.Render(5);
      EXPECT_EQ(effect->lockedMaxFrames, c.block);
      EXPECT_EQ(effect->largestBlock, c.block);
      EXPECT_FALSE(effect->passedMoreThanLocked);
      EXPECT_EQ(effect->inputChannels, 8u);
      EXPECT_EQ(effect->outputChannels, 6u);
      EXPECT_EQ(effect->disabledCalls, 5);  // disabled at start, still called to convert
      BOOL enabled = TRUE;
      mixer.master->GetEffectState(0, &enabled);
      EXPECT_EQ(enabled, FALSE);
      ASSERT_EQ(mixer.master->EnableEffect(0), S_OK);
      mixer.Render(1);
      EXPECT_EQ(effect->disabledCalls, 5);
      EXPECT_EQ(effect->calls, 6);
      EXPECT_EQ(effect->silentCalls, 6);  // no voice sends to the master
      // A voice's sound arrives flagged valid.
      const WAVEFORMATEX format = FloatFormat(1, c.rate);
      IXAudio2SourceVoice* voice = nullptr;
      ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format), S_OK);
      ASSERT_EQ(voice->Start(), S_OK);
      mixer.Render(1);
      EXPECT_EQ(effect->silentCalls, 6);
      voice->DestroyVoice();
    }
    static_cast<IXAPO*>(effect)->Release();
  }
}

TEST(XAudio2Mixer, I3dl2ParametersConvertAsTheSdkDocuments) {
  struct Case {
    const char* name;
    XAUDIO2FX_REVERB_I3DL2_PARAMETERS in;
    XAUDIO2FX_REVERB_PARAMETERS out;  // the fields compared below
  };
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS hall{100,   -200, -500,   0,   2.2f, 0.85f, -2602,
                                         0.03f, 1000, 0.025f, 100, 100,  5000};
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS bright{100,   -1580, -3663, 0,  0.3f, 2.0f, -197,
                                           0.13f, -1550, 0.1f,  70, 100,  15500};
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS tight{50,      -5000, 0,      0, 1.9f, 0.83f, -2602,
                                          0.0003f, 200,   0.089f, 0, 22,   20};
  for (const auto& [name, in] :
       {std::pair{"hall", hall}, std::pair{"bright", bright}, std::pair{"tight", tight}}) {
    SCOPED_TRACE(name);
    XAUDIO2FX_REVERB_PARAMETERS out;
    ReverbConvertI3DL2ToNative(&in, &out);
    EXPECT_EQ(out.WetDryMix, in.WetDryMix);
    EXPECT_FLOAT_EQ(out.RoomFilterMain, in.Room / 100.0f);
    EXPECT_FLOAT_EQ(out.RoomFilterHF, in.RoomHF / 100.0f);
    EXPECT_FLOAT_EQ(out.ReflectionsGain, in.Reflections / 100.0f);
    EXPECT_FLOAT_EQ(out.ReverbGain, in.Reverb / 100.0f);
    EXPECT_EQ(out.RoomFilterFreq, in.HFReference);
    EXPECT_EQ(out.Density, in.Density);
    EXPECT_EQ(out.RoomSize, 100.0f);
    EXPECT_EQ(out.RearDelay, 5);
    EXPECT_EQ(out.PositionLeft, 6);
    EXPECT_EQ(out.PositionMatrixRight, 27);
    EXPECT_EQ(out.LowEQCutoff, 4);
    EXPECT_EQ(out.HighEQCutoff, 6);
    EXPECT_EQ(out.EarlyDiffusion, static_cast<BYTE>(15.0 * in.Diffusion / 100.0));
    EXPECT_EQ(out.LateDiffusion, out.EarlyDiffusion);
    // Delays in milliseconds (single precision, as the SDK computes them),
    // 1 to 299 and at most 84.
    const float reflections = std::clamp(std::trunc(in.ReflectionsDelay * 1000.0f), 1.0f, 299.0f);
    EXPECT_EQ(out.ReflectionsDelay, static_cast<UINT32>(reflections));
    EXPECT_EQ(out.ReverbDelay, static_cast<BYTE>(std::min(84.0f, std::trunc(in.ReverbDelay * 1000.0f))));
    if (in.DecayHFRatio >= 1.0f) {
      EXPECT_EQ(out.HighEQGain, 8);
      EXPECT_EQ(out.LowEQGain, 8 + static_cast<int>(-4.0 * std::log10(in.DecayHFRatio)));
      EXPECT_FLOAT_EQ(out.DecayTime, in.DecayTime * in.DecayHFRatio);
    } else {
      EXPECT_EQ(out.LowEQGain, 8);
      EXPECT_EQ(out.HighEQGain, 8 + static_cast<int>(4.0 * std::log10(in.DecayHFRatio)));
      EXPECT_EQ(out.DecayTime, in.DecayTime);
    }
  }
}

TEST(XAudio2Mixer, ReverbSubmixGivesADecayingTailAfterAClick) {
  CaptureEngine mixer(kRate, 8);
  IUnknown* reverb = nullptr;
  ASSERT_EQ(XAudio2CreateReverb(&reverb), S_OK);
  XAUDIO2_EFFECT_DESCRIPTOR descriptor{reverb, TRUE, 1};
  const XAUDIO2_EFFECT_CHAIN chain{1, &descriptor};
  IXAudio2SubmixVoice* bus = nullptr;
  ASSERT_EQ(mixer.engine->CreateSubmixVoice(&bus, 1, 44100, XAUDIO2_VOICE_USEFILTER, 0, nullptr, &chain),
            S_OK);
  reverb->Release();
  XAUDIO2FX_REVERB_I3DL2_PARAMETERS hall{100,   -200, -500,   0,   2.2f, 0.85f, -2602,
                                         0.03f, 1000, 0.025f, 100, 100,  5000};
  XAUDIO2FX_REVERB_PARAMETERS native;
  ReverbConvertI3DL2ToNative(&hall, &native);
  ASSERT_EQ(bus->SetEffectParameters(0, &native, sizeof native), S_OK);
  XAUDIO2FX_REVERB_PARAMETERS read;
  ASSERT_EQ(bus->GetEffectParameters(0, &read, sizeof read), S_OK);
  EXPECT_EQ(std::memcmp(&read, &native, sizeof read), 0);
  const float matrix[8] = {1, 1, 0, 0, 1, 1, 0, 0};
  ASSERT_EQ(bus->SetOutputMatrix(mixer.master, 1, 8, matrix), S_OK);
  XAUDIO2_SEND_DESCRIPTOR send{XAUDIO2_SEND_USEFILTER, bus};
  const XAUDIO2_VOICE_SENDS sends{1, &send};
  const WAVEFORMATEX format = FloatFormat(1, kRate);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &sends), S_OK);
  std::vector<float> click(480, 0.0f);
  click[0] = 1.0f;
  XAUDIO2_BUFFER buffer = Buffer(click.data(), 480 * 4);
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  const std::vector<float> out = mixer.Render(100);
  auto energy = [&](UINT32 fromBlock, UINT32 toBlock) {
    double sum = 0.0;
    for (std::size_t i = fromBlock * 480u; i < toBlock * 480u; ++i) sum += out[i * 8] * out[i * 8];
    return sum;
  };
  // Nothing before the reflections (30 ms), a tail long after the click,
  // decaying, and the same on 1, 4 and 5; nothing on 2, 3, 6 and 7.
  EXPECT_EQ(energy(0, 2), 0.0);
  EXPECT_GT(energy(10, 30), 0.0);
  EXPECT_GT(energy(10, 30), energy(60, 80));
  for (std::size_t i = 0; i < out.size(); i += 8) {
    ASSERT_EQ(out[i + 1], out[i]);
    ASSERT_EQ(out[i + 4], out[i]);
    ASSERT_EQ(out[i + 2], 0.0f);
    ASSERT_EQ(out[i + 7], 0.0f);
  }
  voice->DestroyVoice();
  bus->DestroyVoice();
}

TEST(XAudio2Mixer, SendGraphRefusesLoopsAndVoicesInUseStay) {
  CaptureEngine mixer(kRate, 2);
  IXAudio2SubmixVoice* a = nullptr;
  IXAudio2SubmixVoice* b = nullptr;
  ASSERT_EQ(mixer.engine->CreateSubmixVoice(&a, 2, kRate), S_OK);
  XAUDIO2_SEND_DESCRIPTOR toA{0, a};
  const XAUDIO2_VOICE_SENDS sendsToA{1, &toA};
  ASSERT_EQ(mixer.engine->CreateSubmixVoice(&b, 2, kRate, 0, 0, &sendsToA), S_OK);
  XAUDIO2_SEND_DESCRIPTOR toB{0, b};
  const XAUDIO2_VOICE_SENDS sendsToB{1, &toB};
  EXPECT_EQ(a->SetOutputVoices(&sendsToB), XAUDIO2_E_INVALID_CALL);
  // A constant through b then a (same stage) reaches the master in one pass.
  const WAVEFORMATEX format = FloatFormat(2, kRate);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &sendsToB), S_OK);
  std::vector<float> constant(2 * 480, 0.25f);
  XAUDIO2_BUFFER buffer = Buffer(constant.data(), 480 * 8);
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  const std::vector<float> out = mixer.Render(1);
  EXPECT_EQ(out[10], 0.25f);
  a->DestroyVoice();  // b still sends to it: it stays
  EXPECT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f, nullptr, &sendsToA), S_OK);
  voice->DestroyVoice();
}

TEST(XAudio2Mixer, DeviceCountAndFormatFollowTheOutputSetting) {
  struct Case {
    const char* setting;
    AudioOutputMode mode;
    const char* path;
  };
  const Case cases[] = {{"", AudioOutputMode::Device, ""},
                        {"device", AudioOutputMode::Device, ""},
                        {"off", AudioOutputMode::Off, ""},
                        {"capture", AudioOutputMode::Capture, ""},
                        {"capture:/tmp/out.wav", AudioOutputMode::Capture, "/tmp/out.wav"},
                        {"speakers", AudioOutputMode::Device, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    std::string warning;
    const AudioOutputConfiguration parsed = ParseAudioOutputSetting(c.setting, &warning);
    EXPECT_EQ(parsed.mode, c.mode);
    EXPECT_EQ(parsed.wavPath, c.path);
    EXPECT_EQ(warning.empty(), std::string(c.setting) != "speakers");
  }
  AudioOutputConfiguration off;
  off.mode = AudioOutputMode::Off;
  SetAudioOutputConfiguration(off);
  IXAudio2* engine = nullptr;
  ASSERT_EQ(XAudio2Create(&engine), S_OK);
  UINT32 count = 7;
  EXPECT_EQ(engine->GetDeviceCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  IXAudio2MasteringVoice* master = nullptr;
  EXPECT_EQ(engine->CreateMasteringVoice(&master, 8, 48000), XAUDIO2_E_INVALID_CALL);
  EXPECT_EQ(AsCapture(engine), nullptr);
  engine->Release();

  AudioOutputConfiguration capture;
  capture.mode = AudioOutputMode::Capture;
  capture.captureSampleRate = 44100;
  capture.captureChannels = 6;
  SetAudioOutputConfiguration(capture);
  ASSERT_EQ(XAudio2Create(&engine), S_OK);
  EXPECT_EQ(engine->GetDeviceCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  XAUDIO2_DEVICE_DETAILS details;
  ASSERT_EQ(engine->GetDeviceDetails(0, &details), S_OK);
  EXPECT_EQ(details.OutputFormat.Format.nChannels, 6);
  EXPECT_EQ(details.OutputFormat.Format.nSamplesPerSec, 44100u);
  EXPECT_EQ(details.Role, GlobalDefaultDevice);
  EXPECT_EQ(engine->GetDeviceDetails(1, &details), E_INVALIDARG);
  engine->Release();
  ResetAudioOutputConfiguration();
}

TEST(XAudio2Mixer, CaptureToAWavFileHoldsTheMasteringOutput) {
  char path[] = "/tmp/capture_testXXXXXX";
  const int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  close(descriptor);
  AudioOutputConfiguration configuration;
  configuration.mode = AudioOutputMode::Capture;
  configuration.pacing = CapturePacing::Caller;
  configuration.captureSampleRate = 44100;
  configuration.captureChannels = 2;
  configuration.wavPath = path;
  SetAudioOutputConfiguration(configuration);
  IXAudio2* engine = nullptr;
  ASSERT_EQ(XAudio2Create(&engine), S_OK);
  IXAudio2MasteringVoice* master = nullptr;
  ASSERT_EQ(engine->CreateMasteringVoice(&master), S_OK);  // the device's format
  ASSERT_EQ(engine->StartEngine(), S_OK);
  const WAVEFORMATEX format = FloatFormat(2, 44100);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(engine->CreateSourceVoice(&voice, &format), S_OK);
  std::vector<float> ramp(2 * 882);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 4096.0f;
  XAUDIO2_BUFFER buffer = Buffer(ramp.data(), static_cast<UINT32>(ramp.size() * 4));
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  ASSERT_EQ(AsCapture(engine)->RenderBlocks(3), 3u);
  voice->DestroyVoice();
  master->DestroyVoice();  // finishes the file
  engine->Release();
  ResetAudioOutputConfiguration();
  std::FILE* file = std::fopen(path, "rb");
  ASSERT_NE(file, nullptr);
  std::vector<unsigned char> bytes(44 + 3 * 441 * 2 * 4 + 16);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  std::remove(path);
  ASSERT_EQ(bytes.size(), 44u + 3 * 441 * 2 * 4);
  auto u32 = [&](std::size_t at) {
    return static_cast<UINT32>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVEfmt ", 8), 0);
  EXPECT_EQ(bytes[20] | bytes[21] << 8, WAVE_FORMAT_IEEE_FLOAT);
  EXPECT_EQ(bytes[22], 2);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(40), 3u * 441 * 2 * 4);
  std::vector<float> samples(3 * 441 * 2);
  std::memcpy(samples.data(), bytes.data() + 44, samples.size() * 4);
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), samples.begin()));
}

TEST(XAudio2Mixer, EngineIsMadeThroughComByItsClassId) {
  RegisterXAudio2Classes();
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  IXAudio2* engine = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_XAudio2, nullptr, CLSCTX_INPROC_SERVER, IID_IXAudio2,
                             reinterpret_cast<void**>(&engine)),
            S_OK);
  EXPECT_EQ(engine->Initialize(0, XAUDIO2_DEFAULT_PROCESSOR), S_OK);
  EXPECT_EQ(engine->Initialize(0, XAUDIO2_DEFAULT_PROCESSOR), XAUDIO2_E_INVALID_CALL);
  engine->Release();
  IUnknown* meter = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_AudioVolumeMeter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&meter)),
            S_OK);
  void* xapo = nullptr;
  EXPECT_EQ(meter->QueryInterface(IID_IXAPO, &xapo), S_OK);
  static_cast<IXAPO*>(xapo)->Release();
  meter->Release();
  IUnknown* reverb = nullptr;
  ASSERT_EQ(CoCreateInstance(CLSID_AudioReverb, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&reverb)),
            S_OK);
  reverb->Release();
  CoUninitialize();
}

UINT64 ThreadCpuNsForTest() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<UINT64>(now.tv_sec) * 1000000000ull + static_cast<UINT64>(now.tv_nsec);
}

// The performance data's times: the mixing passes' CPU time since the last
// query (nanoseconds of the mixing thread's clock), read and cleared by the
// query; nothing mixed, nothing counted.
TEST(XAudio2Mixer, PerformanceDataCountsTheMixingTimeSinceTheLastQuery) {
  CaptureEngine mixer(kRate, 2);
  const std::vector<std::int16_t> sine = Sine(440.0, 0.5, kRate, kRate);
  const WAVEFORMATEX format = PcmFormat(1, kRate);
  IXAudio2SourceVoice* voice = nullptr;
  ASSERT_EQ(mixer.engine->CreateSourceVoice(&voice, &format, 0, 2.0f), S_OK);
  XAUDIO2_BUFFER buffer = Buffer(sine.data(), static_cast<UINT32>(sine.size() * 2));
  buffer.LoopCount = XAUDIO2_LOOP_INFINITE;
  ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
  ASSERT_EQ(voice->Start(), S_OK);
  XAUDIO2_PERFORMANCE_DATA first;
  mixer.engine->GetPerformanceData(&first);
  EXPECT_EQ(first.TotalCyclesSinceLastQuery, 0u) << "no earlier query";
  const UINT64 before = ThreadCpuNsForTest();
  (void)mixer.Render(50);
  const UINT64 spent = ThreadCpuNsForTest() - before;
  XAUDIO2_PERFORMANCE_DATA mixed;
  mixer.engine->GetPerformanceData(&mixed);
  // The caller paces the capture: the passes ran on this thread, inside the
  // time it spent rendering.
  EXPECT_GT(mixed.AudioCyclesSinceLastQuery, 0u);
  EXPECT_LE(mixed.AudioCyclesSinceLastQuery, spent);
  EXPECT_GT(mixed.TotalCyclesSinceLastQuery, 0u);
  XAUDIO2_PERFORMANCE_DATA idle;
  mixer.engine->GetPerformanceData(&idle);
  EXPECT_EQ(idle.AudioCyclesSinceLastQuery, 0u);
  voice->DestroyVoice();
}

}  // namespace
}  // namespace Platform::XAudio2::XAudio2Test
