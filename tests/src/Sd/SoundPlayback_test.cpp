#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "src/Common/Random.h"
#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Container/RootSound.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Container/SoundKinds.h"
#include "src/Sd/Container/SoundTrack.h"
#include "src/Sd/Driver/Bank.h"
#include "src/Sd/Driver/BankContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/src/Sd/SoundPlaybackSupport.h"

namespace SdPlaybackTest = YORB::Ulka::Engine::Sd::SdPlaybackTest;

namespace YORB::Ulka::Engine::Sd::sound_playback_test {

namespace Sd = YORB::Ulka::Engine::Sd;
using Sd::Container::RootSound;
using Sd::Container::SoundContainer;
using Sd::Container::SoundTrack;
using SdPlaybackTest::MakeProgramBank;
using SdPlaybackTest::RecordingVoice;
using SdPlaybackTest::SoundSetup;
using SdPlaybackTest::TheRecording;

const char* const kConfig = "MAX_SOUND 16\r\n\t BUS SE 32 2D 48000 ON\r\n\t VOLUME_CURVE OLD\r\n\t END\r\n";
constexpr std::int32_t kPlayStarted = 0;
constexpr std::int32_t kNoSound = 2;
constexpr std::int32_t kAlreadyStarted = 3;
constexpr std::int32_t kSeekFailed = 8;

// The sound system without an engine, its tracks driving recording voices,
// ticks given by hand (frame update, then timer).
class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheRecording().Clear();
    SoundContainer::SetVoiceCreator(&RecordingVoice::Make);
    SoundContainer::SetSerialCounter(0, 0);
    Sd::StartSoundSystemSilent(0, kConfig);
    driver_ = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    ASSERT_NE(driver_, nullptr);
    sounds_ = dynamic_cast<SoundContainer*>(driver_->GetSoundContainer());
    ASSERT_NE(sounds_, nullptr);
  }
  void TearDown() override {
    Sd::FinalizeSoundSystem(false);
    SoundContainer::SetVoiceCreator(nullptr);
  }

  std::int32_t Register(const std::vector<SoundSetup>& setups, std::uint16_t number = 1) {
    images_.push_back(
        SoundBankFiles::WriteBank(MakeProgramBank(number, setups, SoundBankFiles::Bytes(400, 0))));
    return Sd::RegisterSoundBankOfSize(images_.back().data(), images_.back().size(), 0);
  }
  std::int32_t Register(SoundBankFiles::Bank bank) {
    images_.push_back(SoundBankFiles::WriteBank(bank));
    return Sd::RegisterSoundBankOfSize(images_.back().data(), images_.back().size(), 0);
  }
  void Tick(std::int32_t ms) {
    TheRecording().now += ms;
    Sd::UpdateSoundSystem(ms);
    sounds_->UpdateTracks(ms);
  }
  RootSound* Sound(std::int32_t handle) { return sounds_->Find(handle); }

  Sd::Driver::SoundDriver* driver_ = nullptr;
  SoundContainer* sounds_ = nullptr;
  std::vector<SoundBankFiles::Bytes> images_;
};

// --- Command streams ---

struct StreamCase {
  const char* name;
  const char* program;
  std::uint16_t flags;
  std::int32_t startOffsetMs;
  std::int32_t playResult;
  std::int32_t tickMs;
  std::int32_t ticks;
  std::vector<std::pair<std::string, std::vector<std::int32_t>>> times;
  bool aliveAtEnd;
};

