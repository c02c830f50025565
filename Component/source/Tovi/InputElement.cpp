#include "Component/source/Tovi/InputElement.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/FocusNavigation.h"
#include "Component/source/Tovi/InputState.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/ThreadContext.h"

namespace Tovi {

namespace {

// How many emptied routes the thread keeps for reuse (raises nest only as
// deep as handlers raise again).
constexpr std::size_t kSpareRoutes = 16;

// The handler list's first room.
constexpr std::size_t kFirstHandlerRoom = 4;

// How many times one focus request may be passed on to another element.
constexpr int kMaxFocusRedirects = 32;

// The object on whose behalf elements built without an owner raise events.
Object& SharedOwner() {
  static Object shared;
  return shared;
}

// Element storage borrowed from the thread's spare routes and handed back
// emptied, so the raises of every mouse move allocate nothing.
class BorrowedElements {
 public:
  explicit BorrowedElements(InputState& state) {
    if (!state.spareRoutes.empty()) {
      elements = std::move(state.spareRoutes.back());
      state.spareRoutes.pop_back();
    }
  }
  BorrowedElements(const BorrowedElements&) = delete;
  BorrowedElements& operator=(const BorrowedElements&) = delete;
  ~BorrowedElements() {
    InputState* state = InputState::Find();
    if (state != nullptr && state->spareRoutes.size() < kSpareRoutes) {
      elements.clear();
      state->spareRoutes.push_back(std::move(elements));
    }
  }

  std::vector<InputElement*> elements;
};

// Elements that a raise keeps using while handlers run: registered with the
// thread's live routes for its lifetime, so an element destroyed by a
// handler becomes null here instead of dangling.
class LiveElements : public BorrowedElements {
 public:
  LiveElements() : LiveElements(InputState::Get()) {}
  explicit LiveElements(InputState& state) : BorrowedElements(state) {
    state.liveRoutes.push_back(&elements);
  }
  LiveElements(const LiveElements&) = delete;
  LiveElements& operator=(const LiveElements&) = delete;
  ~LiveElements() {
    InputState* state = InputState::Find();
    if (state == nullptr) {
      return;
    }
    // Raises end in the order they began, so this one is usually the last.
    if (!state->liveRoutes.empty() && state->liveRoutes.back() == &elements) {
      state->liveRoutes.pop_back();
    } else {
      std::erase(state->liveRoutes, &elements);
    }
  }
};

// The same for a route through the windows' remembered focus.
class LiveFocusRoute {
 public:
  LiveFocusRoute() { InputState::Get().liveFocusRoutes.push_back(&entries); }
  LiveFocusRoute(const LiveFocusRoute&) = delete;
  LiveFocusRoute& operator=(const LiveFocusRoute&) = delete;
  ~LiveFocusRoute() {
    if (InputState* state = InputState::Find()) {
      std::erase(state->liveFocusRoutes, &entries);
    }
  }

