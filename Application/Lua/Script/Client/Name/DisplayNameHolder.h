#pragma once

// What a script control that has a display name offers the resolver and the
// text adapter: its record to read, and the delivery of its resolved text.
// The character control implements it.

#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "Component/source/Lua/LuaGameEngine.h"

namespace Application::Lua::Script::Client::Name {

class DisplayNameHolder {
 public:
  virtual ~DisplayNameHolder() = default;
  // Null before the control has a record.
  virtual const DisplayNameRecord* GetDisplayNameRecord() const = 0;
  // The record's text becomes `text` (attribute 0, resolved, id kept); with
  // `notify` the control tells its script.
  virtual void SetResolvedDisplayName(Component::Lua::GameEngine::LuaGameEngine engine,
                                      const Yorb::Misc::Utf8String& text, bool notify) = 0;
};

}  // namespace Application::Lua::Script::Client::Name
