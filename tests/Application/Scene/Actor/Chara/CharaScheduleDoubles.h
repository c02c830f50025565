#pragma once

// A motion-curve schedule double and a schedule runner that records what a
// character starts and stops, for tests of the character's motions.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Application/Scene/Actor/Chara/Core/CharaActorMotions.h"
#include "src/Common/FrameTicks.h"
#include "src/Dw/SceneGraph/ResourceNode.h"
#include "src/Fw/Base/ScheduleControllerInterfaces.h"
#include "src/Fw/SceneObject/ScheduleController.h"

namespace Application::Scene::Actor::Chara::CharaScheduleTest {

using FrameTicks = YORB::Ulka::Engine::Common::FrameTicks;

// Engine ticks in a frame unit, from the engine's 300000 ticks a second.
// The type of the character's motion resources ('bcm').
inline constexpr std::uint32_t kTypeMotionCurve =
    YORB::Ulka::Engine::Fw::SceneObject::Controllers::ScheduleController::kMotionCurveType;
inline constexpr std::int64_t kTicksPerFrame = YORB::Ulka::Engine::Common::kTicksPerMotionFrame;

// A motion-curve schedule double: keeps what the character sets on it.
struct FakeSchedule final : YORB::Ulka::Engine::Common::ISceneObject::IScheduleObject,
                            YORB::Ulka::Engine::Common::ISceneObject::IMccObject {
  std::string name;
  std::int64_t time = 0;
  std::int64_t length = 0;
  std::uint32_t state = kStopped;
  bool loop = false;
  float speed = 1.0f;
  std::int32_t priority = -1;
  float weight = -1.0f;

  std::int32_t GetKind() const override { return kMotion; }
  void SetTime(FrameTicks ticks) override { time = ticks.GetTicks(); }
  FrameTicks GetTime() const override { return FrameTicks(time); }
  FrameTicks GetLength() const override { return FrameTicks(length); }
  FrameTicks GetEndTime() const override { return GetLength(); }
  void SetRangeEnd(FrameTicks) override {}
  FrameTicks GetRangeEnd() const override { return GetLength(); }
  FrameTicks GetPlayEnd() const override { return GetLength(); }
  void SetLoopStart(FrameTicks) override {}
  FrameTicks GetLoopStart() const override { return {}; }
  std::uint32_t GetLoopCount() const override { return 0; }
  void SetState(std::uint32_t value) override { state = value; }
  std::uint32_t GetState() const override { return state; }
  void SetLoop(bool value) override { loop = value; }
  bool IsLoop() const override { return loop; }
  void SetSpeed(float factor) override { speed = factor; }
  float GetSpeed() const override { return speed; }
  std::uint8_t GetPriority() const override { return static_cast<std::uint8_t>(priority); }
  void SetPriority(std::uint8_t value) override { priority = value; }
  void SetPriority(std::int32_t order) override { priority = order; }
  void Advance(float) override {}
  FrameTicks CheckEnd(float) override { return FrameTicks(time); }
  void* GetRegister() override { return nullptr; }
  std::uint32_t GetUserWord() const override { return 0; }
  void SetUserWord(std::uint32_t) override {}
  std::int32_t SelectBlockByName(std::int32_t*, const char*) override { return -1; }
  char* GetResourceName(char (&out)[kResourceNameSize], std::int32_t) const override { return out; }
  std::uint32_t* GetResourceId(std::uint32_t* out, std::int32_t) const override { return out; }
  std::uint8_t* GetResourceIdentity(std::uint8_t (&out)[16]) const override { return out; }
  void SetActive(bool) override {}
  void SetPlayState(std::int32_t value) override { state = static_cast<std::uint32_t>(value); }
  void SetAdditive(std::int32_t) override {}
  void SetBlendLength(float) override {}
  void SetWeight(float value) override { weight = value; }
};

// Makes a schedule per resource with the length given for its name (the
// character then sets it playing) and keeps what it made and stopped.
class RecordingRunner final : public Application::Scene::Actor::Chara::Core::CharaScheduleRunner {
 public:
  Application::Scene::Actor::Chara::Core::CharaSchedule* Make(
      YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* resource) override {
    auto schedule = std::make_unique<FakeSchedule>();
    schedule->name = resource->GetName();
    const auto it = lengthFrames.find(schedule->name);
    schedule->length = (it != lengthFrames.end() ? it->second : 30) * kTicksPerFrame;
    started.push_back(schedule->name);
    live.push_back(std::move(schedule));
    return live.back().get();
  }
  void Stop(Application::Scene::Actor::Chara::Core::CharaSchedule* schedule) override {
    stopped.push_back(static_cast<FakeSchedule*>(schedule)->name);
  }
  FakeSchedule* Last(const std::string& name) const {
    for (auto it = live.rbegin(); it != live.rend(); ++it)
      if ((*it)->name == name) return it->get();
    return nullptr;
  }
  std::map<std::string, std::int64_t> lengthFrames;
  std::vector<std::unique_ptr<FakeSchedule>> live;
  std::vector<std::string> started;
  std::vector<std::string> stopped;
};

}  // namespace Application::Scene::Actor::Chara::CharaScheduleTest
