// Layout sounds on the driver: a layout text read into a page, its sounds
// granted voices, started through the sound container and driven every
// frame; what reaches the voices as the listener walks past a box.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "src/Sd/Base/FacadeLock.h"
#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Container/RootSound.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Container/SoundTrack.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Layout/LayoutSoundPort.h"
#include "src/Sd/Layout/ListenerManager.h"
#include "src/Sd/Layout/Objects/LayoutSounds.h"
#include "src/Sd/Layout/Objects/ObjectKinds.h"
#include "src/Sd/Layout/SoundLayoutManager.h"
#include "src/Sd/LayoutSoundDriverPort.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tests/src/Sd/SoundPlaybackSupport.h"

namespace SdPlaybackTest = YORB::Ulka::Engine::Sd::SdPlaybackTest;

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace L = Sd::Layout;
namespace M = YORB::Ulka::Engine::Math;
using L::Vec4;
using Sd::Container::RootSound;
using Sd::Container::SoundContainer;
using SdPlaybackTest::MakeProgramBank;
using SdPlaybackTest::RecordingVoice;
using SdPlaybackTest::SoundSetup;
using SdPlaybackTest::TheRecording;

const char* const kConfig = "MAX_SOUND 16\r\n\t BUS SE 32 2D 48000 ON\r\n\t VOLUME_CURVE OLD\r\n\t END\r\n";
constexpr std::int32_t kFrameMs = 16;
constexpr std::int32_t kBus = 1;

// A recording voice that also keeps the last volume, filter and pan it was
// given.
class MixerVoice : public RecordingVoice {
 public:
  void SetVolume(float volume) override {
    volume_ = volume;
    RecordingVoice::SetVolume(volume);
  }
  void SetFilter(float frequency) override { filter_ = frequency; }
  void SetPan(float pan, float frontRear, float third, const Sd::Driver::XA2::PanRecord& record) override {
    pan_ = pan;
    RecordingVoice::SetPan(pan, frontRear, third, record);
  }
  static Sd::Driver::XA2::IVoice* Make() { return new MixerVoice(); }

  float volume_ = -1.0f;
  float filter_ = -1.0f;
  float pan_ = -9.0f;
};

// The bank the layout text names as 1.
std::int32_t gBankHandle = 0;
std::int32_t TranslateBank(std::int32_t id) {
  return id == 1 ? gBankHandle : id;
}

const char* const kLayout =
    "[StartOfSoundLayout]\n"
    "SoundLayoutVersion = 0\n\n"
    "[StartOfSoundPage]\n"
    "PageID = 1\n"
    "SoundPageVersion = 0\n\n"
    ";-------- SoundObject 1 ---------\n"
    "ObjectID = 1\nType = 3\nBankID = 1\nLocalID = 0\n\n"
    "Position = 0 0 20\nMaxRange = 10\nMinRange = 40\nRangeVolume = 0.5\n"
    "[EndOfSoundObject]\n\n"
    "ObjectID = 2\nType = 5\nBankID = 1\nLocalID = 0\n"
    "Position[0] = -20 0 -30\nPosition[1] = 20 0 -30\nMaxRange = 5\nMinRange = 60\n"
    "[EndOfSoundObject]\n\n"
    "ObjectID = 3\nType = 7\nBankID = 1\nLocalID = 0\n"
    "Position[0] = 30 0 -5\nPosition[1] = 40 0 -5\nPosition[2] = 40 0 5\nPosition[3] = 30 0 5\n"
    "MaxRange = 5\nMinRange = 10\nSubSoundType = 0\n"
    "[EndOfSoundObject]\n\n"
    "ObjectID = 4\nType = 9\n"
    "Position[0] = -5 0 10\nPosition[1] = 5 0 10\nPosition[2] = 5 0 14\nPosition[3] = -5 0 14\n"
    "ObstacleFac = 0.6\n"
    "[EndOfSoundObject]\n\n"
    "[EndOfSoundPage]\n\n"
    "[EndOfSoundLayout]\n";

class LayoutDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TheRecording().Clear();
    SoundContainer::SetVoiceCreator(&MixerVoice::Make);
    Sd::StartSoundSystemSilent(0, kConfig);
    auto* driver = static_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver());
    ASSERT_NE(driver, nullptr);
    sounds_ = dynamic_cast<SoundContainer*>(driver->GetSoundContainer());
    layout_ = dynamic_cast<L::LayoutManager*>(Sd::GetSoundLayoutManager());
    listeners_ = dynamic_cast<L::ListenerManager*>(Sd::GetListenerManager());
    ASSERT_TRUE(sounds_ != nullptr && layout_ != nullptr && listeners_ != nullptr);
    L::InstallLayoutObjectKinds();
    SoundSetup held;
    held.program = "KeyOn; Wait 100000; End";
    held.flags = 1;  // looping: the layout keeps it on its page without a voice
    held.bus = kBus;
    SoundSetup once;
    once.program = "KeyOn; Wait 100; KeyOffRelease; End";
    once.bus = kBus;
    image_ = SoundBankFiles::WriteBank(MakeProgramBank(1, {held, once}, SoundBankFiles::Bytes(400, 0)));
    gBankHandle = Sd::RegisterSoundBankOfSize(image_.data(), image_.size(), 0);
    ASSERT_NE(gBankHandle, 0);
    layout_->SetBankIdTranslator(&TranslateBank);
    layout_->SetPanMode(0);
    const std::uint8_t limits[] = {0, 3};
    ASSERT_TRUE(layout_->SetVoiceLimits(limits, 2));
    listeners_->CreateListener(1, 1);
  }
  void TearDown() override {
    // A test's own port goes with the test.
    if (layout_ != nullptr) layout_->SetSoundPort(&Sd::GetLayoutSoundDriverPort());
    Sd::FinalizeSoundSystem(false);
    SoundContainer::SetVoiceCreator(nullptr);
  }

  bool ReadLayout(const std::string& text) {
    std::FILE* file = std::tmpfile();
    if (file == nullptr) return false;
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    const bool read = layout_->ReadText(file);
    std::fclose(file);
    return read;
  }
  void Frames(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) {
      TheRecording().now += kFrameMs;
      Sd::UpdateSoundSystem(kFrameMs);
      sounds_->UpdateTracks(kFrameMs);
    }
  }
  void MoveListener(float x, float z) { listeners_->SetListenerPosition(1, M::Vector{x, 0.0f, z, 1.0f}); }
  L::LayoutSound* Object(std::int32_t id) {
    auto* page = static_cast<L::SoundPage*>(layout_->FindPage(1));
    return page != nullptr ? dynamic_cast<L::LayoutSound*>(page->FindObject(id)) : nullptr;
  }
  // The voice of the sound an object plays, or null.
  MixerVoice* VoiceOf(const L::SoundObject& object) {
    RootSound* sound = sounds_->Find(sounds_->Resolve(object.GetVoiceHandle()));
    if (sound == nullptr || sound->GetTrack(0) == nullptr) return nullptr;
    return dynamic_cast<MixerVoice*>(sound->GetTrack(0)->GetVoice());
  }

  SoundContainer* sounds_ = nullptr;
  L::LayoutManager* layout_ = nullptr;
  L::ListenerManager* listeners_ = nullptr;
  SoundBankFiles::Bytes image_;
};

TEST_F(LayoutDriverTest, VolumesAndFiltersFallBehindTheBoxAndRecoverPastItsCorner) {
  MoveListener(0.0f, 0.0f);
  ASSERT_TRUE(ReadLayout(kLayout));
  L::LayoutSound* point = Object(1);
  ASSERT_NE(point, nullptr);
  EXPECT_TRUE(point->IsPlayRequested());
  // The fade-in of a read layout (3 s) runs out first.
  Frames(200);
  ASSERT_TRUE(point->IsResolved());
  EXPECT_EQ(point->GetBus(), kBus);
  EXPECT_TRUE(point->IsLooped());
  ASSERT_NE(point->GetVoiceHandle(), 0);
  EXPECT_TRUE(Sd::IsSoundPlaying(point->GetVoiceHandle()));
  EXPECT_NE(Object(2)->GetVoiceHandle(), 0) << "the line sound is heard too";
  EXPECT_EQ(point->Play(0, 1.0f, 0.0f), L::SoundObject::kAlreadyPlaying);
  EXPECT_EQ(Object(3)->GetVoiceHandle(), 0) << "the surface is out of range";

  struct Step {
    float x;
    bool behindBox;
  };
  float ratio = 0.0f;  // what the voice makes of the object's gain (the sound's own volume)
  for (const Step step : {Step{0, true}, Step{3, true}, Step{20, false}, Step{25, false}}) {
    MoveListener(step.x, 0.0f);
    Frames(2);
    MixerVoice* voice = VoiceOf(*point);
    ASSERT_NE(voice, nullptr) << "x " << step.x;
    const float gain = point->GetGain();
    ASSERT_GT(gain, 0.0f);
    if (ratio == 0.0f) ratio = voice->volume_ / gain;
    EXPECT_NEAR(voice->volume_, ratio * gain, 1e-4f) << "x " << step.x << ": the gain reaches the voice";
    float straight = 0.0f;
    ASSERT_TRUE(L::RangeGain(std::hypot(step.x, 20.0f), 10, 40, 0.5f, straight));
    if (step.behindBox) {
      EXPECT_LT(voice->volume_, ratio * straight * 0.99f) << "x " << step.x;
      EXPECT_LT(voice->filter_, 0.99f) << "x " << step.x;
    } else {
      EXPECT_NEAR(voice->volume_, ratio * straight, 1e-4f) << "x " << step.x << ": past the corner";
      EXPECT_FLOAT_EQ(voice->filter_, 1.0f) << "x " << step.x;
      const float angle = std::atan2(20.0f, -step.x);
      EXPECT_NEAR(voice->pan_, L::AngleToPan(angle), 1e-4f) << "x " << step.x;
    }
  }
  EXPECT_GT(ratio, 0.0f);
}

