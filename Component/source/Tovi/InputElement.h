#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/EventHandlerCollection.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEventArgs.h"
#include "Component/source/Tovi/ValueTypes.h"

namespace Tovi {

// The events whose id selects a class handler of `InputElement`, one
// `On<Event>` each; the routed-event table's rows with a class handler.
#define TOVI_INPUT_CLASS_HANDLERS(X) \
  X(PreviewKeyDown)                  \
  X(KeyDown)                         \
  X(PreviewKeyUp)                    \
  X(KeyUp)                           \
  X(GotFocus)                        \
  X(LostFocus)                       \
  X(PreviewMouseDown)                \
  X(MouseDown)                       \
  X(PreviewMouseEnter)               \
  X(MouseEnter)                      \
  X(PreviewMouseLeave)               \
  X(MouseLeave)                      \
  X(PreviewMouseLeftButtonDown)      \
  X(MouseLeftButtonDown)             \
  X(PreviewMouseLeftButtonUp)        \
  X(MouseLeftButtonUp)               \
  X(PreviewMouseMove)                \
  X(MouseMove)                       \
  X(PreviewMouseRightButtonDown)     \
  X(MouseRightButtonDown)            \
  X(PreviewMouseRightButtonUp)       \
  X(MouseRightButtonUp)              \
  X(PreviewMouseUp)                  \
  X(MouseUp)                         \
  X(PreviewMouseRepeat)              \
  X(MouseRepeat)                     \
  X(PreviewMouseWheel)               \
  X(MouseWheel)                      \
  X(PreviewGotKeyboardFocus)         \
  X(GotKeyboardFocus)                \
  X(LostKeyboardFocus)               \
  X(PreviewTextInput)                \
  X(TextInput)                       \
  X(PreviewPadChange)                \
  X(PadChange)                       \
  X(PreviewCanExecute)               \
  X(CanExecute)                      \
  X(PreviewExecuted)                 \
  X(Executed)                        \
  X(AnchorVisibleChanged)            \
  X(GotAnchor)                       \
  X(LostAnchor)

// The part of every element that takes part in input: the input-parent link
// and the input children (not owned), the element's handlers, and the
// element's input state (focusable; receives routed input while its window
// is inactive). Events are raised on behalf of the owner object; an input
// element built without one raises on behalf of one shared object.
//
// The thread's input state (focused element, mouse capture, element under
// the mouse, the desktop root and the windows' remembered focus) lives in
// the thread's context and is used on the main thread only.
class InputElement {
 public:
  // The focus-navigation request that asks an element for the element that
  // takes its focus (itself, or one of its descendants).
  static constexpr int kFocusRequestSelf = 15;

  explicit InputElement(Object* owner = nullptr);
  InputElement(const InputElement&) = delete;
  InputElement& operator=(const InputElement&) = delete;
  // Stops a route that is dispatching to this element, leaves the input
  // tree, the focus and every live route.
  virtual ~InputElement();

  virtual bool IsFocusable() const { return (flags_ & kFocusableFlag) != 0; }
  // Answers whether the value changed.
  virtual bool SetFocusable(bool value);
  virtual bool IsInputEnabled() const { return true; }
  virtual bool IsFocused() const;
  virtual bool IsKeyboardFocusWithin() const;
  virtual bool IsMouseCaptured() const;
  virtual bool IsMouseDirectlyOver() const;
  virtual bool IsMouseOver() const;

  // Gives the handler the event and adds it; the element does not own it.
  virtual void AddHandler(const RoutedEvent& event, Delegate& handler);
  // The same, with the element's collection owning the handler.
  virtual void AddOwnedHandler(const RoutedEvent& event, Delegate* handler);
  // The same with the handler's also-when-handled flag set first.
  void AddHandler(const RoutedEvent& event, Delegate& handler, bool handledEventsToo);
  void AddOwnedHandler(const RoutedEvent& event, Delegate* handler, bool handledEventsToo);
  // Null is ignored.
  virtual void RemoveHandler(Delegate* handler);

  // This element's part of a route: the class handler the event's id
  // selects, else the instance handlers.
  virtual void InvokeEvent(RoutedEventArgs& args);

  // Gives this element the keyboard focus; answers false when it cannot
  // take it. A preview handler that marks the change handled keeps the
  // old focus and the answer is still true.
  virtual bool Focus();
  virtual bool CaptureMouse();
  virtual void ReleaseMouseCapture();
  virtual bool IsHitTestVisible() const { return true; }
  virtual void AddInputChild(InputElement* child);
  virtual void RemoveInputChild(InputElement* child);
  virtual InputElement* InputHitTest(const Point& point);
  virtual bool IsVisible() const { return true; }
  // Focuses the element `PredictFocus` answers; false when none.
  virtual bool MoveFocus(int request);
  virtual InputElement* PredictFocus(int request);

#define TOVI_INPUT_CLASS_HANDLER_DECL(event) virtual void On##event(RoutedEventArgs& args);
  TOVI_INPUT_CLASS_HANDLERS(TOVI_INPUT_CLASS_HANDLER_DECL)
#undef TOVI_INPUT_CLASS_HANDLER_DECL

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

  // The windows' remembered focus, least recently focused first.
  static std::size_t GetFocusTableCount();
  static InputElement* GetFocusTableWindow(std::size_t index);
  static bool IsRememberedFocus(const InputElement* element);
  static void RemoveFocusEntry(const InputElement* window);
  // Focuses each window's remembered element (else the window), most
  // recent first; the root when none takes it.
  static bool RestoreFocus();

 private:
  static constexpr std::uint8_t kFocusableFlag = 0x01;
  static constexpr std::uint8_t kInactiveInputFlag = 0x02;

  EventHandlerCollection& EnsureHandlers();
  // A mouse-down or mouse-up event followed by its button event.
  void InvokeButtonEvents(RoutedEventArgs& args);
  // RaiseEventCore with the route built in `route` (emptied first) up to
  // `root`: storage the caller keeps registered with the live routes, so
  // the raises of one mouse move share one registration.
  static void RaiseAlong(RoutedEventArgs& args, InputElement* element, bool routeAll, bool appendRoot,
                         InputElement* root, std::vector<InputElement*>& route);

  // One input-binding pass of this element in progress (passes nest when a
  // command raises input on the element again).
  struct BindingPassGuard {
    BindingPassGuard* outer;
    RoutedEventArgs* args;
    bool elementDestroyed = false;
  };

  std::unique_ptr<EventHandlerCollection> handlers_;
  BindingPassGuard* bindingPass_ = nullptr;
  std::vector<InputElement*> inputChildren_;
  InputElement* inputParent_ = nullptr;
  Object* owner_;
  Object* eventSource_;
  std::uint8_t flags_ = kInactiveInputFlag;
};

}  // namespace Tovi
