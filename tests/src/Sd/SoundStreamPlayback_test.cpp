// Stream banks played end to end: a stream bank file written by the bank
// writer, read by the stream read thread from a reader over its bytes, its
// sound played through the real engine whose mastering output is captured.
// The ring is much smaller than the sound, so what is heard depends on every
// segment refill and loop wrap of the stream sound.

#include <gtest/gtest.h>

#include <deque>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "SdTestDoubles.h"
#include "platform/Kernel/Debug.h"
#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/MsAdpcm.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "platform/XAudio2/XwmaDecoder.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Container/StreamSounds.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/StreamBank.h"
#include "src/Sd/Driver/StreamReadThread.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/Driver/XA2/OggVorbisDataTransfer.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/src/Sd/SoundPlaybackSupport.h"
#include "tests/src/Sd/SoundTransferSupport.h"
#include "tools/AudioCodec/AudioEncoder.h"
#include "tools/AudioCodec/OggVorbisEncoder.h"

namespace SdTransferTest = YORB::Ulka::Engine::Sd::SdTransferTest;
namespace SdTest = YORB::Ulka::Engine::Sd::SdTest;
namespace SdPlaybackTest = YORB::Ulka::Engine::Sd::SdPlaybackTest;

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;
using SoundBankFiles::Bytes;

const char* const kConfig =
    "MAX_SOUND 16\r\n\t BUS MUSIC 8 2D 48000 OFF\r\n\t VOLUME_CURVE OLD\r\n\t END\r\n";
constexpr std::uint32_t kRate = 48000;
constexpr std::uint32_t kBlockFrames = kRate / 100;
constexpr std::uint32_t kCapturedChannels = 6;
constexpr std::int32_t kTickMs = 10;
constexpr std::uint32_t kChannels = 2;
// Three seconds of music looping from 0.5 s to 2.5 s.
constexpr std::size_t kFrames = 3 * kRate;
constexpr std::size_t kLoopStartFrame = kRate / 2;
constexpr std::size_t kLoopEndFrame = 5 * kRate / 2;
// The caller's buffer: header, ring and reserve region.
constexpr std::uint32_t kBufferSize = 32 * 1024;
// One that holds the whole file in its ring.
constexpr std::uint32_t kLargeBufferSize = 128 * 1024;
constexpr std::uint32_t kSegments = 2;
// One 16-bit step: the decoders agree sample for sample, float mixing adds
// rounding of a few parts in a million.
constexpr double kTolerance = 1.5 / 32768.0;

class StreamPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    XAudio2::RegisterXAudio2Classes();
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
    Sd::StartSoundSystem(0, kConfig);
    ASSERT_FALSE(Sd::IsSoundOff());
    Sd::SetVolumeCurve(3);  // linear
    capture_ = XAudio2::AsCapture(Sd::Driver::XA2::GetAudioEngine());
    ASSERT_NE(capture_, nullptr);
    auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    sounds_ = dynamic_cast<Sd::Container::SoundContainer*>(driver->GetSoundContainer());
    ASSERT_NE(sounds_, nullptr);

    const SdTransferTest::Pcm music = SdTransferTest::MakeMusic(kFrames, kChannels);
    std::string error;
    ASSERT_TRUE(AudioCodec::EncodeOggVorbis(music.data(), kFrames, kChannels, kRate, 0.4f, kLoopStartFrame,
                                            kLoopEndFrame, &ogg_, &error))
        << error;
    reference_ = SdTransferTest::ReferenceDecode(ogg_.data);
    ASSERT_EQ(reference_.size(), kFrames * kChannels);
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    XAudio2::ResetAudioOutputConfiguration();
    Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
  }

  // A version-3 stream bank of one sound of the encoded music.
  Bytes WriteStreamFile(bool loops) const {
    SdPlaybackTest::SoundSetup setup;
    // As the sample data's banks: a looping sound's program ends at once
    // (its wave plays on), a one-shot's ends and waits for its voice.
    setup.program = "KeyOn; End";
    setup.flags = loops ? 1 : 0;
    SoundBankFiles::Bank bank = SdPlaybackTest::MakeProgramBank(7, {setup}, Bytes(4, 0));
    bank.version = 3;
    bank.waves[0] = SoundBankFiles::MakeOggVorbisWave(ogg_.data, kChannels, kRate, loops ? ogg_.loopStart : 0,
                                                      loops ? ogg_.loopEnd : 0, 0);
    return SoundBankFiles::WriteStreamBank(bank);
  }

  // The looping stream against libvorbisfile and the in-memory loop.
  void PlayLoopAgainstReferences(std::uint32_t bufferSize, bool ringSmallerThanData);

  // A reader of the file that lives until the sound system has gone: a
  // stream bank reads its file's start again when its sound has ended, on
  // the stream read thread, until the bank goes at tear-down.
  SdTest::MemoryReader& KeepReader(Bytes file) {
    readers_.push_back(std::make_unique<SdTest::MemoryReader>(std::move(file)));
    return *readers_.back();
  }

  // Opens the bank over a reader of the file and waits until it is ready.
  std::int32_t OpenBank(SdTest::MemoryReader* reader, std::uint32_t bufferSize = kBufferSize) {
    buffer_.assign(bufferSize + 64, 0);
    const std::int32_t handle = Sd::OpenStreamSoundBank(reader, buffer_.data(), bufferSize, 0, kSegments);
    EXPECT_NE(handle, 0);
    for (int i = 0; i < 2000 && !Sd::GetBankController(handle).IsReady(); ++i) {
      Sd::UpdateSoundSystem(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Sd::GetBankController(handle).IsReady());
    return handle;
  }

  // One tick, then the stream read thread is let finish what the tick
  // asked for, then one block is mixed; the front pair is kept.
  void TickAndRender(std::int32_t bankHandle, std::vector<float>* left, std::vector<float>* right) {
    Sd::UpdateSoundSystem(kTickMs);
    sounds_->UpdateTracks(kTickMs);
    for (int i = 0; i < 1000 && Sd::Driver::IsBankStreamBusy(bankHandle); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    ASSERT_EQ(capture_->RenderBlocks(1), 1u);
    const std::vector<float> block = capture_->TakeCaptured();
    ASSERT_EQ(block.size(), kBlockFrames * kCapturedChannels);
    for (std::uint32_t f = 0; f < kBlockFrames; ++f) {
      left->push_back(block[f * kCapturedChannels]);
      right->push_back(block[f * kCapturedChannels + 1]);
    }
  }

  Sd::Container::StreamSound* FindStream(std::int32_t handle) {
    std::lock_guard<std::recursive_mutex> guard(sounds_->GetLock());
    return dynamic_cast<Sd::Container::StreamSound*>(sounds_->Find(sounds_->Resolve(handle)));
  }

  // The first frame where the front pair carries sound.
  static std::size_t FirstSound(const std::vector<float>& left) {
    const auto at = std::find_if(left.begin(), left.end(), [](float v) { return v != 0.0f; });
    return static_cast<std::size_t>(at - left.begin());
  }

  XAudio2::IAudioCapture* capture_ = nullptr;
  Sd::Container::SoundContainer* sounds_ = nullptr;
  AudioCodec::OggVorbisWave ogg_;
  SdTransferTest::Pcm reference_;
  Bytes buffer_;
  std::deque<std::unique_ptr<SdTest::MemoryReader>> readers_;
};

// The stream plays its decode through the ring: libvorbisfile's decode of
// the same bytes before the loop end, and through each of two loop joins the
// same samples as the in-memory transfer's looping decode of the stream.
void StreamPlaybackTest::PlayLoopAgainstReferences(std::uint32_t bufferSize, bool ringSmallerThanData) {
  const Bytes file = WriteStreamFile(true);
  SdTest::MemoryReader& reader = KeepReader(file);
  const std::int32_t bank = OpenBank(&reader, bufferSize);
  const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
  ASSERT_GT(handle, 0);
  Sd::Container::StreamSound* stream = FindStream(handle);
  ASSERT_NE(stream, nullptr);
  if (ringSmallerThanData)
    ASSERT_LT(stream->GetRingCapacity() * 3, ogg_.data.size()) << "the ring must wrap several times";
  else
    ASSERT_GT(stream->GetRingCapacity(), file.size()) << "the whole file lies in the ring";
  EXPECT_EQ(stream->GetSegmentSize(), stream->GetRingCapacity() / kSegments);
  EXPECT_EQ(stream->GetDataEnd(), stream->GetDataStart() + ogg_.loopEnd);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);

  // The in-memory transfer's looping decode of the same wave.
  namespace XA2 = Sd::Driver::XA2;
  std::uint8_t extra[XA2::OggVorbisDataTransfer::kExtraHeaderSize] = {};
  XA2::OggVorbisDataTransfer memory(ogg_.data.data(), static_cast<std::int32_t>(ogg_.data.size()),
                                    kChannels * XA2::OggVorbisDataTransfer::kBytesPerChannel, 4, 0, extra,
                                    nullptr);
  memory.SetLoop(static_cast<std::int32_t>(ogg_.loopStart), static_cast<std::int32_t>(ogg_.loopEnd));
  const std::size_t played = kLoopEndFrame + 2 * (kLoopEndFrame - kLoopStartFrame) + kRate / 4;
  std::vector<std::int16_t> looped;
  while (looped.size() < played * kChannels) {
    const std::uint32_t index = memory.GetCurrentIndex();
    ASSERT_EQ(memory.FillNext(), 0u);
    const auto* pcm = reinterpret_cast<const std::int16_t*>(memory.GetBuffer(index));
    looped.insert(looped.end(), pcm, pcm + memory.GetLastFilled() / 2);
  }

  std::vector<float> left, right;
  const std::uint32_t underrunsBefore = XA2::GetStreamUnderrunCount();
  for (std::size_t b = 0; b < played / kBlockFrames + 4; ++b) TickAndRender(bank, &left, &right);
  const std::size_t start = FirstSound(left);
  ASSERT_LT(start, 4 * kBlockFrames) << "the stream starts at once";
  ASSERT_GE(left.size(), start + played);
  double worstFirstPass = 0.0, worstLooped = 0.0;
  for (std::size_t f = 0; f < played; ++f) {
    for (std::uint32_t c = 0; c < kChannels; ++c) {
      const float heard = (c == 0 ? left : right)[start + f];
      const double want = looped[f * kChannels + c] / 32768.0;
      worstLooped = std::max(worstLooped, std::fabs(heard - want));
      // Clear of the join (the loop end lies on the first page start after
      // its frame, and the join drops the first packet after the jump).
      if (f + kRate / 2 < kLoopEndFrame)
        worstFirstPass = std::max(worstFirstPass, std::fabs(heard - reference_[f * kChannels + c] / 32768.0));
    }
  }
  EXPECT_LT(worstFirstPass, kTolerance) << "against libvorbisfile before the loop end";
  EXPECT_LT(worstLooped, kTolerance) << "against the in-memory loop";
  EXPECT_EQ(XA2::GetStreamUnderrunCount(), underrunsBefore) << "the reads kept up";
  // Still playing: a loop never ends by itself.
  EXPECT_TRUE(Sd::IsSoundPlaying(handle));
  Sd::StopSound(handle, 0);
  for (int k = 0; k < 8 && Sd::IsSoundPlaying(handle); ++k) TickAndRender(bank, &left, &right);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

TEST_F(StreamPlaybackTest, LoopingStreamPlaysTheDecodeAcrossRefillsAndLoopJoins) {
  PlayLoopAgainstReferences(kBufferSize, true);
}

// A loop that lies in the ring whole: the ring after the loop end is filled
// with the loop again before the voice gets there.
TEST_F(StreamPlaybackTest, LoopLyingWholeInTheRingPlaysAsTheInMemoryLoop) {
  PlayLoopAgainstReferences(kLargeBufferSize, false);
}

// A stream without a loop plays to its end and stops; its reads never go
// past the data.
TEST_F(StreamPlaybackTest, StreamWithoutLoopPlaysToItsEndAndStops) {
  const Bytes file = WriteStreamFile(false);
  SdTest::MemoryReader& reader = KeepReader(file);
  const std::int32_t bank = OpenBank(&reader);
  const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
  ASSERT_GT(handle, 0);
  Sd::Container::StreamSound* stream = FindStream(handle);
  ASSERT_NE(stream, nullptr);
  const std::uint32_t dataEnd = stream->GetDataEnd();
  EXPECT_EQ(dataEnd, file.size()) << "the wave's data is the file's end";
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  std::vector<float> left, right;
  for (std::size_t b = 0; b < kFrames / kBlockFrames + 20 && Sd::IsSoundPlaying(handle); ++b) {
    TickAndRender(bank, &left, &right);
    if (Sd::Container::StreamSound* live = FindStream(handle)) {
      ASSERT_LE(live->GetNextRead(), dataEnd);
    }
  }
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
  const std::size_t start = FirstSound(left);
  ASSERT_GE(left.size(), start + kFrames);
  double worst = 0.0;
  for (std::size_t f = 0; f < kFrames; ++f) {
    worst = std::max(worst, std::fabs(left[start + f] - reference_[f * kChannels] / 32768.0));
    worst = std::max(worst, std::fabs(right[start + f] - reference_[f * kChannels + 1] / 32768.0));
  }
  EXPECT_LT(worst, kTolerance);
  for (std::size_t f = start + kFrames; f < left.size(); ++f) ASSERT_EQ(left[f], 0.0f) << f;
}

// Asked for before its bank is ready, the sound waits (its play answers 7)
// and starts from the stream's beginning once the bank has read its file;
// the handle addresses the real sound after the hand-over.
TEST_F(StreamPlaybackTest, SoundAskedForBeforeTheBankIsReadyStartsOnceItIs) {
  const Bytes file = WriteStreamFile(true);
  SdTest::MemoryReader& reader = KeepReader(file);
  reader.gate = true;  // the bank's reads wait
  buffer_.assign(kBufferSize + 64, 0);
  const std::int32_t bank = Sd::OpenStreamSoundBank(&reader, buffer_.data(), kBufferSize, 0, kSegments);
  ASSERT_NE(bank, 0);
  const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Sd::PlaySoundHandle(handle, 0), 7);
  std::vector<float> left, right;
  for (int b = 0; b < 5; ++b) {
    Sd::UpdateSoundSystem(kTickMs);
    sounds_->UpdateTracks(kTickMs);
    ASSERT_EQ(capture_->RenderBlocks(1), 1u);
    for (float v : capture_->TakeCaptured()) ASSERT_EQ(v, 0.0f);
  }
  reader.released = true;
  // The bank reads its file on the stream thread once released: on a loaded
  // machine the sound starts some blocks later, so the render goes on until a
  // quarter second of it has been heard (bounded).
  for (std::size_t b = 0; b < 60 || (FirstSound(left) + kRate / 4 >= left.size() && b < 240); ++b)
    TickAndRender(bank, &left, &right);
  EXPECT_TRUE(Sd::IsSoundPlaying(handle));
  EXPECT_NE(FindStream(handle), nullptr) << "the handle now names the real stream sound";
  const std::size_t start = FirstSound(left);
  ASSERT_LT(start + kRate / 4, left.size());
  double worst = 0.0;
  for (std::size_t f = 0; f < kRate / 4; ++f)
    worst = std::max(worst, std::fabs(left[start + f] - reference_[f * kChannels] / 32768.0));
  EXPECT_LT(worst, kTolerance);
  Sd::StopSound(handle, 0);
  for (int k = 0; k < 8 && Sd::IsSoundPlaying(handle); ++k) TickAndRender(bank, &left, &right);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

// A stream bank plays again after its sound has gone, whether it was stopped
// or played to its end: the bank reads its start again (not ready meanwhile,
// so the second sound waits for it) and the second sound plays the stream's
// beginning as the first did.
TEST_F(StreamPlaybackTest, StreamBankPlaysAgainAfterItsSoundHasGone) {
  struct Case {
    const char* name;
    bool stop;  // stopped after a quarter second, else played to its end
  };
  for (const Case& c : {Case{"stopped", true}, Case{"played out", false}}) {
    SCOPED_TRACE(c.name);
    const Bytes file = WriteStreamFile(false);
    SdTest::MemoryReader& reader = KeepReader(file);
    const std::int32_t bank = OpenBank(&reader);
    std::vector<float> left, right;
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      left.clear();
      right.clear();
      const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
      ASSERT_GT(handle, 0);
      const std::int32_t played = Sd::PlaySoundHandle(handle, 0);
      ASSERT_TRUE(played == 0 || (round == 1 && played == 7)) << played;
      EXPECT_TRUE(sounds_->HasStreamingBankSound(bank));
      const std::size_t blocks = c.stop ? kRate / 4 / kBlockFrames + 40 : kFrames / kBlockFrames + 60;
      for (std::size_t b = 0; b < blocks && Sd::IsSoundPlaying(handle); ++b) {
        TickAndRender(bank, &left, &right);
        if (c.stop && FirstSound(left) + kRate / 4 < left.size()) break;
      }
      const std::size_t start = FirstSound(left);
      ASSERT_LT(start + kRate / 4, left.size());
      double worst = 0.0;
      for (std::size_t f = 0; f < kRate / 4; ++f)
        worst = std::max(worst, std::fabs(left[start + f] - reference_[f * kChannels] / 32768.0));
      EXPECT_LT(worst, kTolerance);
      if (c.stop) Sd::StopSound(handle, 0);
      for (int k = 0; k < 16 && Sd::IsSoundPlaying(handle); ++k) TickAndRender(bank, &left, &right);
      EXPECT_FALSE(Sd::IsSoundPlaying(handle));
      // The sound goes with the next update; the bank reads its start again.
      for (int k = 0; k < 4; ++k) TickAndRender(bank, &left, &right);
      EXPECT_FALSE(sounds_->HasStreamingBankSound(bank));
    }
    for (int i = 0; i < 2000 && !Sd::GetBankController(bank).IsReady(); ++i) {
      Sd::UpdateSoundSystem(0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(Sd::GetBankController(bank).IsReady());
    EXPECT_TRUE(Sd::ReleaseSoundBank(bank, false));
  }
}

// When its sound goes, a stream bank whose release waits for the sound is
// released: by the bank itself as the sound detaches, or by the sound when
// the bank is paused (a paused bank does not release itself). Without a
// release waiting the bank stays and reads its start again.
TEST_F(StreamPlaybackTest, StreamBankWaitingForReleaseGoesWithItsSound) {
  struct Case {
    const char* name;
    bool pending;
    bool paused;
    bool released;
  };
  const Case cases[] = {
      {"release waits, bank paused", true, true, true},
      {"release waits", true, false, true},
      {"no release waits, bank paused", false, true, false},
  };
  auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes file = WriteStreamFile(true);
    SdTest::MemoryReader& reader = KeepReader(file);
    const std::int32_t bank = OpenBank(&reader);
    const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
    ASSERT_GT(handle, 0);
    ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
    std::vector<float> left, right;
    for (int b = 0; b < 5; ++b) TickAndRender(bank, &left, &right);
    auto* stream = static_cast<Sd::Driver::StreamBank*>(driver->GetBankContainer()->FindBank(bank));
    ASSERT_NE(stream, nullptr);
    if (c.pending) stream->SetReleasePending(FindStream(handle));
    driver->SetStreamBanksPaused(c.paused);
    Sd::StopSound(handle, 0);
    for (int b = 0; b < 6; ++b) TickAndRender(bank, &left, &right);
    EXPECT_FALSE(Sd::IsSoundPlaying(handle));
    EXPECT_EQ(driver->GetBankContainer()->FindBank(bank) == nullptr, c.released);
    driver->SetStreamBanksPaused(false);
    if (!c.released) EXPECT_TRUE(Sd::ReleaseSoundBank(bank, true));
  }
}

// A reader that has no data for a while: the voice runs dry and plays
// silence, the driver counts the underrun, and the music comes back with the
// data.
TEST_F(StreamPlaybackTest, StarvedStreamRunsSilentlyIsCountedAndComesBack) {
  const Bytes file = WriteStreamFile(true);
  SdTest::MemoryReader& reader = KeepReader(file);
  const std::int32_t bank = OpenBank(&reader);
  const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  std::vector<float> left, right;
  for (int b = 0; b < 20; ++b) TickAndRender(bank, &left, &right);
  const std::uint32_t before = Sd::Driver::XA2::GetStreamUnderrunCount();
  // Every read answers "not yet" for a long while: the ticks go on without
  // waiting for the reader.
  reader.delays = 1 << 30;
  std::size_t silentBlocks = 0;
  for (int b = 0; b < 150; ++b) {
    Sd::UpdateSoundSystem(kTickMs);
    sounds_->UpdateTracks(kTickMs);
    ASSERT_EQ(capture_->RenderBlocks(1), 1u);
    const std::vector<float> block = capture_->TakeCaptured();
    if (std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; })) ++silentBlocks;
  }
  EXPECT_GT(silentBlocks, 0u) << "the ring ran dry";
  EXPECT_GT(Sd::Driver::XA2::GetStreamUnderrunCount(), before);
  EXPECT_TRUE(Sd::IsSoundPlaying(handle)) << "an underrun does not end the sound";
  reader.delays = 0;
  left.clear();
  right.clear();
  for (int b = 0; b < 40; ++b) TickAndRender(bank, &left, &right);
  const double energy = std::accumulate(left.end() - kBlockFrames * 10, left.end(), 0.0,
                                        [](double sum, float v) { return sum + double{v} * v; });
  EXPECT_GT(energy, 1.0) << "the music is back";
  Sd::StopSound(handle, 0);
}

