#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/IInputElement.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/RoutedEvents.inc"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi::Input {
class InputBindingCollection;
}  // namespace Tovi::Input

namespace Tovi {

class UIElement;

// Expands X(Event) for each routed event whose id selects a class handler
// of `InputElement`, `On<Event>`: the rows of the routed-event table marked
// so, in its order.
#define TOVI_INPUT_CLASS_HANDLER_IF_true(X, symbol) X(symbol)
#define TOVI_INPUT_CLASS_HANDLER_IF_false(X, symbol)
#define TOVI_INPUT_CLASS_HANDLER_ROW(X, symbol, id, name, strategy, classHandler) \
  TOVI_INPUT_CLASS_HANDLER_IF_##classHandler(X, symbol)
#define TOVI_INPUT_CLASS_HANDLERS(X) TOVI_ROUTED_EVENTS(TOVI_INPUT_CLASS_HANDLER_ROW, X)

// The part of every element that takes part in input: the input-parent link
// and the input children (not owned), the element's handlers, and the
// element's input state (focusable; receives routed input while its window
// is inactive). Events are raised on behalf of the owner object; an input
// element built without one raises on behalf of one shared object.
//
// The thread's input state (focused element, mouse capture, element under
// the mouse, the desktop root and the windows' remembered focus) lives in
// the thread's context and is used on the main thread only.
class InputElement : public IInputElement {
 public:
  // The focus-navigation request that asks an element for the element that
  // takes its focus (itself, or one of its descendants).
  static constexpr int kFocusRequestSelf = 15;

  explicit InputElement(Object* owner = nullptr);
  InputElement(const InputElement&) = delete;
  InputElement& operator=(const InputElement&) = delete;
  // Stops a route that is dispatching to this element, leaves the input
  // tree, the focus and every live route.
  ~InputElement() override;

  // The element this input part belongs to, when it is one; answered
  // without a cast where the desktop's drawing root is looked up often.
  virtual UIElement* AsUIElement() { return nullptr; }

  bool IsFocusable() const override { return (flags_ & kFocusableFlag) != 0; }
  bool SetFocusable(bool value) override;
  bool IsInputEnabled() const override { return true; }
  bool IsFocused() const override;
  bool IsKeyboardFocusWithin() const override;
  bool IsMouseCaptured() const override;
  bool IsMouseDirectlyOver() const override;
  bool IsMouseOver() const override;

  void AddHandler(const RoutedEvent& event, Delegate& handler) override;
  void AddOwnedHandler(const RoutedEvent& event, Delegate* handler) override;
  // The same with the handler's also-when-handled flag set first.
  void AddHandler(const RoutedEvent& event, Delegate& handler, bool handledEventsToo);
  void AddOwnedHandler(const RoutedEvent& event, Delegate* handler, bool handledEventsToo);
  void RemoveHandler(Delegate* handler) override;

  // This element's part of a route: the class handler the event's id
  // selects, else the instance handlers.
  void InvokeEvent(RoutedEventArgs& args) override;

  // Gives this element the keyboard focus; answers false when it cannot
  // take it. A preview handler that marks the change handled keeps the
  // old focus and the answer is still true.
  bool Focus() override;
  bool CaptureMouse() override;
  void ReleaseMouseCapture() override;
  virtual bool IsHitTestVisible() const { return true; }
  virtual void AddInputChild(InputElement* child);
  virtual void RemoveInputChild(InputElement* child);
  virtual InputElement* InputHitTest(const Point& point);
  virtual bool IsVisible() const { return true; }
  // Focuses the element `PredictFocus` answers; false when none.
  virtual bool MoveFocus(int request);
  virtual InputElement* PredictFocus(int request);

