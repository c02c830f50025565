#pragma once

// A sound driver double: records every call in order and keeps a little state
// per sound (playing, paused) so that the callers' decisions can be checked.

#include <map>
#include <string>
#include <vector>

#include "Component/source/Sound/SoundDriverFaces.h"

namespace Component::Sound::SoundTest {

class RecordingSoundDriver : public Component::Sound::ISoundDriver {
 public:
  struct SoundState {
    std::int32_t source = 0;
    bool playing = true;
    bool paused = false;
    bool positional = true;
    float volume = 0.0f;
    float pitch = 0.0f;
  };

  bool IsAvailable() const override { return available; }
  std::int32_t LoadBank(const void* data, std::uint32_t) override {
    calls.push_back("LoadBank");
    if (failLoads) return 0;
    if (refusedLoads > 0) {
      --refusedLoads;
      return 0;
    }
    const std::int32_t handle = nextHandle++;
    bankFirstByte[handle] = *static_cast<const char*>(data);
    return handle;
  }
  bool UnloadBank(std::int32_t handle, bool) override {
    calls.push_back("UnloadBank " + std::to_string(handle));
    return handle != 0;
  }
  bool IsBankIdle(std::int32_t handle) override { return busyBanks.count(handle) == 0; }
  std::int32_t CreateStream(Component::Sound::IStreamReader* r, const void* header, std::uint32_t size,
                            std::uint32_t, std::uint32_t) override {
    calls.push_back("CreateStream " + std::to_string(size));
    reader = r;
    streamHeader.assign(static_cast<const char*>(header), size);
    return nextHandle++;
  }
  std::int32_t PlaySound(std::int32_t handle, std::int32_t, std::uint32_t) override {
    const std::int32_t id = nextSound++;
    sounds[id].source = handle;
    calls.push_back("PlaySound " + std::to_string(handle) + " -> " + std::to_string(id));
    return id;
  }
  void SetMasterVolume(float volume, std::int32_t) override { master = volume; }
  float GetBusVolume(std::int32_t bus) override { return buses.count(bus) ? buses[bus] : 1.0f; }
  void SetBusVolume(std::int32_t bus, float volume, std::int32_t) override { buses[bus] = volume; }
  bool IsPlaying(std::int32_t sound) override { return sounds.count(sound) && sounds[sound].playing; }
  bool IsPaused(std::int32_t sound) override { return IsPlaying(sound) && sounds[sound].paused; }
  bool IsRunning(std::int32_t sound) override { return IsPlaying(sound) && !sounds[sound].paused; }
  void Pause(std::int32_t sound, std::int32_t) override { sounds[sound].paused = true; }
  void Resume(std::int32_t sound, std::int32_t) override { sounds[sound].paused = false; }
  void Stop(std::int32_t sound, std::int32_t fade) override {
    sounds[sound].playing = false;
    calls.push_back("Stop " + std::to_string(sound) + " " + std::to_string(fade));
  }
  void SetVolume(std::int32_t sound, float volume, std::int32_t) override { sounds[sound].volume = volume; }
  void SetPitch(std::int32_t sound, float pitch, std::int32_t) override { sounds[sound].pitch = pitch; }
  std::int32_t PlayEx(std::int32_t sound, std::int32_t fadeInMs, float volume, float, std::int32_t) override {
    if (!IsPlaying(sound)) return kNoSuchSound;
    sounds[sound].volume = volume;
    calls.push_back("PlayEx " + std::to_string(sound) + " fade " + std::to_string(fadeInMs));
    return 0;
  }
  void SetPosition(std::int32_t sound, const float (&)[4]) override { sounds[sound].positional = true; }
  void SetNonPositional(std::int32_t sound, bool value) override { sounds[sound].positional = !value; }

  bool available = true;
  bool failLoads = false;
  int refusedLoads = 0;  // the next this many loads are refused
  std::int32_t nextHandle = 100;
  std::int32_t nextSound = 1;
  std::vector<std::string> calls;
  std::map<std::int32_t, SoundState> sounds;
  std::map<std::int32_t, char> bankFirstByte;
  std::map<std::int32_t, float> buses;
  std::map<std::int32_t, bool> busyBanks;
  float master = -1.0f;
  Component::Sound::IStreamReader* reader = nullptr;
  std::string streamHeader;
};

}  // namespace Component::Sound::SoundTest
