#pragma once

#include <cstdint>

#include "src/Sd/Base/TimeBase.h"

namespace YORB::Ulka::Engine::Sd {

namespace Driver {
class ISoundDriver;
}

class IListenerManager;

// A page of the sound layout as the driver uses its own page.
class SoundPage {
 public:
  virtual ~SoundPage() = default;
  virtual void SetGroupEnabled(bool enabled, std::int32_t group) = 0;
  virtual void StopGroupTimed(std::int32_t group, const SoundTime* fade) = 0;
};

namespace Layout {

// The sound layout manager as the facade and the driver call it.
class ILayoutManager {
 public:
  virtual ~ILayoutManager() = default;
  virtual void SetSoundDriver(Driver::ISoundDriver* driver) = 0;
  virtual void SetListenerManager(IListenerManager* listeners) = 0;
  // The new page's number.
  virtual std::int32_t CreatePage(std::int32_t number) = 0;
  virtual SoundPage* FindPage(std::int32_t number) = 0;
  virtual void SetPositioningMode(std::int32_t mode) = 0;
  virtual void SetMovementTracking(bool on) = 0;
  virtual void SetPanMode(std::int32_t mode) = 0;
  // The pan mode the panner reads (2: the rear leak moves the front pair back).
  virtual std::int32_t GetPanMode() const { return 0; }
  virtual void Update(std::int32_t ms) = 0;
  virtual void CommitVoices() = 0;
  virtual void StopAll(std::int32_t fadeMs) = 0;
  virtual void PauseAll(bool pause, std::int32_t fadeMs) = 0;
  // Whether every page has let go of the bank.
  virtual bool IsBankReleasable(std::int32_t bankHandle) = 0;
  virtual void StopBank(std::int32_t bankHandle, std::int32_t fadeMs) = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

}  // namespace Layout

// The listener manager as the facade calls it.
class IListenerManager {
 public:
  virtual ~IListenerManager() = default;
  virtual void SetLayoutManager(Layout::ILayoutManager* layout) = 0;
  virtual void SelectSpeakerMode(std::int32_t mode) = 0;
  virtual void Update() = 0;
  // Fills the eight channel levels of a pan.
  virtual void ComputeLevels(float pan, float frontRear, float rearLeak, const void* panRecord,
                             float* levels) = 0;
};

// The three process-wide sound objects the facade holds (null until the
// system starts and after it shuts down). Read without a lock.
Driver::ISoundDriver* GetSoundDriver();
Layout::ILayoutManager* GetSoundLayoutManager();
IListenerManager* GetListenerManager();
void SetSoundObjects(Driver::ISoundDriver* driver, Layout::ILayoutManager* layout,
                     IListenerManager* listeners);

}  // namespace YORB::Ulka::Engine::Sd