  // The class handlers, one per event id that has one, each run by
  // `InvokeEvent` with the route's arguments. The base runs the instance
  // handlers; the key, mouse down and up, move, wheel, text and pad ones then
  // offer the event to the input bindings, and `OnExecuted` claims the
  // element's commands.
#define TOVI_INPUT_CLASS_HANDLER_DECL(event) virtual void On##event(RoutedEventArgs& args);
  TOVI_INPUT_CLASS_HANDLERS(TOVI_INPUT_CLASS_HANDLER_DECL)
#undef TOVI_INPUT_CLASS_HANDLER_DECL

  // A class handler as a member: what `InvokeEvent` calls for an id.
  using ClassHandler = void (InputElement::*)(RoutedEventArgs&);
  // The class handler of an event id; null for ids without one.
  static ClassHandler GetClassHandler(std::uint8_t id);

  // The commands the element claims: an executed event of one of them is
  // handled once this element's handlers have run, so it goes no further
  // up the route. The list holds the commands' shared-item parts without
  // owning them (a command that dies leaves it by itself); it is made on
  // first use. A command is anything that is both a shared item and a
  // command, so the core does not need the command library.
  const SharedItemContainer<SharedItem>& GetCommands();
  template <class Command>
  void AddCommand(Command* command) {
    AddCommandItem(command);
  }
  template <class Command>
  bool HasCommand(const Command* command) const {
    return HasCommandItem(command);
  }
  std::size_t GetCommandCount() const {
    return commands_ != nullptr ? commands_->Size() : 0;
  }
  // Empties the list (the commands live on).
  void ClearCommands();

  // Input bindings shared by every element of a class, offered each input
  // event before the element's own. Not owned: the class keeps the
  // collection alive while its elements exist. Null clears them.
  void SetClassInputBindings(Input::InputBindingCollection* bindings) {
    classInputBindings_ = bindings;
  }
  Input::InputBindingCollection* GetClassInputBindings() const {
    return classInputBindings_;
  }

  Object* GetOwner() const {
    return owner_;
  }
  Object* GetEventSource() const {
    return eventSource_;
  }
  void SetEventSource(Object* source) {
    eventSource_ = source != nullptr ? source : owner_;
  }
  InputElement* GetInputParent() const {
    return inputParent_;
  }
  std::size_t GetInputChildCount() const {
    return inputChildren_.size();
  }
  InputElement* GetInputChild(std::size_t index) const;
  bool IsRoutedInputEventInactive() const {
    return (flags_ & kInactiveInputFlag) != 0;
  }
  void SetRoutedInputEventInactive(bool value);
  // The handler collection, null until the first handler is added.
  EventHandlerCollection* GetHandlers() const {
    return handlers_.get();
  }

  // Has the handler collection run its handlers with (owner, args), unless
  // the route was stopped.
  void InvokeHandlers(RoutedEventArgs& args);
  // Offers the event to the element's input bindings through the thread's
  // `InputBindingHooks`, unless the route was stopped.
  void TranslateInputBindings(RoutedEventArgs& args);

  // Raising: with `routeAll` every element from `element` up to the root
  // takes part, else only those marked IsRoutedInputEventInactive; with
  // `appendRoot` the desktop root ends (begins) the route.
  static void RaiseEventCore(RoutedEventArgs& args, InputElement* element, bool routeAll, bool appendRoot);
  static void RaiseEvent(RoutedEventArgs& args, InputElement* element) {
    RaiseEventCore(args, element, true, true);
  }
  static void RaiseEventToEach(RoutedEventArgs& args, const std::vector<InputElement*>& elements);
  // Raises a mouse event at the captured element, else `element`, else the
  // element the root's hit test finds, with leave events before and enter
  // events after it; answers the target, null when there was none or the
  // route was stopped.
  static InputElement* RaiseMouseEvent(RoutedEventArgs& args, const Point& position, InputElement* element);
  // Keyboard-like input without a target: the focused window gets the full
  // route to its remembered element, every other window only its elements
  // marked IsRoutedInputEventInactive; the desktop root's entry comes first.
  static void RaiseFocusRoute(RoutedEventArgs& args);
  // At the target, else through the focus route when an element is focused.
  static void RaiseInputEvent(RoutedEventArgs& args, InputElement* target);
  // Walks a route built root first: bubbling from its end, else from its
  // start; null entries are skipped, a stop ends the walk.
  static void InvokeRoute(RoutedEventArgs& args, std::vector<InputElement*>& route);