// Streamed MS-ADPCM: the blocks go to the engine as windows into the ring,
// and the capture carries the decode of every block in order (the block
// decoder the engine uses, run here on the file's data) to the data's end.
// An MS-ADPCM stream bank file of a tone and the engine's block decoder's
// decode of all its blocks.
struct AdpcmStream {
  Bytes file;
  std::vector<std::int16_t> reference;
  std::size_t dataBytes = 0;
  unsigned samplesPerBlock = 0;
};

void MakeAdpcmStream(AdpcmStream* out, const char* program = "KeyOn; End") {
  // The encoder's block at 48 kHz is 1024 bytes (2036 frames): the ring
  // takes whole pairs of 32-block granules (64 KiB), and holds several of
  // the voice's four queued windows of 32 blocks.
  constexpr unsigned kBlockAlign = 1024;
  constexpr std::size_t kAdpcmFrames = 12 * kRate;
  const SoundBankFiles::Bytes tone = SoundBankFiles::MakeSinePcm(kAdpcmFrames, 1, 330.0, kRate, 0.5);
  AudioCodec::EncodedWave encoded;
  std::string error;
  ASSERT_TRUE(AudioCodec::EncodeMsAdpcm(reinterpret_cast<const std::int16_t*>(tone.data()), kAdpcmFrames, 1,
                                        kRate, kBlockAlign, &encoded, &error))
      << error;
  SdPlaybackTest::SoundSetup setup;
  setup.program = program;
  SoundBankFiles::Bank bank = SdPlaybackTest::MakeProgramBank(8, {setup}, Bytes(4, 0));
  bank.version = 3;
  SoundBankFiles::Wave adpcm;
  adpcm.channels = 1;
  adpcm.sampleRate = kRate;
  adpcm.codec = 12;
  adpcm.codecHeader = encoded.format;
  adpcm.data = encoded.data;
  bank.waves[0] = adpcm;
  out->file = SoundBankFiles::WriteStreamBank(bank);
  // The reference: every block decoded.
  XAudio2::MsAdpcmLayout layout;
  const char* why = nullptr;
  ASSERT_TRUE(XAudio2::CheckMsAdpcmFormat(
      *reinterpret_cast<const XAudio2::WAVEFORMATEX*>(encoded.format.data()), &layout, &why))
      << why;
  ASSERT_EQ(layout.blockAlign, kBlockAlign);
  for (std::size_t at = 0; at + kBlockAlign <= encoded.data.size(); at += kBlockAlign) {
    std::vector<std::int16_t> block(layout.samplesPerBlock);
    XAudio2::DecodeMsAdpcmBlock(layout, encoded.data.data() + at, block.data());
    out->reference.insert(out->reference.end(), block.begin(), block.end());
  }

  out->dataBytes = encoded.data.size();
  out->samplesPerBlock = layout.samplesPerBlock;
}