TEST_F(LayoutDriverTest, ASoundThatLosesItsVoiceStopsAndStartsAgainWhenHeard) {
  MoveListener(0.0f, 30.0f);
  ASSERT_TRUE(ReadLayout(kLayout));
  Frames(3);
  L::LayoutSound* point = Object(1);
  ASSERT_NE(point, nullptr);
  const std::int32_t first = point->GetVoiceHandle();
  ASSERT_NE(first, 0);
  EXPECT_TRUE(point->IsVoiced());

  MoveListener(0.0f, 500.0f);
  Frames(3);
  EXPECT_EQ(point->GetVoiceHandle(), 0);
  EXPECT_FALSE(Sd::IsSoundPlaying(first)) << "the driver sound is stopped";
  EXPECT_EQ(Object(1), point) << "looped: it keeps its place";

  MoveListener(0.0f, 30.0f);
  Frames(2);
  EXPECT_NE(point->GetVoiceHandle(), 0);
  EXPECT_NE(point->GetVoiceHandle(), first) << "a new driver sound";
  EXPECT_TRUE(Sd::IsSoundPlaying(point->GetVoiceHandle()));
}

TEST_F(LayoutDriverTest, ASoundThatEndsByItselfIsNotRestartedAndItsObjectGoes) {
  MoveListener(0.0f, 30.0f);
  ASSERT_TRUE(
      ReadLayout("[StartOfSoundPage]\nPageID = 1\nObjectID = 7\nType = 3\nBankID = 1\nLocalID = 1\n"
                 "Position = 0 0 20\nMaxRange = 10\nMinRange = 40\n[EndOfSoundObject]\n"));
  Frames(2);
  L::LayoutSound* once = Object(7);
  ASSERT_NE(once, nullptr);
  EXPECT_FALSE(once->IsLooped()) << "taken from the bank";
  const std::int32_t handle = once->GetVoiceHandle();
  ASSERT_NE(handle, 0);
  Frames(20);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));
  EXPECT_EQ(Object(7), nullptr) << "given up and removed by the commit";
}

TEST_F(LayoutDriverTest, RemovingAnObjectOrReleasingItsBankStopsItsSound) {
  MoveListener(0.0f, 30.0f);
  ASSERT_TRUE(ReadLayout(kLayout));
  Frames(2);
  L::LayoutSound* point = Object(1);
  ASSERT_NE(point, nullptr);
  const std::int32_t handle = point->GetVoiceHandle();
  ASSERT_NE(handle, 0);
  {
    // As every caller of the layout does: the facade lock first.
    std::lock_guard<YORB::Ulka::Engine::Memory::CriticalSection> facade(Sd::GetFacadeLock());
    static_cast<L::SoundPage*>(layout_->FindPage(1))->RemoveObject(1, true);
  }
  Frames(3);
  EXPECT_FALSE(Sd::IsSoundPlaying(handle));

  // A sound whose bank went away: the resolved object gives up and is
  // removed by the commit.
  L::LayoutSound* line = Object(2);
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(Sd::ReleaseSoundBank(gBankHandle, true));
  Frames(3);
  EXPECT_EQ(Object(2), nullptr);
}

}  // namespace

