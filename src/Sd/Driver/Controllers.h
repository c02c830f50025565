#pragma once

#include <cstdint>

#include "src/Sd/Base/SdMemory.h"
#include "src/Sd/Base/TimeBase.h"

namespace YORB::Ulka::Engine::Sd {
namespace Layout {
class ILayoutManager;
}
namespace Driver {

class BankContainer;
class BusContainer;
class ISoundContainer;
namespace XA2 {
class IReverb;
}

// A bank as callers command it; copying is free, it owns nothing. Every
// command takes the facade lock and does nothing for a bank that is gone.
class BankController : public SdMemoryAllocator {
 public:
  BankController() = default;
  BankController(std::int32_t handle, BankContainer* banks, ISoundContainer* sounds)
      : handle_(handle), banks_(banks), sounds_(sounds) {}
  virtual ~BankController() = default;
  BankController(const BankController&) = default;
  BankController& operator=(const BankController&) = default;

  void StopAll(std::int32_t fadeMs);
  void StopAllTicks(const SoundTime* fade);
  void StopAllNow();
  std::int32_t GetSoundBus(std::int32_t index);
  std::int32_t GetSoundId(std::int32_t index);
  bool IsSoundLooping(std::int32_t index);
  std::uint8_t* GetExtraRecord(std::int32_t index);
  std::uint8_t* LockImage();
  void UnlockImage();
  std::uint8_t* LockImageForSound();
  void UnlockImageForSound();
  bool IsReady();
  bool RefreshToolCopy();
  void SetStreamShared(bool shared);
  void StartStreaming();
  bool IsStreamBank();

  std::int32_t GetHandle() const { return handle_; }
  bool IsValid();

 private:
  std::int32_t handle_ = 0;
  BankContainer* banks_ = nullptr;
  ISoundContainer* sounds_ = nullptr;
};

// A bus as callers command it: 0 the master bus, 1 to the count the
// numbered buses; -1 names none.
class BusController : public SdMemoryAllocator {
 public:
  BusController() = default;
  BusController(std::int32_t number, BusContainer* buses, Layout::ILayoutManager* layout)
      : number_(number), buses_(buses), layout_(layout) {}
  virtual ~BusController() = default;
  BusController(const BusController&) = default;
  BusController& operator=(const BusController&) = default;

  void SetVolume(float volume, std::int32_t fadeMs);
  void SetVolumeTicks(float volume, const SoundTime* fade);
  bool IsHeldPaused();
  float GetVolume();
  void AddMember(std::int32_t soundHandle);
  void SetDucked(bool ducked);
  bool IsDucked();
  // The application's integer setting of the bus (kept, no effect yet).
  void SetSetting(std::int32_t value);
  std::int32_t GetSetting();

  std::int32_t GetNumber() const { return number_; }
  Layout::ILayoutManager* GetLayoutManager() const { return layout_; }

 private:
  std::int32_t number_ = -1;
  BusContainer* buses_ = nullptr;
  Layout::ILayoutManager* layout_ = nullptr;
};

// A reverb as callers command it; a null reverb answers fixed values.
class ReverbController : public SdMemoryAllocator {
 public:
  ReverbController() = default;
  explicit ReverbController(XA2::IReverb* reverb) : reverb_(reverb) {}
  virtual ~ReverbController() = default;
  ReverbController(const ReverbController&) = default;
  ReverbController& operator=(const ReverbController&) = default;

  bool IsBypassed();
  std::int32_t SetLevel(float level, std::int32_t fadeMs);
  float GetLevel();
  void SetPreset(std::int32_t preset);
  XA2::IReverb* GetReverb() const { return reverb_; }

 private:
  XA2::IReverb* reverb_ = nullptr;
};

}  // namespace Driver
}  // namespace YORB::Ulka::Engine::Sd
