#include <gtest/gtest.h>

#include <algorithm>

#include "Component/source/Sound/Sound.h"
#include "Component/source/Sound/SoundModule.h"
#include "RecordingSoundDriver.h"
#include "SoundFiles.h"
#include "platform/Kernel/Time.h"

namespace SoundTest = Component::Sound::SoundTest;

namespace {

using Component::Sound::Sound;
using Component::Sound::SoundCacheStream;
using Component::Sound::SoundModule;
using SoundTest::RecordingSoundDriver;

constexpr std::uint32_t kBank = 0x00010203;
constexpr std::uint32_t kStream = 0x00010204;
const float kOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// Test-controlled calendar seconds.
std::int64_t testNow = 1000;
std::int64_t TestClock() {
  return testNow;
}

std::string Bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// The application supplies StartSound; the tests play through PlayCached.
class PlayingSoundModule : public SoundModule {
 public:
  using SoundModule::SoundModule;
  bool StartSound(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs, const float* position,
                  float pitch) override {
    return PlayCached(owner, id, volume, fadeMs, position, pitch);
  }
};

class SoundModuleTest : public ::testing::Test {
 protected:
  SoundModuleTest() : module_(&files_.Module(), &driver_) {
    testNow = 1000;
    module_.SetClock(&TestClock);
  }

  SoundTest::DataRoot root_;
  SoundTest::Files files_;
  RecordingSoundDriver driver_;
  PlayingSoundModule module_;
};

TEST_F(SoundModuleTest, DeferredPlaysStartInOrderWhenTheirBankArrives) {
  root_.WriteId(kBank, "B-bank");
  Sound first, second, third;
  EXPECT_TRUE(module_.PlayCached(&first, kBank, 0.5f, 0, kOrigin, 1.0f));
  EXPECT_TRUE(module_.PlayCached(&second, kBank, 0.6f, 100, kOrigin, 1.0f));
  EXPECT_TRUE(module_.PlayCached(&third, kBank, 0.7f, 200, kOrigin, 1.0f));
  EXPECT_TRUE(driver_.calls.empty());
  EXPECT_EQ(module_.GetCacheCount(), 1u);
  files_.Pump();
  const std::vector<std::string> expected = {"LoadBank",           "PlaySound 100 -> 1", "PlayEx 1 fade 0",
                                             "PlaySound 100 -> 2", "PlayEx 2 fade 100",  "PlaySound 100 -> 3",
                                             "PlayEx 3 fade 200"};
  EXPECT_EQ(driver_.calls, expected);
  EXPECT_EQ(driver_.bankFirstByte[100], 'B');
  EXPECT_EQ(first.GetHandle(), 1);
  EXPECT_EQ(third.GetHandle(), 3);
  EXPECT_FLOAT_EQ(driver_.sounds[2].volume, 0.6f);
  // Once loaded, a play starts at once.
  Sound fourth;
  EXPECT_TRUE(module_.PlayCached(&fourth, kBank, 1.0f, 0, kOrigin, 1.0f));
  EXPECT_EQ(fourth.GetHandle(), 4);
}

// Installs a manual clock for the scope.
class ScopedManualClock {
 public:
  ScopedManualClock() : previous_(Platform::SetClockSource(&clock)) {}
  ~ScopedManualClock() { Platform::SetClockSource(previous_); }
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  Platform::ManualClock clock;

 private:
  Platform::ClockSource* previous_;
};

std::size_t CountCalls(const std::vector<std::string>& calls, const std::string& name) {
  return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), name));
}

