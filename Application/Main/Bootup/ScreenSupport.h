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
namespace Tovi::Controls {
class ContentControl;
class TextBlock;
}  // namespace Tovi::Controls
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

// The text references a screen last gave its controls, so that a refresh
// giving a control the same reference again formats nothing and builds no
// text. An entry holds only while its control still shows the text the
// reference wrote: a text written from elsewhere is seen and written over.
// Cleared when the form is loaded again.
class TextRefCache {
 public:
  // As `Element::Window::SetContentTextRef`, `SetContentTextRefInt` and
  // `SetTextTextRef`; true when the control shows the reference.
  bool SetContentRef(Tovi::Controls::ContentControl& control, std::int32_t id);
  bool SetContentRefInt(Tovi::Controls::ContentControl& control, std::int32_t id, std::int32_t value);
  bool SetTextRef(Tovi::Controls::TextBlock& block, std::int32_t id);
  void Clear() { entries_.clear(); }
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    const void* control = nullptr;
    std::int32_t id = 0;
    std::int32_t value = 0;
    bool withValue = false;
    Yorb::Misc::Utf8String text;
  };
  // The entry of the control when it holds that reference and the control
  // still shows its text, else null.
  Entry* Holding(const void* control, std::int32_t id, std::int32_t value, bool withValue,
                 const Yorb::Misc::Utf8String* shown);
  void Keep(const void* control, std::int32_t id, std::int32_t value, bool withValue,
            const Yorb::Misc::Utf8String* shown);

  // A screen has at most a few dozen controls with references: a list.
  std::vector<Entry> entries_;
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
