#include "Application/Lua/Script/Client/Control/Widget/WidgetTexts.h"

#include "Application/Lua/Script/Client/Name/DisplayNameRecord.h"
#include "Application/Lua/Script/Client/Name/TextModuleAdapter.h"
#include "Application/Lua/Script/Client/TextMacro/TextMacroArguments.h"

namespace Application::Lua::Script::Client::Control::Widget {

namespace {

// The adapter's listener form over the widget's.
class TextBridge final : public Name::TextModuleAdapter::GetStringListenerInterface {
 public:
  explicit TextBridge(std::unique_ptr<WidgetTextSource::Listener> listener)
      : listener_(std::move(listener)) {}
  void OnGetString(const Yorb::Misc::Utf8String& text) override { listener_->OnText(text); }

 private:
  std::unique_ptr<WidgetTextSource::Listener> listener_;
};

}  // namespace

void TextModuleWidgetTexts::RequestText(Component::Lua::GameEngine::LuaGameEngine engine,
                                        Component::Lua::GameEngine::LuaControlBase* textControl,
                                        std::int32_t textId,
                                        const Component::Lua::GameEngine::ArgumentList& arguments,
                                        std::size_t firstMacro, std::unique_ptr<Listener> listener) {
  const auto* sheetOwner = dynamic_cast<const ActorBase*>(textControl);
  if (sheetOwner == nullptr || listener == nullptr) return;
  const Name::TextRequestArguments request = Name::TextRequestArguments::From(
      TextMacro::TextMacroArguments::FromScriptArguments(engine, arguments, firstMacro));
  adapter_.RequestString(engine, Name::DisplayNameRecord{}, sheetOwner->GetTextDataName(),
                         engine.GetIndividualIndex(textControl), textId, request,
                         std::make_unique<TextBridge>(std::move(listener)));
}

}  // namespace Application::Lua::Script::Client::Control::Widget
