#include "Application/Lua/Script/Client/Core/ActorInitializeParameter.h"

#include "Application/Lua/Script/Client/Core/ActorInitializationQueue.h"
#include "Application/Lua/Script/Client/Core/EngineServices.h"
#include "Application/Lua/Script/Client/Receiver/ServerCommandRules.h"

namespace Application::Lua::Script::Client {

namespace {
constexpr std::size_t kCommandRoom = 16;
constexpr std::size_t kStatusRoom = 20;
}  // namespace

ActorInitializeParameter::ActorInitializeParameter(Engine engine, const ActorInitializationQueue* queue)
    : engine_(engine), queue_(queue) {
  commands_.reserve(kCommandRoom);
  statusActors_.reserve(kStatusRoom);
}

ActorInitializeParameter::IndividualIndex ActorInitializeParameter::StatusIndexOf(std::uint16_t number) {
  namespace GE = Component::Lua::GameEngine;
  return GE::KindCode(GE::kClientIndexKind) + Receiver::StatusActorSerial(number);
}

void ActorInitializeParameter::AddCommand(const Text& name, std::uint8_t priority, std::uint8_t blockKind) {
  commands_.push_back(CommandEntry{priority, blockKind, name});
}

bool ActorInitializeParameter::LookupsAllowed() const {
  return queue_ != nullptr && queue_->IsWorldReady();
}

void ActorInitializeParameter::Lookup(StatusActor& entry) {
  if (!LookupsAllowed() || !engine_.IsValid()) return;
  Control* control = engine_.FindControl(entry.index);
  // A client index may name a static actor the engine makes on first use;
  // any other index is only looked up.
  if (control == nullptr && EngineServices::IsClientIndex(engine_, entry.index)) {
    control = engine_.GetStaticControl(entry.index);
  }
  if (control == nullptr || !engine_.IsInstanceOf(control, Text(kStatusClass))) {
    entry.control = nullptr;
    return;
  }
  entry.control = control;
  entry.active = engine_.IsControlActive(control);
}

void ActorInitializeParameter::AddStatusActor(std::uint8_t slot, std::uint16_t number) {
  StatusActor entry;
  entry.slot = slot;
  entry.index = StatusIndexOf(number);
  Lookup(entry);
  statusActors_.push_back(entry);
}

bool ActorInitializeParameter::AreStatusActorsReady() {
  if (statusActors_.empty()) return true;
  if (!LookupsAllowed()) return false;
  bool ready = true;
  for (StatusActor& entry : statusActors_) {
    if (entry.active) continue;
    Lookup(entry);
    if (!entry.active) ready = false;
  }
  return ready;
}

bool ActorInitializeParameter::IsReady() {
  return AreStatusActorsReady() && displayNameResolved_;
}

void ActorInitializeParameter::SetDisplayName(std::int32_t nameId, const Text& name, std::uint8_t attribute) {
  displayNameId_ = nameId;
  displayName_ = name;
  displayNameFlag_ = attribute;
  displayNameSet_ = true;
  // The display-name resolver is not built: the name the server gave stands
  // and nothing is pending.
  displayNameResolved_ = true;
}

}  // namespace Application::Lua::Script::Client