// The program's clock starts with the sound: the first tick's milliseconds
// already count against the first wait, so events fall on program time
// rounded up to the tick.
TEST_F(PlaybackTest, CommandStreamCasesAdvanceOnTheTimerAsTheProgramSays) {
  const std::vector<StreamCase> cases = {
      {"an overshot wait shortens the next",
       "KeyOn; Wait 100; KeyOff; Wait 100; KeyOff; Wait 100000; End",
       0,
       0,
       kPlayStarted,
       16,
       20,
       {{"play", {16}}, {"stopatend", {112, 208}}},
       true},
      {"a wait of 0 runs on in the same update",
       "KeyOn; Wait 0; KeyOff; Wait 50; KeyOff; Wait 100000; End",
       0,
       0,
       kPlayStarted,
       10,
       10,
       {{"stopatend", {10, 50}}},
       true},
      {"LoopStart 3 3 runs its body three times",
       "LoopStart 3 3; KeyOff; Wait 10; LoopEnd; Wait 100000; End",
       0,
       0,
       kPlayStarted,
       10,
       10,
       {{"stopatend", {10, 10, 20}}},
       true},
      {"an endless loop goes on",
       "LoopStart 0 0; KeyOff; Wait 10; LoopEnd; End",
       0,
       0,
       kPlayStarted,
       10,
       5,
       {{"stopatend", {10, 10, 20, 30, 40, 50}}},
       true},
      {"WaitPerPass after Wait lengthens each pass",
       "LoopStart 3 3; KeyOff; Wait 500; WaitPerPass 100; LoopEnd; KeyOffRelease; End",
       0,
       0,
       kPlayStarted,
       10,
       200,
       {{"stopatend", {10, 500, 1100}}, {"softstop", {1800}}},
       false},
      {"JumpIfPass 1 jumps on the first pass",
       "LoopStart 3 3; JumpIfPass 1 2; KeyOff; Wait 10; LoopEnd; Wait 9999",
       0,
       0,
       kPlayStarted,
       10,
       5,
       {{"stopatend", {10, 20}}},
       true},
      {"JumpIfPass 2 jumps on the later passes",
       "LoopStart 3 3; JumpIfPass 2 2; KeyOff; Wait 10; LoopEnd; Wait 9999",
       0,
       0,
       kPlayStarted,
       10,
       5,
       {{"stopatend", {10}}},
       true},
      {"End in a looping mono sound keeps it playing",
       "KeyOn; End",
       1,
       0,
       kPlayStarted,
       10,
       5,
       {{"play", {10}}},
       true},
      {"End in a sound that does not loop ends it once the voice stops",
       "KeyOn; Wait 20; KeyOffRelease; End",
       0,
       0,
       kPlayStarted,
       10,
       6,
       {{"play", {10}}, {"softstop", {20}}},
       false},
      {"opcode 11 ends like an undefined opcode",
       "KeyOn; Op 11; KeyOff; End",
       0,
       0,
       kPlayStarted,
       10,
       3,
       {{"softstop", {10}}, {"stopatend", {}}},
       false},
      {"Seek 1500 asks the voice for 2000 and waits 500 more",
       "KeyOn; Wait 1000; Pitch 2.0 0; Wait 1000; KeyOffRelease; End",
       0,
       1500,
       kPlayStarted,
       10,
       60,
       {{"seek 2000", {0}}, {"play", {10}}, {"softstop", {500}}},
       false},
      {"a seek past the end of a sound that does not loop fails",
       "KeyOn; Wait 100; End",
       0,
       500,
       kSeekFailed,
       10,
       3,
       {{"seek 500", {}}},
       false},
      // Faults of the data: each stops the track in order, with a message.
      {"a fourth nested loop is refused",
       "KeyOn; LoopStart 2 2; LoopStart 2 2; LoopStart 2 2; LoopStart 2 2; Wait 10; LoopEnd; LoopEnd; "
       "LoopEnd; "
       "LoopEnd; End",
       0,
       0,
       kPlayStarted,
       10,
       3,
       {{"softstop", {10}}},
       false},
      {"a loop end without a loop is refused",
       "KeyOn; LoopEnd; Wait 100; End",
       0,
       0,
       kPlayStarted,
       10,
       3,
       {{"softstop", {10}}},
       false},
      {"a jump outside the program is refused",
       "KeyOn; LoopStart 2 2; JumpIfPass 1 100000; Wait 10; LoopEnd; End",
       0,
       0,
       kPlayStarted,
       10,
       3,
       {{"softstop", {10}}},
       false},
      {"a modulation target outside 1-4 is refused",
       "KeyOn; ModulationDepth 5 0.5; Wait 10; End",
       0,
       0,
       kPlayStarted,
       10,
       3,
       {{"softstop", {10}}},
       false},
      {"a loop without a wait is stopped within one update",
       "KeyOn; LoopStart 0 0; Nop; LoopEnd; End",
       0,
       0,
       kPlayStarted,
       10,
       3,
       {{"softstop", {10}}},
       false},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    SoundSetup setup;
    setup.program = c.program;
    setup.flags = c.flags;
    const std::int32_t bank = Register({setup});
    ASSERT_NE(bank, 0);
    TheRecording().Clear();
    const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
    ASSERT_GT(handle, 0);
    EXPECT_EQ(Sd::PlaySoundHandle(handle, c.startOffsetMs), c.playResult);
    for (std::int32_t i = 0; i < c.ticks; ++i) Tick(c.tickMs);
    for (const auto& [text, times] : c.times)
      EXPECT_EQ(TheRecording().TimesOf(text), times)
          << text << " in "
          << SoundBankFiles::DisassembleCommandStream(SoundBankFiles::AssembleCommandStream(c.program));
    Tick(c.tickMs);
    EXPECT_EQ(Sd::IsSoundPlaying(handle), c.aliveAtEnd);
    Sd::StopSoundNow(handle);
    Tick(c.tickMs);
    EXPECT_FALSE(Sd::IsSoundPlaying(handle));
    EXPECT_TRUE(Sd::ReleaseSoundBank(bank, true));
  }
}

