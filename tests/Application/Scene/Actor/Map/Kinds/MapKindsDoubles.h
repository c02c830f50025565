#pragma once

// Recording doubles of the application kinds' ports.

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/Kinds/MapKindPorts.h"

namespace Application::Scene::Actor::Map::Kinds::Test {

class FakeWeather final : public Application::Scene::Actor::Map::Kinds::IKindWeather {
 public:
  std::int32_t code = -1;
  std::uint64_t seconds = 0;
  std::int32_t mode = 1;
  float progress = 0.0f;
  float interiorFade = 1.0f;
  std::vector<const void*> weatherLayouts;
  std::vector<const void*> added;
  std::vector<Application::Scene::Actor::Map::Kinds::KindLocalLightOwner> owners;  // of each added light
  std::vector<const void*> removed;

  std::int32_t GetWeatherCode() const override { return code; }
  std::uint64_t GetLightingSeconds() const override { return seconds; }
  std::int32_t GetMode() const override { return mode; }
  float GetTransitionProgress() const override { return progress; }
  float GetInteriorFade() const override { return interiorFade; }
  int FindWeatherLayout(const void* key) const override {
    for (std::size_t i = 0; i < weatherLayouts.size(); ++i)
      if (weatherLayouts[i] == key) return static_cast<int>(i);
    return -1;
  }
  void AddLocalLight(YORB::Ulka::Engine::Dw::Renderer::LightNode* light,
                     const Application::Scene::Actor::Map::Kinds::KindVector&,
                     const Application::Scene::Actor::Map::Kinds::KindLocalLightOwner& owner) override {
    added.push_back(light);
    owners.push_back(owner);
  }
  void RemoveLocalLight(const YORB::Ulka::Engine::Dw::Renderer::LightNode* light) override {
    removed.push_back(light);
  }
};

// Shared log of the calls of the effect objects, sounds and manipulators.
using CallLog = std::vector<std::string>;

class FakeEffectObject final : public Application::Scene::Actor::Map::Kinds::IKindEffectObject {
 public:
  explicit FakeEffectObject(CallLog& log) : log_(log) {}
  void SetStopTicks(std::uint32_t v) override { log_.push_back("effect ticks " + std::to_string(v)); }
  void SetStopMode(std::uint32_t v) override { log_.push_back("effect mode " + std::to_string(v)); }
  void RequestStop(std::uint32_t v) override { log_.push_back("effect stop " + std::to_string(v)); }

 private:
  CallLog& log_;
};

class FakeScheduled final : public Application::Scene::Actor::Map::Kinds::IKindScheduledProperty {
 public:
  FakeScheduled(std::uint32_t type, CallLog& log,
                Application::Scene::Actor::Map::Kinds::IKindEffectObject* effect = nullptr)
      : type_(type), log_(log), effect_(effect) {}
  std::uint32_t GetType() const override { return type_; }
  void SetOwnerVisible(bool v) override {
    visible = v;
    log_.push_back(std::string("visible ") + (v ? "1" : "0"));
  }
  void StopSound(std::uint32_t fade) override { log_.push_back("sound stop " + std::to_string(fade)); }
  Application::Scene::Actor::Map::Kinds::IKindEffectObject* GetEffectObject() override { return effect_; }
  bool visible = true;

 private:
  std::uint32_t type_;
  CallLog& log_;
  Application::Scene::Actor::Map::Kinds::IKindEffectObject* effect_;
};

class FakeManipulator final : public Application::Scene::Actor::Map::Kinds::IKindTimeLineManipulator {
 public:
  explicit FakeManipulator(CallLog& log, std::string name = "tl") : log_(log), name_(std::move(name)) {}
  std::int32_t state = 1;
  std::int32_t frame = 0;
  bool startRequested = false;
  std::vector<Application::Scene::Actor::Map::Kinds::IKindScheduledProperty*> driven;
  Application::Scene::Actor::Map::Kinds::IKindTimeLineManipulator* leader = nullptr;
  Application::Scene::Actor::Map::Kinds::IKindTimeLineManipulator* follower = nullptr;

  std::int32_t GetSchedulerState() const override { return state; }
  void Stop() override {
    log_.push_back(name_ + " stop");
    state = 4;
  }
  void RequestStart() override {
    log_.push_back(name_ + " start");
    startRequested = true;
  }
  Application::Scene::Actor::Map::Kinds::IKindTimeLineManipulator* GetLeader() const override {
    return leader;
  }
  Application::Scene::Actor::Map::Kinds::IKindTimeLineManipulator* GetFollower() const override {
    return follower;
  }
  void SetLeader(Application::Scene::Actor::Map::Kinds::IKindTimeLineManipulator* m) override { leader = m; }
  void SetFollower(Application::Scene::Actor::Map::Kinds::IKindTimeLineManipulator* m) override {
    follower = m;
  }
  // What the external manager's update does with a start request and a
  // leader: play from the leader's frame (or 0).
  void Update() override {
    if (startRequested) {
      startRequested = false;
      state = 2;
      frame = leader != nullptr ? static_cast<FakeManipulator*>(leader)->frame : 0;
    } else if (state == 2) {
      ++frame;
    }
    if (leader != nullptr && static_cast<FakeManipulator*>(leader)->frame != frame)
      frame = static_cast<FakeManipulator*>(leader)->frame;
  }
  void CollectDrivenProperties(
      std::vector<Application::Scene::Actor::Map::Kinds::IKindScheduledProperty*>& out) const override {
    out.insert(out.end(), driven.begin(), driven.end());
  }

 private:
  CallLog& log_;
  std::string name_;
};

}  // namespace Application::Scene::Actor::Map::Kinds::Test
