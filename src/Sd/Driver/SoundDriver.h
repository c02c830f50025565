#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "src/Memory/MemoryCriticalSection.h"
#include "src/Sd/Base/ConfigReader.h"
#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Driver/ISoundDriver.h"

namespace YORB::Ulka::Engine::Sd {
class SoundPage;
namespace Driver {

class BankContainer;
class BusContainer;
class ISoundContainer;

// The one sound driver: owns the bank, bus and sound containers, the driver
// lock and the frame and timer time bases, and runs the stream read thread.
class SoundDriver : public ISoundDriver, public SdMemoryAllocator {
 public:
  static constexpr const char* kStreamThreadName = "UlkaSd StreamHandler";
  static constexpr std::uint32_t kStreamThreadStack = 0x10000;
  static constexpr std::int32_t kInitialVolumeCurve = 3;
  // Settings by number: 0 to kSettingCount - 1; others are ignored (read 0).
  static constexpr std::int32_t kSettingCount = 64;

  // Makes the sound container from the configuration (the sounds' own
  // module installs it); without one the driver has no live sounds.
  using SoundContainerCreator = ISoundContainer* (*)(const ConfigReader& config);
  static void SetSoundContainerCreator(SoundContainerCreator creator);
  static SoundContainerCreator GetSoundContainerCreator();

  explicit SoundDriver(const ConfigReader& config);
  ~SoundDriver() override;
  SoundDriver(const SoundDriver&) = delete;
  SoundDriver& operator=(const SoundDriver&) = delete;
  using SdMemoryAllocator::operator new;
  using SdMemoryAllocator::operator delete;

  void Start() override;
  std::int32_t RegisterCopiedBank(IBankSource* source, IBankSource* owner) override;
  std::int32_t RegisterSourceBank(IBankSource* source) override;
  std::int32_t RegisterBank(void* image, std::size_t size, std::int32_t tool) override;
  std::int32_t RegisterStreamBank(IStreamReader* reader, void* buffer, std::uint32_t size,
                                  std::uint32_t size2, std::uint32_t count) override;
  bool ReleaseBank(std::int32_t handle, bool force) override;
  bool IsBankReleasable(std::int32_t handle) override;
  void Update(std::int32_t ms) override;
  void ProcessTimer() override;
  void ProcessTick() override;
  BankController GetBankControllerById(std::int32_t id) override;
  BankController GetBankController(std::int32_t handle) override;
  BusController GetBusController(std::int32_t number) override;
  ReverbController GetReverbController(std::int32_t index) override;
  bool FindSoundById(std::int32_t id, std::int32_t* handle, std::int32_t* index) override;
  void StopAll(std::int32_t fadeMs) override;
  bool IsIdle() override;
  void PauseAll(bool pause, std::int32_t fadeMs) override;
  void SetMasterVolume(float volume, std::int32_t fadeMs) override;
  std::int32_t GetSoundCount() override;
  std::int32_t GetCommonBankHandle() override;
  Bank* GetCommonBank() override;
  Bank* FindBankByNumber(std::int32_t number) override;
  void StopPageSoundsTimed(const SoundTime* fade) override;
  void SetStreamBanksPaused(bool paused) override;
  void SetRunning(bool running) override { running_ = running; }
  void SetSetting(std::int32_t number, std::int32_t value) override;
  std::int32_t GetSetting(std::int32_t number) override;
  std::int32_t GetPlayingSoundIds(std::int32_t* ids, std::int32_t capacity) override;
  void RefreshVoices() override;
  std::uint32_t GetUsedBankBytes(std::int32_t bus) override;
  std::uint32_t GetLoadedBankBytes(std::int32_t bus) override;
  std::int32_t ListBanks(std::int32_t* ids, std::int32_t capacity, std::int32_t bus) override;
  std::int32_t GetFreeBankSlots() override;
  std::int32_t GetBankCount() override;
  void BeginBankWalk(BankWalker* walker) override;
  bool NextBank(BankWalker* walker) override;
  void SetReverbDucking(bool on) override;
  bool IsReverbDucking() override { return reverbDucking_; }
  void SetSoundReverbSwitch(bool on) override { soundReverbSwitch_ = on; }
  bool GetSoundReverbSwitch() override { return soundReverbSwitch_; }
  void RefreshBuses() override;
  void SetSurroundEncoder(bool on) override;
  bool IsSurroundEncoderOn() override;
  bool HasBank(std::int32_t handle) override;
  std::uint32_t GetBusEntryWord(std::int32_t bus) override;
  bool Is3DBus(std::int32_t bus) override;
  void SetVolumeCurve(std::int32_t curve) override { volumeCurve_ = curve; }
  std::int32_t GetVolumeCurve() override { return volumeCurve_; }
  std::int32_t GetBusCount() override;
  void Lock() override { lock_.Enter(); }
  void Unlock() override { lock_.Leave(); }
  std::int32_t GetTimerProcessor() override { return timerProcessor_; }
  std::int32_t CreateSoundByIndex(std::int32_t bankHandle, std::int32_t index, const float* position,
                                  std::int32_t playFlags, std::uint32_t ownerLow,
                                  std::uint32_t ownerHigh) override;
  std::int32_t CreateSoundById(std::int32_t id, const float* position, std::int32_t playFlags,
                               std::uint32_t ownerLow, std::uint32_t ownerHigh) override;
  std::int32_t CreateSoundDirect(std::int32_t bankHandle, std::int32_t index, const float* position,
                                 std::uint32_t ownerLow, std::uint32_t ownerHigh) override;
  std::int32_t CreateSoundByIdDirect(std::int32_t id, const float* position, std::uint32_t ownerLow,
                                     std::uint32_t ownerHigh) override;

  BankContainer* GetBankContainer() const { return banks_; }
  BusContainer* GetBusContainer() const { return buses_; }
  ISoundContainer* GetSoundContainer() const { return sounds_; }
  SoundPage* GetDriverPage() const { return page_; }
  bool IsRunning() const { return running_; }

 private:
  static bool OnReadError(void* context, std::int32_t key);
  // The four creations' one road. mode bit 0: by bank handle and index,
  // else by id; bit 4: kept in the driver on a 3D bus.
  struct SoundRequest {
    std::int32_t bankHandle = 0;
    std::int32_t index = 0;
    std::int32_t id = 0;
    std::int32_t mode = 0;
    std::int32_t playFlags = 0;
    const float* position = nullptr;
    std::uint32_t owner[2] = {};
  };
  std::int32_t CreateSound(const SoundRequest& request);

  BankContainer* banks_ = nullptr;
  BusContainer* buses_ = nullptr;
  ISoundContainer* sounds_ = nullptr;
  SoundPage* page_ = nullptr;
  std::int32_t volumeCurve_ = kInitialVolumeCurve;
  std::int64_t tickTime_ = 0;
  std::int64_t timerTime_ = 0;
  std::int32_t timerProcessor_ = 0;
  std::atomic<bool> running_{false};
  bool reverbDucking_ = false;
  std::atomic<bool> soundReverbSwitch_{true};
  bool ownsStreamThread_ = false;
  std::array<std::int32_t, kSettingCount> settings_{};
  Memory::CriticalSection lock_;
};

}  // namespace Driver
}  // namespace YORB::Ulka::Engine::Sd
