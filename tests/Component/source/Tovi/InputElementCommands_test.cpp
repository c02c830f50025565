// The input element's class handlers by event id, its command list and the
// executed events it claims, the input interface, the mouse-event test and
// the focus table's front entry.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Component/source/Tovi/ElementCommand.h"
#include "Component/source/Tovi/IInputElement.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/Object.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/SharedItem.h"
#include "Component/source/Tovi/SharedItemContainer.h"
#include "Component/source/Tovi/StartupList.h"

namespace Tovi::InputElementCommandsTest {

using Tovi::Delegate;
using Tovi::InputElement;
using Tovi::Object;
using Tovi::RoutedEventArgs;
using Tovi::RoutedEventId;
using Tovi::RoutedEvents;

// A handler over a function.
class FnHandler final : public Delegate {
 public:
  explicit FnHandler(std::function<void(RoutedEventArgs&)> fn) : fn_(std::move(fn)) {}
  void Invoke(Object* /*sender*/, RoutedEventArgs& args) override { fn_(args); }

 private:
  std::function<void(RoutedEventArgs&)> fn_;
};

// One class handler call: the handler's name and the arguments it got.
struct Call {
  std::string handler;
  const RoutedEventArgs* args;
  bool operator==(const Call&) const = default;
};

// Writes down every class handler it runs, then runs the base one.
class RecordingElement : public Object, public InputElement {
 public:
  RecordingElement() : InputElement(this) {}

#define RECORDING_CLASS_HANDLER(event)             \
  void On##event(RoutedEventArgs& args) override { \
    calls.push_back({"On" #event, &args});         \
    InputElement::On##event(args);                 \
  }
  TOVI_INPUT_CLASS_HANDLERS(RECORDING_CLASS_HANDLER)
#undef RECORDING_CLASS_HANDLER

  std::vector<Call> calls;
};

// A command as the executed event's arguments carry it, standing for `item`.
class CommandView final : public Tovi::ElementCommand {
 public:
  explicit CommandView(const Tovi::SharedItem* item) : item_(item) {}

  std::string_view GetCommandName() const override { return "InputElementTest.Command"; }
  Yorb::Misc::Utf8String GetParameterText() const override { return {}; }
  void SetParameterText(const Yorb::Misc::Utf8String& /*text*/) override {}
  std::int32_t GetFocusRequest() const override { return 0; }
  bool IsNoWrap() const override { return false; }
  void ExecuteFollowUp(std::string_view /*name*/, std::int32_t /*request*/,
                       InputElement& /*target*/) override {}
  const Tovi::SharedItem* GetCommandItem() const override { return item_; }

 private:
  const Tovi::SharedItem* item_;
};

// A command as the element's list sees it; tells when it dies.
class TestCommand final : public Tovi::SharedItem {
 public:
  explicit TestCommand(bool* destroyed = nullptr) : destroyed_(destroyed) {}
  ~TestCommand() override {
    if (destroyed_ != nullptr) {
      *destroyed_ = true;
    }
  }

 private:
  bool* destroyed_;
};

class InputElementCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
  }

  static const Tovi::RoutedEvent& EventOf(RoutedEventId id) { return *RoutedEvents::Get(id); }

  Tovi::StartupList events_;
};