TEST_F(PlaybackTest, LoopCountsAreDrawnOnceOnEntryWithinTheirRange) {
  SoundSetup setup;
  setup.program = "LoopStart 2 5; KeyOff; Wait 10; LoopEnd; Wait 100000; End";
  const std::int32_t bank = Register({setup});
  std::vector<std::int32_t> seen;
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    YORB::Ulka::Engine::Common::RandomSeed(seed);
    TheRecording().Clear();
    const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
    ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), kPlayStarted);
    for (int i = 0; i < 10; ++i) Tick(10);
    const std::int32_t passes = TheRecording().Count("stopatend");
    EXPECT_GE(passes, 2);
    EXPECT_LE(passes, 5);
    seen.push_back(passes);
    Sd::StopSoundNow(handle);
    Tick(10);
  }
  for (std::int32_t count = 2; count <= 5; ++count)
    EXPECT_NE(std::find(seen.begin(), seen.end(), count), seen.end()) << count;
}

// A program the bank does not end: the track reads up to the end of what it
// was given and stops there instead of reading on.
TEST(SoundTrackBounds, ProgramWithoutEndStopsAtTheEndOfItsBytes) {
  TheRecording().Clear();
  RecordingVoice voice;
  SoundTrack track;
  track.Bind(&voice, nullptr, 0);
  const SoundBankFiles::Bytes program = SoundBankFiles::AssembleCommandStream("KeyOn; Volume 0.5 0");
  track.SetProgram(program.data(), program.size(), 0);
  track.Start();
  track.Update(10);
  EXPECT_EQ(track.GetState(), SoundTrack::Ending);
  EXPECT_EQ(track.GetProgramCounter(), -1);
  EXPECT_EQ(TheRecording().Count("softstop"), 1);
  // An operand cut by the end of the bytes is refused the same way.
  const SoundBankFiles::Bytes cut = {3, 0, 100, 0};  // Wait with two of its four operand bytes
  SoundTrack second;
  RecordingVoice secondVoice;
  second.Bind(&secondVoice, nullptr, 1);
  second.SetProgram(cut.data(), cut.size(), 0);
  second.Start();
  second.Update(10);
  EXPECT_EQ(second.GetState(), SoundTrack::Ending);
  // The duration walk stops at the bytes' end too.
  EXPECT_EQ(second.GetDuration(), 0.0f);
  const SoundBankFiles::Bytes timed =
      SoundBankFiles::AssembleCommandStream("KeyOn; Wait 1500; Wait 500; End");
  SoundTrack third;
  third.SetProgram(timed.data(), timed.size(), 0);
  EXPECT_FLOAT_EQ(third.GetDuration(), 2.0f);
}

// --- Handles ---