TEST_F(StreamPlaybackTest, StreamedAdpcmPlaysEveryBlockInOrder) {
  AdpcmStream adpcm;
  ASSERT_NO_FATAL_FAILURE(MakeAdpcmStream(&adpcm));
  const Bytes& file = adpcm.file;
  const std::vector<std::int16_t>& reference = adpcm.reference;
  SdTest::MemoryReader& reader = KeepReader(file);
  const std::int32_t handle0 = OpenBank(&reader, 8 * kBufferSize);
  const std::int32_t handle = Sd::PlaySound(handle0, 0, 0);
  ASSERT_GT(handle, 0);
  Sd::Container::StreamSound* stream = FindStream(handle);
  ASSERT_NE(stream, nullptr);
  ASSERT_LT(stream->GetRingCapacity(), adpcm.dataBytes) << "the ring must wrap";
  // The data is read again into the ring's start first: the sound starts
  // once it is in.
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 7);
  std::vector<float> left, right;
  const std::uint32_t underruns = Sd::Driver::XA2::GetStreamUnderrunCount();
  for (std::size_t b = 0; b < reference.size() / kBlockFrames + 30 && Sd::IsSoundPlaying(handle); ++b)
    TickAndRender(handle0, &left, &right);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle)) << "the stream ends with its data";
  EXPECT_EQ(Sd::Driver::XA2::GetStreamUnderrunCount(), underruns);
  // The voice starts with a mixed block; the tone's first sample is 0.
  const std::size_t start = FirstSound(left) / kBlockFrames * kBlockFrames;
  ASSERT_GE(left.size(), start + reference.size());
  double worst = 0.0;
  std::size_t firstBad = reference.size();
  for (std::size_t f = 0; f < reference.size(); ++f) {
    const double d = std::fabs(left[start + f] - reference[f] / 32768.0);
    if (d >= kTolerance && firstBad == reference.size()) firstBad = f;
    worst = std::max(worst, d);
  }
  EXPECT_LT(worst, kTolerance) << "from frame " << firstBad << " of " << reference.size();
}

