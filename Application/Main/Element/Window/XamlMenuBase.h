#pragma once

// The base of every menu and dialog that loads a form file (an ErrorBase, so
// that it can report errors and receive the answers). XamlMenuBase loads the menu's form in the background,
// takes the loaded controls when the load completes on the main thread, hooks the form's root window into the
// key configuration's menu bindings and its executed commands into OnCommand, and opens (shows its root
// window) and closes it; an open asked for before the form has loaded is carried out once it has.

#include <cstdint>
#include <memory>

#include "Application/Main/Element/ErrorBase.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi {
class Delegate;
class Object;
struct RoutedEventArgs;
}  // namespace Tovi
namespace Tovi::Markup {
class XamlControlContainer;
class XamlReader;
struct AsyncCompletedEventArgs;
}  // namespace Tovi::Markup

namespace Application::Main::Element::Window {

class XamlMenuBase : public ErrorBase {
 public:
  explicit XamlMenuBase(TalmereElementContainer* container);
  ~XamlMenuBase() override;

  // Starts the background load; false when the file does not exist or a
  // load is already running.
  bool LoadForm(const Yorb::Misc::Utf8String& path);
  // The same for a text that stays valid until the load completes.
  bool LoadFormFromMemory(const char* text, std::uint32_t size);
  // Remembers `remember` as the open request; shows the root window (a
  // window joins the desktop) and calls OnOpen when the form and its root window exist (true), else false.
  bool Open(bool remember);
  // Hides the root window and answers OnClose when the form and its root
  // window exist; else 0.
  std::int32_t Close();
  bool IsLoaded() const { return loaded_; }
  bool IsOpenRequested() const { return openRequested_; }
  Tovi::Markup::XamlControlContainer* GetForm() const { return form_.get(); }

 protected:
  virtual void OnFormLoaded(Tovi::Markup::XamlControlContainer& /*form*/) {}
  virtual bool OnFormReady() { return true; }
  virtual void OnOpen() {}
  virtual std::int32_t OnClose() { return 0; }
  // A command executed on the form (it reached the root window unhandled);
  // `value` is the first integer of its parameter (0 without one).
  virtual void OnCommand(std::uint32_t /*value*/) {}
  // Drops an open asked for while the form loads, showing nothing.
  void ForgetOpenRequest() { openRequested_ = false; }

 private:
  void OnLoadCompleted(Tovi::Object* sender, Tovi::Markup::AsyncCompletedEventArgs& args);
  void HandleExecuted(Tovi::Object* sender, Tovi::RoutedEventArgs& args);

  bool loaded_ = false;
  bool openRequested_ = false;
  // The form goes before the reader (which waits for a running load).
  std::unique_ptr<Tovi::Markup::XamlReader> reader_;
  std::unique_ptr<Tovi::Markup::XamlControlContainer> form_;
  bool handlerAdded_ = false;
  // Leaves the root window's handlers by itself when it goes.
  std::unique_ptr<Tovi::Delegate> commandHandler_;
};

}  // namespace Application::Main::Element::Window