TEST_F(PlaybackTest, HandlesCarrySlotAndSerialAndGoStaleWhenTheSoundEnds) {
  SoundSetup setup;
  setup.program = "KeyOn; Wait 100000; End";
  const std::int32_t bank = Register({setup});
  std::vector<std::int32_t> handles;
  for (int i = 0; i < 3; ++i) handles.push_back(Sd::PlaySound(bank, 0, 0));
  EXPECT_EQ(handles, (std::vector<std::int32_t>{0x200, 0x401, 0x602}));
  // The first serial on slot 3: slot in bits 0-8, serial from bit 9.
  SoundContainer::SetSerialCounter(0, 0);
  const std::int32_t fourth = Sd::PlaySound(bank, 0, 0);
  EXPECT_EQ(fourth, 0x203);

  // Created, not started.
  EXPECT_TRUE(Sd::IsSoundPlaying(fourth));
  EXPECT_FALSE(Sd::IsSoundStarted(fourth));
  EXPECT_EQ(Sd::PlaySoundHandle(fourth, 0), kPlayStarted);
  EXPECT_TRUE(Sd::IsSoundStarted(fourth));
  EXPECT_EQ(Sd::PlaySoundHandle(fourth, 0), kAlreadyStarted);

  // Stopped and reclaimed: every command on the old handle does nothing.
  Sd::StopSound(fourth, 0);
  Tick(10);
  Tick(10);
  EXPECT_FALSE(Sd::IsSoundPlaying(fourth));
  EXPECT_EQ(Sd::PlaySoundHandle(fourth, 0), kNoSound);
  EXPECT_EQ(Sd::GetSoundHandle(fourth), 0);
  TheRecording().Clear();
  Sd::SetSoundVolume(fourth, 0.5f, 0);
  Tick(10);
  EXPECT_TRUE(TheRecording().TextsStartingWith("volume").empty());
  // The slot comes back with a new serial; the old handle still names nothing.
  const std::int32_t reused = Sd::PlaySound(bank, 0, 0);
  EXPECT_EQ(reused & 0x1FF, 3);
  EXPECT_NE(reused, fourth);
  EXPECT_FALSE(Sd::IsSoundStarted(fourth));
  EXPECT_TRUE(Sd::IsSoundPlaying(reused));
}

// The play flags handed to the creation come back as the creation argument;
// a loaded bank's kinds keep no kind data, so the bank data word is 0.
TEST_F(PlaybackTest, SoundsAnswerTheirCreationArgumentAndBankData) {
  SoundSetup setup;
  setup.program = "KeyOn; Wait 100000; End";
  const std::int32_t bank = Register({setup});
  for (const std::int32_t flags : {0, 0x25, -1}) {
    const std::int32_t handle = Sd::PlaySound(bank, 0, flags);
    std::lock_guard<std::recursive_mutex> lock(sounds_->GetLock());
    RootSound* sound = Sound(handle);
    ASSERT_NE(sound, nullptr) << flags;
    EXPECT_EQ(sound->GetCreationArgument(), flags);
    EXPECT_EQ(sound->GetBankData(), 0u) << flags;
    EXPECT_EQ(sound->GetBankHandle(), bank) << flags;
    sound->StopNow();
  }
}

TEST_F(PlaybackTest, SerialsSkipLiveOnesAfterWrapping) {
  SoundSetup setup;
  setup.program = "KeyOn; Wait 100000; End";
  const std::int32_t bank = Register({setup});
  const std::int32_t first = Sd::PlaySound(bank, 0, 0);
  const std::int32_t second = Sd::PlaySound(bank, 0, 0);
  EXPECT_EQ(first >> 9, 1);
  EXPECT_EQ(second >> 9, 2);
  SoundContainer::SetSerialCounter(0x3FFFFF, 0);
  const std::int32_t wrapped = Sd::PlaySound(bank, 0, 0);
  EXPECT_EQ(wrapped >> 9, 3);
  const std::int32_t next = Sd::PlaySound(bank, 0, 0);
  EXPECT_EQ(next >> 9, 4);
}

// --- Play rules ---

struct RuleCase {
  const char* name;
  SoundBankFiles::Bytes category;
  std::int32_t earlier;  // sounds started before the new one
  std::vector<bool> earlierAlive;
  bool newCreated;
};