// xWMA: a tone encoded by the bank writer's encoder and what the engine's
// decoder gives for all of its packets in one stream.
struct XwmaTone {
  AudioCodec::EncodedWave encoded;
  std::vector<float> reference;
};

void MakeXwmaTone(XwmaTone* out, std::size_t frames) {
  const SoundBankFiles::Bytes tone =
      SoundBankFiles::MakeSinePcm(static_cast<std::uint32_t>(frames), 1, 330.0, kRate, 0.5);
  std::string error;
  ASSERT_TRUE(AudioCodec::EncodeXwma(reinterpret_cast<const std::int16_t*>(tone.data()), frames, 1, kRate,
                                     64000, &out->encoded, &error))
      << error;
  std::string why;
  auto decoder = XAudio2::XwmaDecoder::Create(
      *reinterpret_cast<const XAudio2::WAVEFORMATEX*>(out->encoded.format.data()), &why);
  ASSERT_NE(decoder, nullptr) << why;
  const auto* format = reinterpret_cast<const XAudio2::WAVEFORMATEX*>(out->encoded.format.data());
  for (std::size_t at = 0; at + format->nBlockAlign <= out->encoded.data.size(); at += format->nBlockAlign)
    ASSERT_TRUE(decoder->DecodePacket(out->encoded.data.data() + at, format->nBlockAlign, out->reference));
}

