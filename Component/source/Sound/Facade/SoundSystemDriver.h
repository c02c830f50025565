#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "Component/source/Sound/SoundDriverFaces.h"

namespace Component::Sound {

// ISoundDriver over the sound system's facade: banks, streams, the master
// and bus volumes, and single sounds by handle.
class SoundSystemDriver : public ISoundDriver {
 public:
  SoundSystemDriver();
  ~SoundSystemDriver() override;
  SoundSystemDriver(const SoundSystemDriver&) = delete;
  SoundSystemDriver& operator=(const SoundSystemDriver&) = delete;

  bool IsAvailable() const override;
  std::int32_t LoadBank(const void* data, std::uint32_t flags) override;
  bool UnloadBank(std::int32_t handle, bool force) override;
  bool IsBankIdle(std::int32_t handle) override;
  // The header block becomes the stream's buffer: the driver reads into it.
  std::int32_t CreateStream(IStreamReader* reader, const void* header, std::uint32_t headerSize,
                            std::uint32_t flags, std::uint32_t streamFlags) override;
  std::int32_t PlaySound(std::int32_t handle, std::int32_t soundIndex, std::uint32_t flags) override;
  void SetMasterVolume(float volume, std::int32_t fadeMs) override;
  float GetBusVolume(std::int32_t bus) override;
  void SetBusVolume(std::int32_t bus, float volume, std::int32_t fadeMs) override;

  bool IsPlaying(std::int32_t sound) override;
  bool IsPaused(std::int32_t sound) override;
  // Started (and not ended).
  bool IsRunning(std::int32_t sound) override;
  void Pause(std::int32_t sound, std::int32_t fadeMs) override;
  void Resume(std::int32_t sound, std::int32_t fadeMs) override;
  void Stop(std::int32_t sound, std::int32_t fadeMs) override;
  void SetVolume(std::int32_t sound, float volume, std::int32_t fadeMs) override;
  void SetPitch(std::int32_t sound, float pitch, std::int32_t fadeMs) override;
  std::int32_t PlayEx(std::int32_t sound, std::int32_t fadeInMs, float volume, float startVolume,
                      std::int32_t startOffsetMs) override;
  // The listener hears the sound's end through an adapter this driver keeps
  // while the sound lives; a driver that goes first detaches its adapters.
  void AttachListener(std::int32_t sound, ISoundEndListener* listener) override;
  void StopUnresolved(std::int32_t sound) override;
  void SetPosition(std::int32_t sound, const float (&position)[4]) override;
  // Only layout sounds have a position to drop; driver sounds ignore it.
  void SetNonPositional(std::int32_t, bool) override {}
  std::int32_t Play(std::int32_t sound, std::int32_t startOffsetMs) override;

 private:
  class ReaderAdapter;
  class ListenerAdapter;

  std::mutex lock_;
  // The adapters of the open streams by bank handle.
  std::map<std::int32_t, std::unique_ptr<ReaderAdapter>> streams_;
  // One adapter a listener, and the sounds they are attached to.
  std::map<ISoundEndListener*, std::unique_ptr<ListenerAdapter>> listeners_;
  std::vector<std::pair<std::int32_t, ListenerAdapter*>> attached_;
};

}  // namespace Component::Sound