  std::vector<InputState::FocusEntry> entries;
};

// Passes a focus request on to `next`; refused beyond the bound.
bool FocusInstead(InputElement& next) {
  InputState& state = InputState::Get();
  if (state.focusRedirects >= kMaxFocusRedirects) {
    return false;
  }
  ++state.focusRedirects;
  const bool focused = next.Focus();
  --InputState::Get().focusRedirects;
  return focused;
}

bool InSubtree(const InputElement* root, const InputElement* element) {
  return element != nullptr && (element == root || InputElement::IsInputAncestorOf(root, element));
}

constexpr bool IsGeneralButtonEvent(RoutedEventId id) {
  return id == RoutedEventId::PreviewMouseDown || id == RoutedEventId::MouseDown ||
         id == RoutedEventId::PreviewMouseUp || id == RoutedEventId::MouseUp;
}

// The button event that follows a general mouse-down or mouse-up event for
// the changed button; none for other buttons.
const RoutedEvent* ButtonEventFor(RoutedEventId general, std::int32_t button) {
  const bool left = button == MouseButtonEventArgs::kLeftButton;
  const bool right = button == MouseButtonEventArgs::kRightButton;
  if (!left && !right) {
    return nullptr;
  }
  switch (general) {
    case RoutedEventId::PreviewMouseDown:
      return RoutedEvents::Get(left ? RoutedEventId::PreviewMouseLeftButtonDown
                                    : RoutedEventId::PreviewMouseRightButtonDown);
    case RoutedEventId::MouseDown:
      return RoutedEvents::Get(left ? RoutedEventId::MouseLeftButtonDown
                                    : RoutedEventId::MouseRightButtonDown);
    case RoutedEventId::PreviewMouseUp:
      return RoutedEvents::Get(left ? RoutedEventId::PreviewMouseLeftButtonUp
                                    : RoutedEventId::PreviewMouseRightButtonUp);
    case RoutedEventId::MouseUp:
      return RoutedEvents::Get(left ? RoutedEventId::MouseLeftButtonUp : RoutedEventId::MouseRightButtonUp);
    default:
      return nullptr;
  }
}

// Raises `args` to each element of a list registered with the live routes
// (an element a handler destroys becomes null there and is passed over), in
// its own route and with itself as the source.
void RaiseToEachLive(RoutedEventArgs& args, const std::vector<InputElement*>& live) {
  for (std::size_t i = 0; i < live.size(); ++i) {
    InputElement* element = live[i];
    if (element == nullptr) {
      continue;
    }
    args.originalSource = element->GetOwner();
    args.source = element->GetEventSource();
    InputElement::RaiseEventCore(args, element, true, true);
  }
}

// Appends `element` and its ancestors below `common` that take part in hit
// testing, deepest first.
void CollectBelow(InputElement* element, const InputElement* common, std::vector<InputElement*>& collected) {
  for (InputElement* e = element; e != nullptr && e != common; e = e->GetInputParent()) {
    if (e->IsHitTestVisible()) {
      collected.push_back(e);
    }
  }
}

}  // namespace

InputElement::InputElement(Object* owner)
    : owner_(owner != nullptr ? owner : &SharedOwner()), eventSource_(owner_) {}

InputElement::~InputElement() {
  // A handler of this element destroyed it: the route ends here.
  if (handlers_ != nullptr) {
    if (RoutedEventArgs* current = handlers_->GetCurrentArgs()) {
      current->stop = true;
    }
  }
  for (DispatchGuard* dispatch = dispatches_; dispatch != nullptr; dispatch = dispatch->outer) {
    dispatch->elementDestroyed = true;
    dispatch->args->stop = true;
  }
  if (ThreadContext* context = GetThreadContext()) {
    if (const auto& forget = context->GetInputBindingHooks().forgetElement) {
      forget(*this);
    }
  }
  InputState* state = InputState::Find();
  if (inputParent_ != nullptr) {
    inputParent_->RemoveInputChild(this);
  } else if (state != nullptr) {
    state->RemoveEntry(this);
  }
  while (!inputChildren_.empty()) {
    RemoveInputChild(inputChildren_.back());
  }
  state = InputState::Find();
  if (state == nullptr) {
    return;
  }
  for (InputElement** slot : {&state->focused, &state->captured, &state->mouseOver, &state->desktopRoot}) {
    if (*slot == this) {
      *slot = nullptr;
    }
  }
  state->RemoveEntry(this);
  for (InputState::FocusEntry& entry : state->focusTable) {
    if (entry.remembered == this) {
      entry.remembered = nullptr;
    }
  }
  for (std::vector<InputElement*>* route : state->liveRoutes) {
    std::replace(route->begin(), route->end(), this, static_cast<InputElement*>(nullptr));
  }
  for (std::vector<InputState::FocusEntry>* route : state->liveFocusRoutes) {
    for (InputState::FocusEntry& entry : *route) {
      if (entry.window == this) {
        entry.remembered = nullptr;
      } else if (entry.remembered == this) {
        const InputState::FocusEntry* now = state->FindEntry(entry.window);
        entry.remembered = now != nullptr && now->remembered != this ? now->remembered : nullptr;
      }
    }
  }
}

bool InputElement::SetFocusable(bool value) {
  const std::uint8_t next =
      static_cast<std::uint8_t>(value ? (flags_ | kFocusableFlag) : (flags_ & ~kFocusableFlag));
  const bool changed = next != flags_;
  flags_ = next;
  return changed;
}

void InputElement::SetRoutedInputEventInactive(bool value) {
  flags_ = static_cast<std::uint8_t>(value ? (flags_ | kInactiveInputFlag) : (flags_ & ~kInactiveInputFlag));
}

bool InputElement::IsFocused() const {
  const InputState* state = InputState::Find();
  return state != nullptr && state->focused == this;
}

bool InputElement::IsKeyboardFocusWithin() const {
  const InputState* state = InputState::Find();
  return state != nullptr && InSubtree(this, state->focused);
}

bool InputElement::IsMouseCaptured() const {
  const InputState* state = InputState::Find();
  return state != nullptr && state->captured == this;
}

bool InputElement::IsMouseDirectlyOver() const {
  const InputState* state = InputState::Find();
  if (state == nullptr) {
    return false;
  }
  return state->captured != nullptr ? state->captured == this : state->mouseOver == this;
}

bool InputElement::IsMouseOver() const {
  const InputState* state = InputState::Find();
  if (state == nullptr) {
    return false;
  }
  const InputElement* start = state->captured != nullptr ? state->captured : state->mouseOver;
  if (start == nullptr || start == state->desktopRoot) {
    return false;
  }
  return InSubtree(this, start);
}

EventHandlerCollection& InputElement::EnsureHandlers() {
  if (handlers_ == nullptr) {
    handlers_ = std::make_unique<EventHandlerCollection>();
    // An element that takes handlers mostly takes a few (a control hooks
    // its click and input events): one list instead of growing it by ones.
    handlers_->GetHandlers().Reserve(kFirstHandlerRoom);
  }
  return *handlers_;
}

void InputElement::AddHandler(const RoutedEvent& event, Delegate& handler) {
  handler.SetRoutedEvent(&event);
  EnsureHandlers().GetHandlers().Add(&handler, false);
}

void InputElement::AddOwnedHandler(const RoutedEvent& event, Delegate* handler) {
  if (handler == nullptr) {
    return;
  }
  handler->SetRoutedEvent(&event);
  EnsureHandlers().GetHandlers().AddOwned(handler);
}

void InputElement::AddHandler(const RoutedEvent& event, Delegate& handler, bool handledEventsToo) {
  handler.SetHandledEventsToo(handledEventsToo);
  AddHandler(event, handler);
}

void InputElement::AddOwnedHandler(const RoutedEvent& event, Delegate* handler, bool handledEventsToo) {
  if (handler != nullptr) {
    handler->SetHandledEventsToo(handledEventsToo);
  }
  AddOwnedHandler(event, handler);
}

void InputElement::RemoveHandler(Delegate* handler) {
  if (handler != nullptr && handlers_ != nullptr) {
    handlers_->GetHandlers().RemoveItem(*handler);
  }
}

void InputElement::InvokeHandlers(RoutedEventArgs& args) {
  if (args.stop || handlers_ == nullptr) {
    return;
  }
  // A handler may destroy this element: nothing of it is used afterwards.
  handlers_->Invoke(owner_, args);
}

InputElement::ClassHandler InputElement::GetClassHandler(std::uint8_t id) {
  // One slot per id, filled from the routed-event table's class-handled rows.
  static constexpr auto kHandlers = [] {
    std::array<ClassHandler, RoutedEvents::kMaxId + 1> handlers{};
#define TOVI_INPUT_CLASS_HANDLER_SLOT(event) \
  handlers[static_cast<std::size_t>(RoutedEventId::event)] = &InputElement::On##event;
    TOVI_INPUT_CLASS_HANDLERS(TOVI_INPUT_CLASS_HANDLER_SLOT)
#undef TOVI_INPUT_CLASS_HANDLER_SLOT
    return handlers;
  }();
  return id < kHandlers.size() ? kHandlers[id] : nullptr;
}

void InputElement::InvokeEvent(RoutedEventArgs& args) {
  if (args.routedEvent == nullptr) {
    return;
  }
  const ClassHandler handler = GetClassHandler(args.routedEvent->GetId());
  if (handler == nullptr) {
    InvokeHandlers(args);
    return;
  }
  (this->*handler)(args);
  // A stopped route (also the one whose element a handler destroyed) runs
  // no further class handler here. The id first: every class-handled event
  // of a route passes here, and only the four general button events can be
  // followed by a button event.
  if (!args.stop && args.routedEvent != nullptr &&
      IsGeneralButtonEvent(static_cast<RoutedEventId>(args.routedEvent->GetId()))) {
    InvokeButtonEvents(args);
  }
}

void InputElement::InvokeButtonEvents(RoutedEventArgs& args) {
  auto* mouse = dynamic_cast<MouseButtonEventArgs*>(&args);
  if (mouse == nullptr) {
    return;
  }
  const RoutedEvent* general = args.routedEvent;
  const RoutedEvent* button =
      ButtonEventFor(static_cast<RoutedEventId>(general->GetId()), mouse->changedButton);
  if (button == nullptr) {
    return;
  }
  args.routedEvent = button;
  InvokeEvent(args);
  args.routedEvent = general;
}

namespace {

// The class handlers that offer their event to the element's input bindings
// after its handlers: keys, mouse buttons, moves and the wheel, text and the
// pad.
constexpr bool HasInputBindingPass(RoutedEventId id) {
  switch (id) {
    case RoutedEventId::KeyDown:
    case RoutedEventId::KeyUp:
    case RoutedEventId::MouseDown:
    case RoutedEventId::MouseMove:
    case RoutedEventId::MouseUp:
    case RoutedEventId::MouseWheel:
    case RoutedEventId::TextInput:
    case RoutedEventId::PadChange:
      return true;
    default:
      return false;
  }
}

}  // namespace

void InputElement::TranslateInputBindings(RoutedEventArgs& args) {
  // A stopped route (also one whose element a handler destroyed) offers
  // nothing more here.
  if (args.stop) {
    return;
  }
  ThreadContext* context = GetThreadContext();
  if (context == nullptr) {
    return;
  }
  const auto& translate = context->GetInputBindingHooks().translate;
  if (!translate) {
    return;
  }
  // A binding's command may destroy this element: the destructor marks the
  // guard and stops the route, and nothing of the element is used after.
  DispatchGuard guard{dispatches_, &args};
  dispatches_ = &guard;
  translate(*this, args);
  if (!guard.elementDestroyed) {
    dispatches_ = guard.outer;
  }
}

// The executed one claims the element's commands after the handlers.
#define TOVI_INPUT_CLASS_HANDLER_DEF(event)                          \
  void InputElement::On##event(RoutedEventArgs& args) {              \
    if constexpr (RoutedEventId::event == RoutedEventId::Executed) { \
      ClaimExecuted(args);                                           \
    } else {                                                         \
      InvokeHandlers(args);                                          \
      if constexpr (HasInputBindingPass(RoutedEventId::event)) {     \
        TranslateInputBindings(args);                                \
      }                                                              \
    }                                                                \
  }
