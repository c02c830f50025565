#pragma once

#include <map>
#include <unordered_set>
#include <vector>

#include "Component/source/Tovi/FrameworkElement.h"
#include "Component/source/Tovi/Object.h"
#include "yorb/Misc/Utf8String.h"

namespace Tovi::Controls {
class ProgressBar;
class Window;
}  // namespace Tovi::Controls

namespace Tovi::Input {
class RoutedCommand;
}

namespace Tovi::Markup {

// What one markup text made: the table of its named elements, the commands
// it referred to, its root window and its first element. The name table is
// ordered byte-wise (Utf8String::IsLess), so names that differ only in
// letter case are different names. The container owns the elements the
// markup handed it (AdoptElement): at its end the top-level ones go to the
// thread's release queue, a later frame pass deletes them. Elements named
// by code stay their owner's.
class XamlControlContainer : public Object {
 public:
  // The form a unique name takes when the name is taken: name(1), name(2)...
  static constexpr const char* kNameCounterFormat = "(%d)";

  explicit XamlControlContainer(void* owner = nullptr);
  XamlControlContainer(const XamlControlContainer&) = delete;
  XamlControlContainer& operator=(const XamlControlContainer&) = delete;
  // ReleaseAll, then lets go of the commands it holds.
  ~XamlControlContainer() override;

  // The markup's naming: an element named in another container leaves it
  // first; a name already taken here gets the first free counter (always
  // from `name` itself). The name used is written back into `name`.
  void RegisterName(Yorb::Misc::Utf8String& name, FrameworkElement* element);
  // Code's naming of a fixed name: a name given again names the new
  // element, and the element it named before loses the name. A name of its
  // own, so that the rule a call gets never depends on whether the caller's
  // string is const.
  void ReplaceName(const Yorb::Misc::Utf8String& name, FrameworkElement* element);

  // out = the element of that exact name when it is a T (or of a class
  // derived from one), else null; null when the name is not registered.
  template <class T>
  void FindName(const Yorb::Misc::Utf8String& name, T*& out) const {
    out = dynamic_cast<T*>(Find(name));
  }
  // A template for the same reason as FindProgressBar below: the window
  // class sits above the markup layer.
  template <class W = Controls::Window>
  void FindWindow(const Yorb::Misc::Utf8String& name, W*& out) const {
    FindName(name, out);
  }
  // A template so that the markup layer, which the controls sit above,
  // needs the bar's class only where a caller asks for one.
  template <class Bar = Controls::ProgressBar>
  void FindProgressBar(const Yorb::Misc::Utf8String& name, Bar*& out) const {
    FindName(name, out);
  }
  // Whether the object is one of the named elements.
  bool Contains(const Object* object) const;
  std::size_t GetNameCount() const { return names_.size(); }

  // Forgets the element's name here (and the root window when it is the
  // element); the container leaves its thread's list with its last name.
  void Unregister(FrameworkElement* element);
  void UnregisterAll();
  // An element being destroyed (its owner's state reports it): its names,
  // its ownership and its places as root window and first element go. Only
  // the address is compared; the element is not touched.
  void ForgetDestroyed(const FrameworkElement* element);
  // Hands the top-level elements the container owns to the release queue,
  // then unregisters every name. The desktop is never released.
  void ReleaseAll();
  // ReleaseAll on every container of the calling thread (toolkit teardown).
  static void ReleaseAllContainers();
  // Deletes the elements released on the calling thread; the frame pass
  // calls it. Answers how many were deleted.
  static std::size_t FlushReleaseQueue();

  // The command of that name, made and registered when missing; the
  // container holds a use of every command made by name until its end.
  Input::RoutedCommand* GetCommand(const Yorb::Misc::Utf8String& name);
  // The menus' name for GetCommand.
  Input::RoutedCommand* AddCommand(const Yorb::Misc::Utf8String& name) { return GetCommand(name); }
  std::size_t GetCommandCount() const { return commands_.size(); }

  // The markup's element: the container owns it from now on. The first one
  // is the first element.
  void AdoptElement(FrameworkElement& element);
  // The desktop belongs to the program: markup reads into it, but no
  // container releases it and no parent takes it.
  static bool IsProgramDesktop(const FrameworkElement& element);
  // The element was handed to an owner of its own (a parent's add-child
  // operation): the container keeps its names but never releases it.
  void DisownElement(const FrameworkElement& element) { adopted_.erase(&element); }
  bool Owns(const FrameworkElement* element) const { return adopted_.contains(element); }
  FrameworkElement* GetRootWindow() const { return rootWindow_; }
  void SetRootWindow(FrameworkElement* window) { rootWindow_ = window; }
  FrameworkElement* GetFirstElement() const { return firstElement_; }
  void* GetOwner() const { return owner_; }

  // Shows the root window (visible, with the keyboard focus); false
  // without one.
  bool Show();
  // Hides the root window when there is one.
  void Close();
  // The menus' name for Close.
  void Hide() { Close(); }

 private:
  struct ByteOrder {
    bool operator()(const Yorb::Misc::Utf8String& a, const Yorb::Misc::Utf8String& b) const {
      return a.IsLess(b);
    }
  };
  struct HeldCommand {
    Input::RoutedCommand* command;
    // A use was taken (a command made by name): given back at the end.
    bool counted;
    // Its name, kept here: the command may be gone by then.
    Yorb::Misc::Utf8String name;
  };

  FrameworkElement* Find(const Yorb::Misc::Utf8String& name) const;
  void Store(const Yorb::Misc::Utf8String& name, FrameworkElement& element);

  std::map<Yorb::Misc::Utf8String, FrameworkElement*, ByteOrder> names_;
  std::vector<HeldCommand> commands_;
  FrameworkElement* rootWindow_ = nullptr;
  FrameworkElement* firstElement_ = nullptr;
  void* owner_;
  std::unordered_set<const FrameworkElement*> adopted_;
};

}  // namespace Tovi::Markup
