// Command streams and category rules run through tracks on a driven timer.
// Byte 0: bit 0 a start offset, bit 1 a looping record, bits 2-4 the kind
// (1 mono, 2 random, 3 stereo, 4 cycle, 5 order, 6 surround, 7 engine), bit 5 a
// second sound of the category first. Bytes 1-124: the category record. The
// rest: the command stream, written into a bank and played.

#include <cstdint>
#include <cstring>
#include <vector>

#include "src/Sd/Base/LayoutSeams.h"
#include "src/Sd/Container/SoundContainer.h"
#include "src/Sd/Driver/SoundDriver.h"
#include "src/Sd/Driver/XA2/IVoice.h"
#include "src/Sd/SoundHandles.h"
#include "src/Sd/SoundSystem.h"
#include "tools/SoundBank/SoundBankFiles.h"

namespace {

namespace Sd = YORB::Ulka::Engine::Sd;
namespace XA2 = Sd::Driver::XA2;

constexpr std::size_t kCategorySize = 124;
constexpr std::int32_t kTicks = 64;
constexpr std::int32_t kTickMs = 16;

// A voice that accepts every wave and ends only when stopped.
class AcceptingVoice : public XA2::IVoice {
 public:
  void SetTrack(XA2::IVoiceHost*) override {}
  bool PrepareWave(const std::uint8_t* record, std::size_t, bool) override {
    state_ = record ? 1 : 0;
    return record != nullptr;
  }
  bool PrepareStream(std::uint8_t*, std::uint32_t, std::uint32_t, bool) override { return false; }
  bool RestartStream(std::uint8_t*, std::uint32_t) override { return false; }
  void Update(std::int32_t) override {}
  void Play() override { state_ = 2; }
  bool Seek(std::int32_t ms) override { return ms >= 0; }
  std::uint32_t StreamBytesForTime(std::int32_t) const override { return 0; }
  void SoftStop() override { state_ = 3; }
  void StopAtEnd() override {}
  void HardStop() override { state_ = 3; }
  void Pause() override {}
  void Resume() override {}
  void SetVolume(float) override {}
  void SetMonoLevels(const float*) override {}
  void SetFrequencyRatio(float) override {}
  void SetFilter(float) override {}
  void SetReleaseTime(std::uint32_t) override {}
  bool IsFinished() const override { return state_ == 0 || state_ == 3; }
  void Release() override { state_ = 0; }
  std::uint32_t GetStreamPosition() const override { return 0; }
  void OnStreamDataWritten(std::uint32_t) override {}
  std::uint32_t GetChannelCount() const override { return 1; }
  void SetLevels(std::uint32_t, const float*) override {}
  void SetPan(float, float, float, const XA2::PanRecord&) override {}
  void EndStreamLoop() override {}
  void SetSegmentSize(std::uint32_t) override {}

  static XA2::IVoice* Make() { return new AcceptingVoice(); }

 private:
  std::int32_t state_ = 0;
};

struct System {
  System() {
    Sd::Container::SoundContainer::SetVoiceCreator(&AcceptingVoice::Make);
    Sd::StartSoundSystemSilent(0, "MAX_SOUND 12\r\n BUS A 16 2D 44100 OFF\r\n END\r\n");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static System system;
  if (size < 1 + kCategorySize) return 0;
  const std::uint8_t control = data[0];
  SoundBankFiles::Bank bank;
  bank.version = 3;
  bank.bankNumber = 9;
  bank.categories.emplace_back(data + 1, data + 1 + kCategorySize);
  bank.sequences.emplace_back(data + 1 + kCategorySize, data + size);
  SoundBankFiles::Wave wave;
  wave.data = SoundBankFiles::Bytes(64, 0);
  bank.waves.push_back(wave);
  SoundBankFiles::Sound sound;
  sound.kind = static_cast<std::uint8_t>(((control >> 2) & 7) == 0 ? 1 : (control >> 2) & 7);
  sound.flags = (control & 2) ? 1 : 0;
  const bool choices = sound.kind == 2 || sound.kind == 4 || sound.kind == 5;
  const std::uint32_t entries = sound.kind == 7 ? 6 : sound.kind == 3 ? 2 : sound.kind == 6 ? 4 : 1;
  for (std::uint32_t i = 0; i < entries && !choices; ++i) sound.tracks.push_back({0, 0});
  if (choices) {
    sound.choices = {{0, 0, 40}, {0, 0, 40}, {0, 0, 100}};
    sound.firstGap = 30;
    sound.gapSpan = 20;
  }
  bank.sounds.push_back(sound);
  bank.sounds.push_back(sound);
  SoundBankFiles::Bytes image;
  try {
    image = SoundBankFiles::WriteBank(bank);
  } catch (...) {
    return 0;
  }
  const std::int32_t handle = Sd::RegisterSoundBankOfSize(image.data(), image.size(), 0);
  if (handle == 0) return 0;
  if (control & 0x20) Sd::PlaySoundHandle(Sd::PlaySound(handle, 1, 0), 0);
  const std::int32_t played = Sd::PlaySound(handle, 0, 0);
  Sd::PlaySoundHandle(played, (control & 1) ? 1500 : 0);
  Sd::SetSoundParameter(played, 0.5f);
  for (std::int32_t i = 0; i < kTicks; ++i) {
    Sd::UpdateSoundSystem(kTickMs);
    if (auto* driver = dynamic_cast<Sd::Driver::SoundDriver*>(Sd::GetSoundDriver()))
      if (driver->GetSoundContainer()) driver->GetSoundContainer()->UpdateTracks(kTickMs);
  }
  Sd::ReleaseSoundBank(handle, true);
  Sd::UpdateSoundSystem(kTickMs);
  return 0;
}