TEST_F(InputElementCommands, EachClassHandledIdCallsItsNamedHandlerOnceWithTheSameArguments) {
  struct Case {
    RoutedEventId id;
    const char* handler;
  };
  const Case cases[] = {
      {RoutedEventId::PreviewKeyDown, "OnPreviewKeyDown"},
      {RoutedEventId::KeyDown, "OnKeyDown"},
      {RoutedEventId::PreviewKeyUp, "OnPreviewKeyUp"},
      {RoutedEventId::KeyUp, "OnKeyUp"},
      {RoutedEventId::GotFocus, "OnGotFocus"},
      {RoutedEventId::LostFocus, "OnLostFocus"},
      {RoutedEventId::PreviewMouseDown, "OnPreviewMouseDown"},
      {RoutedEventId::MouseDown, "OnMouseDown"},
      {RoutedEventId::PreviewMouseEnter, "OnPreviewMouseEnter"},
      {RoutedEventId::MouseEnter, "OnMouseEnter"},
      {RoutedEventId::PreviewMouseLeave, "OnPreviewMouseLeave"},
      {RoutedEventId::MouseLeave, "OnMouseLeave"},
      {RoutedEventId::PreviewMouseLeftButtonDown, "OnPreviewMouseLeftButtonDown"},
      {RoutedEventId::MouseLeftButtonDown, "OnMouseLeftButtonDown"},
      {RoutedEventId::PreviewMouseLeftButtonUp, "OnPreviewMouseLeftButtonUp"},
      {RoutedEventId::MouseLeftButtonUp, "OnMouseLeftButtonUp"},
      {RoutedEventId::PreviewMouseMove, "OnPreviewMouseMove"},
      {RoutedEventId::MouseMove, "OnMouseMove"},
      {RoutedEventId::PreviewMouseRightButtonDown, "OnPreviewMouseRightButtonDown"},
      {RoutedEventId::MouseRightButtonDown, "OnMouseRightButtonDown"},
      {RoutedEventId::PreviewMouseRightButtonUp, "OnPreviewMouseRightButtonUp"},
      {RoutedEventId::MouseRightButtonUp, "OnMouseRightButtonUp"},
      {RoutedEventId::PreviewMouseUp, "OnPreviewMouseUp"},
      {RoutedEventId::MouseUp, "OnMouseUp"},
      {RoutedEventId::PreviewMouseRepeat, "OnPreviewMouseRepeat"},
      {RoutedEventId::MouseRepeat, "OnMouseRepeat"},
      {RoutedEventId::PreviewMouseWheel, "OnPreviewMouseWheel"},
      {RoutedEventId::MouseWheel, "OnMouseWheel"},
      {RoutedEventId::PreviewGotKeyboardFocus, "OnPreviewGotKeyboardFocus"},
      {RoutedEventId::GotKeyboardFocus, "OnGotKeyboardFocus"},
      {RoutedEventId::LostKeyboardFocus, "OnLostKeyboardFocus"},
      {RoutedEventId::PreviewTextInput, "OnPreviewTextInput"},
      {RoutedEventId::TextInput, "OnTextInput"},
      {RoutedEventId::PreviewPadChange, "OnPreviewPadChange"},
      {RoutedEventId::PadChange, "OnPadChange"},
      {RoutedEventId::PreviewCanExecute, "OnPreviewCanExecute"},
      {RoutedEventId::CanExecute, "OnCanExecute"},
      {RoutedEventId::PreviewExecuted, "OnPreviewExecuted"},
      {RoutedEventId::Executed, "OnExecuted"},
      {RoutedEventId::AnchorVisibleChanged, "OnAnchorVisibleChanged"},
      {RoutedEventId::GotAnchor, "OnGotAnchor"},
      {RoutedEventId::LostAnchor, "OnLostAnchor"},
  };
  std::size_t classHandled = 0;
  for (const Tovi::RoutedEventRow& row : RoutedEvents::GetRows()) {
    classHandled += row.hasClassHandler ? 1 : 0;
  }
  EXPECT_EQ(std::size(cases), classHandled) << "one named handler per class-handled row";

  for (const Case& c : cases) {
    SCOPED_TRACE(c.handler);
    RecordingElement element;
    int instanceCalls = 0;
    element.AddOwnedHandler(EventOf(c.id), new FnHandler([&](RoutedEventArgs&) { ++instanceCalls; }));
    RoutedEventArgs args(&EventOf(c.id));
    element.InvokeEvent(args);
    EXPECT_EQ(element.calls, (std::vector<Call>{{c.handler, &args}}));
    EXPECT_EQ(instanceCalls, 1) << "the base handler runs the instance handlers";
    EXPECT_NE(InputElement::GetClassHandler(static_cast<std::uint8_t>(c.id)), nullptr);
  }
}

