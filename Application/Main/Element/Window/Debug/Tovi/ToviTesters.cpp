#include "Application/Main/Element/Window/Debug/Tovi/ToviTesters.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Application/Main/Element/CameraElement.h"
#include "Application/Main/Element/CharaElement.h"
#include "Application/Main/Element/CutManagerElement.h"
#include "Application/Main/Element/TargetElement.h"
#include "Application/Main/Element/Window/Debug/DebugWindow.h"
#include "Application/Main/Element/Window/XamlElement.h"
#include "Component/source/Tovi/Controls/Button.h"
#include "Component/source/Tovi/Controls/CheckBox.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/Label.h"
#include "Component/source/Tovi/Controls/StackPanel.h"
#include "Component/source/Tovi/Controls/TextBox.h"
#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/RoutedEvent.h"

namespace Application::Main::Element::Window::Debug::Tovi {

namespace {

using Yorb::Misc::Utf8String;

constexpr float kTesterMargin = 10.0f;
constexpr float kTesterSize = 300.0f;
constexpr float kTextBoxWidth = 300.0f;

const ::Tovi::RoutedEvent& TesterEvent(const char* name) {
  return *::Tovi::RoutedEvent::Find(Utf8String(name));
}

::Tovi::Controls::StackPanel* Row(::Tovi::Controls::StackPanel& parent, ::Tovi::Controls::Label*& label,
                                  const char* text) {
  auto* row = new ::Tovi::Controls::StackPanel();
  row->SetValueFromString(std::string_view("Orientation"), Utf8String("Horizontal"), ::Tovi::Local);
  label = new ::Tovi::Controls::Label();
  label->SetContentText(Utf8String(text));
  row->AddChild(label);
  parent.AddChild(row);
  return row;
}

::Tovi::Controls::TextBox* AddBox(::Tovi::Controls::StackPanel& row, const char* text) {
  auto* box = new ::Tovi::Controls::TextBox();
  box->SetWidth(kTextBoxWidth);
  box->SetText(Utf8String(text));
  row.AddChild(box);
  return box;
}

}  // namespace

const char* FocusKindName(::Tovi::InputElement* element) {
  if (dynamic_cast<::Tovi::Controls::DesktopWindow*>(element) != nullptr) {
    return "Desktop";
  }
  if (dynamic_cast<::Tovi::Controls::Window*>(element) != nullptr) {
    return "Window ";
  }
  if (dynamic_cast<XamlElement*>(element) != nullptr) {
    return "Form   ";
  }
  if (dynamic_cast<CharaElement*>(element) != nullptr) {
    return "Chara  ";
  }
  if (dynamic_cast<CameraElement*>(element) != nullptr) {
    return "Camera ";
  }
  if (dynamic_cast<TargetElement*>(element) != nullptr) {
    return "Target ";
  }
  if (dynamic_cast<CutManagerElement*>(element) != nullptr) {
    return "CutMan ";
  }
  return "?????  ";
}

FocusListWindow::Window::Window() {
  list_.SetMargin(::Tovi::Thickness{kTesterMargin, kTesterMargin, kTesterMargin, kTesterMargin});
  SetContent(&list_);
}

FocusListWindow::Window::~Window() {
  SetContent(nullptr);
}

void FocusListWindow::Window::Refresh() {
  ::Tovi::InputElement* focused = ::Tovi::InputElement::GetFocusedElement();
  const std::size_t count = ::Tovi::InputElement::GetFocusTableCount();
  if (focused == lastFocused_ && count == lastCount_) {
    return;
  }
  while (list_.GetItemCount() > 0) {
    list_.RemoveItemAt(list_.GetItemCount() - 1);
  }
  ::Tovi::InputElement* focusedTop = ::Tovi::InputElement::GetTopLevelElement(focused);
  for (std::size_t n = count; n-- > 0;) {
    ::Tovi::InputElement* entry = ::Tovi::InputElement::GetFocusTableWindow(n);
    char line[128];
    // Addresses are printed, never compared.
    std::snprintf(line, sizeof line, "%s%s:%" PRIxPTR, entry != nullptr && entry == focusedTop ? "*" : " ",
                  FocusKindName(entry), reinterpret_cast<std::uintptr_t>(entry));
    list_.AddTextItem(Utf8String(line));
  }
  lastFocused_ = focused;
  lastCount_ = count;
}

FocusListWindow::FocusListWindow() {
  window_.SetWidth(kTesterSize);
  window_.SetHeight(kTesterSize);
  window_.Show(false);
}

ErrorDialogTester::Window::Window() {
  auto* panel = new ::Tovi::Controls::StackPanel();
  panel->SetMargin(::Tovi::Thickness{kTesterMargin, kTesterMargin, kTesterMargin, kTesterMargin});
  show_ = new ::Tovi::Controls::Button();
  panel->AddChild(show_);
  ::Tovi::Controls::Label* label = nullptr;
  code_ = AddBox(*Row(*panel, label, "Error Code:"), "10000");
  ::Tovi::Controls::StackPanel* typeRow = Row(*panel, type_, "Type:Num");
  check_ = new ::Tovi::Controls::CheckBox();
  typeRow->AddChild(check_);
  argument_ = AddBox(*Row(*panel, label, "Arg Value:"), "");
  SetContentOwned(panel);
}

ErrorDialogTester::Window::~Window() = default;

ErrorDialogTester::ErrorDialogTester(DebugWindow& window, const Utf8String& name)
    : DebugMenu(window, name, true) {
  form_.SetWidth(kTesterSize);
  form_.SetHeight(kTesterSize);
  form_.GetShowButton().SetContentText(Utf8String("Show ErrorDialog!"));
  form_.GetShowButton().AddOwnedHandler(TesterEvent("Click"),
                                        ::Tovi::MakeHandler(*this, &ErrorDialogTester::OnShowClicked));
  form_.GetTypeCheck().AddOwnedHandler(TesterEvent("Checked"),
                                       ::Tovi::MakeHandler(*this, &ErrorDialogTester::OnArgumentTypeChecked));
  form_.GetTypeCheck().AddOwnedHandler(
      TesterEvent("Unchecked"), ::Tovi::MakeHandler(*this, &ErrorDialogTester::OnArgumentTypeUnchecked));
  form_.Show(false);
}

void ErrorDialogTester::OnShowClicked(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args) {
  static_cast<void>(sender);
  static_cast<void>(args);
  DebugTargets& targets = GetWindow().GetTargets();
  const auto code = static_cast<std::uint32_t>(std::atoi(form_.GetCodeBox().GetText().GetBuffer()));
  const Utf8String& argument = form_.GetArgumentBox().GetText();
  if (argument.IsEmpty()) {
    targets.ShowErrorDialog(code, &ErrorDialogTester::DialogResult, this);
  } else if (form_.GetTypeCheck().GetIsChecked()) {
    targets.ShowErrorDialogText(code, argument, &ErrorDialogTester::DialogResult, this);
  } else {
    targets.ShowErrorDialogNumber(code, std::atoi(argument.GetBuffer()), &ErrorDialogTester::DialogResult,
                                  this);
  }
}

void ErrorDialogTester::OnArgumentTypeChecked(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args) {
  static_cast<void>(sender);
  static_cast<void>(args);
  form_.GetTypeLabel().SetContentText(Utf8String("Type:Str"));
}

void ErrorDialogTester::OnArgumentTypeUnchecked(::Tovi::Object* sender, ::Tovi::RoutedEventArgs& args) {
  static_cast<void>(sender);
  static_cast<void>(args);
  form_.GetTypeLabel().SetContentText(Utf8String("Type:Num"));
}

void ErrorDialogTester::DialogResult(void* context, const DebugTargets::ErrorDialogResult& result) {
  static_cast<ErrorDialogTester*>(context)->OnDialogResult(result);
}

void ErrorDialogTester::OnDialogResult(const DebugTargets::ErrorDialogResult& result) {
  int length = std::snprintf(report_, sizeof report_, "ErrorNum =%u ", result.errorNumber);
  if (length < 0) {
    report_[0] = '\0';
    return;
  }
  const char* pressed = nullptr;
  if (result.command == "ErrorDialogResults.Yes") {
    pressed = "YES Button Pressed";
  } else if (result.command == "ErrorDialogResults.No") {
    pressed = "NO Button Pressed";
  } else if (result.command == "ErrorDialogResults.Ok") {
    pressed = "OK Button Pressed";
  }
  if (pressed != nullptr) {
    std::snprintf(report_ + length, sizeof report_ - static_cast<std::size_t>(length), "%s", pressed);
  }
}

}  // namespace Application::Main::Element::Window::Debug::Tovi
