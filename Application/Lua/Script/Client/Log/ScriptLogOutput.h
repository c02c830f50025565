#pragma once

// Writes the script client's lines into the chat log. A filtered line is
// first offered to the local player's debug control ("_comdebFUNC" and the
// player's index in eight upper-case hex digits), whose "_onFilterLog"
// answers the text to write: another text replaces the line, an empty text
// or a non-text suppresses it. Without a local player or without that
// control the line is written unchanged.

#include <cstdint>
#include <string>

#include "Component/source/Lua/IndividualIndex.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Application::Lua::Script::Client {
class CoreWork;
}  // namespace Application::Lua::Script::Client

namespace Application::Lua::Script::Client::Log {

// Where the lines go and who the local player is.
class ScriptLogTarget {
 public:
  virtual ~ScriptLogTarget() = default;
  virtual void AddLine(std::uint16_t kind, const Yorb::Misc::Utf8String& sender,
                       const Yorb::Misc::Utf8String& text, bool extra) = 0;
  // The local player's control (null before it exists) and index.
  virtual Component::Lua::GameEngine::LuaControlBase* GetPlayerControl() const = 0;
  virtual Component::Lua::GameEngine::IndividualIndex GetPlayerIndex() const = 0;
};

// The client core as the target: its element access's chat log and its
// recorded local player.
class CoreLogTarget final : public ScriptLogTarget {
 public:
  explicit CoreLogTarget(CoreWork& core) : core_(core) {}
  void AddLine(std::uint16_t kind, const Yorb::Misc::Utf8String& sender, const Yorb::Misc::Utf8String& text,
               bool extra) override;
  Component::Lua::GameEngine::LuaControlBase* GetPlayerControl() const override;
  Component::Lua::GameEngine::IndividualIndex GetPlayerIndex() const override;

 private:
  CoreWork& core_;
};

class ScriptLogOutput {
 public:
  static constexpr std::uint16_t kDebugKind = 31;
  static constexpr const char* kDebugSender = "<debug>";
  static constexpr const char* kFilterFunction = "_onFilterLog";

  explicit ScriptLogOutput(ScriptLogTarget& target) : target_(target) {}

  // A debug line (kind 31, sender "<debug>"), unfiltered.
  void Write(const Yorb::Misc::Utf8String& text);
  void FilteredWrite(Component::Lua::GameEngine::LuaGameEngine engine, std::uint16_t kind,
                     const Yorb::Misc::Utf8String& sender, const Yorb::Misc::Utf8String& text, bool extra);

  // "_comdebFUNC%08X" of the index.
  static std::string FilterControlName(Component::Lua::GameEngine::IndividualIndex player);

 private:
  ScriptLogTarget& target_;
};

}  // namespace Application::Lua::Script::Client::Log