TEST_F(PlaybackTest, PlayRulesFilterByCategoryThenByEachRule) {
  using SdPlaybackTest::MakeCategory;
  using SdPlaybackTest::RuleSetup;
  constexpr std::uint8_t kThisBank = 0x08;
  RuleSetup atLeastThree;
  atLeastThree.codes[0] = 0x04;  // matched count >= 3
  atLeastThree.count = 1;
  atLeastThree.values[0] = 3;
  atLeastThree.actionLive = 1;
  RuleSetup lowerPriority;
  lowerPriority.codes[0] = 0x25;  // priority minus the new one's < 0
  lowerPriority.count = 1;
  lowerPriority.values[0] = 0;
  lowerPriority.actionLive = 1;
  const std::vector<RuleCase> cases = {
      {"no rules and a default stop: every matching sound stops",
       MakeCategory(7, kThisBank, 0, 1, 0, {}),
       2,
       {false, false},
       true},
      {"a count rule below its value selects nothing",
       MakeCategory(7, kThisBank, 0, 0, 0, {atLeastThree}),
       2,
       {true, true},
       true},
      {"a count rule at its value stops the sounds that passed",
       MakeCategory(7, kThisBank, 0, 0, 0, {atLeastThree}),
       3,
       {false, false, false},
       true},
      {"a refusing default action keeps the new sound out",
       MakeCategory(7, kThisBank, 0, 0, 0, {}, 7),
       1,
       {true},
       false},
      {"category number 0 has no rules", MakeCategory(0, kThisBank, 0, 1, 0, {}, 7), 2, {true, true}, true},
      {"the lowest priority first: a stop action on the priority rule",
       MakeCategory(7, kThisBank, 0, 0, 0, {lowerPriority}),
       1,
       {false},
       true},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    SoundSetup setup;
    setup.program = "KeyOn; Wait 100000; End";
    SoundSetup important = setup;
    important.priority = 9;
    SoundBankFiles::Bank bank = MakeProgramBank(2, {setup, important}, SoundBankFiles::Bytes(400, 0));
    bank.categories.push_back(c.category);
    const std::int32_t handle = Register(bank);
    ASSERT_NE(handle, 0);
    std::vector<std::int32_t> earlier;
    for (std::int32_t i = 0; i < c.earlier; ++i) {
      earlier.push_back(Sd::PlaySound(handle, 0, 0));
      ASSERT_GT(earlier.back(), 0);
      Sd::PlaySoundHandle(earlier.back(), 0);
    }
    const std::int32_t created = Sd::PlaySound(handle, 1, 0);
    EXPECT_EQ(created > 0, c.newCreated);
    Tick(10);
    Tick(10);
    for (std::size_t i = 0; i < earlier.size(); ++i)
      EXPECT_EQ(Sd::IsSoundPlaying(earlier[i]), c.earlierAlive[i]) << i;
    EXPECT_TRUE(Sd::ReleaseSoundBank(handle, true));
    Tick(10);
  }
}

// --- Sounds: fades, pauses, delays and kinds ---

TEST_F(PlaybackTest, StopAndPauseFadesRampTheVolumeThenStopOrPauseTheTracks) {
  SoundSetup setup;
  setup.program = "KeyOn; Wait 100000; End";
  const std::int32_t bank = Register({setup});
  const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
  Sd::PlaySoundHandle(handle, 0);
  Tick(10);
  // Pause(200): fades out, then pauses the track.
  Sd::PauseSound(handle, 200);
  for (int i = 0; i < 10; ++i) Tick(10);
  EXPECT_EQ(TheRecording().Count("pause"), 0);
  EXPECT_TRUE(Sd::IsSoundPaused(handle));
  for (int i = 0; i < 11; ++i) Tick(10);
  EXPECT_EQ(TheRecording().Count("pause"), 1);
  // Resume(0): full volume at once.
  TheRecording().events.clear();
  Sd::ResumeSound(handle, 0);
  Tick(10);
  EXPECT_EQ(TheRecording().Count("resume"), 1);
  EXPECT_EQ(TheRecording().TextsStartingWith("volume").back(), "volume 1");
  // Stop(500): the volume ramps to 0 over 500 ms, then the tracks stop.
  TheRecording().events.clear();
  Sd::StopSound(handle, 500);
  for (int i = 0; i < 25; ++i) Tick(10);
  EXPECT_EQ(TheRecording().TextsStartingWith("volume").back(), "volume 0.5");
  EXPECT_TRUE(Sd::IsSoundPlaying(handle));
  for (int i = 0; i < 27; ++i) Tick(10);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));

  // A pause asked for after a stop, and a pause fade still running when the
  // sound stops, leave the sound to end.
  for (const bool pauseFirst : {false, true}) {
    const std::int32_t h = Sd::PlaySound(bank, 0, 0);
    Sd::PlaySoundHandle(h, 0);
    Tick(10);
    if (pauseFirst) Sd::PauseSound(h, 100);
    Tick(10);
    Sd::StopSound(h, 0);
    if (!pauseFirst) Sd::PauseSound(h, 100);
    for (int i = 0; i < 20; ++i) Tick(10);
    EXPECT_FALSE(Sd::IsSoundPlaying(h)) << pauseFirst;
  }

  // Stop(500) on a paused sound stops at once.
  const std::int32_t paused = Sd::PlaySound(bank, 0, 0);
  Sd::PlaySoundHandle(paused, 0);
  Sd::PauseSound(paused, 0);
  Tick(10);
  Sd::StopSound(paused, 500);
  Tick(10);
  Tick(10);
  EXPECT_FALSE(Sd::IsSoundPlaying(paused));
}

