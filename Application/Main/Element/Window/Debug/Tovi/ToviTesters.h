#pragma once

#include <cstdint>
#include <string>

#include "Application/Main/Element/Window/Debug/DebugMenu.h"
#include "Application/Main/Element/Window/Debug/DebugTargets.h"
#include "Component/source/Tovi/Controls/ListBox.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"

namespace Tovi::Controls {
class CheckBox;
class Label;
class TextBox;
class Button;
}  // namespace Tovi::Controls

namespace Application::Main::Element::Window::Debug::Tovi {

// The toolkit's top-level input elements in focus order, the one holding
// the keyboard focus marked "*".
class FocusListWindow {
 public:
  class Window : public ::Tovi::Controls::Window {
   public:
    Window();
    ~Window() override;
    // Rebuilds the list when the focus or the entry count changed.
    void Refresh();
    ::Tovi::Controls::ListBox& GetList() { return list_; }

   private:
    ::Tovi::Controls::ListBox list_;
    ::Tovi::InputElement* lastFocused_ = nullptr;
    std::size_t lastCount_ = 0;
  };

  FocusListWindow();
  virtual ~FocusListWindow() = default;

  Window& GetWindow() { return window_; }

 private:
  Window window_;
};

// What a focus-list line calls an element.
const char* FocusKindName(::Tovi::InputElement* element);

// Shows the application's error dialog for a typed code with an optional
// text or number argument. The menu itself shows nothing; its form window
// lives and dies with it.
class ErrorDialogTester : public DebugMenu {
 public:
  class Window : public ::Tovi::Controls::Window {
   public:
    Window();
    ~Window() override;
    ::Tovi::Controls::Button& GetShowButton() const { return *show_; }
    ::Tovi::Controls::TextBox& GetCodeBox() const { return *code_; }
    ::Tovi::Controls::Label& GetTypeLabel() const { return *type_; }
    ::Tovi::Controls::CheckBox& GetTypeCheck() const { return *check_; }
    ::Tovi::Controls::TextBox& GetArgumentBox() const { return *argument_; }

   private:
    ::Tovi::Controls::Button* show_;
    ::Tovi::Controls::TextBox* code_;
    ::Tovi::Controls::Label* type_;
    ::Tovi::Controls::CheckBox* check_;
    ::Tovi::Controls::TextBox* argument_;
  };

  ErrorDialogTester(DebugWindow& window, const Yorb::Misc::Utf8String& name);
  void Update() override {}

  void OnShowClicked(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args);
  void OnArgumentTypeChecked(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args);
  void OnArgumentTypeUnchecked(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args);
  void OnDialogResult(const DebugTargets::ErrorDialogResult& result);

  Window& GetForm() { return form_; }
  // The last result's report text ("ErrorNum =10000 OK Button Pressed").
  const char* GetReport() const { return report_; }

 private:
  static void DialogResult(void* context, const DebugTargets::ErrorDialogResult& result);

  Window form_;
  char report_[256] = {};
};

}  // namespace Application::Main::Element::Window::Debug::Tovi
