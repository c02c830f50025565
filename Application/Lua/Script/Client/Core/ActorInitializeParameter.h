#pragma once

#include <cstdint>
#include <vector>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client {

class ActorInitializationQueue;

// What an actor's pending implementation gathers before the actor's control
// exists; handed to the control when it is created.
class ActorInitializeParameter {
 public:
  using Engine = Component::Lua::GameEngine::LuaGameEngine;
  using IndividualIndex = Component::Lua::GameEngine::IndividualIndex;
  using Control = Component::Lua::GameEngine::LuaControlBase;
  using Text = Yorb::Misc::Utf8String;

  static constexpr const char* kStatusClass = "StatusBaseClass";

  struct StatusActor {
    std::uint8_t slot = 0;
    IndividualIndex index = Component::Lua::GameEngine::kInvalidIndividualIndex;
    Control* control = nullptr;
    bool active = false;
  };
  struct CommandEntry {
    std::uint8_t priority = 0;
    std::uint8_t blockKind = 0;
    Text name;
  };

  // The queue answers whether status controls may be looked up (null: never).
  ActorInitializeParameter(Engine engine, const ActorInitializationQueue* queue);

  void AddCommand(const Text& name, std::uint8_t priority, std::uint8_t blockKind);
  void AddStatusActor(std::uint8_t slot, std::uint16_t number);
  bool AreStatusActorsReady();
  bool IsReady();
  // A name id other than -1 waits for the name to be resolved; no resolver
  // is built yet, so the given name stands.
  void SetDisplayName(std::int32_t nameId, const Text& name, std::uint8_t attribute);

  void SetBoundIndex(IndividualIndex index) { boundIndex_ = index; }
  void SetGmRank(std::uint8_t rank) { gmRank_ = rank; }
  void SetExtraStat(std::uint32_t value) { extraStat_ = value; }
  void SetSubStatModeBorder(std::uint8_t value) { subStatModeBorder_ = value; }
  void SetShadowActor(bool on) { shadowActor_ = on; }

  const std::vector<StatusActor>& GetStatusActors() const { return statusActors_; }
  const std::vector<CommandEntry>& GetCommands() const { return commands_; }
  IndividualIndex GetBoundIndex() const { return boundIndex_; }
  std::uint8_t GetGmRank() const { return gmRank_; }
  std::uint32_t GetExtraStat() const { return extraStat_; }
  std::uint8_t GetSubStatModeBorder() const { return subStatModeBorder_; }
  bool IsShadowActor() const { return shadowActor_; }
  std::int32_t GetDisplayNameId() const { return displayNameId_; }
  const Text& GetDisplayName() const { return displayName_; }
  std::uint8_t GetDisplayNameFlag() const { return displayNameFlag_; }
  bool IsDisplayNameSet() const { return displayNameSet_; }
  bool IsDisplayNameResolved() const { return displayNameResolved_; }

  // The index of a status actor's number, the one rule of the pending actor
  // and the status receivers: the client index whose serial is 200000 on for
  // numbers up to 32768, 217232 on above (a static actor the engine makes
  // on first use).
  static IndividualIndex StatusIndexOf(std::uint16_t number);

 private:
  bool LookupsAllowed() const;
  void Lookup(StatusActor& entry);

  Engine engine_;
  const ActorInitializationQueue* queue_;
  std::vector<StatusActor> statusActors_;
  std::vector<CommandEntry> commands_;
  IndividualIndex boundIndex_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::uint32_t extraStat_ = 0;
  std::int32_t displayNameId_ = -1;
  Text displayName_;
  std::uint8_t displayNameFlag_ = 0;
  bool displayNameResolved_ = true;
  bool displayNameSet_ = false;
  std::uint8_t subStatModeBorder_ = 0;
  std::uint8_t gmRank_ = 0;
  bool shadowActor_ = false;
};

}  // namespace Application::Lua::Script::Client
