#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Component/source/Lua/ExecuteScriptListener.h"
#include "Component/source/Lua/LuaGameEngine.h"
#include "yorb/Misc/Utf8String.h"

namespace Component::Resource {
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Application::Lua::Script::Client {

class ActorInitializationQueue;
class ControlCatalog;
class CoreWork;
class ErrorHandler;

// One row of the client's class table.
struct ClientClass {
  const char* name;
  const char* parent;
  // Defined with a prototype control (a native class) or as a script class.
  bool hasControl;
};

// Work sizes (save, temporary, sync; bytes) of the base classes.
struct ClassWorkSizes {
  const char* name;
  std::int32_t save;
  std::int32_t temporary;
  std::int32_t sync;
};

inline constexpr std::size_t kClientClassCount = 38;
inline constexpr std::size_t kClientModuleCount = 57;
inline constexpr std::size_t kWorkSizedClassCount = 24;
inline constexpr std::size_t kEmbeddedModuleCount = 6;
inline constexpr std::size_t kFinalModuleCount = 6;

const std::array<ClientClass, kClientClassCount>& ClientClassTable();
const std::array<ClassWorkSizes, kWorkSizedClassCount>& BaseClassWorkSizes();
const std::array<const char*, kClientModuleCount>& ClientModuleList();
const std::array<const char*, kFinalModuleCount>& FinalModuleList();
// The embedded modules in their running order (name, "rle" container).
struct EmbeddedModule {
  const char* name;
  std::string_view container;
};
const std::array<EmbeddedModule, kEmbeddedModuleCount>& EmbeddedModules();
// The text run under "/prog/ProgDebugBaseClass" after "/System/SystemBaseClass".
std::string_view ProgDebugBaseClassText();

// The byte-order mark shared with the engine: 0 unknown, negative little-
// endian, positive big-endian. Asking sets an unknown mark to little-endian.
std::int32_t HostByteOrder();
// ".le" or ".be" directly followed by ".lpb".
Yorb::Misc::Utf8String ModuleExtension();

// Counts the finished modules of the module list; deletes itself after the
// last one. Runs the built-in ProgDebugBaseClass text once
// "/System/SystemBaseClass" has run.
class ExecuteScriptListener final : public Component::Lua::GameEngine::ExecuteScriptListenerInterface {
 public:
  ExecuteScriptListener(Component::Lua::GameEngine::LuaGameEngine engine, std::uint32_t expected);
  ~ExecuteScriptListener() override;
  // A slot that points at the listener while it lives; its owner frees a
  // listener the engine never finished with (a stop before every module ran).
  void SetSlot(ExecuteScriptListener** slot) { slot_ = slot; }
  void Execute(const Yorb::Misc::Utf8String& moduleName) override;
  void OnLoadFailed(const Yorb::Misc::Utf8String& moduleName) override;
  std::uint32_t GetExecuted() const { return executed_; }

 private:
  void Count();

  Component::Lua::GameEngine::LuaGameEngine engine_;
  std::uint32_t expected_;
  std::uint32_t executed_ = 0;
  ExecuteScriptListener** slot_ = nullptr;
};

// The start-up steps.
void DefineClientClasses(Component::Lua::GameEngine::LuaGameEngine engine, const ControlCatalog& catalog);
void SetBaseClassWorkSizes(Component::Lua::GameEngine::LuaGameEngine engine);
void RunEmbeddedModules(Component::Lua::GameEngine::LuaGameEngine engine);
void PrepareScriptGlobals(Component::Lua::GameEngine::LuaGameEngine engine);
void DeclareClientClassKinds(Component::Lua::GameEngine::LuaGameEngine engine);
void CreateGlobalControls(Component::Lua::GameEngine::LuaGameEngine engine);
// Answers the module listener (it frees itself after the last module).
ExecuteScriptListener* LoadClientModules(Component::Lua::GameEngine::LuaGameEngine engine);
// Requests the static-actor table; its entries are registered when the read
// arrives (through the resource module's update).
void LoadStaticActorTable(Component::Resource::ResourceModuleInterface* resources,
                          Component::Lua::GameEngine::LuaGameEngine engine,
                          const Yorb::Misc::Utf8String& scriptDirectory, bool scramble);
// Registers the entries of a read static-actor table; false (nothing
// registered, one log line) for a malformed table.
bool RegisterStaticActors(Component::Lua::GameEngine::LuaGameEngine engine, const void* bytes,
                          std::size_t size);

// The whole configuration of a new engine for the client.
// Answers the module listener as LoadClientModules does.
ExecuteScriptListener* LoadClientScripts(Component::Lua::GameEngine::LuaGameEngine engine, CoreWork& coreWork,
                                         ErrorHandler* errorHandler,
                                         Component::Resource::ResourceModuleInterface* resources,
                                         const Yorb::Misc::Utf8String& dataRoot,
                                         const ControlCatalog& catalog);

}  // namespace Application::Lua::Script::Client
