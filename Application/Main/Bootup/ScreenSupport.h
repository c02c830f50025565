#pragma once

// What the boot screens share: names read from the lobby's fixed records
// (never past the record, whether or not a NUL ends them), text cut on a
// UTF-8 character boundary, control lookup by name, and the click and focus
// handlers a screen adds to its own controls and removes when it goes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Markup/XamlControlContainer.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
struct ExecutedRoutedEventArgs;
}  // namespace Tovi
namespace Tovi::Input {
class CommandBinding;
class RoutedCommand;
}  // namespace Tovi::Input

namespace Application::Main::Bootup {

// The text at `bytes` up to its first NUL or the end of the `size` bytes.
Yorb::Misc::Utf8String FixedText(const std::uint8_t* bytes, std::size_t size);

// The length of the longest prefix of `text` (of `length` bytes) that has at
// most `maxBytes` bytes and does not end inside a multi-byte character.
std::size_t Utf8PrefixLength(const char* text, std::size_t length, std::size_t maxBytes);

// The control of that name and type in the form, or null.
template <class T>
T* FindNamed(Tovi::Markup::XamlControlContainer& form, const char* name) {
  T* control = nullptr;
  form.FindName(Yorb::Misc::Utf8String(name), control);
  return control;
}

// Handlers a screen adds to elements of its form; removed on Clear and when
// the list goes.
template <class Owner>
class ScreenHandlers {
 public:
  using Method = void (Owner::*)(Tovi::Object*, Tovi::RoutedEventArgs&);

  explicit ScreenHandlers(Owner& owner) : owner_(owner) {}
  ~ScreenHandlers() { Clear(); }
  ScreenHandlers(const ScreenHandlers&) = delete;
  ScreenHandlers& operator=(const ScreenHandlers&) = delete;

  // Handled events too, as a button's own click handler would see them.
  void Add(Tovi::FrameworkElement* element, Tovi::RoutedEventId id, Method method) {
    const Tovi::RoutedEvent* event = Tovi::RoutedEvents::Get(id);
    if (element == nullptr || event == nullptr) return;
    auto handler = std::unique_ptr<Tovi::RoutedEventHandler<Owner>>(Tovi::MakeHandler(owner_, method));
    element->AddHandler(*event, *handler, true);
    handlers_.emplace_back(element, std::move(handler));
  }
  void Clear() {
    for (auto& [element, handler] : handlers_) element->RemoveHandler(handler.get());
    handlers_.clear();
  }

 private:
  Owner& owner_;
  std::vector<std::pair<Tovi::FrameworkElement*, std::unique_ptr<Tovi::RoutedEventHandler<Owner>>>> handlers_;
};

// The completion commands a form's storyboards execute when they end, bound
// on the form's root window and handed to the owner by name.
class CompletionCommands {
 public:
  using Handler = std::function<void(const std::string& name)>;

  CompletionCommands(std::vector<std::string> names, Handler handler);
  ~CompletionCommands();
  CompletionCommands(const CompletionCommands&) = delete;
  CompletionCommands& operator=(const CompletionCommands&) = delete;

  // Binds the commands on the form's root window (none without one).
  void AttachTo(Tovi::Markup::XamlControlContainer& form);
  // Binds them on one element (a binding serves one element at a time).
  void AttachTo(Tovi::FrameworkElement& element);

 private:
  struct Entry {
    std::string name;
    Tovi::Input::RoutedCommand* command = nullptr;
    std::unique_ptr<Tovi::Input::CommandBinding> binding;
  };
  void OnExecuted(Tovi::Object* sender, Tovi::ExecutedRoutedEventArgs& args);

  std::vector<Entry> entries_;
  Handler handler_;
};

}  // namespace Application::Main::Bootup
