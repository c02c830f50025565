#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "Component/source/Sound/SoundCache.h"
#include "Component/source/Sound/SoundModuleInterface.h"
#include "yorb/Misc/NonCopyable.h"

namespace Component::Resource {
class ResourceModuleInterface;
}

namespace Component::Sound {

// Keeps one cache per sound file id, starts their reads, plays sounds once
// their data has arrived, scales bus volumes and frees idle caches.
class SoundModule : public SoundModuleInterface, public Yorb::Misc::NonCopyable {
 public:
  static constexpr std::int32_t kDefaultBusCount = 8;
  static constexpr std::int64_t kIdleSeconds = 10;

  SoundModule(Resource::ResourceModuleInterface* resources, ISoundDriver* driver);
  ~SoundModule() override;

  void SetMasterVolume(float volume, std::int32_t argument) override;
  void SetBusVolume(std::int32_t bus, float volume, std::int32_t fadeMs) override;
  bool PlayStream(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs, const float* position,
                  float pitch) override;
  void Stop(Sound* handle, std::uint32_t id, std::int32_t fadeMs) override;
  bool Preload(std::uint32_t id) override;
  bool PlayCached(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs, const float* position,
                  float pitch) override;

  void ResetBusScales();
  void SetBusScale(std::int32_t bus, float scale);
  float GetBusScale(std::int32_t bus) const;
  // Once per frame on the owner thread: issues the stream pieces the driver
  // asked for, tries again the banks the driver refused when their next try
  // is due, then frees at most one idle cache.
  void Update();
  void CollectIdle();

  void SetClock(SecondsClock clock) { clock_ = clock ? clock : &CalendarSeconds; }
  std::size_t GetCacheCount() const { return cache_.size(); }
  const SoundCache* FindCache(std::uint32_t id) const;
  ISoundDriver* GetDriver() const { return driver_; }

 private:
  bool Request(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs, const float* position,
               float pitch, bool stream);

  struct Entry {
    std::unique_ptr<SoundCache> cache;
    SoundCacheStream* stream = nullptr;  // the same object when it is a stream
    SoundCacheSound* bank = nullptr;     // the same object when it is a bank
  };

  Resource::ResourceModuleInterface* resources_;
  ISoundDriver* driver_;
  SecondsClock clock_ = &CalendarSeconds;
  std::vector<float> busScales_;
  std::map<std::uint32_t, Entry> cache_;
};

}  // namespace Component::Sound
