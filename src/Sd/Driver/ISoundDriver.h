#pragma once

#include <cstddef>
#include <cstdint>

#include "src/Sd/Base/TimeBase.h"
#include "src/Sd/Driver/Controllers.h"

namespace YORB::Ulka::Engine::Sd::Driver {

class Bank;
class IBankSource;
class IStreamReader;
struct BankWalker;

// The sound driver as the facade and the sound layout reach it. Callers hold
// the facade lock. The operations that create and address single sounds
// come with the sound container.
class ISoundDriver {
 public:
  virtual ~ISoundDriver() = default;
  // Creates the driver's own page in the layout manager.
  virtual void Start() = 0;
  virtual std::int32_t RegisterCopiedBank(IBankSource* source, IBankSource* owner) = 0;
  virtual std::int32_t RegisterSourceBank(IBankSource* source) = 0;
  // size 0: the size the image's header gives.
  virtual std::int32_t RegisterBank(void* image, std::size_t size, std::int32_t tool) = 0;
  virtual std::int32_t RegisterStreamBank(IStreamReader* reader, void* buffer, std::uint32_t size,
                                          std::uint32_t size2, std::uint32_t count) = 0;
  // True when the bank is gone (also when no bank had the handle).
  virtual bool ReleaseBank(std::int32_t handle, bool force) = 0;
  virtual bool IsBankReleasable(std::int32_t handle) = 0;
  virtual void Update(std::int32_t ms) = 0;
  virtual void ProcessTimer() = 0;
  virtual void ProcessTick() = 0;
  virtual BankController GetBankControllerById(std::int32_t id) = 0;
  virtual BankController GetBankController(std::int32_t handle) = 0;
  virtual BusController GetBusController(std::int32_t number) = 0;
  virtual ReverbController GetReverbController(std::int32_t index) = 0;
  virtual bool FindSoundById(std::int32_t id, std::int32_t* handle, std::int32_t* index) = 0;
  virtual void StopAll(std::int32_t fadeMs) = 0;
  virtual bool IsIdle() = 0;
  virtual void PauseAll(bool pause, std::int32_t fadeMs) = 0;
  virtual void SetMasterVolume(float volume, std::int32_t fadeMs) = 0;
  virtual std::int32_t GetSoundCount() = 0;
  virtual std::int32_t GetCommonBankHandle() = 0;
  virtual Bank* GetCommonBank() = 0;
  virtual Bank* FindBankByNumber(std::int32_t number) = 0;
  virtual void StopPageSoundsTimed(const SoundTime* fade) = 0;
  virtual void SetStreamBanksPaused(bool paused) = 0;
  virtual void SetRunning(bool running) = 0;
  // Numbered integer settings the application hands the driver at start.
  virtual void SetSetting(std::int32_t number, std::int32_t value) = 0;
  virtual std::int32_t GetSetting(std::int32_t number) = 0;
  virtual std::int32_t GetPlayingSoundIds(std::int32_t* ids, std::int32_t capacity) = 0;
  virtual void RefreshVoices() = 0;
  virtual std::uint32_t GetUsedBankBytes(std::int32_t bus) = 0;
  virtual std::uint32_t GetLoadedBankBytes(std::int32_t bus) = 0;
  virtual std::int32_t ListBanks(std::int32_t* ids, std::int32_t capacity, std::int32_t bus) = 0;
  virtual std::int32_t GetFreeBankSlots() = 0;
  virtual std::int32_t GetBankCount() = 0;
  virtual void BeginBankWalk(BankWalker* walker) = 0;
  virtual bool NextBank(BankWalker* walker) = 0;
  virtual void SetReverbDucking(bool on) = 0;
  virtual bool IsReverbDucking() = 0;
  virtual void SetSoundReverbSwitch(bool on) = 0;
  virtual bool GetSoundReverbSwitch() = 0;
  virtual void RefreshBuses() = 0;
  virtual void SetSurroundEncoder(bool on) = 0;
  virtual bool IsSurroundEncoderOn() = 0;
  virtual bool HasBank(std::int32_t handle) = 0;
  virtual std::uint32_t GetBusEntryWord(std::int32_t bus) = 0;
  virtual bool Is3DBus(std::int32_t bus) = 0;
  virtual void SetVolumeCurve(std::int32_t curve) = 0;
  virtual std::int32_t GetVolumeCurve() = 0;
  virtual std::int32_t GetBusCount() = 0;
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
  virtual std::int32_t GetTimerProcessor() = 0;

  // Sound creation: the new sound's handle (0: none made). The sound is
  // created, not started; its controller starts it. Direct creation keeps a
  // sound of a 3D bus in the driver.
  virtual std::int32_t CreateSoundByIndex(std::int32_t bankHandle, std::int32_t index, const float* position,
                                          std::int32_t playFlags, std::uint32_t ownerLow,
                                          std::uint32_t ownerHigh) {
    (void)bankHandle, (void)index, (void)position, (void)playFlags, (void)ownerLow, (void)ownerHigh;
    return 0;
  }
  virtual std::int32_t CreateSoundById(std::int32_t id, const float* position, std::int32_t playFlags,
                                       std::uint32_t ownerLow, std::uint32_t ownerHigh) {
    (void)id, (void)position, (void)playFlags, (void)ownerLow, (void)ownerHigh;
    return 0;
  }
  virtual std::int32_t CreateSoundDirect(std::int32_t bankHandle, std::int32_t index, const float* position,
                                         std::uint32_t ownerLow, std::uint32_t ownerHigh) {
    (void)bankHandle, (void)index, (void)position, (void)ownerLow, (void)ownerHigh;
    return 0;
  }
  virtual std::int32_t CreateSoundByIdDirect(std::int32_t id, const float* position, std::uint32_t ownerLow,
                                             std::uint32_t ownerHigh) {
    (void)id, (void)position, (void)ownerLow, (void)ownerHigh;
    return 0;
  }
};

}  // namespace YORB::Ulka::Engine::Sd::Driver
