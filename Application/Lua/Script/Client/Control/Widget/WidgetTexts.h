#pragma once

// The text-sheet values of `_setProperty` through the client's text-module
// adapter: the row of the text control's sheet (the name its text data was
// loaded under) with the call's macro parameters.

#include "Application/Lua/Script/Client/Control/Widget/WidgetBase.h"

namespace Application::Lua::Script::Client::Name {
class TextModuleAdapter;
}  // namespace Application::Lua::Script::Client::Name

namespace Application::Lua::Script::Client::Control::Widget {

class TextModuleWidgetTexts final : public WidgetTextSource {
 public:
  // The adapter outlives the source.
  explicit TextModuleWidgetTexts(Name::TextModuleAdapter& adapter) : adapter_(adapter) {}
  // A text control that is not a client control (no sheet) asks for nothing.
  void RequestText(Component::Lua::GameEngine::LuaGameEngine engine,
                   Component::Lua::GameEngine::LuaControlBase* textControl, std::int32_t textId,
                   const Component::Lua::GameEngine::ArgumentList& arguments, std::size_t firstMacro,
                   std::unique_ptr<Listener> listener) override;

 private:
  Name::TextModuleAdapter& adapter_;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