TEST_F(SoundModuleTest, ARefusedBankIsTriedAgainFromLaterUpdatesWithoutWaiting) {
  using Component::Sound::SoundCacheSound;
  struct Case {
    const char* name;
    int refusals;
    std::size_t loads;  // LoadBank calls in all
    bool plays;
  };
  const Case cases[] = {
      {"accepted on the third try", 2, 3, true},
      {"accepted on the last try", SoundCacheSound::kLoadRetries, SoundCacheSound::kLoadRetries + 1, true},
      {"refused every time", SoundCacheSound::kLoadRetries + 5, SoundCacheSound::kLoadRetries + 1, false},
  };
  root_.WriteId(kBank, "bank");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedManualClock time;
    RecordingSoundDriver driver;
    driver.refusedLoads = c.refusals;
    PlayingSoundModule module(&files_.Module(), &driver);
    module.SetClock(&TestClock);
    Sound first, second;
    module.PlayCached(&first, kBank, 1.0f, 0, kOrigin, 1.0f);
    files_.Pump();
    // The refused load returns at once: no retry inside the read's notification.
    EXPECT_EQ(CountCalls(driver.calls, "LoadBank"), 1u);
    module.PlayCached(&second, kBank, 1.0f, 0, kOrigin, 1.0f);
    // Tries come one delay apart, from the updates; a cache being tried is
    // not freed as idle.
    testNow += 2 * SoundModule::kIdleSeconds;
    std::size_t loads = 1;
    while (loads < c.loads) {
      time.clock.Advance(SoundCacheSound::kRetryDelayMs - 1);
      module.Update();
      EXPECT_EQ(CountCalls(driver.calls, "LoadBank"), loads) << "a try before its time";
      EXPECT_EQ(module.GetCacheCount(), 1u);
      time.clock.Advance(1);
      module.Update();
      ASSERT_EQ(CountCalls(driver.calls, "LoadBank"), ++loads);
    }
    time.clock.Advance(10 * SoundCacheSound::kRetryDelayMs);
    module.Update();
    module.Update();
    EXPECT_EQ(CountCalls(driver.calls, "LoadBank"), c.loads) << "no try after the last";
    // Both plays start, in order, once the bank loads; a bank refused every
    // time leaves them queued.
    EXPECT_EQ(first.GetHandle(), c.plays ? 1 : 0);
    EXPECT_EQ(second.GetHandle(), c.plays ? 2 : 0);
    // Given up, the cache is idle like any cache without data, and goes.
    EXPECT_EQ(module.GetCacheCount(), c.plays ? 1u : 0u);
    testNow = 1000;
  }
}

TEST_F(SoundModuleTest, StoppingAQueuedPlayRemovesIt) {
  root_.WriteId(kBank, "bank");
  Sound kept, dropped;
  module_.PlayCached(&kept, kBank, 1.0f, 0, kOrigin, 1.0f);
  module_.PlayCached(&dropped, kBank, 1.0f, 0, kOrigin, 1.0f);
  module_.Stop(&dropped, kBank, 0);
  files_.Pump();
  EXPECT_NE(kept.GetHandle(), 0);
  EXPECT_EQ(dropped.GetHandle(), 0);
  module_.Stop(&kept, kBank, 300);
  EXPECT_FALSE(kept.IsPlaying());
}

TEST_F(SoundModuleTest, OnlyTheFirstOfTwoEarlyStreamPlaysStarts) {
  root_.WriteId(kStream, Bytes(100000));
  Sound first, second;
  EXPECT_TRUE(module_.PlayStream(&first, kStream, 1.0f, 0, kOrigin, 1.0f));
  EXPECT_TRUE(module_.PlayStream(&second, kStream, 1.0f, 0, kOrigin, 1.0f));
  files_.Pump();
  EXPECT_NE(first.GetHandle(), 0);
  EXPECT_EQ(second.GetHandle(), 0);
  // The stream buffer starts with the file's header; the driver reads on
  // into the rest of it.
  ASSERT_EQ(driver_.streamHeader.size(), SoundCacheStream::kStreamBufferSize);
  EXPECT_EQ(driver_.streamHeader.substr(0, SoundCacheStream::kHeaderSize),
            Bytes(SoundCacheStream::kHeaderSize));
}

TEST_F(SoundModuleTest, StreamReadsServeThePieceOrAskForANewOne) {
  const std::string file = Bytes(140000);
  root_.WriteId(kStream, file);
  Sound sound;
  module_.PlayStream(&sound, kStream, 1.0f, 0, kOrigin, 1.0f);
  files_.Pump();
  ASSERT_NE(driver_.reader, nullptr);
  std::string buffer(100, '\0');
  EXPECT_EQ(driver_.reader->Read(buffer.data(), 0, 100), 100u);
  EXPECT_EQ(buffer, file.substr(0, 100));
  EXPECT_EQ(driver_.reader->Read(buffer.data(), 65500, 100), 0u);  // crosses the piece's end
  EXPECT_EQ(driver_.reader->Read(buffer.data(), 65500, 100), 0u);  // still on its way
  EXPECT_EQ(driver_.reader->Read(buffer.data(), 0, 0), 0u);
  module_.Update();  // the owner thread issues the request
  files_.Pump();
  EXPECT_EQ(driver_.reader->Read(buffer.data(), 65500, 100), 100u);
  EXPECT_EQ(buffer, file.substr(65500, 100));
}