// The captured front left from the first sound on against the reference from
// its first sound on (the writer's table gives the decoder's silent first
// packets a frame each, which a stream fed packet by packet plays as a
// frame of silence each); the worst difference.
double WorstAgainst(const std::vector<float>& left, const std::vector<float>& reference, std::size_t frames) {
  auto first = [](const std::vector<float>& v) {
    return static_cast<std::size_t>(std::find_if(v.begin(), v.end(), [](float x) { return x != 0.0f; }) -
                                    v.begin());
  };
  const std::size_t a = first(left);
  const std::size_t b = first(reference);
  if (a + frames > left.size() || b + frames > reference.size()) return 1.0;
  double worst = 0.0;
  for (std::size_t f = 0; f < frames; ++f)
    worst = std::max(worst, std::fabs(double{left[a + f]} - reference[b + f]));
  return worst;
}

// In memory: the whole wave in one buffer with its packet table.
TEST_F(StreamPlaybackTest, XwmaWaveInMemoryPlaysTheDecodeOfItsPackets) {
  XwmaTone tone;
  ASSERT_NO_FATAL_FAILURE(MakeXwmaTone(&tone, kRate));
  SdPlaybackTest::SoundSetup setup;
  setup.program = "KeyOn; End";
  SoundBankFiles::Bank bank = SdPlaybackTest::MakeProgramBank(9, {setup}, Bytes(4, 0));
  bank.version = 3;
  bank.waves[0] = SoundBankFiles::MakeXwmaWave(
      tone.encoded.format, tone.encoded.data, tone.encoded.packetTable, 1, kRate, tone.encoded.frames, false);
  Bytes image = SoundBankFiles::WriteBank(bank);
  const std::int32_t handle0 = Sd::RegisterSoundBankOfSize(image.data(), image.size(), 0);
  ASSERT_NE(handle0, 0);
  const std::int32_t handle = Sd::PlaySound(handle0, 0, 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), 0);
  std::vector<float> left, right;
  for (std::size_t b = 0; b < kRate / kBlockFrames + 30 && Sd::IsSoundPlaying(handle); ++b)
    TickAndRender(handle0, &left, &right);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle)) << "the sound ends with its data";
  EXPECT_LT(WorstAgainst(left, tone.reference, kRate * 9 / 10), 1e-5);
  EXPECT_TRUE(Sd::ReleaseSoundBank(handle0, false));
}

