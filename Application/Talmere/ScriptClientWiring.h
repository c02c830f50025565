#pragma once

// The program's script client: the control classes built above the client
// core (the value controls, the characters, the bound actor) and the
// client's services, put together for the element container's factory.

#include <cstdint>
#include <functional>
#include <memory>

namespace Application::Misc {
class ShellCommandModule;
}  // namespace Application::Misc

namespace Component::Excel {
class ExcelModuleInterface;
}  // namespace Component::Excel

namespace Component::Resource {
class ResourceModuleInterface;
}  // namespace Component::Resource

namespace Component::Text {
class TextModuleInterface;
}  // namespace Component::Text

namespace Application::Main::Element {
class TalmereElementContainer;
}  // namespace Application::Main::Element

namespace Application::Lua::Script::Client {
class ScriptClient;
}  // namespace Application::Lua::Script::Client

namespace Application {

// What the program hands every script client it makes; the objects outlive
// the container.
struct ScriptClientResources {
  Component::Resource::ResourceModuleInterface* resources = nullptr;
  Component::Excel::ExcelModuleInterface* sheets = nullptr;
  Component::Text::TextModuleInterface* text = nullptr;
  // The server clock (none: 0).
  std::function<std::uint64_t()> serverMilliseconds;
  // The application's text-command parser, once it exists (none: the
  // desktop widget parses no command).
  std::function<Misc::ShellCommandModule*()> shellCommands;
};

// One script client for the container with every class and service the
// program carries.
std::unique_ptr<Lua::Script::Client::ScriptClient> MakeScriptClient(
    Main::Element::TalmereElementContainer& owner, const ScriptClientResources& resources);

// The container builds its script client with `MakeScriptClient` at a client
// reset or zone change.
void InstallScriptClient(Main::Element::TalmereElementContainer& container,
                         const ScriptClientResources& resources);

}  // namespace Application
