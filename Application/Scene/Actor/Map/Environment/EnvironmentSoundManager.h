#pragma once

// The map's ambient loops and the reverb of the draw environment under the
// camera. Each frame: find the draw environment under the camera; fade each
// environment sound in while something asked for it this frame (one second
// just after an environment change, three otherwise) and out otherwise;
// fade the sky's reverb entries for the environment the camera is in and
// hand their sum to reverb 0. Scene thread only.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/EnvironmentSoundPorts.h"
#include "Application/Scene/Cut/Clip/Layout/LayoutClipSeams.h"

namespace Application::Scene::Actor::Map::Environment {

inline constexpr float kFastFadeSeconds = 1.0f;
inline constexpr float kSlowFadeSeconds = 3.0f;
inline constexpr float kRecentChangeSeconds = 2.0f;
inline constexpr float kReverbFadeSeconds = 3.0f;
// The sky header's flag bit that says the reverb table is there.
inline constexpr std::uint32_t kSkyReverbFlag = 1u << 2;
inline constexpr std::size_t kSkyReverbEntrySize = 12;

class EnvironmentSound {
 public:
  explicit EnvironmentSound(IEnvSoundSource& source);
  virtual ~EnvironmentSound();
  EnvironmentSound(const EnvironmentSound&) = delete;
  EnvironmentSound& operator=(const EnvironmentSound&) = delete;

  virtual void Update(float seconds, bool recentlyChanged, IEnvSoundSystem& sound);
  void Request() { requested_ = 1; }
  bool IsRequested() const { return requested_ != 0; }
  // Whether the last Update found the sound asked for (the request it
  // cleared).
  bool WasRequestedAtLastUpdate() const { return lastRequested_ != 0; }
  bool IsPlaying() const { return controller_ != nullptr; }
  float GetLevel() const { return level_; }
  const std::string& GetName() const { return name_; }

 private:
  std::unique_ptr<IEnvSoundController> controller_;
  IEnvSoundSource& source_;
  std::uint8_t requested_ = 0;
  std::uint8_t lastRequested_ = 0;
  float level_ = 0.0f;
  std::string name_;
};

class DrawEnvReverb {
 public:
  DrawEnvReverb(std::string name, float target, std::uint8_t zoneBit)
      : name_(std::move(name)), target_(target), zoneBit_(zoneBit) {}
  virtual ~DrawEnvReverb() = default;
  DrawEnvReverb(const DrawEnvReverb&) = default;
  DrawEnvReverb& operator=(const DrawEnvReverb&) = default;

  // A full change takes three seconds.
  virtual void Update(float seconds, bool active);
  const std::string& GetName() const { return name_; }
  float GetTarget() const { return target_; }
  float GetCurrent() const { return current_; }
  std::uint8_t GetZoneBit() const { return zoneBit_; }

 private:
  std::string name_;
  float target_ = 0.0f;
  float current_ = 0.0f;
  std::uint8_t zoneBit_ = 0;
};

// Where a layout image's header says whether it carries the sky's reverb
// table: the flags word (bit 2), the table's offset and its count.
inline constexpr std::size_t kLayoutHeaderFlagsAt = 8;
inline constexpr std::size_t kLayoutHeaderReverbTableAt = 12;
inline constexpr std::size_t kLayoutHeaderReverbCountAt = 16;
inline constexpr std::size_t kLayoutHeaderSize = 24;
struct SkyReverbHeader {
  std::uint32_t flags = 0;
  std::uint32_t tableOffset = 0;
  std::uint32_t count = 0;
};
// False when the image is shorter than its header.
bool ReadSkyReverbHeader(std::span<const std::uint8_t> image, SkyReverbHeader& out);

// The sky's reverb table: `count` 12-byte entries {u32 offset of the name
// text in the image, f32 level, u8 zone bit, 3 bytes} at `tableOffset`.
// Entries reaching past the image, or whose name is not a terminated text
// inside it, end the table.
std::vector<DrawEnvReverb> ReadSkyReverbTable(std::span<const std::uint8_t> image, std::uint32_t count,
                                              std::uint32_t tableOffset);

class EnvironmentSoundManager : public Application::Scene::Cut::Clip::IEnvironmentSoundClipTarget {
 public:
  EnvironmentSoundManager(std::int32_t world, IEnvSoundScene& scene, IEnvSoundSystem& sound);
  ~EnvironmentSoundManager() override;
  EnvironmentSoundManager(const EnvironmentSoundManager&) = delete;
  EnvironmentSoundManager& operator=(const EnvironmentSoundManager&) = delete;

  // Emitters are keyed by the object the clips report them with.
  void AddSound(const void* emitter, IEnvSoundSource& source);
  void RemoveSound(const void* emitter);
  void RequestSound(const void* emitter, bool requested);

  virtual void Update(YORB::Ulka::Engine::Common::FrameTicks elapsed);
  std::string DescribeState() const;

  const std::string& GetEnvironmentName() const { return environmentName_; }
  std::int32_t GetZoneBit() const { return zoneBit_; }
  const std::string& GetSurfaceName() const { return surfaceName_; }
  bool IsRecentlyChanged() const { return recentlyChanged_ != 0; }
  float GetReverbLevel() const { return reverbLevel_; }
  const std::vector<DrawEnvReverb>& GetReverbEntries() const { return reverbs_; }
  const EnvironmentSound* FindSound(const void* emitter) const;
  // The sound of the emitter named `name` (its instance's id); null when none.
  const EnvironmentSound* FindSoundByName(const std::string& name) const;
  // How many sounds play now, and the highest of their levels.
  std::size_t CountPlaying() const;
  float GetHighestLevel() const;
  std::int32_t GetWorld() const { return world_; }

  // The environment-sound clips' view.
  const char* GetAreaName() const override { return environmentName_.c_str(); }
  std::uint8_t GetAreaId() const override { return static_cast<std::uint8_t>(zoneBit_); }
  const char* GetSecondName() const override { return surfaceName_.c_str(); }
  void ReportSound(Application::Scene::Cut::Clip::LayoutInstance* sound, bool wanted) override {
    RequestSound(sound, wanted);
  }

 private:
  void FindEnvironment(float seconds, std::string& newName, std::int32_t& newZone);
  void RefreshReverbTable();

  std::int32_t world_ = 0;
  IEnvSoundScene& scene_;
  IEnvSoundSystem& sound_;
  float reverbLevel_ = 0.0f;
  std::map<const void*, std::unique_ptr<EnvironmentSound>> sounds_;
  std::vector<DrawEnvReverb> reverbs_;
  const void* reverbSource_ = nullptr;
  std::uint8_t recentlyChanged_ = 0;
  float changeTimer_ = 0.0f;
  std::string environmentName_;
  std::int32_t zoneBit_ = 0;
  std::string surfaceName_;
};

}  // namespace Application::Scene::Actor::Map::Environment