TOVI_INPUT_CLASS_HANDLERS(TOVI_INPUT_CLASS_HANDLER_DEF)
#undef TOVI_INPUT_CLASS_HANDLER_DEF

// g++ sees the guard's address left in `dispatches_` on the return after the
// element's destruction; there is no element left to hold it then, and on
// every other path the link is taken back before the guard goes.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
void InputElement::ClaimExecuted(RoutedEventArgs& args) {
  if (commands_ == nullptr || commands_->IsEmpty()) {
    InvokeHandlers(args);
    return;
  }
  // A handler may destroy this element: the destructor marks the guard and
  // nothing of the element is used after.
  DispatchGuard guard{dispatches_, &args};
  dispatches_ = &guard;
  InvokeHandlers(args);
  if (guard.elementDestroyed) {
    return;
  }
  dispatches_ = guard.outer;
  if (ClaimsCommand(args)) {
    args.handled = 1;
  }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

const SharedItemContainer<SharedItem>& InputElement::GetCommands() {
  if (commands_ == nullptr) {
    commands_ = std::make_unique<SharedItemContainer<SharedItem>>();
  }
  return *commands_;
}

void InputElement::AddCommandItem(SharedItem* command) {
  if (command == nullptr) {
    return;
  }
  GetCommands();
  // The list's entry leaves the command's owned mark as its maker set it:
  // the element never becomes a reason to delete it.
  commands_->Add(command, (command->GetFlags() & SharedItem::kFlagOwned) != 0);
}

bool InputElement::HasCommandItem(const SharedItem* command) const {
  return command != nullptr && commands_ != nullptr && commands_->Contains(*command);
}

void InputElement::ClearCommands() {
  if (commands_ != nullptr) {
    commands_->Clear();
  }
}

bool InputElement::ClaimsCommand(const RoutedEventArgs& args) const {
  const auto* executed = dynamic_cast<const ElementExecutedEventArgs*>(&args);
  return executed != nullptr && executed->command != nullptr &&
         HasCommandItem(executed->command->GetCommandItem());
}

InputElement* InputElement::GetInputChild(std::size_t index) const {
  return index < inputChildren_.size() ? inputChildren_[index] : nullptr;
}

void InputElement::AddInputChild(InputElement* child) {
  // An ancestor taken as a child would close the parent chain into a loop
  // that every route and focus walk would follow forever.
  if (child == nullptr || child == this || child->inputParent_ == this || IsInputAncestorOf(child, this)) {
    return;
  }
  if (child->inputParent_ != nullptr) {
    child->inputParent_->RemoveInputChild(child);
  }
  inputChildren_.push_back(child);
  child->inputParent_ = this;
}

void InputElement::RemoveInputChild(InputElement* child) {
  if (child == nullptr || child->inputParent_ != this) {
    return;
  }
  if (InputState* state = InputState::Find()) {
    if (state->desktopRoot != nullptr) {
      if (this == state->desktopRoot) {
        state->RemoveEntry(child);
      } else if (InputElement* window = GetTopLevelElement(child)) {
        InputState::FocusEntry* entry = state->FindEntry(window);
        if (entry != nullptr && InSubtree(child, entry->remembered)) {
          entry->remembered = window;
        }
      }
    }
    if (InSubtree(child, state->captured)) {
      state->captured = nullptr;
    }
    if (InSubtree(child, state->mouseOver)) {
      state->mouseOver = state->desktopRoot;
    }
    if (InSubtree(child, state->focused)) {
      RestoreFocus();
    }
  }
  std::erase(inputChildren_, child);
  child->inputParent_ = nullptr;
}

InputElement* InputElement::InputHitTest(const Point& /*point*/) {
  return nullptr;
}

bool InputElement::MoveFocus(int request) {
  InputElement* next = PredictFocus(request);
  return next != nullptr && next->Focus();
}

InputElement* InputElement::PredictFocus(int /*request*/) {
  return nullptr;
}

bool InputElement::CaptureMouse() {
  InputState::Get().captured = this;
  return true;
}

void InputElement::ReleaseMouseCapture() {
  if (InputState* state = InputState::Find()) {
    state->captured = nullptr;
  }
}

bool InputElement::Focus() {
  if (!IsFocusable() || !IsVisible() || !IsInputEnabled()) {
    return false;
  }
  InputState& state = InputState::Get();
  if (state.focused == this) {
    return true;
  }
  InputElement* window = GetTopLevelElement(this);
  if (window == nullptr) {
    return false;
  }
  InputElement* rememberedBefore = nullptr;
  if (InputState::FocusEntry* entry = state.FindEntry(window)) {
    rememberedBefore = entry->remembered;
    InputElement* remembered = entry->remembered;
    if (window == this && remembered != nullptr && remembered != this && remembered->IsVisible() &&
        remembered->IsInputEnabled()) {
      if (remembered->PredictFocus(kFocusRequestSelf) == remembered) {
        return FocusInstead(*remembered);
      }
      entry->remembered = this;
    }
  }
  InputElement* predicted = PredictFocus(kFocusRequestSelf);
  if (predicted != nullptr && predicted != this) {
    return FocusInstead(*predicted);
  }

  // Handlers may destroy any of these; the raise keeps them as live entries.
  enum : std::size_t { kSelf, kOld, kRemembered, kWindow };
  LiveElements live;
  live.elements = {this, state.focused, rememberedBefore, window};
  auto focusArgs = [&](RoutedEventId id) {
    KeyboardFocusChangedEventArgs args(RoutedEvents::Get(id));
    args.oldFocus = live.elements[kOld];
    args.newFocus = live.elements[kSelf];
    return args;
  };

  KeyboardFocusChangedEventArgs preview = focusArgs(RoutedEventId::PreviewGotKeyboardFocus);
  RaiseEvent(preview, this);
  if (preview.IsHandled() || live.elements[kSelf] == nullptr || live.elements[kWindow] == nullptr) {
    return true;
  }
  InputState& now = InputState::Get();
  now.RemoveEntry(window);
  now.focusTable.push_back({window, this});
  now.focused = this;
  NotifyFocusMoved(live.elements[kOld], this);

  if (live.elements[kOld] != nullptr) {
    KeyboardFocusChangedEventArgs lost = focusArgs(RoutedEventId::LostKeyboardFocus);
    RaiseEvent(lost, live.elements[kOld]);
  }
  if (rememberedBefore != this) {
    if (live.elements[kRemembered] != nullptr) {
      RoutedEventArgs lostFocus(RoutedEvents::Get(RoutedEventId::LostFocus));
      RaiseEvent(lostFocus, live.elements[kRemembered]);
    }
    if (live.elements[kSelf] != nullptr) {
      RoutedEventArgs gotFocus(RoutedEvents::Get(RoutedEventId::GotFocus));
      RaiseEvent(gotFocus, live.elements[kSelf]);
    }
  }
  if (live.elements[kSelf] != nullptr) {
    KeyboardFocusChangedEventArgs got = focusArgs(RoutedEventId::GotKeyboardFocus);
    RaiseEvent(got, live.elements[kSelf]);
  }
  return true;
}

void InputElement::RaiseEventCore(RoutedEventArgs& args, InputElement* element, bool routeAll,
                                  bool appendRoot) {
  if (args.routedEvent == nullptr || element == nullptr) {
    return;
  }
  if (args.routedEvent->GetStrategy() == RoutingStrategy::Direct) {
    // The element alone: no route, so nothing to register.
    std::vector<InputElement*> none;
    RaiseAlong(args, element, routeAll, appendRoot, nullptr, none);
    return;
  }
  InputState& state = InputState::Get();
  InputElement* const root = state.desktopRoot;
  // A route of the element alone (no input parent, no root to append) is
  // walked without building and registering it: after the element's own
  // dispatch nothing of the route is read, so an element a handler
  // destroys leaves nothing to null out. A control's changes raised before
  // it joins a tree take this way.
  if (element->inputParent_ == nullptr && element != root && (!appendRoot || root == nullptr) &&
      (routeAll || element->IsRoutedInputEventInactive())) {
    if (args.originalSource == nullptr) {
      args.originalSource = element->owner_;
    }
    if (args.source == nullptr) {
      args.source = element->eventSource_;
    }
    element->InvokeEvent(args);
    return;
  }
  LiveElements route(state);
  RaiseAlong(args, element, routeAll, appendRoot, root, route.elements);
}

void InputElement::RaiseAlong(RoutedEventArgs& args, InputElement* element, bool routeAll, bool appendRoot,
                              InputElement* root, std::vector<InputElement*>& route) {
  if (args.routedEvent == nullptr || element == nullptr) {
    return;
  }
  if (args.originalSource == nullptr) {
    args.originalSource = element->owner_;
  }
  if (args.source == nullptr) {
    args.source = element->eventSource_;
  }
  if (args.routedEvent->GetStrategy() == RoutingStrategy::Direct) {
    element->InvokeEvent(args);
    return;
  }
  route.clear();
  for (InputElement* e = element; e != nullptr && e != root; e = e->inputParent_) {
    if (routeAll || e->IsRoutedInputEventInactive()) {
      route.push_back(e);
    }
  }
  if (appendRoot && root != nullptr && element != root) {
    route.push_back(root);
  }
  std::reverse(route.begin(), route.end());
  InvokeRoute(args, route);
}

void InputElement::InvokeRoute(RoutedEventArgs& args, std::vector<InputElement*>& route) {
  if (args.routedEvent == nullptr) {
    return;
  }
  auto visit = [&](std::size_t index) {
    if (InputElement* element = route[index]) {
      element->InvokeEvent(args);
    }
    return !args.stop;
  };
  switch (args.routedEvent->GetStrategy()) {
    case RoutingStrategy::Bubble:
      for (std::size_t i = route.size(); i-- > 0;) {
        if (!visit(i)) {
          return;
        }
      }
      return;
    case RoutingStrategy::Tunnel:
    case RoutingStrategy::Direct:
      for (std::size_t i = 0; i < route.size(); ++i) {
        if (!visit(i)) {
          return;
        }
      }
      return;
  }
}

void InputElement::RaiseEventToEach(RoutedEventArgs& args, const std::vector<InputElement*>& elements) {
  LiveElements live;
  live.elements = elements;
  RaiseToEachLive(args, live.elements);
}

InputElement* InputElement::RaiseMouseEvent(RoutedEventArgs& args, const Point& position,
                                            InputElement* element) {
  InputState& state = InputState::Get();
  InputElement* target = state.captured != nullptr ? state.captured : element;
  if (target == nullptr && state.desktopRoot != nullptr) {
    target = state.desktopRoot->InputHitTest(position);
  }
  if (target == nullptr) {
    return nullptr;
  }
  InputElement* const previous = std::exchange(state.mouseOver, target);
  // The target, the common ancestor and then the leaving and entering
  // elements, registered once with the live routes while their events run:
  // an element a handler destroys becomes null there and gets no further
  // event. Every route of the move is built in one registered storage too.
  enum : std::size_t { kTarget, kCommon, kFirstBelow };
  LiveElements lists(state);
  lists.elements.push_back(target);
  lists.elements.push_back(previous != nullptr ? FindCommonInputAncestor(previous, target) : nullptr);
  LiveElements route(state);

  // A handler may have ended the thread's input state: a raise then goes
  // the general way, which finds (or makes) the state again.
  auto raise = [&](InputElement* at) {
    if (InputState::Find() == &state) {
      RaiseAlong(args, at, true, true, state.desktopRoot, route.elements);
    } else {
      RaiseEventCore(args, at, true, true);
    }
  };
  // Raises `first` and then `second` to each element of lists[begin, end)
  // in its own route and with itself as the source, then gives the
  // arguments their own event and sources back: the event they were made
  // for still reports where it started.
  auto raiseToEachAs = [&](std::size_t begin, RoutedEventId first, RoutedEventId second) {
    const RoutedEvent* saved = args.routedEvent;
    Object* const savedSource = args.source;
    Object* const savedOriginalSource = args.originalSource;
    const std::size_t end = lists.elements.size();
    for (const RoutedEventId id : {first, second}) {
      args.routedEvent = RoutedEvents::Get(id);
      args.ClearHandled();
      if (args.routedEvent == nullptr) {
        continue;
      }
      for (std::size_t i = begin; i < end; ++i) {
        if (InputElement* at = lists.elements[i]) {
          args.originalSource = at->owner_;
          args.source = at->eventSource_;
          raise(at);
        }
      }
    }
    args.routedEvent = saved;
    args.source = savedSource;
    args.originalSource = savedOriginalSource;
    args.ClearHandled();
  };

  // `previous` is compared by address only: it may be gone by now.
  if (previous != nullptr && previous != target && lists.elements[kCommon] != nullptr) {
    CollectBelow(previous, lists.elements[kCommon], lists.elements);
    if (lists.elements.size() > kFirstBelow) {
      raiseToEachAs(kFirstBelow, RoutedEventId::PreviewMouseLeave, RoutedEventId::MouseLeave);
    }
  }
  if (lists.elements[kTarget] == nullptr) {
    return nullptr;
  }
  raise(lists.elements[kTarget]);
  if (args.stop || lists.elements[kTarget] == nullptr) {
    return nullptr;
  }
  if (lists.elements[kTarget] != previous && lists.elements[kCommon] != nullptr) {
    const std::size_t entering = lists.elements.size();
    CollectBelow(lists.elements[kTarget], lists.elements[kCommon], lists.elements);
    const auto from = lists.elements.begin() + static_cast<std::ptrdiff_t>(entering);
    std::reverse(from, lists.elements.end());
    if (lists.elements.size() > entering) {
      raiseToEachAs(entering, RoutedEventId::PreviewMouseEnter, RoutedEventId::MouseEnter);
    }
  }
  return lists.elements[kTarget];
}

void InputElement::RaiseFocusRoute(RoutedEventArgs& args) {
  InputState* state = InputState::Find();
  if (state == nullptr || state->focused == nullptr || args.routedEvent == nullptr) {
    return;
  }
  InputElement* const root = state->desktopRoot;
  LiveFocusRoute route;
  if (!state->focusTable.empty() && root != nullptr && state->focusTable.front().window == root) {
    route.entries = state->focusTable;
  } else {
    route.entries.push_back({root, root});
    for (const InputState::FocusEntry& entry : state->focusTable) {
      if (entry.window != root) {
        route.entries.push_back(entry);
      }
    }
  }
  if (args.routedEvent->GetStrategy() == RoutingStrategy::Bubble) {
    std::reverse(route.entries.begin(), route.entries.end());
  }
  const InputElement* focusedWindow = GetTopLevelElement(state->focused);
  const auto active = std::find_if(route.entries.begin(), route.entries.end(),
                                   [focusedWindow](const InputState::FocusEntry& entry) {
                                     return focusedWindow != nullptr && entry.window == focusedWindow;
                                   });
  if (active == route.entries.end() || active->remembered == nullptr) {
    return;
  }
  const std::size_t activeIndex = static_cast<std::size_t>(active - route.entries.begin());
  args.originalSource = active->remembered->owner_;
  args.source = active->remembered->eventSource_;
  for (std::size_t i = 0; i < route.entries.size(); ++i) {
    if (InputElement* remembered = route.entries[i].remembered) {
      RaiseEventCore(args, remembered, i == activeIndex, false);
      if (args.stop) {
        return;
      }
    }
  }
}

void InputElement::RaiseInputEvent(RoutedEventArgs& args, InputElement* target) {
  if (target != nullptr) {
    RaiseEvent(args, target);
  } else if (GetFocusedElement() != nullptr) {
    RaiseFocusRoute(args);
  }
}

InputElement* InputElement::GetFocusedElement() {
  const InputState* state = InputState::Find();
  return state != nullptr ? state->focused : nullptr;
}

InputElement* InputElement::GetCapturedElement() {
  const InputState* state = InputState::Find();
  return state != nullptr ? state->captured : nullptr;
}

InputElement* InputElement::GetMouseOverElement() {
  const InputState* state = InputState::Find();
  return state != nullptr ? state->mouseOver : nullptr;
}

InputElement* InputElement::SetMouseOverElement(InputElement* element) {
  InputState& state = InputState::Get();
  InputElement* previous = state.mouseOver;
  state.mouseOver = element;
  return previous;
}

bool InputElement::IsMouseCaptureWithin(const InputElement* element) {
  const InputState* state = InputState::Find();
  return state != nullptr && element != nullptr && InSubtree(element, state->captured);
}

void InputElement::SetThreadDesktop(InputElement* root) {
  InputState::Get().desktopRoot = root;
}

InputElement* InputElement::GetDesktopRoot() {
  const InputState* state = InputState::Find();
  return state != nullptr ? state->desktopRoot : nullptr;
}

InputElement* InputElement::GetTopLevelElement(InputElement* element) {
  InputElement* const root = GetDesktopRoot();
  if (element == nullptr || root == nullptr) {
    return nullptr;
  }
  if (element == root) {
    return root;
  }
  for (InputElement* e = element; e != nullptr; e = e->inputParent_) {
    if (e->inputParent_ == root) {
      return e;
    }
  }
  return nullptr;
}

bool InputElement::IsInputAncestorOf(const InputElement* ancestor, const InputElement* element) {
  if (ancestor == nullptr || element == nullptr) {
    return false;
  }
  for (const InputElement* e = element->inputParent_; e != nullptr; e = e->inputParent_) {
    if (e == ancestor) {
      return true;
    }
  }
  return false;
}

InputElement* InputElement::FindCommonInputAncestor(InputElement* a, InputElement* b) {
  for (InputElement* e = a; e != nullptr; e = e->inputParent_) {
    if (InSubtree(e, b)) {
      return e;
    }
  }
  return nullptr;
}

bool InputElement::IsMouseEvent(const RoutedEventArgs& args) {
  if (args.routedEvent == nullptr) {
    return false;
  }
  const std::uint8_t id = args.routedEvent->GetId();
  return id >= static_cast<std::uint8_t>(RoutedEventId::PreviewMouseDown) &&
         id <= static_cast<std::uint8_t>(RoutedEventId::MouseWheel);
}

std::size_t InputElement::GetFocusTableCount() {
  const InputState* state = InputState::Find();
  return state != nullptr ? state->focusTable.size() : 0;
}

InputElement* InputElement::GetFocusTableWindow(std::size_t index) {
  const InputState* state = InputState::Find();
  return state != nullptr && index < state->focusTable.size() ? state->focusTable[index].window : nullptr;
}

bool InputElement::IsRememberedFocus(const InputElement* element) {
  const InputState* state = InputState::Find();
  return state != nullptr && element != nullptr &&
         std::any_of(state->focusTable.begin(), state->focusTable.end(),
                     [element](const InputState::FocusEntry& entry) { return entry.remembered == element; });
}

void InputElement::RemoveFocusEntry(const InputElement* window) {
  if (InputState* state = InputState::Find()) {
    state->RemoveEntry(window);
  }
}

void InputElement::SetFocusEntryFront(InputElement* element) {
  InputElement* window = GetTopLevelElement(element);
  if (window == nullptr) {
    return;
  }
  InputState& state = InputState::Get();
  state.RemoveEntry(window);
  state.focusTable.insert(state.focusTable.begin(), {window, element});
}

bool InputElement::RestoreFocus() {
  InputState& state = InputState::Get();
  for (std::size_t i = state.focusTable.size(); i-- > 0;) {
    if (i >= state.focusTable.size()) {
      continue;  // an earlier attempt's events shortened the table
    }
    const InputState::FocusEntry entry = state.focusTable[i];
    if (entry.remembered != nullptr && entry.remembered->Focus()) {
      return true;
    }
    if (state.FindEntry(entry.window) != nullptr && entry.window->Focus()) {
      return true;
    }
  }
  return state.desktopRoot != nullptr && state.desktopRoot->Focus();
}

}  // namespace Tovi
