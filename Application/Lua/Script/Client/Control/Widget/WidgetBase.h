#pragma once

// The script control of a widget ("WidgetBaseClass"), paired one to one with
// a form element that bears the widget's index. Its sixteen methods name the
// form's elements by their markup names and forward one element operation
// each; `_loadForm` makes the calling thread wait until the form is loaded.
// UI commands the element reports go to the widget's form manager, made
// anew by every `_loadForm`.

#include <cstdint>
#include <memory>

#include "Application/Lua/Script/Client/Actor/ActorRoles.h"
#include "Application/Lua/Script/Client/Control/ActorBase.h"
#include "Application/Lua/Script/Client/Control/Widget/FormManager.h"
#include "Application/Lua/Script/Client/Control/Widget/PickUpChoice.h"
#include "Application/Lua/Script/Client/Control/Widget/WidgetElement.h"

namespace Application::Lua::Script::Client::Control::Widget {

// Where a text-sheet value of `_setProperty` comes from: the text of the
// control's sheet row with the call's macro parameters (the arguments from
// `firstMacro` on), delivered once to the listener (owned from then on).
class WidgetTextSource {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void OnText(const Yorb::Misc::Utf8String& text) = 0;
  };
  virtual ~WidgetTextSource() = default;
  virtual void RequestText(Component::Lua::GameEngine::LuaGameEngine engine,
                           Component::Lua::GameEngine::LuaControlBase* textControl, std::int32_t textId,
                           const Component::Lua::GameEngine::ArgumentList& arguments, std::size_t firstMacro,
                           std::unique_ptr<Listener> listener) = 0;
};

// What the widget class is given with its prototype; copied into every
// instance. The finder must outlive the engine's controls.
struct WidgetServices {
  const WidgetElementFinder* elements = nullptr;
  // None: text-sheet values set nothing.
  WidgetTextSource* texts = nullptr;
};

class WidgetBase : public ActorBase, public Actor::WidgetActorRole {
 public:
  static constexpr std::uint32_t kFormElementKind = 22;
  static constexpr std::uint8_t kClassKind = 1;
  static constexpr const char* kWidgetRootName = "_widget";

  explicit WidgetBase(const WidgetServices& services) : services_(services) {}
  ~WidgetBase() override;

  void RegisterMethods(const Context& context) override;
  Component::Lua::GameEngine::LuaObject* CreateInstance() override { return new WidgetBase(services_); }
  void Update(Engine engine, const IndividualIndex& index) override;
  std::uint32_t GetElementKind() const override { return kFormElementKind; }
  virtual std::uint8_t GetClassKind() const { return kClassKind; }
  // A script's `_delete`: the element is released with it (see the source).
  void OnDeleted(Engine engine, const IndividualIndex& index, std::uint16_t threadId) override;

  // Actor::WidgetActorRole: a UI command the element matched.
  void OnUICommand(Engine engine, bool blocking, const Actor::UICommandNotice& notice) override;

  bool IsFormLoaded() const { return formLoaded_; }
  void SetFormLoaded() { formLoaded_ = true; }
  FormManager* GetFormManager() const { return formManagers_.Get(); }
  const WidgetServices& GetServices() const { return services_; }

  // Method glue, in registration order.
  void SetFilename(const Parameters& p);
  void LoadForm(const Parameters& p);
  void SetUICommandCondition(const Parameters& p) const;
  void SetUICommandTemplateCondition(const Parameters& p) const;
  void SetProperty(const Parameters& p) const;
  void GetProperty(const Parameters& p) const;
  void AddItem(const Parameters& p) const;
  void RemoveItem(const Parameters& p) const;
  virtual void IsKeyboardFocused(const Parameters& p) const;
  virtual void GetKeyboardFocusedControl(const Parameters& p) const;
  virtual void SetKeyboardFocusedControl(const Parameters& p) const;
  void GetParentWidget(const Parameters& p) const;
  void SetParentWidget(const Parameters& p) const;
  void CountChildWidgets(const Parameters& p) const;
  void GetChildWidget(const Parameters& p) const;
  virtual void SendStoryboardCommand(const Parameters& p) const;

 private:
  // Runs the operation on this widget's element; false without one.
  bool WithElement(const Parameters& p, const std::function<void(WidgetElement&)>& operation) const;

  WidgetServices services_;
  FormManagerHost formManagers_;
  bool formLoaded_ = false;
  // Whether the missing text source was reported (once per widget).
  mutable bool noTextSourceSaid_ = false;
};

// Keeps `_loadForm`'s thread waiting until the widget's element reports its
// form loaded; then marks the widget. It looks the widget up by index at
// every check: a widget or element that is gone ends the wait with false.
class WaitLoadFormResumeChecker final : public Component::Lua::GameEngine::ResumeCheckerInterface {
 public:
  explicit WaitLoadFormResumeChecker(Component::Lua::GameEngine::IndividualIndex widget) : widget_(widget) {}
  void Check(std::int32_t& status, Component::Lua::GameEngine::LuaGameEngine engine,
             Component::Lua::GameEngine::LuaThreadRef thread) override;
  void PushResults(Component::Lua::GameEngine::LuaGameEngine, Component::Lua::GameEngine::LuaThreadRef,
                   Component::Lua::GameEngine::ReturnValueList& results) override;

 private:
  Component::Lua::GameEngine::IndividualIndex widget_;
  bool failed_ = false;
};

// Sets a text-sheet value once it arrives, unless the widget is gone.
class GetWidgetTextListener final : public WidgetTextSource::Listener {
 public:
  GetWidgetTextListener(Component::Lua::GameEngine::LuaGameEngine engine,
                        Component::Lua::GameEngine::IndividualIndex widget, Yorb::Misc::Utf8String form,
                        Yorb::Misc::Utf8String element, Yorb::Misc::Utf8String property)
      : engine_(engine),
        widget_(widget),
        form_(std::move(form)),
        element_(std::move(element)),
        property_(std::move(property)) {}
  void OnText(const Yorb::Misc::Utf8String& text) override;

 private:
  Component::Lua::GameEngine::LuaGameEngine engine_;
  Component::Lua::GameEngine::IndividualIndex widget_;
  Yorb::Misc::Utf8String form_;
  Yorb::Misc::Utf8String element_;
  Yorb::Misc::Utf8String property_;
};

}  // namespace Application::Lua::Script::Client::Control::Widget
