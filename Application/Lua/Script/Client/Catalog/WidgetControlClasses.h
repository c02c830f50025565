#pragma once

// What the widget side adds to the program's client: the control behind
// "WidgetBaseClass" over the container's form elements, with text-sheet
// values read through the text-module adapter of the client's current
// start.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"
#include "Application/Lua/Script/Client/ScriptClient.h"

namespace Application::Lua::Script::Client::Catalog {

// The client owns it (an attachment), so it outlives the catalog's
// prototypes and every engine's widgets. Each start hands it that start's
// adapter; before the first start it asks for nothing.
class ClientWidgetTexts final : public ScriptClient::Attachment,
                                public Client::Control::Widget::WidgetTextSource {
 public:
  void OnStart(ScriptClient& client) override { adapter_ = client.GetTextModuleAdapter(); }
  void RequestText(Component::Lua::GameEngine::LuaGameEngine engine,
                   Component::Lua::GameEngine::LuaControlBase* textControl, std::int32_t textId,
                   const Component::Lua::GameEngine::ArgumentList& arguments, std::size_t firstMacro,
                   std::unique_ptr<Listener> listener) override;
  Name::TextModuleAdapter* GetAdapter() const { return adapter_; }

 private:
  Name::TextModuleAdapter* adapter_ = nullptr;
};

// Puts "WidgetBaseClass" into the client's catalog over the form elements
// and attaches its text source to the client; returns the source.
ClientWidgetTexts& AddWidgetControlClasses(ScriptClient& client);

}  // namespace Application::Lua::Script::Client::Catalog
