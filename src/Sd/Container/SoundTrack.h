#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Sd/Container/TrackValues.h"
#include "src/Sd/Driver/XA2/IVoice.h"

namespace YORB::Ulka::Engine::Sd::Driver {
class Bank;
}

namespace YORB::Ulka::Engine::Sd::Container {

class RootSound;

// What a track asks of the sound system around it (the container answers).
class ITrackEnvironment {
 public:
  virtual ~ITrackEnvironment() = default;
  virtual bool IsOutputSilent() const = 0;
  virtual bool IsReverbBypassed() const = 0;
  virtual float ApplyVolumeCurve(float volume, bool music) const = 0;
  virtual bool ComputeLevels(float pan, float frontRear, float third, const Driver::XA2::PanRecord& record,
                             float* levels) const = 0;
  // The first live bank with that number, or null.
  virtual Driver::Bank* FindBankByNumber(std::int32_t number) const = 0;
  // A fault in a command stream or a refused sound.
  virtual void Report(const char* message) const = 0;
};

// Runs one command stream against one voice. The container owns a fixed
// array of tracks; a sound borrows one or several for its life. The program
// lives in a bank image and has no length: the track is told how many bytes
// lie between the program and the end of its image and never reads past
// them.
class SoundTrack : public Driver::XA2::IVoiceHost {
 public:
  enum State : std::int32_t {
    Free = 0,
    Running = 1,
    Playing = 2,
    Positioned = 3,
    Ending = 4,
    Finished = 5,
    Failed = 6,
    Reserved = 999,
  };
  static constexpr std::int32_t kLoopNesting = 3;
  // Instructions one update may run: a loop body without a wait, or a
  // program without an end, stops here instead of holding the timer thread.
  static constexpr std::int32_t kInstructionBudget = 4096;

  SoundTrack();
  ~SoundTrack() override = default;
  SoundTrack(const SoundTrack&) = delete;
  SoundTrack& operator=(const SoundTrack&) = delete;

  void Bind(Driver::XA2::IVoice* voice, ITrackEnvironment* environment, std::int32_t index);

  bool IsFree() const { return state_ == Free && owner_ == nullptr; }
  void Reserve() { state_ = Reserved; }
  void Unreserve() { state_ = Free; }
  void Attach(RootSound* owner, std::int32_t slot);
  // limit: bytes readable from program on (0: none).
  void SetProgram(const std::uint8_t* program, std::size_t limit, std::uint32_t sequence);
  bool PrepareVoice(const std::uint8_t* wave, std::size_t waveSize, bool reverbSend);
  // Streamed playback: the voice reads the wave header at waveOffset of the
  // header block and its data from the owner's stream ring. A refusal fails
  // the track, as for PrepareVoice.
  bool PrepareStreamVoice(std::uint8_t* headerBlock, std::uint32_t ringSize, std::uint32_t waveOffset,
                          bool loop);
  bool RestartStreamVoice(std::uint8_t* ring, std::uint32_t startOffset);
  void Start();
  void Stop(std::int32_t fadeMs);
  void Update(std::int32_t ms);
  // Update for every track of an array, as one by one; the pitch oscillators'
  // sines of the tick are worked out together (their chains of multiplies
  // are independent from track to track), then pushed.
  static void UpdateTracks(SoundTrack* tracks, std::int32_t count, std::int32_t ms);
  bool Seek(std::int32_t ms, bool apply);
  void Pause();
  void Resume();
  void Reset();
  void Detach();
  void Release();
  void Reinitialise();
  bool IsStopped() const { return state_ == Finished || state_ == Failed; }

  void SetVolumeScale(float scale);
  void SetPitchScale(float scale) { values_.SetScale(TrackValues::kPitch, scale); }
  void SetPanBase(float base) { values_.SetScale(TrackValues::kPan, base); }
  void SetTrackVolume(float volume);
  void SetTrackPitch(float pitch);
  void SetPanPosition(float panOffset, float third, const Driver::XA2::PanRecord& record);
  void SetPosition(const float* position);
  void SetOutputLevels(const float* levels);
  void SetFilter(float frequency);
  // Pan set at once (no ramp).
  void SetPanNow(float pan);
  float GetVolume() const;
  float GetPitch() const;
  float GetVolumeOutput() const { return values_.GetValue(TrackValues::kVolume); }
  float GetPanOutput() const { return values_.GetShaped(TrackValues::kPan); }
  float GetDuration() const;

