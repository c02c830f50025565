#pragma once

#include <cstdint>

namespace YORB::Ulka::Engine::Sd::Driver {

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
  virtual bool HasUnfinishedSoundOfBank(std::int32_t bankHandle) = 0;
  virtual void StopBankSounds(std::int32_t bankHandle, std::int32_t fadeMs) = 0;
  // Stops the bank's sounds at once and reclaims the finished ones.
  virtual void StopBankSoundsNow(std::int32_t bankHandle) = 0;
  virtual std::int32_t GetPlayingSoundIds(std::int32_t* ids, std::int32_t capacity) = 0;
  virtual void RefreshVoices() = 0;
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
