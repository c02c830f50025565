#pragma once

#include <cstdint>

#include "src/Sd/Container/RootSound.h"

namespace YORB::Ulka::Engine::Sd::Container {

// One track: kind 1 with one entry, and the base of the choice kinds.
class MonoSound : public RootSound {
 public:
  // useEntry: the first track entry gives the program and the wave.
  MonoSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
            std::int32_t playFlags, SoundTrack* track, bool useEntry = true);
  ~MonoSound() override;

  bool Seek(std::int32_t ms) override;
  bool Update(std::int32_t ms) override;
  void StopNow() override;
  std::int32_t GetTrackCount() const override { return track_ ? 1 : 0; }
  SoundTrack* GetTrack(std::int32_t index) const override { return index == 0 ? track_ : nullptr; }
  std::int32_t GetSelectedSequence() const override { return selected_; }
  std::uint32_t GetChannelCount() const override;
  bool IsFinished() const override { return finished_ || (stateFlags_ & kKilled) != 0; }
  void StartTracks() override;

 protected:
  // Detaches a finished or failed track; true when it did.
  bool ReleaseEndedTrack();
  // The key under which the bank keeps this sound's last choice.
  std::int32_t ChoiceKey() const;

  SoundTrack* track_ = nullptr;
  std::int32_t selected_ = -1;
  bool finished_ = false;
};

// Kind 8: the front centre channel only.
class DialogSound : public MonoSound {
 public:
  DialogSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
              std::int32_t playFlags, SoundTrack* track);
};

// Kind 2: a weighted random choice among up to ten entries.
class RandomSound : public MonoSound {
 public:
  static constexpr std::int32_t kMaxChoices = 10;
  static constexpr std::uint32_t kEmptyChoice = 0xFFFFFFFFu;
  struct Choice {
    std::uint16_t sequence = 0;
    std::uint16_t wave = 0;
    std::uint32_t threshold = 0;
  };

  RandomSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
              std::int32_t playFlags, SoundTrack* track);
  void StartTracks() override;
  void SetFirstChoice(bool first) { firstChoice_ = first; }

 protected:
  // The entry the pick takes for a draw r, or -1. cycle: entries of width 0
  // count and the repeat is stepped over without further test.
  std::int32_t Pick(std::int32_t r, bool cycle) const;
  void StartChoice(std::int32_t entry);

  Choice choices_[kMaxChoices] = {};
  std::int32_t choiceCount_ = 0;
  bool firstChoice_ = false;
};

// Kind 5: the entries in turn, remembered in the bank across instances.
class OrderSound : public RandomSound {
 public:
  using RandomSound::RandomSound;
  void StartTracks() override;
};

// Kind 4: random picks again and again with gaps until stopped.
class CycleSound : public RandomSound {
 public:
  CycleSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
             std::int32_t playFlags, SoundTrack* track);
  void StartTracks() override;
  bool Update(std::int32_t ms) override;

 private:
  std::int32_t firstGap_ = 0;
  std::uint32_t gapSpan_ = 0;
  std::int32_t countdown_ = 0;
  bool nothingPicked_ = false;
};

// Several tracks at once, one per track entry.
class MultiSound : public RootSound {
 public:
  static constexpr std::int32_t kMaxTracks = 32;

  MultiSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
             std::int32_t playFlags, SoundTrack* const* tracks);
  ~MultiSound() override;

  bool Seek(std::int32_t ms) override;
  bool Update(std::int32_t ms) override;
  void StopNow() override;
  std::int32_t GetTrackCount() const override { return trackCount_; }
  SoundTrack* GetTrack(std::int32_t index) const override {
    return index >= 0 && index < trackCount_ ? tracks_[index] : nullptr;
  }
  bool IsFinished() const override { return trackCount_ == 0 || (stateFlags_ & kKilled) != 0; }
  void StartTracks() override;
  std::int32_t GetProgramPosition(std::int32_t sequence) const override;

 protected:
  void ReleaseEndedTracks();

  std::int32_t trackCount_ = 0;
  // Tracks at the end of the list kept while they wait to be re-armed (the
  // engine sound's retrigger tracks), until the sound stops.
  std::int32_t keepTail_ = 0;
  SoundTrack* tracks_[kMaxTracks] = {};
};

// Kind 3: two tracks panned hard left and right.
class StereoSound : public MultiSound {
 public:
  StereoSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
              std::int32_t playFlags, SoundTrack* const* tracks);
};

// Kind 6: up to four tracks on the front and back pairs.
class Surround4chSound : public MultiSound {
 public:
  Surround4chSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                   const std::uint8_t* record, std::int32_t playFlags, SoundTrack* const* tracks);
};

// Kind 9: the volume stays as built.
class FixedVolumeSound : public MultiSound {
 public:
  using MultiSound::MultiSound;
  void SetVolume(float, std::int32_t) override;
};

// Kind 10: the position stays as built.
class FixedPositionSound : public MultiSound {
 public:
  FixedPositionSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank,
                     const std::uint8_t* record, std::int32_t playFlags, SoundTrack* const* tracks);
};

// Kind 7: layers crossfaded by the parameter, and two retriggered tracks.
class EngineSound : public MultiSound {
 public:
  // Two layers and the two retrigger tracks.
  static constexpr std::int32_t kMinimumTracks = 4;

  EngineSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
              std::int32_t playFlags, SoundTrack* const* tracks);
  std::int32_t Play() override;
  void SetParameter(float value) override;
  bool Update(std::int32_t ms) override;
  std::int32_t GetRetriggerTimer() const { return retrigger_; }

 private:
  std::int32_t retrigger_ = 0;
  std::uint16_t waves_[2] = {};
  std::uint16_t sequences_[2] = {};
};

}  // namespace YORB::Ulka::Engine::Sd::Container
