#pragma once

// The group lookups for an actor: the calling control's groups by kind, all
// of them, or one by display name, as group controls (temporary, or with
// `extended` tied to the call further out). A character or player control
// binds them with RegisterActorGroupMethods.

#include "Application/Lua/Script/Client/Groups/GroupRegistry.h"
#include "Component/source/Lua/MethodDispatch.h"

namespace Application::Lua::Script::Client::Control {

// Argument 0: a group kind; the group control or nil.
void FindActorGroup(const Component::Lua::GameEngine::ExecuteParameters& p, Groups::GroupRegistry& registry,
                    bool extended);
// Argument 0: nil (every group) or a kind; the count, then the controls.
void ListActorGroups(const Component::Lua::GameEngine::ExecuteParameters& p, Groups::GroupRegistry& registry,
                     bool extended);
// Argument 0: nil or a kind; argument 1: the name as text or as a name id.
void FindActorGroupByDisplayName(const Component::Lua::GameEngine::ExecuteParameters& p,
                                 Groups::GroupRegistry& registry, bool extended);

// "_getGroup", "_getExtendedTemporaryGroup", "_getAllGroup", "_getExtendedTemporaryAllGroup",
// "_getGroupByDisplayName" and "_getExtendedTemporaryGroupByDisplayName" over the registry (not owned).
void RegisterActorGroupMethods(const Component::Lua::GameEngine::RegistrationContext& context,
                               Groups::GroupRegistry* registry);

}  // namespace Application::Lua::Script::Client::Control
