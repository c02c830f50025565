#pragma once

#include <cstdint>
#include <mutex>

#include "src/Sd/Base/DynamicValue.h"
#include "src/Sd/Base/IntrusiveList.h"
#include "src/Sd/Container/ISound.h"

namespace YORB::Ulka::Engine::Sd::Container {

class SoundContainer;

// What every sound kind shares: the record header, the sound-level volume,
// pitch, pan and fade, the state flags, start delay, play time, listeners and
// the play-rule tests. The kinds add their tracks.
class RootSound : public ISound {
 public:
  enum StateFlag : std::uint32_t {
    kStarted = 0x2,
    kStopping = 0x4,
    kPaused = 0x8,
    kKilled = 0x10,
  };
  enum RecordFlag : std::uint16_t {
    kLoop = 0x1,
    kReverbSend = 0x2,
    kFixedVolume = 0x4,
    kFixedPosition = 0x8,
    kMusic = 0x20,
  };
  static constexpr std::int32_t kListenerSlots = 4;
  static constexpr std::size_t kHeaderSize = 16;
  static constexpr std::int32_t kPlayTimeUnitsPerMs = 300;

  // record: null for a sound without one (stream sounds started by the
  // driver); the header is then zero.
  RootSound(SoundContainer* container, std::int32_t handle, Driver::Bank* bank, const std::uint8_t* record,
            std::int32_t playFlags);
  ~RootSound() override;
  RootSound(const RootSound&) = delete;
  RootSound& operator=(const RootSound&) = delete;

  std::int32_t Play() override;
  std::int32_t SetStartDelay(std::int32_t ms) override;
  void Stop(std::int32_t fadeMs) override;
  void Pause(std::int32_t fadeMs) override;
  void Resume(std::int32_t fadeMs) override;
  void StopNow() override;
  void AllowVolumeChange(std::uint8_t allow) override { volumeOverride_ = allow; }
  void SetVolume(float value, std::int32_t ms) override;
  void SetOutputLevels(const float* levels) override;
  void SetPosition(const float* position) override;
  void SetPitch(float value, std::int32_t ms) override;
  void SetFilter(float frequency) override;
  void SetPan(float value, std::int32_t ms) override;
  void SetBusVolume(float volume) override;
  void SetPitchScale(float scale) override { pitch_.SetScale(scale); }
  void SetVolumeFactor(float factor) override;
  void SetPitchFactor(float factor) override;
  void AddListener(ISoundEndListener* listener) override;
  void RemoveListener(ISoundEndListener* listener) override;
  void SetLinkWord(std::int32_t word) override { linkWord_ = word; }
  void SetParameter(float value) override;
  void SetTag(std::int32_t handle) override { tag_ = handle; }
  void SetPanPosition(float panOffset, float third, const Driver::XA2::PanRecord& record) override;
  void SetRamp(float from, float to, std::int32_t ms) override;
  void SetOwnerKey(std::uint32_t low, std::uint32_t high) override {
    ownerKey_[0] = low;
    ownerKey_[1] = high;
  }
  std::int32_t GetBusNumber() const override { return header_[1]; }
  std::int32_t GetPriority() const override { return header_[2]; }
  std::int32_t GetHandle() const override { return handle_; }
  std::int32_t GetSelectedSequence() const override { return -1; }
  std::int32_t GetProgramPosition(std::int32_t) const override { return -1; }
  std::uint32_t GetStateFlags() const override { return stateFlags_; }
  std::int32_t GetPlayTime() const override { return playTime_; }
  std::int32_t GetSoundId() const override;
  float GetParameter() const override { return parameter_; }
  std::uint8_t GetKind() const override { return header_[3]; }
  std::uint32_t GetChannelCount() const override { return 0; }
  std::int32_t GetBankHandle() const override;
  std::int32_t GetCreationArgument() const override { return playFlags_; }
  float GetDuration() const override;
  float GetVolume() const override;
  std::int32_t GetActiveHandle() const override { return activeHandle_; }
  bool IsStarted() const override { return (stateFlags_ & kStarted) != 0; }
  bool IsHeldPaused() const override;
  bool IsHandle(std::int32_t handle) const override { return handle == handle_; }
  bool UsesBank(const Driver::Bank* bank) const override { return bank == bank_; }
  bool IsStream() const override { return false; }
  bool IsLooping() const override { return (RecordFlags() & kLoop) != 0; }
  void ReleaseLoop() override {}
  bool WantsReverbSend() const override;
  bool IsVolumeFixed() const override { return (RecordFlags() & kFixedVolume) != 0 && volumeOverride_ == 0; }
  bool IsPositionFixed() const override { return (RecordFlags() & kFixedPosition) != 0; }
  bool IsMusic() const override { return (RecordFlags() & kMusic) != 0; }
  Driver::Bank* GetBank() const override { return bank_; }
  std::uint32_t GetBankData() const override;

