#pragma once

// The weather side of a weather or sky layout: once the layout has loaded
// it gathers the time lines (looping, speed 0, so that only the time of day
// moves them), registers every clip of them by class name, and from then on
// sets every clip of every time line to the frame of the time of day, each
// frame. The layout (an application layout manager) supplies the time
// lines, its busy flag and what to do once the clips are registered.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutRecords.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
class TextureResourceNode;
}
namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
struct ResourceUid;
}

namespace Application::Scene::Actor::Map::Environment {

using ResourceUid = YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceUid;

// A clip of a weather time line as the registration reads it.
class IWeatherClip {
 public:
  virtual ~IWeatherClip() = default;
  virtual const char* GetClassName() const = 0;
  // The clip's name; for an environment-map clip its texture-set name.
  virtual const char* GetName() const = 0;
  // Light clips: the target light (null: none) and the clip's second and
  // third lights.
  virtual YORB::Ulka::Engine::Dw::Renderer::LightNode* GetTargetLight() const = 0;
  virtual YORB::Ulka::Engine::Dw::Renderer::LightNode* GetSecondLight() const = 0;
  virtual YORB::Ulka::Engine::Dw::Renderer::LightNode* GetThirdLight() const = 0;
  // Material clips: what the weathers pair them by, which is also what the
  // layouts' material managers colour by: the first number is the target
  // (0 the sky's layout, 1 every layout), the second the material group,
  // the name (GetName) the group name and the fourth key the parameter's
  // base name (as the layout world's name table keeps it).
  virtual std::int32_t GetFirstNumber() const = 0;
  virtual std::int32_t GetSecondNumber() const = 0;
  virtual const char* GetFourthKey() const = 0;
  // Celestial-sphere clips: the clip's own values and the block the sky is
  // drawn with (kCelestialFloats each); null for other clips.
  virtual const float* GetCelestialSource() const = 0;
  virtual float* GetCelestialDrawn() = 0;
  // Extra-alpha clips: the clip's current four-float value; false for
  // other clips.
  virtual bool GetExAlphaValue(YORB::Ulka::Engine::Math::Vector& out) const = 0;
  // Environment-map clips: texture i of list 0 (the first) or 1 (the
  // second), the descriptors the textures are known by (their 16-byte
  // identities), the clip's own blend weight and whether its textures are
  // loaded. Other clips have none.
  virtual std::size_t GetEnvMapTextureCount(int list) const {
    (void)list;
    return 0;
  }
  virtual YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode* GetEnvMapTexture(int list,
                                                                                  std::size_t i) const {
    (void)list;
    (void)i;
    return nullptr;
  }
  virtual std::size_t GetEnvMapDescriptorCount() const { return 0; }
  virtual const ResourceUid* GetEnvMapDescriptor(std::size_t i) const {
    (void)i;
    return nullptr;
  }
  virtual float GetEnvMapWeight() const { return 0.0f; }
  virtual bool AreEnvMapTexturesLoaded() const { return true; }
  // Material clips: the clip's current four-float value; false for other
  // clips.
  virtual bool GetMaterialValue(YORB::Ulka::Engine::Math::Vector& out) const {
    (void)out;
    return false;
  }
};

// Fifteen four-float values.
inline constexpr std::size_t kCelestialFloats = 60;

// drawn := old + (new - old) x, value by value; nothing when a block is
// missing.
void BlendCelestialSphere(IWeatherClip& newer, const IWeatherClip& older, float x);

// A time line's schedule.
class IWeatherTimeline {
 public:
  virtual ~IWeatherTimeline() = default;
  virtual void SetLoop(bool on) = 0;
  virtual void SetPlaySpeed(float speed) = 0;
  // Plays from `from` to `to` (-1: the end).
  virtual void Play(std::int32_t from, std::int32_t to) = 0;
  virtual std::int32_t GetFrameCount() const = 0;
  // Every clip of the schedule's clip container is set to the frame.
  virtual void SetClipsFrame(std::int32_t frame) = 0;
  virtual std::int32_t GetClipCount() const = 0;
  virtual IWeatherClip* GetClip(std::int32_t index) = 0;
};

class IWeatherLayoutOwner {
 public:
  virtual ~IWeatherLayoutOwner() = default;
  // The layout's load is still running.
  virtual bool IsBusy() const = 0;
  // The layout's time-line objects' schedules.
  virtual std::vector<IWeatherTimeline*> FindTimelines() = 0;
  // Builds the draw-environment records and screen-environment table.
  virtual void CollectWeatherObjects() = 0;
  // The weather manager's time of day in [0, 1).
  virtual float GetTimeOfDayFraction() const = 0;
  // After the clips are registered (a weather runs the manager's ApplyMode).
  virtual void OnClipsRegistered() = 0;
  // After the time lines were positioned this frame.
  virtual void OnTimelinesPositioned() = 0;
};

class WeatherLayoutStates {
 public:
  enum State : std::int32_t { kWaitingForLoad = 0, kGatherTimelines = 1, kRegisterClips = 2, kRunning = 3 };
  using MaterialKey = std::tuple<std::int32_t, std::int32_t, std::string, std::string>;

  // `records` is null for a sky: its clips are not registered by class.
  WeatherLayoutStates(IWeatherLayoutOwner& owner, WeatherLayoutRecords* records);

  void Update();
  void RegisterClip(IWeatherClip& clip);

  State GetState() const { return state_; }
  bool AreTimelinesCollected() const { return timelinesCollected_ != 0; }
  bool AreClipsRegistered() const { return clipsRegistered_ != 0; }
  const std::vector<IWeatherTimeline*>& GetTimelines() const { return timelines_; }
  const std::map<std::string, IWeatherClip*>& GetLightClips() const { return lightClips_; }
  IWeatherClip* GetCelestialSphereClip() const { return celestial_; }
  const std::map<std::string, IWeatherClip*>& GetExAlphaClips() const { return exAlpha_; }
  const std::map<MaterialKey, IWeatherClip*>& GetMaterialClips() const { return materials_; }
  const std::map<std::string, IWeatherClip*>& GetEnvMapClips() const { return envMaps_; }
  // The light clip under that name re-synchronises its second and third
  // lights with its target (their own colours stay).
  void SyncLightClip(const char* name);

 private:
  void GatherTimelines();
  void RegisterClips();
  void PositionTimelines();

  IWeatherLayoutOwner& owner_;
  WeatherLayoutRecords* records_ = nullptr;
  std::uint8_t timelinesCollected_ = 0;
  std::uint8_t clipsRegistered_ = 0;
  State state_ = kWaitingForLoad;
  std::vector<IWeatherTimeline*> timelines_;
  std::map<std::string, IWeatherClip*> lightClips_;
  IWeatherClip* celestial_ = nullptr;
  std::map<std::string, IWeatherClip*> exAlpha_;
  std::map<MaterialKey, IWeatherClip*> materials_;
  std::map<std::string, IWeatherClip*> envMaps_;
};

}  // namespace Application::Scene::Actor::Map::Environment
