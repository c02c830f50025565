#pragma once

// A weather layout's time line as the weather states read it: the layout
// scheduler's manipulator of a time-line object (loop, speed, play, frame
// count) and the clips of its schedule, each seen as a weather clip by its
// class. The clip views are made once, with the time line: a schedule's
// clips are built with its cut object and live as long as it.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Scene/Actor/Map/Environment/WeatherLayoutStates.h"

namespace YORB::Ulka::Engine::Cut::Scheduler {
class ClipBase;
}
namespace YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler {
class ILaySchedulerManipulator;
}

namespace Application::Scene::Actor::Map::Weather {

using TimelineManipulator =
    YORB::Ulka::Engine::Lay::Default::External::Cut::Scheduler::ILaySchedulerManipulator;

// A clip of a weather time line by its class: light clips give their bound
// light and its two copies, the extended celestial-sphere clip its buffer
// and the sky set it is drawn with, the extra-alpha and material clips
// their current values and the material clip its keys, the environment-map
// clip its maps (below). Other classes answer nothing.
//
// Environment-map clips: the texture-set name is the base cube-map object's
// name; list 0 holds the maps of the key the clip blends from, list 1 those
// of the key it blends to, each instance's map being the texture its cube-map
// object binds under the instance's resource key; the descriptors are the
// identities of the base object's maps (the maps the draw environments'
// slots hold), the weight the clip's position between its two keys. The
// textures count as loaded once the clip has resolved its maps, which it
// does only when every map of every key is bound.
class CutWeatherClip : public Environment::IWeatherClip {
 public:
  explicit CutWeatherClip(YORB::Ulka::Engine::Cut::Scheduler::ClipBase& clip) : clip_(clip) {}

  const char* GetClassName() const override;
  const char* GetName() const override;
  YORB::Ulka::Engine::Dw::Renderer::LightNode* GetTargetLight() const override;
  YORB::Ulka::Engine::Dw::Renderer::LightNode* GetSecondLight() const override;
  YORB::Ulka::Engine::Dw::Renderer::LightNode* GetThirdLight() const override;
  std::int32_t GetFirstNumber() const override;
  std::int32_t GetSecondNumber() const override;
  const char* GetFourthKey() const override;
  const float* GetCelestialSource() const override;
  float* GetCelestialDrawn() override;
  bool GetExAlphaValue(YORB::Ulka::Engine::Math::Vector& out) const override;
  bool GetMaterialValue(YORB::Ulka::Engine::Math::Vector& out) const override;
  std::size_t GetEnvMapTextureCount(int list) const override;
  YORB::Ulka::Engine::Dw::Renderer::TextureResourceNode* GetEnvMapTexture(int list,
                                                                          std::size_t i) const override;
  std::size_t GetEnvMapDescriptorCount() const override;
  const Environment::ResourceUid* GetEnvMapDescriptor(std::size_t i) const override;
  float GetEnvMapWeight() const override;
  bool AreEnvMapTexturesLoaded() const override;

  YORB::Ulka::Engine::Cut::Scheduler::ClipBase& GetClip() const { return clip_; }

 private:
  YORB::Ulka::Engine::Cut::Scheduler::ClipBase& clip_;
};

class LayoutWeatherTimeline : public Environment::IWeatherTimeline {
 public:
  explicit LayoutWeatherTimeline(TimelineManipulator& manipulator);
  ~LayoutWeatherTimeline() override;
  LayoutWeatherTimeline(const LayoutWeatherTimeline&) = delete;
  LayoutWeatherTimeline& operator=(const LayoutWeatherTimeline&) = delete;

  void SetLoop(bool on) override;
  void SetPlaySpeed(float speed) override;
  void Play(std::int32_t from, std::int32_t to) override;
  // The schedule's length in the clips' local time (ticks): a clip's local
  // time is set to that length times the fraction of the day.
  std::int32_t GetFrameCount() const override;
  void SetClipsFrame(std::int32_t frame) override;
  std::int32_t GetClipCount() const override { return static_cast<std::int32_t>(clips_.size()); }
  Environment::IWeatherClip* GetClip(std::int32_t index) override;

  TimelineManipulator& GetManipulator() const { return manipulator_; }

 private:
  TimelineManipulator& manipulator_;
  std::vector<std::unique_ptr<CutWeatherClip>> clips_;
};

}  // namespace Application::Scene::Actor::Map::Weather
