#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Application/Lua/Script/Client/Group/GroupTypes.h"
#include "Application/Lua/Script/Client/Name/DisplayNameResolver.h"

namespace Component::Lua::GameEngine {
class ExecuteScriptListenerInterface;
class SyncWriterSetListenerInterface;
}  // namespace Component::Lua::GameEngine

namespace Application::Lua::Script::Client::Group {

class SharedWork;

// What the group code needs of the script engine and the client core: the
// member controls, the local player, the element container, names, the
// group controls and their callbacks, class scripts and the upstream work
// request. The client implements it over the engine; tests use a double.
class GroupHost {
 public:
  enum class ControlKind : std::uint8_t { kNone, kCharacter, kDirector };

  // A control as the group's member slots see it.
  struct ControlInfo {
    ControlKind kind = ControlKind::kNone;
    // The control's ready flag.
    bool ready = false;
    // The character control's own name (characters only; null for none),
    // held by the control.
    const DisplayNameRecord* name = nullptr;

    const DisplayNameRecord& Name() const {
      static const DisplayNameRecord kNone = EmptyName();
      return name != nullptr ? *name : kNone;
    }
  };

  using NameListener = Name::DisplayNameResolver::GetNameListenerInterface;

  virtual ~GroupHost() = default;

  virtual ControlInfo FindControl(IndividualIndex index) const = 0;
  virtual IndividualIndex LocalPlayerIndex() const = 0;
  // Whether the element container holds an element for the index.
  virtual bool HasElement(IndividualIndex index) const = 0;
  // Answers at once when the text is there, else later; owns the listener.
  virtual void RequestName(std::int32_t nameId, std::unique_ptr<NameListener> listener) = 0;

  // Creates the group's script control "_group%llX" of the class, with the
  // shared work (owned from then on, may be null); its work operator tells
  // the listener of every sync writer while the control is made.
  virtual bool CreateGroupControl(GroupId id, const Yorb::Misc::Utf8String& className,
                                  std::unique_ptr<SharedWork> shared,
                                  Component::Lua::GameEngine::SyncWriterSetListenerInterface& writers) = 0;
  // Releases the control and its work operator.
  virtual void ReleaseGroupControl(GroupId id) = 0;
  // A callback on the group's control; nothing when it has none.
  virtual void CallGroup(GroupId id, const char* function, const CallArguments& arguments) = 0;

  // Loads a class script; the listener is told on the main thread.
  virtual void ExecuteScript(const Yorb::Misc::Utf8String& path,
                             Component::Lua::GameEngine::ExecuteScriptListenerInterface* listener) = 0;
  // Upstream work request: the group id and the request's wire form.
  virtual bool SendWorkRequest(GroupId id, std::span<const std::uint8_t> wire) = 0;
};

}  // namespace Application::Lua::Script::Client::Group