TEST_F(PlaybackTest, StartDelaysPlayTimeFixedVolumeAndListeners) {
  SoundSetup setup;
  setup.program = "KeyOn; Wait 100000; End";
  SoundSetup fixed = setup;
  fixed.flags = 0x4;
  const std::int32_t bank = Register({setup, fixed});

  struct DelayCase {
    std::vector<std::int32_t> updates;
    std::int32_t startsIn;
  };
  for (const DelayCase& c : {DelayCase{{400, 400, 400}, 3}, DelayCase{{500, 500}, 2}}) {
    const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
    std::lock_guard<std::recursive_mutex> lock(sounds_->GetLock());
    RootSound* sound = Sound(handle);
    ASSERT_NE(sound, nullptr);
    sound->SetStartDelay(1000);
    std::int32_t started = 0;
    for (std::size_t i = 0; i < c.updates.size(); ++i) {
      sound->Update(c.updates[i]);
      if (sound->IsStarted() && started == 0) started = static_cast<std::int32_t>(i) + 1;
    }
    EXPECT_EQ(started, c.startsIn);
    sound->StopNow();
  }
  Tick(10);

  // Play time: 1/300 ms units while started and not paused.
  const std::int32_t timed = Sd::PlaySound(bank, 0, 0);
  Sd::PlaySoundHandle(timed, 0);
  for (int i = 0; i < 125; ++i) Tick(16);
  {
    std::lock_guard<std::recursive_mutex> lock(sounds_->GetLock());
    EXPECT_EQ(Sound(timed)->GetPlayTime(), 600000);
  }

  // A fixed volume passes one call only after the driver allows it.
  const std::int32_t fixedSound = Sd::PlaySound(bank, 1, 0);
  Sd::PlaySoundHandle(fixedSound, 0);
  Tick(10);
  {
    std::lock_guard<std::recursive_mutex> lock(sounds_->GetLock());
    RootSound* sound = Sound(fixedSound);
    sound->SetVolume(0.5f, 0);
    EXPECT_FLOAT_EQ(sound->GetVolumeOutput(), 1.0f);
    sound->AllowVolumeChange(1);
    sound->SetVolume(0.5f, 0);
    EXPECT_FLOAT_EQ(sound->GetVolumeOutput(), 0.5f);
    sound->SetVolume(0.25f, 0);
    EXPECT_FLOAT_EQ(sound->GetVolumeOutput(), 0.5f);
  }

  // Four listeners hear the end; a fifth is ignored.
  struct Listener : Sd::Container::ISoundEndListener {
    std::vector<std::int32_t> heard;
    void OnSoundEnded(std::int32_t value) override { heard.push_back(value); }
  };
  Listener listeners[5];
  const std::int32_t heard = Sd::PlaySound(bank, 0, 0);
  for (Listener& listener : listeners) Sd::AttachSoundListener(heard, &listener);
  Sd::SetSoundLinkWord(heard, 77);
  Sd::StopSoundNow(heard);
  Tick(10);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(listeners[i].heard, std::vector<std::int32_t>{77}) << i;
  EXPECT_TRUE(listeners[4].heard.empty());
}

