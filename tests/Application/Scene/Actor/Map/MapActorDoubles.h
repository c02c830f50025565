#pragma once

// Doubles of the scene around the map layout actor: the host (events to the
// element, camera, focus, culling distances), the weather manager, and the
// layout side of map objects with trigger-box properties and time lines.

#include <algorithm>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Map/MapActorPorts.h"
#include "Application/Scene/Actor/Map/MapObject.h"
#include "Application/Scene/Actor/Map/TriggerBoxEventManager.h"
#include "tests/Application/Scene/Actor/Map/MapDoubles.h"

namespace Application::Scene::Actor::Map::Test {

struct SentEvent {
  std::int32_t code;
  std::vector<std::uint8_t> payload;
};

class HostDouble : public Application::Scene::Actor::Map::IMapActorHost {
 public:
  bool SendEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    if (!accept) return false;
    if (acceptLimit == 0) return false;
    if (acceptLimit > 0) --acceptLimit;
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back({code, bytes != nullptr ? std::vector<std::uint8_t>(bytes, bytes + size)
                                             : std::vector<std::uint8_t>{}});
    return true;
  }
  bool GetCameraPosition(Application::Scene::Actor::Map::Layout::MapVector& out) const override {
    out = camera;
    return hasCamera;
  }
  float GetCameraViewAngle() const override { return viewAngle; }
  bool GetFocusPosition(Application::Scene::Actor::Map::Layout::MapVector& out) const override {
    out = focus;
    return hasFocus;
  }
  bool IsFocusCamera() const override { return focusIsCamera; }
  bool GetCameraAndFocus(Application::Scene::Actor::Map::Layout::MapVector& outCamera,
                         Application::Scene::Actor::Map::Layout::MapVector& outFocus) const override {
    // The host's own answer, or the interface's composition of the three
    // calls (`pairInOneLookup` false).
    if (!pairInOneLookup) return IMapActorHost::GetCameraAndFocus(outCamera, outFocus);
    outCamera = camera;
    outFocus = focus;
    return hasCamera && hasFocus && !focusIsCamera;
  }
  float GetFocusDistanceOffset(const YORB::Ulka::Engine::Math::VectorA& position) const override {
    if (!pairInOneLookup) return IMapActorHost::GetFocusDistanceOffset(position);
    return hasCamera && hasFocus && !focusIsCamera
               ? Application::Scene::Actor::Map::FocusDistanceOffset(position, camera, focus)
               : 0.0f;
  }
  bool pairInOneLookup = true;
  std::int32_t GetFocusLayoutId() const override { return focusLayoutId; }
  std::string GetFocusName() const override { return focusName; }
  float GetLowNearDistance() const override { return lowNear; }
  void GetCullDistances(float (&out)[4]) const override {
    for (int i = 0; i < 4; ++i) out[i] = cull[i];
  }
  float cull[4] = {1.0f, 128.0f, 100.0f, 2000.0f};
  void SetLowNearDistance(float d) override { lowNear = d; }
  void RefreshResourceScene() override { ++refreshes; }
  bool RunTimeLineCommand(Application::Scene::Actor::Map::Layout::TalmereLayoutManager& layout,
                          const Application::Scene::Actor::Map::Layout::TalmereLayoutBlock* block,
                          std::uint32_t handle, std::uint32_t code) override {
    timeLineCommands.push_back({&layout, block, handle, code});
    return answerTimeLines;
  }
  std::vector<std::int32_t> Codes() const {
    std::vector<std::int32_t> out;
    for (const auto& e : events) out.push_back(e.code);
    return out;
  }
  // The flag bytes of the loading events, in order.
  std::vector<int> LoadingFlags() const {
    std::vector<int> out;
    for (const auto& e : events)
      if (e.code == 36) out.push_back(e.payload.at(0));
    return out;
  }
  const SentEvent* Last(std::int32_t code) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
  struct TimeLineCall {
    Application::Scene::Actor::Map::Layout::TalmereLayoutManager* layout;
    const Application::Scene::Actor::Map::Layout::TalmereLayoutBlock* block;
    std::uint32_t handle;
    std::uint32_t code;
  };
  std::vector<SentEvent> events;
  std::vector<TimeLineCall> timeLineCommands;
  bool accept = true;
  // Events the queue still takes (-1: any number).
  int acceptLimit = -1;
  bool answerTimeLines = true;
  bool hasCamera = true;
  bool hasFocus = false;
  bool focusIsCamera = false;
  Application::Scene::Actor::Map::Layout::MapVector camera;
  Application::Scene::Actor::Map::Layout::MapVector focus;
  float viewAngle = 0.0f;
  std::int32_t focusLayoutId = -2;
  std::string focusName;
  float lowNear = 300.0f;
  int refreshes = 0;
};

