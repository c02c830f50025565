#pragma once

// The control of a director ("DirectorBaseClass"): a script actor that is
// no character. It holds the notice events the server sets up for it, takes
// part in the synchronisation of script work like a character, and lets
// scripts end the notice event running on their thread and queue work
// updates.

#include <cstdint>
#include <memory>
#include <vector>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Event/EventDefinitions.h"
#include "Application/Lua/Script/Client/Event/NoticeEventSource.h"

namespace Application::Lua::Script::Client::Groups {
class GroupRegistry;
}  // namespace Application::Lua::Script::Client::Groups

namespace Application::Lua::Script::Client::WorkSync {
class ActorWorkSyncRegistry;
}

namespace Application::Lua::Script::Client::Control {

class DirectorBase : public ActorBase, public Event::NoticeEventSource, public Actor::DirectorActorRole {
 public:
  static constexpr std::size_t kInitialRoom = 16;

  // The group registry of the client's start (none: no group is found);
  // it outlives the engine's script calls.
  explicit DirectorBase(WorkSync::ActorWorkSyncRegistry* workSync = nullptr,
                        Groups::GroupRegistry* groups = nullptr)
      : workSync_(workSync), groups_(groups) {}
  ~DirectorBase() override;

  // ActorBase.
  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override {
    return new DirectorBase(workSync_, groups_);
  }
  // The engine's first look at an initialised director tells its work sync
  // that the initial work is there.
  bool IsInitialized() const override;
  void OnRegistered(Engine engine, const IndividualIndex& index) override;
  void Finalize(Engine engine, const IndividualIndex& index) override;
  void OnStart(Engine engine) override;

  // The notice-condition command addressed to a director.
  void AddNoticeEvent(const Text& name, std::uint8_t priority, std::uint8_t blockKind) override;
  std::shared_ptr<Event::Notice> FindNoticeEvent(const Text& name) const override;
  std::size_t GetNoticeEventCount() const { return noticeEvents_.size(); }

  // Glue of the script methods.
  void BreakNotice(const Parameters& p);
  void UpdateWork(const Parameters& p);
  void GetGroupByDisplayName(const Parameters& p);
  void GetExtendedTemporaryGroupByDisplayName(const Parameters& p);

 private:
  WorkSync::ActorWorkSyncRegistry* workSync_;
  Groups::GroupRegistry* groups_;
  Engine engine_;
  IndividualIndex index_ = Component::Lua::GameEngine::kInvalidIndividualIndex;
  std::vector<std::shared_ptr<Event::Notice>> noticeEvents_;
};

}  // namespace Application::Lua::Script::Client::Control