TEST_F(PlaybackTest, KindsBuildTheirTracksAsTheirTablesSay) {
  SoundSetup stereo;
  stereo.program = "KeyOn; Wait 100000; End";
  stereo.kind = 3;
  stereo.tracks = 2;
  SoundSetup engine = stereo;
  engine.kind = 7;
  engine.tracks = 6;
  SoundSetup smallEngine = engine;
  smallEngine.tracks = 3;
  SoundSetup wide = stereo;
  wide.kind = 1;
  wide.tracks = 20;
  SoundSetup order = stereo;
  order.kind = 5;
  order.choices = {{0, 0, 33}, {0, 0, 66}, {0, 0, 100}};
  const std::int32_t bank = Register({stereo, engine, smallEngine, wide, order});

  // Stereo: hard left and right at construction.
  const std::int32_t pair = Sd::PlaySound(bank, 0, 0);
  ASSERT_GT(pair, 0);
  EXPECT_EQ(TheRecording().TextsStartingWith("pan"), (std::vector<std::string>{"pan -1", "pan 1"}));
  Sd::StopSoundNow(pair);
  Tick(10);

  // Engine of six tracks at p = 0.5 (linear curve): layers 1 and 2 share it.
  const std::int32_t motor = Sd::PlaySound(bank, 1, 0);
  ASSERT_GT(motor, 0);
  {
    std::lock_guard<std::recursive_mutex> lock(sounds_->GetLock());
    RootSound* sound = Sound(motor);
    ASSERT_EQ(sound->GetTrackCount(), 6);
    sound->SetParameter(0.5f);
    const float volumes[] = {0.0f, 0.5f, 0.5f, 0.0f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(sound->GetTrack(i)->GetVolumeProduct(), volumes[i], 1e-6) << i;
    EXPECT_NEAR(sound->GetTrack(1)->GetPitchProduct(), 1.2071068, 1e-6);
    EXPECT_NEAR(sound->GetTrack(2)->GetPitchProduct(), 0.85355339, 1e-6);
    // Each track's program position by the sequence it runs.
    for (int i = 0; i < 6; ++i) {
      const SoundTrack* track = sound->GetTrack(i);
      EXPECT_EQ(sound->GetProgramPosition(static_cast<std::int32_t>(track->GetSequence())),
                track->GetProgramCounter())
          << i;
    }
    EXPECT_EQ(sound->GetProgramPosition(9999), -1);
  }
  Sd::StopSoundNow(motor);
  Tick(10);
  // Fewer than four tracks: refused, every track left free.
  EXPECT_EQ(Sd::PlaySound(bank, 2, 0), 0);
  // More tracks than the pool has: refused, every track left free.
  EXPECT_EQ(Sd::PlaySound(bank, 3, 0), 0);
  for (std::int32_t i = 0; i < sounds_->GetCapacity(); ++i)
    EXPECT_TRUE(sounds_->GetTrackAt(i)->IsFree()) << i;

  // Order: the bank keeps the last choice across instances.
  Sd::Driver::Bank* stored = driver_->GetBankContainer()->FindBank(bank);
  ASSERT_NE(stored, nullptr);
  std::vector<std::int32_t> choices;
  for (int i = 0; i < 4; ++i) {
    const std::int32_t h = Sd::PlaySound(bank, 4, 0);
    Sd::PlaySoundHandle(h, 0);
    choices.push_back(static_cast<std::int16_t>(stored->GetLastChoice(stored->GetSoundCount() > 1 ? 4 : 0)));
    Sd::StopSoundNow(h);
    Tick(10);
  }
  EXPECT_EQ(choices, (std::vector<std::int32_t>{0, 1, 2, 0}));
}

TEST_F(PlaybackTest, ReleasingABankWithPlayingSoundsReturnsAfterTheNextUpdate) {
  SoundSetup setup;
  setup.program = "KeyOn; Wait 100000; End";
  const std::int32_t bank = Register({setup});
  const std::int32_t a = Sd::PlaySound(bank, 0, 0);
  const std::int32_t b = Sd::PlaySound(bank, 0, 0);
  Sd::PlaySoundHandle(a, 0);
  Sd::PlaySoundHandle(b, 0);
  Tick(10);
  EXPECT_FALSE(Sd::IsSoundBankReleasable(bank));
  Sd::GetBankController(bank).StopAll(0);
  EXPECT_FALSE(Sd::ReleaseSoundBank(bank, false));
  Tick(10);
  Tick(10);
  EXPECT_TRUE(Sd::ReleaseSoundBank(bank, false));
  EXPECT_FALSE(Sd::IsSoundPlaying(a));
  EXPECT_FALSE(Sd::IsSoundPlaying(b));
}

}  // namespace YORB::Ulka::Engine::Sd::sound_playback_test