TEST_F(InputElementCommands, IdsWithoutAClassHandlerGoStraightToTheInstanceHandlers) {
  for (const Tovi::RoutedEventRow& row : RoutedEvents::GetRows()) {
    if (row.hasClassHandler) {
      continue;
    }
    SCOPED_TRACE(static_cast<int>(row.id));
    RecordingElement element;
    int instanceCalls = 0;
    element.AddOwnedHandler(EventOf(row.id), new FnHandler([&](RoutedEventArgs&) { ++instanceCalls; }));
    RoutedEventArgs args(&EventOf(row.id));
    element.InvokeEvent(args);
    EXPECT_TRUE(element.calls.empty());
    EXPECT_EQ(instanceCalls, 1);
    EXPECT_EQ(InputElement::GetClassHandler(static_cast<std::uint8_t>(row.id)), nullptr);
  }
  for (const std::uint8_t id : {0, 31, 79, 255}) {
    EXPECT_EQ(InputElement::GetClassHandler(id), nullptr) << static_cast<int>(id);
  }
}

TEST_F(InputElementCommands, TheCommandListHoldsCommandsWithoutOwningThem) {
  InputElement element;
  TestCommand first;
  TestCommand second;
  TestCommand unlisted;
  EXPECT_EQ(element.GetCommandCount(), 0U);
  EXPECT_FALSE(element.HasCommand(&first)) << "asking makes no list";
  EXPECT_TRUE(element.GetCommands().IsEmpty()) << "made on first use, empty";

  element.AddCommand(&first);
  element.AddCommand(&second);
  element.AddCommand(&first);
  element.AddCommand(static_cast<TestCommand*>(nullptr));
  EXPECT_EQ(element.GetCommandCount(), 3U) << "in order, repeats kept, null ignored";
  EXPECT_EQ(element.GetCommands().At(2), &first);
  EXPECT_TRUE(element.HasCommand(&first));
  EXPECT_TRUE(element.HasCommand(&second));
  EXPECT_FALSE(element.HasCommand(&unlisted));
  EXPECT_FALSE(element.HasCommand(static_cast<const TestCommand*>(nullptr)));
  EXPECT_EQ(first.GetFlags() & Tovi::SharedItem::kFlagOwned, 0) << "the list does not take ownership";
  EXPECT_EQ(first.GetHolderCount(), 2U);

  element.ClearCommands();
  EXPECT_EQ(element.GetCommandCount(), 0U);
  EXPECT_EQ(first.GetHolderCount(), 0U);
}