  // Play rules.
  bool MatchesRuleFilter(const std::uint8_t* filter, const std::uint32_t* ownerKey);
  bool MatchesRuleConditions(const std::uint8_t* rule, std::int32_t matched, std::int32_t newPriority,
                             const std::uint32_t* ownerKey);
  std::int32_t GetRuleCount() const { return ruleCount_; }
  void SetRuleCount(std::int32_t count) { ruleCount_ = count; }
  void SetPriority(std::int32_t priority) { header_[2] = static_cast<std::uint8_t>(priority); }
  void SetRuleWord(std::int32_t word) {
    ruleGain_ = 1.0f;
    ruleWord_ = word;
  }
  void SetRuleVolumeFactor(float factor);
  void SetReplaced(bool replaced) { replaced_ = replaced; }
  bool GetReplaced() const { return replaced_; }
  void SetStateFlagBits(std::uint32_t bits) { stateFlags_ |= bits; }
  float GetVolumeOutput() const { return volume_.GetValue(); }
  // The volume value without its bus scale.
  float GetVolumeLevel() const { return volume_.GetShaped(); }
  float GetPanOutput() const { return pan_.GetShaped(); }
  float GetPitchOutput() const { return pitch_.GetValue(); }
  const std::uint32_t* GetOwnerKey() const { return ownerKey_; }
  std::uint16_t GetCategoryIndex() const;
  SoundContainer* GetContainer() const { return container_; }
  // The scale each track's volume value gets now.
  float EffectiveVolume() const;
  // The record's body after its header.
  const std::uint8_t* GetRecordBody() const { return record_ ? record_ + headerSize_ : nullptr; }
  const std::uint8_t* GetRecord() const { return record_; }
  std::uint8_t GetEntryCount() const { return header_[0]; }
  void SetUserValue(std::int32_t value) { userValue_ = value; }
  std::int32_t GetUserValue() const { return userValue_; }
  // Where a streamed sound's voice reads: the stream kinds answer their
  // bank's ring; every other kind has none.
  virtual Driver::XA2::StreamRing GetStreamRing() const { return {}; }
  // A sound that stands in for one not made yet makes it here when it can.
  // The container calls this outside its lock, before it advances its
  // sounds: making a sound takes the driver's lock before the container's
  // and joins the bus outside the container's.
  virtual void MakeDelayedSound() {}
  virtual bool WaitsForItsSound() const { return false; }

  // The container's live list.
  ListLink liveLink;
  static std::ptrdiff_t LiveLinkOffset();

 protected:
  // The common part of an update; the kinds run their end test after it.
  void UpdateCommon(std::int32_t ms);
  // The volume set-up of format versions 2 and 3 (after the tracks attach).
  void SetUpVolume();
  void SendVolume(float volume);
  void SendPitch(float pitch);
  void SendPanBase(float pan);
  void StopTracks();
  void PauseTracks();
  void ResumeTracks();
  void HoldValues();
  void ReleaseValues();
  std::uint16_t RecordFlags() const;
  // Prepares a track for a sequence and wave reference of the bank.
  void ArmTrack(SoundTrack* track, std::uint16_t sequence, std::uint16_t wave);

  SoundContainer* container_;
  std::int32_t handle_;
  Driver::Bank* bank_;
  const std::uint8_t* record_ = nullptr;
  std::size_t headerSize_ = 0;
  std::uint8_t header_[kHeaderSize] = {};
  DynamicValue volume_{1.0f};
  DynamicValue pitch_{1.0f};
  DynamicValue pan_{0.0f};
  DynamicValue fade_{1.0f};
  float position_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t stateFlags_ = 0;
  float soundVolume_ = 1.0f;
  float volumeFactor_ = 1.0f;
  float pitchFactor_ = 1.0f;
  std::int32_t linkWord_ = 0;
  float parameter_ = 0.0f;
  std::int32_t startDelay_ = 0;
  std::int64_t startTime_ = 0;
  std::int32_t activeHandle_ = 0;
  std::int32_t tag_ = 0;
  std::uint8_t volumeOverride_ = 0;
  std::uint32_t pauseRequest_ = 0;
  std::int32_t ruleCount_ = 0;
  float creationVolumeFactor_ = 1.0f;
  float fadeInTarget_ = 0.0f;
  std::int32_t fadeInTime_ = -1;
  std::int32_t playTime_ = 0;
  ISoundEndListener* listeners_[kListenerSlots] = {};
  std::int32_t userValue_ = 0;
  std::uint32_t ownerKey_[2] = {};
  std::mutex listenerLock_;
  std::int32_t playFlags_ = 0;
  float ruleGain_ = 1.0f;
  std::int32_t ruleWord_ = 0;
  bool replaced_ = false;
  bool imageLocked_ = false;
};

}  // namespace YORB::Ulka::Engine::Sd::Container
