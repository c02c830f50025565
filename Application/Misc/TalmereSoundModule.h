#pragma once

#include <cstdint>
#include <memory>

#include "Application/Misc/TalmereMusicState.h"
#include "Component/source/Sound/SoundModule.h"
#include "src/Common/FrameTicks.h"

namespace Application::Misc {

// The program's sound module: plays by file id, fades master and bus
// volumes and keeps two music slots for cross-fading music. The slots, the
// held command and the delayed music live in a music state that modules
// given the same one share (the program gives its main and scene threads'
// modules one); a module given none keeps its own.
class TalmereSoundModule : public Component::Sound::SoundModule {
 public:
  static constexpr std::uint32_t kMusicCueBase = 0x7FE0000;
  static constexpr std::int32_t kMusicFadeMs = 2000;
  static constexpr YORB::Ulka::Engine::Common::FrameTicks kMasterVolumeInterval{
      2 * YORB::Ulka::Engine::Common::kTicksPerSecond};
  static constexpr std::int32_t kMasterVolumeArgument = 10;
  static constexpr std::int32_t kSlotCount = 2;

  enum MusicKind : std::int8_t {
    kPlayNow = 1,
    kCrossFade = 2,
    kSwitchBack = 3,
    kStopAndKeep = 4,
  };

  TalmereSoundModule(Component::Resource::ResourceModuleInterface* resources,
                     Component::Sound::ISoundDriver* driver,
                     std::shared_ptr<TalmereMusicState> music = nullptr);
  ~TalmereSoundModule() override;
  const std::shared_ptr<TalmereMusicState>& GetMusicState() const { return state_; }

  // Eight bus levels of 1.0.
  void Start();
  // Once per tick: pending stream reads, idle caches, and a pending master
  // volume (applied at most every 2 s).
  void Tick(YORB::Ulka::Engine::Common::FrameTicks elapsed);

  bool StartSound(Component::Sound::Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs,
                  const float* position, float pitch) override;
  // Plays (b, a, position, c) through the sound object; false without sound.
  bool PlaySound(Component::Sound::Sound* sound, std::uint32_t id, float a, std::int32_t b,
                 const float* position, float c);
  // Step indexes of the footstep factor table.
  static constexpr std::int32_t kFootstepStepCount = 16;
  // A layered footstep at the position (x, y, z, w): the first sound made
  // from (a, b, c, d, e), its pitch factor picked by the step index, the
  // second from (f, g) at factor 1.0, both at volume 1.0 through the
  // interface sound. False when the first does not start (the second is then
  // not played), when the second does not start, or for a step index outside
  // the table.
  bool PlayFootstep(const float* position, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                    std::int32_t e, std::int32_t stepIndex, std::int32_t f, std::int32_t g);
  // Starts loading an uncached sound; whether it is ready.
  bool RequestLoad(std::uint32_t id) { return Preload(id); }

  void FadeMasterVolume(float volume);
  void FadeBusVolume(std::int32_t bus, float volume, std::int32_t fadeMs) {
    SetBusVolume(bus, volume, fadeMs);
  }
  // Only the categories 5 and 7 have volumes of their own.
  bool SetCategoryVolume(std::int32_t category, float volume, std::int32_t fadeMs);

  // True at once when the current slot plays that id; otherwise the slot's
  // music stops and this one starts loading there: whether it could.
  bool PlayMusic(std::uint32_t id, float volume, std::int32_t fadeMs);
  void StopMusic(std::int32_t fadeMs);
  void FadeOutMusic(std::int32_t fadeMs);
  void SwitchSlot() { state_->SwapCurrentSlot(); }
  std::int32_t GetSlot() const { return state_->GetCurrentSlot(); }
  std::uint32_t GetMusicId() const;
  void SetMusicVolume(float volume, std::int32_t fadeMs);
  // While held, music changes are kept; releasing the hold plays the last one.
  void SetHold(bool hold);
  std::uint8_t RequestMusic(std::uint16_t number, std::int8_t kind);

  std::uint32_t GetNextMusic() const { return state_->GetNextMusic(); }

  // The server's and the scripts' music commands: modes 1 to 4 as
  // RequestMusic, and kDelayedStart, which starts a music with a fade-in.
  // Mode 4 (stop and keep) starts its music once, on the first tick more
  // than 2000 ms after it came.
  static constexpr std::int32_t kDelayedStart = -10000;
  static constexpr std::int32_t kNoDelayedMusic = -1;
  static constexpr std::int64_t kDelayedStartMs = 2000;
  void MusicCommand(std::int32_t number, std::int32_t mode);
  // Disabled, commands are held (the last one wins) and run when enabled.
  void SetMusicEnabled(bool enabled) { SetHold(!enabled); }
  bool IsMusicEnabled() const { return state_->IsEnabled(); }
  // The current slot's pause: -1 toggles, 0 resumes, 1 pauses (false when
  // that does nothing); other modes do nothing and answer true.
  bool PauseMusic(std::int32_t fadeMs, std::int32_t mode);
  void SwapMusicSlot() { SwitchSlot(); }
  // Both slots stop; neither keeps its music id.
  void StopAllMusic(std::int32_t fadeMs);
  std::int32_t GetDelayedMusic() const { return state_->GetDelayedMusic(); }
  // The millisecond clock of the delayed start (a monotonic clock unless set).
  using MillisecondClock = std::int64_t (*)();
  void SetMusicClock(MillisecondClock clock);

  // Interface sounds by code: category code / 10000 picks the base id, the
  // rest is added to it. A category past the table is refused (codes can
  // come from markup), as is a failed play.
  static constexpr std::uint32_t kInterfaceCategoryCount = 22;
  static constexpr std::uint32_t kInterfaceCodeStride = 10000;
  bool PlaySound(std::uint32_t code);
  // The slot's started music (empty while it loads or after a stop).
  Component::Sound::Sound GetMusicSound(std::int32_t slot) const;

 private:
  // A music this module started loading for a slot: the sound cache fills
  // `sound` on this module's thread when the data has come, and the module
  // then hands it to the shared slot (or stops it when the slot moved on).
  struct Landing {
    Component::Sound::Sound sound;
    std::uint32_t id = 0;
    std::uint64_t generation = 0;
    bool waiting = false;
  };
  bool CanPlay() const { return GetDriver() != nullptr && GetDriver()->IsAvailable(); }
  void Publish(std::int32_t slot);
  // Lets go of this module's landing for the slot: a started sound stops at
  // once, a play still queued in its cache is taken back.
  void DropLanding(std::int32_t slot);

  std::shared_ptr<TalmereMusicState> state_;
  Landing landing_[kSlotCount];
  // Interface and footstep sounds (this module's own: each play replaces
  // the last, so there is nothing for another thread to share).
  Component::Sound::Sound interface_;
  MillisecondClock clock_;
  bool masterPending_ = false;
  float masterVolume_ = 1.0f;
  std::int64_t sinceMaster_ = kMasterVolumeInterval.GetTicks();
};

}  // namespace Application::Misc