// Streamed: one packet per buffer, windows into a ring much smaller than
// the data, read into the ring's start before it plays; every packet is
// heard in order, without an underrun, and the stream ends with its data.
TEST_F(StreamPlaybackTest, StreamedXwmaPlaysEveryPacketInOrder) {
  XwmaTone tone;
  constexpr std::size_t kSeconds = 8;
  ASSERT_NO_FATAL_FAILURE(MakeXwmaTone(&tone, kSeconds * kRate));
  SdPlaybackTest::SoundSetup setup;
  setup.program = "KeyOn; End";
  SoundBankFiles::Bank bank = SdPlaybackTest::MakeProgramBank(10, {setup}, Bytes(4, 0));
  bank.version = 3;
  bank.waves[0] = SoundBankFiles::MakeXwmaWave(
      tone.encoded.format, tone.encoded.data, tone.encoded.packetTable, 1, kRate, tone.encoded.frames, false);
  const Bytes file = SoundBankFiles::WriteStreamBank(bank);
  SdTest::MemoryReader& reader = KeepReader(file);
  const std::int32_t handle0 = OpenBank(&reader);
  const std::int32_t handle = Sd::PlaySound(handle0, 0, 0);
  ASSERT_GT(handle, 0);
  Sd::Container::StreamSound* stream = FindStream(handle);
  ASSERT_NE(stream, nullptr);
  ASSERT_LT(stream->GetRingCapacity() * 2, tone.encoded.data.size()) << "the ring must wrap";
  const auto* format = reinterpret_cast<const XAudio2::WAVEFORMATEX*>(tone.encoded.format.data());
  EXPECT_EQ(stream->GetRingCapacity() % (2u * format->nBlockAlign), 0u) << "whole packets per segment";
  EXPECT_EQ(Sd::PlaySoundHandle(handle, 0), 7) << "it starts once its data is in the ring's start";
  std::vector<float> left, right;
  const std::uint32_t underruns = Sd::Driver::XA2::GetStreamUnderrunCount();
  for (std::size_t b = 0; b < kSeconds * kRate / kBlockFrames + 40 && Sd::IsSoundPlaying(handle); ++b)
    TickAndRender(handle0, &left, &right);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle)) << "the stream ends with its data";
  EXPECT_EQ(Sd::Driver::XA2::GetStreamUnderrunCount(), underruns);
  EXPECT_LT(WorstAgainst(left, tone.reference, (kSeconds * kRate) - kRate / 10), 1e-5);
}