TEST_F(SoundModuleTest, NearlyCentredPositionsPlayUnpositioned) {
  root_.WriteId(kBank, "bank");
  const float nearly[4] = {0.0f, 0.0f, 0.001f, 1.0f};
  const float away[4] = {0.0f, 0.0f, 0.02f, 1.0f};
  Sound a, b;
  module_.PlayCached(&a, kBank, 1.0f, 0, nearly, 1.0f);
  module_.PlayCached(&b, kBank, 1.0f, 0, away, 1.5f);
  files_.Pump();
  EXPECT_FALSE(driver_.sounds[a.GetHandle()].positional);
  EXPECT_TRUE(driver_.sounds[b.GetHandle()].positional);
  EXPECT_FLOAT_EQ(driver_.sounds[b.GetHandle()].pitch, 1.5f);
}

TEST_F(SoundModuleTest, SetPausedTogglesAndChecksTheCurrentState) {
  root_.WriteId(kBank, "bank");
  Sound sound;
  EXPECT_FALSE(sound.SetPaused(0, Sound::kToggle));  // no live sound
  module_.PlayCached(&sound, kBank, 1.0f, 0, kOrigin, 1.0f);
  files_.Pump();
  EXPECT_FALSE(sound.SetPaused(0, Sound::kResume));  // not paused
  EXPECT_TRUE(sound.SetPaused(0, Sound::kToggle));
  EXPECT_TRUE(sound.IsPaused());
  EXPECT_FALSE(sound.SetPaused(0, Sound::kPause));  // already paused
  EXPECT_TRUE(sound.SetPaused(0, Sound::kToggle));
  EXPECT_FALSE(sound.IsPaused());
  sound.StopAndClear();
  EXPECT_EQ(sound.GetHandle(), 0);
}

TEST_F(SoundModuleTest, PreloadAnswersOnceTheDataIsThere) {
  root_.WriteId(kBank, "bank");
  EXPECT_FALSE(module_.Preload(kBank));
  EXPECT_FALSE(module_.Preload(kBank));
  files_.Pump();
  EXPECT_TRUE(module_.Preload(kBank));
}

TEST_F(SoundModuleTest, BusVolumesAreScaled) {
  module_.ResetBusScales();
  module_.SetBusScale(3, 0.5f);
  module_.SetBusVolume(3, 0.5f, 0);
  EXPECT_FLOAT_EQ(driver_.buses[3], 0.25f);
  module_.SetBusVolume(12, 0.5f, 0);  // beyond the scales: 1.0
  EXPECT_FLOAT_EQ(driver_.buses[12], 0.5f);
  module_.SetBusScale(10, 2.0f);
  EXPECT_FLOAT_EQ(module_.GetBusScale(9), 1.0f);
  EXPECT_FLOAT_EQ(module_.GetBusScale(10), 2.0f);
}

TEST_F(SoundModuleTest, IdleCachesAreFreedOneAtATimeAfterTenSeconds) {
  root_.WriteId(kBank, "bank");
  root_.WriteId(kStream, Bytes(1000));
  module_.Preload(kBank);
  module_.Preload(kStream);
  files_.Pump();
  testNow += 10;
  module_.CollectIdle();
  EXPECT_EQ(module_.GetCacheCount(), 2u);  // used within the last 10 seconds
  testNow += 1;
  driver_.busyBanks[100] = true;  // the first bank still plays
  module_.CollectIdle();
  EXPECT_EQ(module_.GetCacheCount(), 1u);
  EXPECT_NE(module_.FindCache(kBank), nullptr);
  driver_.busyBanks.clear();
  module_.CollectIdle();
  EXPECT_EQ(module_.GetCacheCount(), 0u);
  EXPECT_EQ(driver_.calls.back(), "UnloadBank 100");
}

TEST_F(SoundModuleTest, ACacheFreedBeforeItsFileArrivesIsNotCalled) {
  root_.WriteId(kBank, "bank");
  module_.Preload(kBank);
  testNow += 11;
  module_.CollectIdle();
  EXPECT_EQ(module_.GetCacheCount(), 0u);
  files_.Pump();  // the read's result has no listener left
  EXPECT_TRUE(driver_.calls.empty());
}

TEST_F(SoundModuleTest, WithoutASoundSystemNothingIsCached) {
  driver_.available = false;
  Sound sound;
  EXPECT_FALSE(module_.PlayCached(&sound, kBank, 1.0f, 0, kOrigin, 1.0f));
  EXPECT_FALSE(module_.PlayStream(&sound, kStream, 1.0f, 0, kOrigin, 1.0f));
  EXPECT_EQ(module_.GetCacheCount(), 0u);
}

}  // namespace