TEST_F(InputElementCommands, CommandsAndElementsEndIndependently) {
  struct Case {
    const char* name;
    bool commandDiesFirst;
  };
  const Case cases[] = {
      {"the element's end leaves its commands alive", false},
      {"a command that dies leaves the list", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool destroyed = false;
    auto command = std::make_unique<TestCommand>(&destroyed);
    TestCommand other;
    auto element = std::make_unique<InputElement>();
    element->AddCommand(command.get());
    element->AddCommand(&other);
    if (c.commandDiesFirst) {
      command.reset();
      EXPECT_EQ(element->GetCommandCount(), 1U);
      EXPECT_EQ(element->GetCommands().At(0), &other);
    } else {
      element.reset();
      EXPECT_FALSE(destroyed);
      EXPECT_EQ(command->GetHolderCount(), 0U);
    }
  }
}

TEST_F(InputElementCommands, ACommandOwnedElsewhereStaysOwnedByItsHolders) {
  // Listing a command must not clear the mark its owning holder set: the
  // command would then outlive every holder.
  bool destroyed = false;
  auto* command = new TestCommand(&destroyed);
  Tovi::SharedItemContainer<TestCommand> owner;
  owner.AddOwned(command);
  InputElement element;
  element.AddCommand(command);
  EXPECT_NE(command->GetFlags() & Tovi::SharedItem::kFlagOwned, 0);
  owner.Clear();
  EXPECT_FALSE(destroyed) << "still listed";
  element.ClearCommands();
  EXPECT_TRUE(destroyed) << "the last holder let it go";
}

TEST_F(InputElementCommands, ExecutedEventsOfListedCommandsAreHandledAfterTheElementsHandlers) {
  TestCommand listed;
  TestCommand other;
  struct Case {
    const char* name;
    const Tovi::SharedItem* item;  // the command the view stands for
    bool withView;
    bool handled;
  };
  const Case cases[] = {
      {"a listed command", &listed, true, true},
      {"another command", &other, true, false},
      {"a view without a command", nullptr, true, false},
      {"executed arguments without a view", nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingElement element;
    element.AddCommand(&listed);
    bool handledInHandler = true;
    element.AddOwnedHandler(EventOf(RoutedEventId::Executed), new FnHandler([&](RoutedEventArgs& args) {
                              handledInHandler = args.IsHandled();
                            }));
    CommandView view(c.item);
    Tovi::ElementExecutedEventArgs args(&EventOf(RoutedEventId::Executed));
    args.command = c.withView ? &view : nullptr;
    element.InvokeEvent(args);
    EXPECT_FALSE(handledInHandler) << "the handlers run before the claim";
    EXPECT_EQ(args.IsHandled(), c.handled);
  }

  // The preview and the can-execute events are not claimed.
  RecordingElement element;
  element.AddCommand(&listed);
  CommandView view(&listed);
  for (const RoutedEventId id : {RoutedEventId::PreviewExecuted, RoutedEventId::CanExecute}) {
    Tovi::ElementExecutedEventArgs args(&EventOf(id));
    args.command = &view;
    element.InvokeEvent(args);
    EXPECT_FALSE(args.IsHandled()) << static_cast<int>(id);
  }
}

TEST_F(InputElementCommands, AClaimedCommandPassesOrdinaryHandlersAboveTheClaimingElement) {
  TestCommand listed;
  InputElement top;
  InputElement claiming;
  InputElement source;
  top.AddInputChild(&claiming);
  claiming.AddInputChild(&source);
  claiming.AddCommand(&listed);
  std::vector<std::string> reached;
  auto listen = [&](InputElement& element, std::string name, bool handledToo) {
    element.AddOwnedHandler(EventOf(RoutedEventId::Executed),
                            new FnHandler([&reached, name](RoutedEventArgs&) { reached.push_back(name); }),
                            handledToo);
  };
  listen(source, "source", false);
  listen(claiming, "claiming", false);
  listen(top, "top", false);
  listen(top, "top, also when handled", true);
  CommandView view(&listed);
  Tovi::ElementExecutedEventArgs args(&EventOf(RoutedEventId::Executed));
  args.command = &view;
  InputElement::RaiseEvent(args, &source);
  EXPECT_TRUE(args.IsHandled());
  EXPECT_EQ(reached, (std::vector<std::string>{"source", "claiming", "top, also when handled"}));
  claiming.RemoveInputChild(&source);
  top.RemoveInputChild(&claiming);
}

TEST_F(InputElementCommands, AnExecutedHandlerThatDestroysTheClaimingElementEndsTheRoute) {
  TestCommand listed;
  InputElement top;
  auto claiming = std::make_unique<InputElement>();
  top.AddInputChild(claiming.get());
  claiming->AddCommand(&listed);
  claiming->AddOwnedHandler(EventOf(RoutedEventId::Executed),
                            new FnHandler([&claiming](RoutedEventArgs&) { claiming.reset(); }));
  int topCalls = 0;
  top.AddOwnedHandler(EventOf(RoutedEventId::Executed), new FnHandler([&](RoutedEventArgs&) { ++topCalls; }),
                      true);
  CommandView view(&listed);
  Tovi::ElementExecutedEventArgs args(&EventOf(RoutedEventId::Executed));
  args.command = &view;
  InputElement::RaiseEvent(args, claiming.get());
  EXPECT_EQ(claiming, nullptr);
  EXPECT_TRUE(args.IsStopped());
  EXPECT_EQ(topCalls, 0);
  EXPECT_EQ(listed.GetHolderCount(), 0U) << "the element's list went with it";
}

TEST_F(InputElementCommands, IsMouseEventCoversPreviewMouseDownToMouseWheel) {
  struct Case {
    const char* name;
    std::uint8_t id;
    bool mouse;
  };
  const Case cases[] = {
      {"LostFocus, just below", 6, false},
      {"PreviewMouseDown, the first", 7, true},
      {"MouseEnter, between", 10, true},
      {"MouseWheel, the last", 28, true},
      {"PreviewGotKeyboardFocus, just above", 29, false},
  };
  for (const Case& c : cases) {
    RoutedEventArgs args(RoutedEvents::Get(c.id));
    ASSERT_NE(args.routedEvent, nullptr) << c.name;
    EXPECT_EQ(InputElement::IsMouseEvent(args), c.mouse) << c.name;
  }
  EXPECT_FALSE(InputElement::IsMouseEvent(RoutedEventArgs())) << "no event";
}

TEST_F(InputElementCommands, TheInputInterfaceReachesTheElement) {
  static_assert(std::is_abstract_v<Tovi::IInputElement>);
  RecordingElement element;
  Tovi::IInputElement& input = element;
  EXPECT_TRUE(input.SetFocusable(true));
  EXPECT_TRUE(input.IsFocusable());
  int calls = 0;
  input.AddOwnedHandler(EventOf(RoutedEventId::Click), new FnHandler([&](RoutedEventArgs&) { ++calls; }));
  RoutedEventArgs args(&EventOf(RoutedEventId::Click));
  input.InvokeEvent(args);
  EXPECT_EQ(calls, 1);
}

TEST(InputElementFocusTable, SetFocusEntryFrontMakesTheWindowTheLeastRecent) {
  InputElement root;
  InputElement first;
  InputElement second;
  InputElement inFirst;
  InputElement inSecond;
  InputElement loose;
  InputElement::SetThreadDesktop(&root);
  root.AddInputChild(&first);
  root.AddInputChild(&second);
  first.AddInputChild(&inFirst);
  second.AddInputChild(&inSecond);
  auto windows = [] {
    std::vector<const InputElement*> order;
    for (std::size_t i = 0; i < InputElement::GetFocusTableCount(); ++i) {
      order.push_back(InputElement::GetFocusTableWindow(i));
    }
    return order;
  };
  using Order = std::vector<const InputElement*>;

  InputElement::SetFocusEntryFront(&inFirst);
  EXPECT_EQ(windows(), (Order{&first}));
  InputElement::SetFocusEntryFront(&inSecond);
  EXPECT_EQ(windows(), (Order{&second, &first})) << "the new entry goes in front";
  EXPECT_TRUE(InputElement::IsRememberedFocus(&inSecond));
  InputElement::SetFocusEntryFront(&first);
  EXPECT_EQ(windows(), (Order{&first, &second})) << "an existing entry moves to the front";
  EXPECT_FALSE(InputElement::IsRememberedFocus(&inFirst)) << "the window now remembers itself";
  EXPECT_TRUE(InputElement::IsRememberedFocus(&first));
  InputElement::SetFocusEntryFront(&loose);
  InputElement::SetFocusEntryFront(nullptr);
  EXPECT_EQ(windows(), (Order{&first, &second})) << "an element outside the root changes nothing";

  root.RemoveInputChild(&first);
  root.RemoveInputChild(&second);
  EXPECT_EQ(InputElement::GetFocusTableCount(), 0U);
  InputElement::SetThreadDesktop(nullptr);
}

}  // namespace Tovi::InputElementCommandsTest