namespace YORB::Ulka::Engine::Sd::sound_playback_test {

// The timer thread advances the tracks while the scene thread creates,
// starts, fades and stops sounds through their handles and updates the
// system: every meeting is under the facade lock.
TEST_F(PlaybackTest, TimerThreadAndSceneThreadDriveTheSameSounds) {
  SoundSetup setup;
  setup.program = "KeyOn; LoopStart 0 0; Volume 0.5 30; Wait 16; Volume 1.0 30; Wait 16; LoopEnd";
  SoundSetup once;
  once.program = "KeyOn; Wait 40; KeyOffRelease; End";
  const std::int32_t bank = Register({setup, once});
  ASSERT_TRUE(Sd::StartSoundTimer(16, 0xFFFF));
  std::vector<std::int32_t> handles;
  for (int i = 0; i < 150; ++i) {
    const std::int32_t handle = Sd::PlaySound(bank, i % 2, 0);
    if (handle > 0) {
      Sd::PlaySoundHandleEx(handle, 20, 0.8f, 0.0f, 0);
      handles.push_back(handle);
    }
    if (i % 3 == 0 && !handles.empty()) {
      Sd::StopSound(handles.front(), (i % 2) * 30);
      handles.erase(handles.begin());
    }
    if (i % 7 == 0) Sd::PauseAllSounds(true, 10);
    if (i % 7 == 3) Sd::PauseAllSounds(false, 0);
    Sd::UpdateSoundSystem(-1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  Sd::StopAllSounds(0);
  for (int i = 0; i < 500 && !Sd::IsSoundIdle(); ++i) {
    Sd::UpdateSoundSystem(-1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  Sd::StopSoundTimer();
  Sd::UpdateSoundSystem(16);
  EXPECT_TRUE(Sd::IsSoundIdle());
  EXPECT_EQ(Sd::GetSoundDriver()->GetSoundCount(), 0);
}

}  // namespace YORB::Ulka::Engine::Sd::sound_playback_test

namespace YORB::Ulka::Engine::Sd::sound_playback_test {

// A cycle sound picks and plays again a gap after each element ends, until
// it is stopped; the first gap alone when its span is 0.
TEST_F(PlaybackTest, CycleSoundRestartsAGapAfterEachElementUntilStopped) {
  SoundSetup cycle;
  cycle.program = "KeyOn; Wait 100; KeyOffRelease; End";
  cycle.kind = 4;
  cycle.choices = {{0, 0, 100}};
  cycle.firstGap = 1000;
  cycle.gapSpan = 0;
  const std::int32_t bank = Register({cycle});
  const std::int32_t handle = Sd::PlaySound(bank, 0, 0);
  ASSERT_GT(handle, 0);
  ASSERT_EQ(Sd::PlaySoundHandle(handle, 0), kPlayStarted);
  for (int i = 0; i < 350; ++i) Tick(10);
  const std::vector<std::int32_t> plays = TheRecording().TimesOf("play");
  EXPECT_EQ(plays, (std::vector<std::int32_t>{10, 1110, 2210, 3310}));
  // Each element: 100 ms of program, then the 1000 ms gap.
  EXPECT_TRUE(Sd::IsSoundPlaying(handle));
  Sd::StopSound(handle, 0);
  Tick(10);
  Tick(10);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
}

}  // namespace YORB::Ulka::Engine::Sd::sound_playback_test
