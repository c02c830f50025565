#pragma once

// A character in a container without a world, driven by its command stream:
// the component calls it makes are recorded by name and its events (and pad
// vibration packets) by kind and payload.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Application/Scene/Actor/ActorEventSink.h"
#include "Application/Scene/Actor/Chara/Core/CharaActor.h"
#include "Application/Scene/Actor/Chara/Core/CharaActorCreators.h"
#include "Application/Scene/Actor/TalmereActorContainer.h"
#include "tests/support/FrameUnitSteps.h"

namespace Application::Scene::Actor::Chara::CharaTest {

using Application::Scene::Actor::TalmereActorContainer;
using Application::Scene::Actor::TalmereActorFactory;
using Application::Scene::Actor::Chara::Core::CharaActor;
using Application::Scene::Actor::Chara::Core::CharaCallTrace;
using Application::Scene::Actor::Chara::Core::CharaCommand;
using Application::Scene::Actor::Chara::Visual::AppearanceRecord;
using Vector = YORB::Ulka::Engine::Math::Vector;

struct Event {
  std::uint32_t id;
  std::int32_t code;
  std::vector<std::uint8_t> payload;
};

class RecordingSink : public Application::Scene::Actor::ActorEventSink {
 public:
  bool SendActorEvent(std::uint32_t actorId, std::int32_t code, const void* payload,
                      std::uint32_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(payload);
    events.push_back({actorId, code, std::vector<std::uint8_t>(bytes, bytes + size)});
    return true;
  }
  std::vector<Event> Of(std::int32_t code) const {
    std::vector<Event> out;
    std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                 [code](const Event& e) { return e.code == code; });
    return out;
  }
  std::vector<Event> events;
};

class RecordingTrace : public CharaCallTrace {
 public:
  void OnCall(const char* call) override { calls.emplace_back(call); }
  std::size_t Count(const std::string& call) const {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
  }
  std::vector<std::string> calls;
};

constexpr std::uint32_t kId = 0x10000001;

struct Harness {
  explicit Harness(std::uint32_t id = kId, const char* name = "pc",
                   const Application::Scene::Actor::TalmereActorContainerSetup& setup = {})
      : container(setup) {
    Application::Scene::Actor::Chara::Core::RegisterCharaActorCreator(container.GetFactory());
    chara = dynamic_cast<CharaActor*>(container.CreateActorWithId(TalmereActorFactory::kCharacter, id, name));
    if (chara != nullptr) {
      chara->SetEventSink(&sink);
      chara->SetCallTrace(&trace);
    }
  }
  template <typename T>
  std::uint32_t Send(std::int32_t kind, const T& payload) {
    return chara->Dispatch(kind, &payload, sizeof payload);
  }
  std::uint32_t SendBytes(std::int32_t kind, const std::vector<std::uint8_t>& bytes) {
    return chara->Dispatch(kind, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  }
  // Command 8 with a record, then the frame that rebuilds the character.
  void SetUp(const AppearanceRecord& record = {}) {
    Send(CharaCommand::kAppearance, record);
    chara->Update(TestSupport::FrameUnitStep(1.0f));
  }
  void Focus() { container.OnScenePacket(TalmereActorContainer::kPacketFocus, chara->GetId(), nullptr, 0); }

  // The recorders outlive the container, which deletes the character.
  RecordingSink sink;
  RecordingTrace trace;
  TalmereActorContainer container;
  CharaActor* chara = nullptr;
};

}  // namespace Application::Scene::Actor::Chara::CharaTest