  // The thread's input state.
  static InputElement* GetFocusedElement();
  static InputElement* GetCapturedElement();
  static InputElement* GetMouseOverElement();
  // Answers the previous element under the mouse.
  static InputElement* SetMouseOverElement(InputElement* element);
  static bool IsMouseCaptureWithin(const InputElement* element);
  // The desktop's root element: routes end at it; the windows are its input
  // children. Null clears it.
  static void SetThreadDesktop(InputElement* root);
  static InputElement* GetDesktopRoot();
  // The input ancestor directly below the desktop root (the element itself
  // when it is one; the root for the root); null outside the root.
  static InputElement* GetTopLevelElement(InputElement* element);
  static bool IsInputAncestorOf(const InputElement* ancestor, const InputElement* element);
  static InputElement* FindCommonInputAncestor(InputElement* a, InputElement* b);
  // Whether the arguments carry one of the mouse events, the ids from
  // PreviewMouseDown to MouseWheel (enter, leave, buttons, move, repeat).
  static bool IsMouseEvent(const RoutedEventArgs& args);

  // The windows' remembered focus, least recently focused first.
  static std::size_t GetFocusTableCount();
  static InputElement* GetFocusTableWindow(std::size_t index);
  static bool IsRememberedFocus(const InputElement* element);
  static void RemoveFocusEntry(const InputElement* window);
  // Makes the element's window the least recently focused one, remembering
  // the element: its entry leaves and comes back at the front. Nothing for
  // an element outside the desktop root.
  static void SetFocusEntryFront(InputElement* element);
  // Focuses each window's remembered element (else the window), most
  // recent first; the root when none takes it.
  static bool RestoreFocus();

 private:
  static constexpr std::uint8_t kFocusableFlag = 0x01;
  static constexpr std::uint8_t kInactiveInputFlag = 0x02;

  EventHandlerCollection& EnsureHandlers();
  void AddCommandItem(SharedItem* command);
  bool HasCommandItem(const SharedItem* command) const;
  // Whether the arguments' command is one of the element's commands.
  bool ClaimsCommand(const RoutedEventArgs& args) const;
  // The executed class handler: the handlers, then the claim.
  void ClaimExecuted(RoutedEventArgs& args);
  // A mouse-down or mouse-up event followed by its button event.
  void InvokeButtonEvents(RoutedEventArgs& args);
  // RaiseEventCore with the route built in `route` (emptied first) up to
  // `root`: storage the caller keeps registered with the live routes, so
  // the raises of one mouse move share one registration.
  static void RaiseAlong(RoutedEventArgs& args, InputElement* element, bool routeAll, bool appendRoot,
                         InputElement* root, std::vector<InputElement*>& route);

  // A class handler of this element in progress that uses the element after
  // its handlers or bindings ran (they nest when a command raises input on
  // the element again): the destructor marks each and stops its route.
  struct DispatchGuard {
    DispatchGuard* outer;
    RoutedEventArgs* args;
    bool elementDestroyed = false;
  };

  std::unique_ptr<SharedItemContainer<SharedItem>> commands_;
  std::unique_ptr<EventHandlerCollection> handlers_;
  DispatchGuard* dispatches_ = nullptr;
  Input::InputBindingCollection* classInputBindings_ = nullptr;
  std::vector<InputElement*> inputChildren_;
  InputElement* inputParent_ = nullptr;
  Object* owner_;
  Object* eventSource_;
  std::uint8_t flags_ = kInactiveInputFlag;
};

}  // namespace Tovi
