#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/XAudio2/Xapo.h"
#include "src/Sd/Driver/XA2/XAPOPrologicIIz.h"

namespace {

namespace XAudio2 = Platform::XAudio2;
using YORB::Ulka::Engine::Sd::Driver::XA2::XAPOPrologicIIz;

constexpr std::uint32_t kInputChannels = 8;
constexpr std::uint32_t kOutputChannels = 6;
constexpr float kUntouched = -99.0f;

XAudio2::WAVEFORMATEX FloatFormat(std::uint16_t channels, std::uint32_t rate) {
  XAudio2::WAVEFORMATEX format;
  format.wFormatTag = XAudio2::WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = channels;
  format.nSamplesPerSec = rate;
  format.wBitsPerSample = 32;
  format.nBlockAlign = static_cast<std::uint16_t>(channels * sizeof(float));
  format.nAvgBytesPerSec = rate * format.nBlockAlign;
  return format;
}

// The effect locked for 8 in and 6 out at a rate, as the mastering voice
// runs it, with a reference released at the end.
class EncoderTest : public ::testing::Test {
 protected:
  void Lock(std::uint32_t rate) {
    inputFormat_ = FloatFormat(kInputChannels, rate);
    outputFormat_ = FloatFormat(kOutputChannels, rate);
    blockFrames_ = rate / 100;
    const XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS in{&inputFormat_, blockFrames_};
    const XAudio2::XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS out{&outputFormat_, blockFrames_};
    ASSERT_EQ(effect_->LockForProcess(1, &in, 1, &out), Platform::S_OK);
  }
  void TearDown() override { unknown_->Release(); }

  // Processes one block whose input is the per-channel values; answers the output.
  std::vector<float> Run(const std::array<float, kInputChannels>& channels, bool enabled,
                         XAudio2::XAPO_BUFFER_FLAGS flag = XAudio2::XAPO_BUFFER_VALID) {
    std::vector<float> input(static_cast<std::size_t>(blockFrames_) * kInputChannels);
    for (std::uint32_t i = 0; i < blockFrames_; ++i)
      for (std::uint32_t c = 0; c < kInputChannels; ++c) input[i * kInputChannels + c] = channels[c];
    std::vector<float> output(static_cast<std::size_t>(blockFrames_) * kOutputChannels, kUntouched);
    XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS in{input.data(), flag, blockFrames_};
    XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS out{output.data(), XAudio2::XAPO_BUFFER_VALID, blockFrames_};
    effect_->Process(1, &in, 1, &out, enabled ? 1 : 0);
    lastFlag_ = out.BufferFlags;
    lastFrames_ = out.ValidFrameCount;
    return output;
  }

  Platform::IUnknown* unknown_ = XAPOPrologicIIz::Create();
  XAudio2::IXAPO* effect_ = static_cast<XAudio2::IXAPO*>(static_cast<void*>(nullptr));
  XAudio2::WAVEFORMATEX inputFormat_;
  XAudio2::WAVEFORMATEX outputFormat_;
  std::uint32_t blockFrames_ = 0;
  XAudio2::XAPO_BUFFER_FLAGS lastFlag_ = XAudio2::XAPO_BUFFER_VALID;
  std::uint32_t lastFrames_ = 0;

 public:
  EncoderTest() {
    void* face = nullptr;
    if (unknown_ != nullptr && unknown_->QueryInterface(XAudio2::IID_IXAPO, &face) == Platform::S_OK) {
      effect_ = static_cast<XAudio2::IXAPO*>(face);
      effect_->Release();  // the creation's reference keeps it
    }
  }
};

constexpr std::array<float, kInputChannels> kChannels = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 1.0f, 0.25f};

TEST_F(EncoderTest, RegistrationAndInterfaces) {
  ASSERT_NE(effect_, nullptr);
  XAudio2::XAPO_REGISTRATION_PROPERTIES* properties = nullptr;
  ASSERT_EQ(effect_->GetRegistrationProperties(&properties), Platform::S_OK);
  EXPECT_TRUE(properties->clsid == XAPOPrologicIIz::kClassId);
  EXPECT_EQ(std::u16string(properties->FriendlyName), u"PrologicIIzAPO");
  EXPECT_EQ(properties->Flags, 14u);
  EXPECT_EQ(properties->MajorVersion, 1u);
  EXPECT_EQ(properties->MaxInputBufferCount, 1u);
  EXPECT_EQ(properties->MaxOutputBufferCount, 1u);
  Platform::CoTaskMemFree(properties);
  void* other = nullptr;
  EXPECT_EQ(effect_->QueryInterface(XAudio2::IID_IXAPOParameters, &other), Platform::E_NOINTERFACE);
  EXPECT_EQ(other, nullptr);
  EXPECT_EQ(effect_->CalcInputFrames(123), 123u);
  EXPECT_EQ(effect_->CalcOutputFrames(77), 77u);
}

