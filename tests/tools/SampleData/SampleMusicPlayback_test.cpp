// The set's music banks played as the run plays them: each stream bank file
// read by the sound system's stream read thread, its looping sound played on
// the music bus through the audio engine whose output is captured. Every
// stretch of the capture carries music, through several loop joins, and the
// voices never ran dry.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/Shell/Com.h"
#include "platform/XAudio2/AudioOutput.h"
#include "platform/XAudio2/XAudio2.h"
#include "platform/XAudio2/XAudio2Fx.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/IStreamReader.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/StreamReadThread.h"
#include "src/Sd/Driver/XA2/AudioEngine.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tools/SampleData/SampleSound.h"

namespace SampleData {
namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XAudio2 = Platform::XAudio2;

const char* const kConfig = "MAX_SOUND 16\r\n\t BUS MUSIC 8 2D 48000 OFF\r\n\t END\r\n";
constexpr std::uint32_t kCaptureRate = 48000;
constexpr std::uint32_t kBlockFrames = kCaptureRate / 100;
constexpr std::uint32_t kCapturedChannels = 6;
constexpr std::int32_t kTickMs = 10;
// As the program's stream caches give it (two segments).
constexpr std::uint32_t kStreamBuffer = 96 * 1024;
constexpr std::uint32_t kSegments = 2;
// A quarter of a second: every such stretch must carry music.
constexpr std::size_t kWindowBlocks = 25;
// Quieter than any bar of the music (its pad alone is louder).
constexpr double kSilenceRms = 0.003;
constexpr double kPlaySeconds = 8.0;

// The file, handed out as the stream read thread asks.
class FileReader : public Sd::Driver::IStreamReader {
 public:
  explicit FileReader(const Bytes& bytes) : bytes_(bytes) {}
  std::int64_t Read(void* destination, std::int64_t offset, std::int64_t size) override {
    if (offset < 0 || static_cast<std::uint64_t>(offset) >= bytes_.size()) return 0;
    const std::int64_t n = std::min<std::int64_t>(size, static_cast<std::int64_t>(bytes_.size()) - offset);
    std::memcpy(destination, bytes_.data() + offset, static_cast<std::size_t>(n));
    return n;
  }
  bool CanAbandon() const override { return true; }

 private:
  const Bytes& bytes_;
};

class SampleMusicPlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<SampleFile> made;
    std::string error;
    ASSERT_TRUE(AppendSoundFiles(SmokeProfile(), &made, &error)) << error;
    for (SampleFile& file : made) files_.push_back(std::move(file));
    XAudio2::RegisterXAudio2Classes();
    XAudio2::AudioOutputConfiguration capture;
    capture.mode = XAudio2::AudioOutputMode::Capture;
    capture.pacing = XAudio2::CapturePacing::Caller;
    XAudio2::SetAudioOutputConfiguration(capture);
    Sd::StartSoundSystem(0, kConfig);
    ASSERT_FALSE(Sd::IsSoundOff());
    capture_ = XAudio2::AsCapture(Sd::Driver::XA2::GetAudioEngine());
    ASSERT_NE(capture_, nullptr);
    auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    sounds_ = dynamic_cast<Sd::Container::SoundContainer*>(driver->GetSoundContainer());
    ASSERT_NE(sounds_, nullptr);
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    XAudio2::ResetAudioOutputConfiguration();
    Platform::UnregisterComClass(XAudio2::CLSID_XAudio2);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioVolumeMeter);
    Platform::UnregisterComClass(XAudio2::CLSID_AudioReverb);
  }

  const Bytes* FileOf(std::uint32_t fileId) const {
    for (const SampleFile& file : files_)
      if (file.path == DataFilePath(fileId)) return &file.bytes;
    return nullptr;
  }

  // One tick, the stream thread let finish what it was asked for, one block.
  std::vector<float> TickAndRender(std::int32_t bank) {
    Sd::UpdateSoundSystem(kTickMs);
    sounds_->UpdateTracks(kTickMs);
    for (int i = 0; i < 2000 && Sd::Driver::IsBankStreamBusy(bank); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    EXPECT_EQ(capture_->RenderBlocks(1), 1u);
    return capture_->TakeCaptured();
  }

  std::vector<SampleFile> files_;
  XAudio2::IAudioCapture* capture_ = nullptr;
  Sd::Container::SoundContainer* sounds_ = nullptr;
};

TEST_F(SampleMusicPlaybackTest, EveryMusicBankPlaysMusicThroughItsLoopsWithoutRunningDry) {
  for (const MusicRow& row : kMusicTable) {
    SCOPED_TRACE(row.plays);
    const Bytes* file = FileOf(row.fileId);
    ASSERT_NE(file, nullptr);
    FileReader reader(*file);
    std::vector<std::uint8_t> buffer(kStreamBuffer);
    const std::int32_t bank = Sd::OpenStreamSoundBank(&reader, buffer.data(), kStreamBuffer, 0, kSegments);
    ASSERT_NE(bank, 0);
    // Asked for at once, as the music clip asks: it starts once the bank is
    // ready.
    const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
    ASSERT_GT(handle, 0);
    Sd::PlaySoundHandle(handle, 0);
    const std::uint32_t underruns = Sd::Driver::XA2::GetStreamUnderrunCount();
    std::vector<double> windows;
    double sum = 0.0;
    bool started = false;
    std::size_t blocks = 0;
    const auto total = static_cast<std::size_t>(kPlaySeconds * 100);
    for (std::size_t b = 0; b < total; ++b) {
      const std::vector<float> block = TickAndRender(bank);
      ASSERT_EQ(block.size(), kBlockFrames * kCapturedChannels);
      double energy = 0.0;
      for (std::uint32_t f = 0; f < kBlockFrames; ++f)
        for (std::uint32_t c = 0; c < 2; ++c)
          energy += double{block[f * kCapturedChannels + c]} * block[f * kCapturedChannels + c];
      // From the first block with sound on (the bank's first reads come first).
      if (!started && energy == 0.0) continue;
      started = true;
      sum += energy;
      if (++blocks == kWindowBlocks) {
        windows.push_back(std::sqrt(sum / (2.0 * kBlockFrames * kWindowBlocks)));
        sum = 0.0;
        blocks = 0;
      }
    }
    ASSERT_TRUE(started) << "no music was heard";
    ASSERT_GE(windows.size(), static_cast<std::size_t>(kPlaySeconds * 4) - 4);
    for (std::size_t w = 0; w < windows.size(); ++w)
      EXPECT_GT(windows[w], kSilenceRms) << "quarter second " << w << " is silent";
    EXPECT_EQ(Sd::Driver::XA2::GetStreamUnderrunCount(), underruns) << "the stream ran dry";
    EXPECT_TRUE(Sd::IsSoundPlaying(handle)) << "the music loops";
    Sd::StopSound(handle, 0);
    for (int k = 0; k < 10 && Sd::IsSoundPlaying(handle); ++k) TickAndRender(bank);
    EXPECT_FALSE(Sd::IsSoundPlaying(handle));
    EXPECT_TRUE(Sd::ReleaseSoundBank(bank, true));
  }
}

}  // namespace
}  // namespace SampleData
