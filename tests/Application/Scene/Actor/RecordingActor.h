#pragma once

// An actor that writes every hook it gets into a shared log ("name:hook"),
// and the creator that makes it for a container's factory.

#include <cstdint>
#include <string>
#include <vector>

#include "Application/Scene/Actor/TalmereActor.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"

namespace Application::Scene::Actor::SceneActorTest {

using Application::Scene::Actor::TalmereActor;
using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::TalmereWorld;
using Application::Scene::Actor::TickRecord;

struct HookLog {
  std::vector<std::string> lines;
  std::vector<std::string> destroyed;
  void Add(const char* name, const std::string& what) { lines.push_back(std::string(name) + ":" + what); }
  std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(lines);
    return out;
  }
};

class RecordingActor : public TalmereActor {
 public:
  RecordingActor(const char* name, std::int32_t kind, TalmereActorContainer* container, std::uint32_t id,
                 TalmereWorld* world, HookLog* log)
      : TalmereActor(name, kind, container, id, world), log_(log) {}
  ~RecordingActor() override { log_->destroyed.emplace_back(GetName()); }

  void OnCreate() override { log_->Add(GetName(), "create"); }
  void OnDraw3D() override { log_->Add(GetName(), "draw3d"); }
  void OnDraw() override { log_->Add(GetName(), "draw"); }
  void OnTick(const TickRecord& tick) override { log_->Add(GetName(), "tick" + std::to_string(tick.ticks)); }
  void Update(YORB::Ulka::Engine::Common::FrameTicks) override { log_->Add(GetName(), "update"); }
  void OnUpdateEnd() override { log_->Add(GetName(), "updateEnd"); }
  void OnResetPhysics() override { log_->Add(GetName(), "resetPhysics"); }
  void OnModifyJoint() override { log_->Add(GetName(), "modifyJoint"); }
  void OnEnableChanged(bool enabled, std::int32_t arg) override {
    log_->Add(GetName(), std::string(enabled ? "enabled" : "disabled") + std::to_string(arg));
  }
  void OnParentChanged() override { log_->Add(GetName(), "parent"); }
  void OnReceiveEvent(std::int32_t code, const void* payload, std::uint32_t size) override {
    std::string text = "event" + std::to_string(code) + "/" + std::to_string(size);
    if (size > 0 && payload != nullptr) text += "/" + std::string(static_cast<const char*>(payload), size);
    log_->Add(GetName(), text);
  }

 private:
  HookLog* log_;
};

// Registers RecordingActor for `kind` on the factory.
inline void RegisterRecording(TalmereActorFactory& factory, std::int32_t kind, HookLog* log) {
  factory.RegisterCreator(kind,
                          [kind, log](const char* name, TalmereActorContainer& container, std::uint32_t id,
                                      TalmereWorld* world) -> TalmereActor* {
                            return new RecordingActor(name, kind, &container, id, world, log);
                          });
}

}  // namespace Application::Scene::Actor::SceneActorTest
