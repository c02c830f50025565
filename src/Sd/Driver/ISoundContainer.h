#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Sd::Driver {

class Bank;

// The live sounds as the driver and the bank controller reach them: the
// sound container owns the pooled sounds, tracks and voices.
class ISoundContainer {
 public:
  virtual ~ISoundContainer() = default;
  virtual void Advance(std::int32_t ms) = 0;
  virtual void UpdateVoices() = 0;
  virtual void UpdateTracks(std::int32_t ms) = 0;
  virtual void TimerSounds() = 0;
  virtual void StopAll(std::int32_t fadeMs) = 0;
  // True when every live sound has finished (also when none is left).
  virtual bool IsIdle() = 0;
  virtual void PauseAll(bool pause, std::int32_t fadeMs) = 0;
  virtual std::int32_t GetLiveSoundCount() = 0;
  virtual bool HasUnfinishedBankSound(std::int32_t bankHandle) = 0;
  // Whether a live sound of the bank streams (a stream bank's sound).
  virtual bool HasStreamingBankSound(std::int32_t bankHandle) {
    (void)bankHandle;
    return false;
  }
  virtual void StopBankSounds(std::int32_t bankHandle, std::int32_t fadeMs) = 0;
  // Stops the bank's sounds at once and reclaims the finished ones.
  virtual void StopBankSoundsNow(std::int32_t bankHandle) = 0;
  virtual std::int32_t GetPlayingSoundIds(std::int32_t* ids, std::int32_t capacity) = 0;
  virtual void RefreshVoices() = 0;
  // A sound of a bank's record: the play rules of its category, its bus
  // (which must exist), its owner key, bus membership and the rule's action
  // on it. Its handle, or 0 when none is made.
  virtual std::int32_t CreateSoundFromRecord(Bank* bank, const std::uint8_t* record, std::int32_t playFlags,
                                             std::uint32_t ownerLow, std::uint32_t ownerHigh) {
    (void)bank, (void)record, (void)playFlags, (void)ownerLow, (void)ownerHigh;
    return 0;
  }
  // A stream bank's sound made by the driver (no record); 0 when none.
  virtual std::int32_t CreateStreamSound(Bank* bank, std::int32_t playFlags) {
    (void)bank, (void)playFlags;
    return 0;
  }
  // Whether a live sound of the bank is stopping.
  virtual bool HasStoppingSoundOfBank(std::int32_t bankHandle) {
    (void)bankHandle;
    return false;
  }
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