// Asked to start 2.5 s in before its bank is ready: the real sound starts
// from whole seconds (2 s), at the block that holds that time, read into the
// ring's start.
TEST_F(StreamPlaybackTest, DelayedAdpcmStreamSeekStartsAtWholeSeconds) {
  AdpcmStream adpcm;
  // A program that lasts past the seek (a seek walks the program's waits).
  ASSERT_NO_FATAL_FAILURE(MakeAdpcmStream(&adpcm, "KeyOn; Wait 100000; End"));
  SdTest::MemoryReader& reader = KeepReader(adpcm.file);
  reader.gate = true;
  buffer_.assign(8 * kBufferSize + 64, 0);
  const std::int32_t bank = Sd::OpenStreamSoundBank(&reader, buffer_.data(), 8 * kBufferSize, 0, kSegments);
  ASSERT_NE(bank, 0);
  const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(Sd::PlaySoundHandle(handle, 2500), 7);
  reader.released = true;
  std::vector<float> left, right;
  for (std::size_t b = 0; b < 200; ++b) TickAndRender(bank, &left, &right);
  const std::size_t start = FirstSound(left) / kBlockFrames * kBlockFrames;
  const std::size_t firstFrame = 2 * kRate / adpcm.samplesPerBlock * adpcm.samplesPerBlock;
  ASSERT_LT(start + kRate / 2, left.size());
  double worst = 0.0;
  for (std::size_t f = 0; f < kRate / 2; ++f)
    worst = std::max(worst, std::fabs(left[start + f] - adpcm.reference[firstFrame + f] / 32768.0));
  EXPECT_LT(worst, kTolerance);
  Sd::StopSound(handle, 0);
  for (int k = 0; k < 8 && Sd::IsSoundPlaying(handle); ++k) TickAndRender(bank, &left, &right);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

// Segment numbers as the refill counts them (16384-byte segments): a
// position exactly on a boundary belongs to the segment before it.
TEST(StreamSoundSegments, BoundaryPositionsCountAsThePreviousSegment) {
  struct Case {
    const char* name;
    std::uint32_t position;
    std::int32_t segment;
  };
  const Case cases[] = {{"inside the first", 100, 0},
                        {"the first boundary", 16384, 0},
                        {"just past it", 16385, 1},
                        {"the ring start (end of the last lap)", 0, 1},
                        {"inside the second", 30000, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Sd::Container::StreamSound::SegmentOf(c.position, 16384), c.segment) << c.name;
}

TEST(StreamSoundSegments, DelayedStartIsWholeSeconds) {
  EXPECT_EQ(Sd::Container::DelayStreamSound::StartMsOf(2500), 2000);
  EXPECT_EQ(Sd::Container::DelayStreamSound::StartMsOf(999), 0);
  EXPECT_EQ(Sd::Container::DelayStreamSound::StartMsOf(3000), 3000);
}

}  // namespace
