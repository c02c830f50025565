#include "Application/Lua/Script/Client/Catalog/WidgetControlClasses.h"

#include <utility>

#include "Application/Lua/Script/Client/Control/Widget/WidgetClasses.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetTexts.h"

namespace Application::Lua::Script::Client::Catalog {

void ClientWidgetTexts::RequestText(Component::Lua::GameEngine::LuaGameEngine engine,
                                    Component::Lua::GameEngine::LuaControlBase* textControl,
                                    std::int32_t textId,
                                    const Component::Lua::GameEngine::ArgumentList& arguments,
                                    std::size_t firstMacro, std::unique_ptr<Listener> listener) {
  if (adapter_ == nullptr) return;
  Client::Control::Widget::TextModuleWidgetTexts(*adapter_).RequestText(
      engine, textControl, textId, arguments, firstMacro, std::move(listener));
}

ClientWidgetTexts& AddWidgetControlClasses(ScriptClient& client) {
  auto texts = std::make_unique<ClientWidgetTexts>();
  ClientWidgetTexts& made = *texts;
  Client::Control::Widget::WidgetServices services;
  services.elements = &Client::Control::Widget::FormElements();
  services.texts = &made;
  Client::Control::Widget::AddWidgetClasses(client.GetCatalog(), services);
  client.Attach(std::move(texts));
  return made;
}

}  // namespace Application::Lua::Script::Client::Catalog