namespace {

// Forwards to the facade's port and keeps what the layout pushed last.
class WatchingPort : public L::ILayoutSoundPort {
 public:
  explicit WatchingPort(L::ILayoutSoundPort& next) : next_(next) {}
  std::int32_t CreateSound(std::int32_t bank, std::int32_t index, const float* position, std::uint32_t low,
                           std::uint32_t high) override {
    ++created;
    return next_.CreateSound(bank, index, position, low, high);
  }
  bool IsAlive(std::int32_t handle) override { return next_.IsAlive(handle); }
  void Play(std::int32_t handle) override { next_.Play(handle); }
  void PlayFaded(std::int32_t handle, std::int32_t fadeMs, float volume, float startVolume) override {
    fade = fadeMs;
    next_.PlayFaded(handle, fadeMs, volume, startVolume);
  }
  void Stop(std::int32_t handle, std::int32_t fadeMs) override { next_.Stop(handle, fadeMs); }
  void Pause(std::int32_t handle, std::int32_t fadeMs) override { next_.Pause(handle, fadeMs); }
  void Resume(std::int32_t handle, std::int32_t fadeMs) override { next_.Resume(handle, fadeMs); }
  void SetVolume(std::int32_t handle, float volume, std::int32_t fadeMs) override {
    next_.SetVolume(handle, volume, fadeMs);
  }
  void SetPitch(std::int32_t handle, float pitch, std::int32_t fadeMs) override {
    next_.SetPitch(handle, pitch, fadeMs);
  }
  void SetVolumeFactor(std::int32_t handle, float factor) override {
    volumeFactor = factor;
    next_.SetVolumeFactor(handle, factor);
  }
  void SetPitchFactor(std::int32_t handle, float factor) override {
    pitchFactors.push_back(factor);
    next_.SetPitchFactor(handle, factor);
  }
  void SetPosition(std::int32_t handle, const float* p) override {
    position = Vec4{p[0], p[1], p[2], p[3]};
    ++positions;
    next_.SetPosition(handle, p);
  }
  void SetMix(std::int32_t handle, const L::LayoutMix& m) override {
    ++mixes;
    next_.SetMix(handle, m);
  }
  void SetHicut(std::int32_t handle, float hicut) override { next_.SetHicut(handle, hicut); }
  void SetParameter(std::int32_t handle, float value) override { next_.SetParameter(handle, value); }

  std::int32_t created = 0;
  std::int32_t fade = -1;
  std::int32_t positions = 0;
  std::int32_t mixes = 0;
  float volumeFactor = -1.0f;
  Vec4 position;
  std::vector<float> pitchFactors;

 private:
  L::ILayoutSoundPort& next_;
};

TEST_F(LayoutDriverTest, ThreeDimensionalOutputSpreadsAndTheDopplerPitchFollowsTheWalk) {
  WatchingPort port(Sd::GetLayoutSoundDriverPort());
  layout_->SetSoundPort(&port);
  layout_->SetPositioningMode(1);
  MoveListener(0.0f, 60.0f);
  const std::string text =
      "[StartOfSoundPage]\nPageID = 1\nObjectID = 1\nType = 3\nBankID = 1\nLocalID = 0\n"
      "Position = 0 0 20\nMaxRange = 10\nMinRange = 60\nPitch = 1.5\nDopplerFac = 1\n[EndOfSoundObject]\n";
  ASSERT_TRUE(ReadLayout(text));
  Frames(1);
  L::LayoutSound* point = Object(1);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(port.created, 1);
  EXPECT_EQ(port.fade, 3000) << "a read object fades in over 3 s";
  EXPECT_EQ(port.mixes, 0) << "3D output sets positions, not mixes";
  ASSERT_GT(port.positions, 0);
  // The source 40 ahead, closeness 1 - 40 / 60: the direction shortened by
  // the cosine of a sixth of pi, the gain lifted by its sine / 10.
  const Vec4 p = point->GetPanPoint();
  const double d = std::sqrt(double{p.x} * p.x + double{p.y} * p.y + double{p.z} * p.z);
  const double angle = (1.0 - 40.0 / 60.0) * M_PI / 2.0;
  EXPECT_NEAR(point->GetCloseness(), 1.0 / 3.0, 1e-6);
  EXPECT_NEAR(port.position.x, p.x / d * std::cos(angle), 1e-5);
  EXPECT_NEAR(port.position.z, p.z / d * std::cos(angle), 1e-5);
  EXPECT_NEAR(port.volumeFactor, point->GetGain() + std::sin(angle) * 0.1, 1e-5);

  // Walking towards the source by 5 a frame raises the pitch by the Doppler
  // factor; a jump of the listener (a position set with the moved mark)
  // holds it for that frame.
  Frames(1);
  port.pitchFactors.clear();
  listeners_->SetListenerPositionQuiet(1, M::Vector{0.0f, 0.0f, 55.0f, 1.0f});
  Frames(1);
  ASSERT_EQ(port.pitchFactors.size(), 1u);
  const double expected = 1.5 * ((40.0 - 35.0) / 5.0 + 34.0 / 3.0) / (34.0 / 3.0);
  EXPECT_NEAR(port.pitchFactors.back(), expected, 1e-4);
  port.pitchFactors.clear();
  MoveListener(0.0f, 50.0f);
  Frames(1);
  EXPECT_TRUE(port.pitchFactors.empty()) << "held in the frame of the jump";
  Frames(1);
  ASSERT_EQ(port.pitchFactors.size(), 1u);
  EXPECT_NEAR(port.pitchFactors.back(), 1.5, 1e-5) << "standing still again";
}

}  // namespace