class WeatherDouble : public Application::Scene::Actor::Map::IMapWeather {
 public:
  void SetRegion(std::uint32_t r, std::uint32_t w) override { Log("SetRegion", r, w); }
  void ChangeRegion(std::uint32_t r, std::uint32_t w) override { Log("ChangeRegion", r, w); }
  void RequestLayout(std::uint32_t id, std::int32_t kind) override {
    Log("RequestLayout", id, static_cast<std::uint32_t>(kind));
  }
  void ClearAll() override { Log("ClearAll"); }
  void RemoveAllWeather(bool) override { Log("RemoveAllWeather"); }
  void RemoveSky() override { Log("RemoveSky"); }
  void Update(YORB::Ulka::Engine::Common::FrameTicks ticks) override {
    lastTicks = static_cast<std::uint32_t>(ticks.GetTicks());
  }
  void LateUpdate() override {}
  void SetUseFixedTime(std::uint32_t v) override { Log("SetUseFixedTime", v); }
  void SetClock(const Application::Scene::Actor::Map::WeatherTime& t) override {
    clock = t;
    Log("SetClock");
  }
  void SetFixedTime(const Application::Scene::Actor::Map::WeatherTime& t) override {
    fixed = t;
    Log("SetFixedTime");
  }
  void SetClockSpeed(std::uint32_t v) override { Log("SetClockSpeed", v); }
  void SetMode(std::uint32_t v) override { Log("SetMode", v); }
  void SetClockRunning(bool v) override { Log("SetClockRunning", v ? 1u : 0u); }
  void SetLocalLightsEnabled(bool v) override { Log("SetLocalLightsEnabled", v ? 1u : 0u); }
  void SetTransitionDuration(const Application::Scene::Actor::Map::WeatherTime&) override {
    Log("SetTransitionDuration");
  }
  void SetCelestialStep(std::uint32_t v) override { Log("SetCelestialStep", v); }
  void SetCelestialVectorA(const float (&v)[3]) override { vectorA = {v[0], v[1], v[2]}; }
  void SetCelestialVectorB(const float (&v)[3]) override { vectorB = {v[0], v[1], v[2]}; }
  void SetCelestialFactor(float f) override { factor = f; }

  void Log(const char* what, std::uint32_t a = 0, std::uint32_t b = 0) {
    calls.push_back(std::string(what) + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
  }
  std::vector<std::string> calls;
  Application::Scene::Actor::Map::WeatherTime clock;
  Application::Scene::Actor::Map::WeatherTime fixed;
  std::vector<float> vectorA;
  std::vector<float> vectorB;
  float factor = 0.0f;
  std::uint32_t lastTicks = 0;
};

// A trigger box: a map instance with the listener side of its property.
class BoxDouble : public Application::Scene::Actor::Map::Layout::IMapInstance,
                  public Application::Scene::Actor::Map::ITriggerBoxProperty {
 public:
  explicit BoxDouble(std::string id) : id_(std::move(id)) {}
  Application::Scene::Actor::Map::Layout::IMapBaseObject* GetBaseObject() const override { return nullptr; }
  const char* GetId() const override { return id_.c_str(); }
  bool BuildInstance(const Application::Scene::Actor::Map::Layout::MapVector&) override { return false; }
  bool NeedsUpdate() const override { return false; }
  void Update(std::uint32_t) override {}
  void UpdateVisibility() override {}
  void Detach() override {}
  void AddEventListener(Application::Scene::Actor::Map::Listener::TriggerBoxEventListener* l) override {
    listeners.push_back(l);
  }
  void RemoveEventListener(Application::Scene::Actor::Map::Listener::TriggerBoxEventListener* l) override {
    std::erase(listeners, l);
  }
  std::size_t GetEventListenerCount() const override { return listeners.size(); }
  Application::Scene::Actor::Map::Listener::TriggerBoxEventListener* GetEventListener(
      std::size_t i) const override {
    return listeners[i];
  }
  void ClearEventListeners() override { listeners.clear(); }
  std::vector<Application::Scene::Actor::Map::Listener::TriggerBoxEventListener*> listeners;

 private:
  std::string id_;
};

class TimeLineDouble : public Application::Scene::Actor::Map::Instance::IMapTimeLine {
 public:
  void Stop() override {
    calls.push_back("Stop");
    state = kStateStopped;
  }
  void Play(std::int32_t s, std::int32_t e) override {
    calls.push_back("Play(" + std::to_string(s) + "," + std::to_string(e) + ")");
    state = 1;
  }
  void Pause() override { calls.push_back("Pause"); }
  void Resume() override { calls.push_back("Resume"); }
  void SetEndFrame(std::int32_t) override { calls.push_back("SetEndFrame"); }
  void ClearEndFrame() override { calls.push_back("ClearEndFrame"); }
  bool IsLoop() const override { return loop; }
  void SetLoop(bool l) override { loop = l; }
  std::int32_t GetCurrentFrame() const override { return frame; }
  float GetPlaySpeed() const override { return speed; }
  void SetPlaySpeed(float s) override { speed = s; }
  std::int32_t GetSchedulerState() const override { return state; }
  std::vector<std::string> calls;
  bool loop = false;
  std::int32_t frame = 17;
  float speed = 1.5f;
  std::int32_t state = 0;
};

// A unit tree "isgrp_..." with members, each with an optional time line.
class ObjectSceneDouble : public Application::Scene::Actor::Map::Instance::IMapObjectScene {
 public:
  Application::Scene::Actor::Map::Layout::IMapInstance* FindUnitTree(
      Application::Scene::Actor::Map::Layout::TalmereLayoutManager&,
      const Application::Scene::Actor::Map::Layout::TalmereLayoutBlock*, const std::string& id) override {
    return id == treeId ? &tree : nullptr;
  }
  bool CollectMembers(
      Application::Scene::Actor::Map::Layout::IMapInstance* unitTree,
      std::vector<Application::Scene::Actor::Map::Instance::MapObjectMemberInfo>& out) override {
    if (unitTree != &tree) return false;
    out = members;
    return true;
  }
  Application::Scene::Actor::Map::Instance::IMapTimeLine* GetTimeLine(
      Application::Scene::Actor::Map::Layout::IMapInstance* instance) override {
    for (std::size_t i = 0; i < members.size(); ++i)
      if (members[i].instance == instance && i < timeLines.size()) return timeLines[i];
    return nullptr;
  }
  BoxDouble tree{"isgrp_000042"};
  std::string treeId = "isgrp_000042";
  std::vector<Application::Scene::Actor::Map::Instance::MapObjectMemberInfo> members;
  std::vector<Application::Scene::Actor::Map::Instance::IMapTimeLine*> timeLines;
};

}  // namespace Application::Scene::Actor::Map::Test