  // IVoiceHost.
  float GetVoiceVolume() const override { return GetVolume(); }
  float GetVoicePitch() const override { return GetPitch(); }
  bool IsMusic() const override;
  std::int32_t GetBusNumber() const override;
  bool IsTrackFree() const override { return IsFree(); }
  void StopFromVoice() override { Stop(0); }
  bool IsOutputSilent() const override { return environment_ && environment_->IsOutputSilent(); }
  bool IsReverbBypassed() const override { return !environment_ || environment_->IsReverbBypassed(); }
  float ApplyVolumeCurve(float volume, bool music) const override;
  Driver::XA2::StreamRing GetStreamRing() const override;
  bool ComputeLevels(float pan, float frontRear, float third, const Driver::XA2::PanRecord& record,
                     float* levels) const override;

  State GetState() const { return state_; }
  RootSound* GetOwner() const { return owner_; }
  Driver::XA2::IVoice* GetVoice() const { return voice_; }
  std::int32_t GetProgramCounter() const { return pc_; }
  std::int32_t GetWait() const { return wait_; }
  std::uint32_t GetSequence() const { return sequence_; }
  std::int32_t GetSlot() const { return slot_; }
  std::int32_t GetIndex() const { return index_; }
  std::int32_t GetLoopDepth() const { return loopDepth_; }
  bool IsPaused() const { return paused_; }
  bool IsStartDeferred() const { return startDeferred_; }
  // The five timed values (volume, fader, pitch, pan, front-rear pan).
  const TrackValues& GetValues() const { return values_; }
  float GetVolumeProduct() const { return volumeProduct_; }
  float GetPitchProduct() const { return pitchProduct_; }
  float GetRandomPanOffset() const { return randomPan_; }
  const Driver::XA2::PanRecord& GetPanRecord() const { return panRecord_; }

 private:
  struct Loop {
    std::int32_t start = 0;
    std::uint32_t passes = 0;
    std::uint32_t count = 0;
    std::uint32_t flags = 0;
  };
  enum class Step { kGoOn, kStop };

  // Update; with pitchLeft, a pitch push whose value needs the sine waveform
  // is left to the caller (true in *pitchLeft).
  void Tick(std::int32_t ms, bool* pitchLeft);
  void Run(std::int32_t elapsed, bool skip);
  // Run once the wait is over.
  void RunDue(bool skip);
  Step Execute(std::uint16_t op, const std::uint8_t* operands, std::int32_t at, bool skip,
               std::int32_t* carry);
  // Ends the program in order (soft stop, Ending) and says why.
  void Refuse(const char* reason);
  bool Fits(std::int64_t offset, std::size_t size) const;
  void ClearProgram();
  void ClearPanScales();
  void KeyOn();
  void PushVolume();
  void PushPitch();
  void UpdatePan();
  // UpdatePan with the front-rear pan given (its value before this tick's
  // advance, when the pan moves first).
  void PushPan(float frontRear);
  void RecomputeVolume();
  void RecomputePitch();
  void WaitFor(std::int32_t ms, std::int32_t* carry);
  // The value a modulation command names, or TrackValues::kCount.
  static TrackValues::Value Target(std::uint32_t target);
  bool ChangeWave(std::uint16_t bankNumber, std::uint16_t waveIndex);

  // What the timer tick reads comes first, so that a tick touches few
  // cache lines of a track.
  Driver::XA2::IVoice* voice_ = nullptr;
  const std::uint8_t* program_ = nullptr;
  std::int32_t pc_ = -1;
  std::int32_t wait_ = 0;
  State state_ = Free;
  bool startDeferred_ = false;
  bool paused_ = false;
  float volumeProduct_ = 1.0f;
  float pitchProduct_ = 1.0f;
  TrackValues values_;
  std::size_t limit_ = 0;
  ITrackEnvironment* environment_ = nullptr;
  RootSound* owner_ = nullptr;
  std::int32_t loopDepth_ = -1;
  Loop loops_[kLoopNesting];
  float position_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  std::uint32_t sequence_ = 0;
  std::int32_t slot_ = -1;
  std::int32_t index_ = 0;
  float randomVolume_ = 1.0f;
  float randomPitch_ = 1.0f;
  float randomPan_ = 0.0f;
  float trackVolume_ = 1.0f;
  float trackPitch_ = 1.0f;
  float panOffset_ = 0.0f;
  float thirdPan_ = 0.0f;
  Driver::XA2::PanRecord panRecord_;
  float volumeFactorA_ = 1.0f;
  float volumeFactorB_ = 1.0f;
  float pitchFactorA_ = 1.0f;
  float pitchFactorB_ = 1.0f;
};

}  // namespace YORB::Ulka::Engine::Sd::Container
