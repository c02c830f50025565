#pragma once

#include <cstdint>

namespace Component::Sound {

class Sound;

// Plays sound files by file id without the caller handling their loading.
class SoundModuleInterface {
 public:
  virtual ~SoundModuleInterface() = default;
  virtual void SetMasterVolume(float volume, std::int32_t argument) = 0;
  virtual void SetBusVolume(std::int32_t bus, float volume, std::int32_t fadeMs) = 0;
  virtual bool StartSound(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs,
                          const float* position, float pitch) = 0;
  virtual bool PlayStream(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs,
                          const float* position, float pitch) = 0;
  virtual void Stop(Sound* handle, std::uint32_t id, std::int32_t fadeMs) = 0;
  virtual bool Preload(std::uint32_t id) = 0;
  virtual bool PlayCached(Sound* owner, std::uint32_t id, float volume, std::int32_t fadeMs,
                          const float* position, float pitch) = 0;
};

}  // namespace Component::Sound