TEST_F(EncoderTest, DisabledPassesTheFirstSixChannels) {
  Lock(44100);
  for (int block = 0; block < 2; ++block) {
    const std::vector<float> out = Run(kChannels, false);
    for (std::uint32_t i = 0; i < blockFrames_; ++i)
      for (std::uint32_t c = 0; c < kOutputChannels; ++c)
        ASSERT_EQ(out[i * kOutputChannels + c], kChannels[c]) << "frame " << i << " channel " << c;
    EXPECT_EQ(lastFlag_, XAudio2::XAPO_BUFFER_VALID);
    EXPECT_EQ(lastFrames_, blockFrames_);
  }
}

TEST_F(EncoderTest, SilentInputWritesNothing) {
  Lock(44100);
  const std::vector<float> out = Run(kChannels, true, XAudio2::XAPO_BUFFER_SILENT);
  for (const float value : out) ASSERT_EQ(value, kUntouched);
  EXPECT_EQ(lastFlag_, XAudio2::XAPO_BUFFER_SILENT);
  EXPECT_EQ(lastFrames_, blockFrames_);
}

// Channels 6 and 7 reach the rear pair one block later, at 44100 Hz and at
// 48000 Hz (where the lines take the 480-frame blocks the engine announces).
TEST_F(EncoderTest, FoldsTheSidePairIntoTheRearOneBlockLater) {
  for (const std::uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    if (rate != 44100u) effect_->UnlockForProcess();
    Lock(rate);
    // Computed in double from the channel values, the folded contribution
    // rounded once to float as the weights are.
    const double a = kChannels[6];
    const double b = kChannels[7];
    const double main = static_cast<double>(XAPOPrologicIIz::kMainWeight);
    const double cross = static_cast<double>(XAPOPrologicIIz::kCrossWeight);
    const std::vector<float> first = Run(kChannels, true);
    const std::vector<float> second = Run(kChannels, true);
    const std::vector<float> third = Run({}, true);
    const std::vector<float> fourth = Run({}, true);
    for (std::uint32_t i = 0; i < blockFrames_; ++i) {
      const std::size_t f = static_cast<std::size_t>(i) * kOutputChannels;
      if (rate == 44100u) {
        ASSERT_EQ(first[f + 4], kChannels[4]) << i;
        ASSERT_EQ(first[f + 5], kChannels[5]) << i;
      }
      ASSERT_NEAR(second[f + 4], kChannels[4] - main * a - cross * b, 1e-6) << i;
      ASSERT_NEAR(second[f + 5], kChannels[5] + main * b + cross * a, 1e-6) << i;
      ASSERT_NEAR(third[f + 4], -main * a - cross * b, 1e-6) << i;
      ASSERT_NEAR(third[f + 5], main * b + cross * a, 1e-6) << i;
      ASSERT_EQ(fourth[f + 4], 0.0f) << i;
      ASSERT_EQ(fourth[f + 5], 0.0f) << i;
      for (std::uint32_t c = 0; c < 4; ++c) ASSERT_EQ(second[f + c], kChannels[c]);
    }
  }
}

// A block shorter than the lines reads the oldest samples: with 441-sample
// lines and 100-frame blocks, the side pair comes back 441 frames later.
TEST_F(EncoderTest, ShortBlocksDelayByTheLineLength) {
  Lock(44100);
  constexpr std::uint32_t kShort = 100;
  std::vector<float> impulse(static_cast<std::size_t>(kShort) * kInputChannels, 0.0f);
  std::vector<float> silence(impulse.size(), 0.0f);
  impulse[6] = 1.0f;  // channel 6 of frame 0
  std::vector<float> rear;
  for (int block = 0; block < 6; ++block) {
    std::vector<float> out(static_cast<std::size_t>(kShort) * kOutputChannels, 0.0f);
    XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS in{block == 0 ? impulse.data() : silence.data(),
                                               XAudio2::XAPO_BUFFER_VALID, kShort};
    XAudio2::XAPO_PROCESS_BUFFER_PARAMETERS outParams{out.data(), XAudio2::XAPO_BUFFER_VALID, kShort};
    effect_->Process(1, &in, 1, &outParams, 1);
    for (std::uint32_t i = 0; i < kShort; ++i) rear.push_back(out[i * kOutputChannels + 4]);
  }
  for (std::size_t i = 0; i < rear.size(); ++i) {
    const float expected = i == XAPOPrologicIIz::kDefaultDelayFrames ? -XAPOPrologicIIz::kMainWeight : 0.0f;
    ASSERT_EQ(rear[i], expected) << i;
  }
}

}  // namespace
