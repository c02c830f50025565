// Key and mouse gestures with their modifier and repeat rules, key bindings
// running a command through a command binding on an element, the global
// binding list and the keyboard device's focused element.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "Component/source/Tovi/Delegate.h"
#include "Component/source/Tovi/Input/CommandBinding.h"
#include "Component/source/Tovi/Input/CommandEventViews.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/ElementCommandTarget.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/KeyboardDevice.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/InputElement.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "PadInputTestSupport.h"

namespace {

using Tovi::Input::CommandBinding;
using Tovi::Input::CommandParameter;
using Tovi::Input::KeyBinding;
using Tovi::Input::KeyEventArgs;
using Tovi::Input::KeyGesture;
using Tovi::Input::MouseAction;
using Tovi::Input::MouseGesture;
using Tovi::Input::MouseInputEventArgs;
using Tovi::Input::PadBinding;
using Tovi::Input::PadGesture;
using Tovi::Input::RoutedCommand;
using Yorb::Misc::Utf8String;

// The device answers each modifier query with its own bit; which key each
// bit stands for is the application's. The tests call bit 8 "control" and
// bit 4 "shift".
constexpr std::uint32_t kControl = 8;
constexpr std::uint32_t kShift = 4;
constexpr std::uint32_t kThirdModifier = 1;
constexpr std::int32_t kKeyS = 'S';
constexpr std::int32_t kKeyT = 'T';

// A keyboard whose modifier state the test sets.
class ModifierKeyboard final : public Tovi::Input::KeyboardDevice {
 public:
  bool IsKeyDown(std::int32_t) const override { return false; }
  std::uint32_t GetModifierBit1() const override { return modifiers & kThirdModifier; }
  std::uint32_t GetModifierBit8() const override { return modifiers & kControl; }
  std::uint32_t GetModifierBit4() const override { return modifiers & kShift; }
  Utf8String GetText() const override { return {}; }

  std::uint32_t modifiers = 0;
};

KeyEventArgs Key(std::int32_t key, KeyEventArgs::Kind kind = KeyEventArgs::Kind::kPress,
                 bool repeat = false) {
  return KeyEventArgs(Tovi::RoutedEvents::Get(Tovi::RoutedEventId::KeyDown), key, kind, repeat);
}

class GestureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tovi::RegisterApplicationRoutedEvents(events_);
    Tovi::RegisterRoutedEvents(events_);
  }

  Tovi::StartupList events_;
  ModifierKeyboard keyboard_;
};

struct KeyCase {
  const char* name;
  std::uint32_t heldModifiers;
  std::int32_t key;
  KeyEventArgs::Kind kind;
  bool repeat;
  bool acceptsRepeat;
  bool matches;
};

TEST_F(GestureTest, AKeyGestureNeedsExactlyItsModifiersKeyKindAndRepeatRule) {
  constexpr auto kPress = KeyEventArgs::Kind::kPress;
  constexpr auto kRelease = KeyEventArgs::Kind::kRelease;
  const KeyCase cases[] = {
      {"exact modifiers", kControl, kKeyS, kPress, false, false, true},
      {"a modifier missing", 0, kKeyS, kPress, false, false, false},
      {"an extra modifier held", kControl | kShift, kKeyS, kPress, false, false, false},
      {"the third modifier held too", kControl | kThirdModifier, kKeyS, kPress, false, false, false},
      {"another key", kControl, kKeyT, kPress, false, false, false},
      {"the release of the key", kControl, kKeyS, kRelease, false, false, false},
      {"a repeat the gesture refuses", kControl, kKeyS, kPress, true, false, false},
      {"a repeat the gesture accepts", kControl, kKeyS, kPress, true, true, true},
  };
  for (const KeyCase& c : cases) {
    keyboard_.modifiers = c.heldModifiers;
    KeyGesture gesture(kKeyS, kControl, kPress, c.acceptsRepeat);
    KeyEventArgs args = Key(c.key, c.kind, c.repeat);
    CommandParameter parameter;
    parameter.value4 = 7;
    EXPECT_EQ(gesture.MatchesKey(nullptr, parameter, args), c.matches) << c.name;
    if (c.matches) {
      EXPECT_EQ(parameter.value4, c.repeat ? 1 : 0) << c.name << ": the fourth number tells a repeat";
    }
  }
}

TEST_F(GestureTest, AReleaseGestureMatchesTheRelease) {
  KeyGesture gesture(kKeyS, 0, KeyEventArgs::Kind::kRelease);
  CommandParameter parameter;
  KeyEventArgs press = Key(kKeyS);
  KeyEventArgs release = Key(kKeyS, KeyEventArgs::Kind::kRelease);
  EXPECT_FALSE(gesture.MatchesKey(nullptr, parameter, press));
  EXPECT_TRUE(gesture.MatchesKey(nullptr, parameter, release));
}

// A mouse whose buttons, click counts and wheel the test sets.
class FakeMouse final : public Tovi::Input::MouseDevice {
 public:
  std::uint32_t GetButtonFlags(std::uint32_t mask) const override { return held & mask; }
  std::int32_t GetClickCount(std::uint32_t) const override { return clicks; }
  std::int32_t GetWheelDelta() const override { return wheel; }

  std::uint32_t held = 0;
  std::int32_t clicks = 1;
  std::int32_t wheel = 0;
};

MouseInputEventArgs Mouse(Tovi::RoutedEventId id, const FakeMouse& mouse, std::uint32_t buttons, float x = 0,
                          float y = 0) {
  return MouseInputEventArgs(Tovi::RoutedEvents::Get(id), mouse, buttons, x, y);
}

TEST_F(GestureTest, ADoubleClickFiresOnTheSecondPressOnly) {
  FakeMouse mouse;
  MouseGesture gesture(MouseAction::kLeftDoubleClick, 0);
  CommandParameter parameter;
  MouseInputEventArgs first = Mouse(Tovi::RoutedEventId::MouseDown, mouse, Tovi::Input::kMouseButtonLeft);
  EXPECT_FALSE(gesture.MatchesMouse(nullptr, parameter, first));
  mouse.clicks = 2;
  MouseInputEventArgs second =
      Mouse(Tovi::RoutedEventId::MouseDown, mouse, Tovi::Input::kMouseButtonLeft, 12.75f, -3.5f);
  EXPECT_TRUE(gesture.MatchesMouse(nullptr, parameter, second));
  EXPECT_EQ(parameter.kind, 3);
  EXPECT_EQ(parameter.value1, 12) << "truncated";
  EXPECT_EQ(parameter.value2, -3);
  EXPECT_EQ(parameter.value3, 0);
  EXPECT_EQ(parameter.value4, 0);
}

struct MouseCase {
  const char* name;
  MouseAction action;
  Tovi::RoutedEventId event;
  std::uint32_t eventButtons;
  std::uint32_t heldModifiers;
  std::uint32_t deviceHeld;
  std::int32_t wheel;
  bool matches;
};

TEST_F(GestureTest, MouseActionsModifiersAndWheel) {
  using Tovi::RoutedEventId;
  const MouseCase cases[] = {
      {"left click", MouseAction::kLeftClick, RoutedEventId::MouseDown, 1, 0, 0, 0, true},
      {"no modifier wanted, shift held", MouseAction::kLeftClick, RoutedEventId::MouseDown, 1, kShift, 0, 0,
       false},
      {"right click on a left press", MouseAction::kRightClick, RoutedEventId::MouseDown, 1, 0, 0, 0, false},
      {"middle click", MouseAction::kMiddleClick, RoutedEventId::MouseDown, 2, 0, 0, 0, true},
      {"the device reports the button held", MouseAction::kLeftClick, RoutedEventId::MouseDown, 1, 0, 1, 0,
       false},
      {"no button: none held", MouseAction::kNoButton, RoutedEventId::MouseDown, 0, 0, 0, 0, true},
      {"no button: one held", MouseAction::kNoButton, RoutedEventId::MouseDown, 4, 0, 0, 0, false},
      {"wheel on a wheel event", MouseAction::kWheelClick, RoutedEventId::MouseWheel, 0, 0, 0, 120, true},
      {"wheel without movement", MouseAction::kWheelClick, RoutedEventId::MouseWheel, 0, 0, 0, 0, false},
      {"wheel moved during a press", MouseAction::kWheelClick, RoutedEventId::MouseDown, 0, 0, 0, -120, true},
      {"a click on a wheel event", MouseAction::kLeftClick, RoutedEventId::MouseWheel, 1, 0, 0, 120, false},
      {"another event", MouseAction::kLeftClick, RoutedEventId::MouseUp, 1, 0, 0, 0, false},
  };
  for (const MouseCase& c : cases) {
    FakeMouse mouse;
    mouse.held = c.deviceHeld;
    mouse.wheel = c.wheel;
    keyboard_.modifiers = c.heldModifiers;
    MouseGesture gesture(c.action, 0);
    MouseInputEventArgs args = Mouse(c.event, mouse, c.eventButtons);
    CommandParameter parameter;
    EXPECT_EQ(gesture.MatchesMouse(nullptr, parameter, args), c.matches) << c.name;
    if (c.matches) {
      EXPECT_EQ(parameter.value3, c.wheel) << c.name;
    }
  }
}

TEST_F(GestureTest, AHeldButtonIsAllowedWhenTheGestureSaysSo) {
  FakeMouse mouse;
  mouse.held = Tovi::Input::kMouseButtonLeft;
  MouseGesture gesture(MouseAction::kLeftClick, 0, true);
  MouseInputEventArgs args = Mouse(Tovi::RoutedEventId::MouseDown, mouse, Tovi::Input::kMouseButtonLeft);
  CommandParameter parameter;
  EXPECT_TRUE(gesture.MatchesMouse(nullptr, parameter, args));
}

// An element that records the command events and parameters its command
// binding's handlers see.
class CommandHandlers {
 public:
  void OnExecuted(Tovi::Object*, Tovi::ExecutedRoutedEventArgs& args) {
    executed.push_back(Name(args));
    if (auto* routed = dynamic_cast<Tovi::ElementExecutedEventArgs*>(&args)) {
      parameters.push_back(routed->command->GetParameterText());
    }
    args.handled = 1;
  }
  void OnPreviewExecuted(Tovi::Object*, Tovi::ExecutedRoutedEventArgs& args) {
    previews.push_back(Name(args));
  }
  void OnCanExecute(Tovi::Object*, Tovi::CanExecuteRoutedEventArgs& args) {
    if (auto* asked = dynamic_cast<Tovi::Input::ElementCanExecuteEventArgs*>(&args)) {
      asked->canExecute = allow;
      args.handled = 1;
    }
  }

  static std::string Name(const Tovi::RoutedEventArgs& args) {
    const RoutedCommand* command = Tovi::Input::FindRoutedCommand(args);
    return command != nullptr ? std::string(command->GetNameView()) : std::string("?");
  }

  std::vector<std::string> executed;
  std::vector<std::string> previews;
  std::vector<Utf8String> parameters;
  bool allow = true;
};

class CommandBindingTest : public GestureTest {
 protected:
  void SetUp() override {
    GestureTest::SetUp();
    window_.AddInputChild(&field_);
  }

  void Bind(CommandBinding& binding) {
    binding.Executed() += Tovi::MakeHandler(handlers_, &CommandHandlers::OnExecuted);
    binding.PreviewExecuted() += Tovi::MakeHandler(handlers_, &CommandHandlers::OnPreviewExecuted);
    binding.CanExecute() += Tovi::MakeHandler(handlers_, &CommandHandlers::OnCanExecute);
  }

  RoutedCommand save_{Utf8String("EditorCommands.Save")};
  RoutedCommand print_{Utf8String("EditorCommands.Print")};
  Tovi::InputElement window_;
  Tovi::InputElement field_;
  CommandHandlers handlers_;
};

TEST_F(CommandBindingTest, AKeyBindingWithModifiersRunsItsCommandThroughTheWindowsCommandBinding) {
  Tovi::Input::CommandBindingCollection commandBindings(window_);
  auto* binding = new CommandBinding(&save_);
  Bind(*binding);
  commandBindings.AddOwned(binding);

  Tovi::Input::InputBindingCollection keys;
  CommandParameter parameter;
  parameter.Parse("{CommandParameter String,draft}");
  keys.AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, kControl), parameter));

  KeyEventArgs plain = Key(kKeyS);
  EXPECT_FALSE(keys.TranslateKey(field_, plain)) << "control is not held";
  EXPECT_TRUE(handlers_.executed.empty());

  keyboard_.modifiers = kControl;
  KeyEventArgs withControl = Key(kKeyS);
  EXPECT_TRUE(keys.TranslateKey(field_, withControl));
  EXPECT_TRUE(withControl.IsHandled()) << "the key gesture consumed the key";
  const std::vector<std::string> saved = {"EditorCommands.Save"};
  EXPECT_EQ(handlers_.previews, saved);
  EXPECT_EQ(handlers_.executed, saved);
  ASSERT_EQ(handlers_.parameters.size(), 1u);
  EXPECT_STREQ(handlers_.parameters[0].GetBuffer(), "draft");

  keyboard_.modifiers = kControl | kShift;
  KeyEventArgs extra = Key(kKeyS);
  EXPECT_FALSE(keys.TranslateKey(field_, extra)) << "shift too is one modifier too many";
  EXPECT_EQ(handlers_.executed.size(), 1u);
}

TEST_F(CommandBindingTest, TheFirstMatchingKeyBindingTakesTheKey) {
  Tovi::Input::CommandBindingCollection commandBindings(window_);
  auto* saveBinding = new CommandBinding(&save_);
  auto* printBinding = new CommandBinding(&print_);
  Bind(*saveBinding);
  Bind(*printBinding);
  commandBindings.AddOwned(saveBinding);
  commandBindings.AddOwned(printBinding);
  Tovi::Input::InputBindingCollection keys;
  keys.AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
  keys.AddOwned(new KeyBinding(&print_, new KeyGesture(kKeyS, 0)));
  KeyEventArgs args = Key(kKeyS);
  EXPECT_TRUE(keys.TranslateKey(field_, args));
  const std::vector<std::string> saved = {"EditorCommands.Save"};
  EXPECT_EQ(handlers_.executed, saved) << "each binding passes on only its own command, once";
}

// A gesture of the application's own that claims every key with a code
// above 100: the key bindings' filter must still ask it.
class HighKeyGesture final : public Tovi::Input::InputGesture {
 public:
  bool MatchesKey(Tovi::InputElement*, CommandParameter&, KeyEventArgs& args) override {
    return args.key > 100;
  }
};

TEST_F(CommandBindingTest, TheKeyFilterFollowsAddedAndRemovedBindingsAndAsksOtherGestures) {
  Tovi::Input::CommandBindingCollection commandBindings(window_);
  auto* saveBinding = new CommandBinding(&save_);
  auto* printBinding = new CommandBinding(&print_);
  Bind(*saveBinding);
  Bind(*printBinding);
  commandBindings.AddOwned(saveBinding);
  commandBindings.AddOwned(printBinding);
  Tovi::Input::InputBindingCollection keys;
  keys.AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
  KeyEventArgs missed = Key(kKeyT);
  EXPECT_FALSE(keys.TranslateKey(field_, missed));

  auto* print = new KeyBinding(&print_, new KeyGesture(kKeyT, 0));
  keys.AddOwned(print);
  KeyEventArgs added = Key(kKeyT);
  EXPECT_TRUE(keys.TranslateKey(field_, added)) << "a binding added after a translation is seen";
  keys.RemoveItem(*print);
  KeyEventArgs removed = Key(kKeyT);
  EXPECT_FALSE(keys.TranslateKey(field_, removed));

  auto* other = new Tovi::Input::InputBinding(&print_, new HighKeyGesture, {}, nullptr, 0);
  keys.AddOwned(other);
  KeyEventArgs high = Key(200);
  EXPECT_TRUE(keys.TranslateKey(field_, high)) << "a gesture of another kind is asked about any key";
  delete other;
  KeyEventArgs gone = Key(200);
  EXPECT_FALSE(keys.TranslateKey(field_, gone)) << "a destroyed binding leaves the filter";
  const std::vector<std::string> expected = {"EditorCommands.Print", "EditorCommands.Print"};
  EXPECT_EQ(handlers_.executed, expected);
}

// A key gesture of the application's own that leaves the key to the
// bindings after it.
class PassOnKeyGesture final : public Tovi::Input::InputGesture {
 public:
  bool MatchesKey(Tovi::InputElement*, CommandParameter&, KeyEventArgs& args) override {
    return args.key == kKeyS;
  }
  void ConsumeKey(KeyEventArgs&) override {}
};

TEST_F(CommandBindingTest, ABindingOfAnotherCommandPassesNothing) {
  CommandBinding binding(&print_);
  Bind(binding);
  binding.AttachTo(window_);
  Tovi::Input::ElementCommandTarget target(field_);
  EXPECT_FALSE(save_.Execute(CommandParameter{}, &target, nullptr));
  EXPECT_FALSE(save_.CanExecute(CommandParameter{}, &target));
  EXPECT_TRUE(handlers_.executed.empty());
  EXPECT_TRUE(handlers_.previews.empty());
  EXPECT_TRUE(print_.Execute(CommandParameter{}, &target, nullptr));
  binding.DetachFrom(window_);
  EXPECT_FALSE(print_.Execute(CommandParameter{}, &target, nullptr)) << "detached";
  EXPECT_EQ(handlers_.executed.size(), 1u);
}

TEST_F(CommandBindingTest, CanExecuteAnswersWhatTheBindingsHandlerSays) {
  Tovi::Input::CommandBindingCollection commandBindings(window_);
  auto* binding = new CommandBinding(&save_);
  Bind(*binding);
  commandBindings.AddOwned(binding);
  Tovi::Input::ElementCommandTarget target(field_);
  EXPECT_TRUE(save_.CanExecute(CommandParameter{}, &target));
  handlers_.allow = false;
  EXPECT_FALSE(save_.CanExecute(CommandParameter{}, &target));
}

TEST_F(CommandBindingTest, ABindingForgetsItsCommandWhenTheCommandGoes) {
  auto doomed = std::make_unique<RoutedCommand>(Utf8String("EditorCommands.Doomed"));
  CommandBinding binding(doomed.get());
  Bind(binding);
  binding.AttachTo(window_);
  EXPECT_EQ(binding.GetCommand(), doomed.get());
  doomed.reset();
  EXPECT_EQ(binding.GetCommand(), nullptr);
  Tovi::Input::ElementCommandTarget target(field_);
  EXPECT_FALSE(save_.Execute(CommandParameter{}, &target, nullptr));
  EXPECT_TRUE(handlers_.executed.empty());
}

TEST_F(CommandBindingTest, ACommandMadeByNameLivesAsLongAsItsBindings) {
  RoutedCommand* made = RoutedCommand::GetOrCreate(Utf8String("EditorCommands.MadeByName"));
  ASSERT_TRUE(RoutedCommand::IsAlive(made));
  {
    auto* commandBinding = new CommandBinding(made);
    KeyBinding keyBinding(made, new KeyGesture(kKeyS, 0));
    delete commandBinding;
    EXPECT_EQ(RoutedCommand::Find(std::string_view("EditorCommands.MadeByName")), made)
        << "the key binding still holds it";
    EXPECT_EQ(keyBinding.GetCommand(), made);
  }
  EXPECT_EQ(RoutedCommand::Find(std::string_view("EditorCommands.MadeByName")), nullptr)
      << "gone with its last binding";
}

TEST_F(CommandBindingTest, DestroyedBindingsLeaveTheElement) {
  {
    Tovi::Input::CommandBindingCollection commandBindings(window_);
    auto* binding = new CommandBinding(&save_);
    Bind(*binding);
    commandBindings.AddOwned(binding);
    CommandBinding kept(&save_);
    Bind(kept);
    commandBindings.Add(&kept, false);
  }
  Tovi::Input::ElementCommandTarget target(field_);
  EXPECT_FALSE(save_.Execute(CommandParameter{}, &target, nullptr));
  EXPECT_TRUE(handlers_.executed.empty());
}

// Deletes the key bindings from inside the command they run.
class SelfRemover {
 public:
  void OnExecuted(Tovi::Object*, Tovi::ExecutedRoutedEventArgs& args) {
    ++runs;
    keys.reset();
    args.handled = 1;
  }
  std::unique_ptr<Tovi::Input::InputBindingCollection> keys;
  int runs = 0;
};

TEST_F(CommandBindingTest, ACommandThatDestroysTheBindingsEndsTheLoop) {
  Tovi::Input::CommandBindingCollection commandBindings(window_);
  auto* binding = new CommandBinding(&save_);
  SelfRemover remover;
  binding->Executed() += Tovi::MakeHandler(remover, &SelfRemover::OnExecuted);
  commandBindings.AddOwned(binding);
  remover.keys = std::make_unique<Tovi::Input::InputBindingCollection>();
  remover.keys->AddOwned(new PadBinding(&save_, new PadGesture(Tovi::Input::kPadL1, 0, false, false)));
  remover.keys->AddOwned(new PadBinding(&save_, new PadGesture(Tovi::Input::kPadR1, 0, false, false)));
  // The first gesture leaves R1 unconsumed, so the loop would go on to the
  // second binding if it touched the freed collection.
  Tovi::Input::Testing::FakePadDevice pad;
  pad.state = Tovi::Input::kPadL1 | Tovi::Input::kPadR1;
  pad.pressed = pad.state;
  Tovi::Input::PadEventArgs args(pad, 0, nullptr);
  EXPECT_TRUE(remover.keys->TranslatePad(field_, args));
  EXPECT_EQ(remover.runs, 1);
  EXPECT_EQ(remover.keys, nullptr);
  EXPECT_EQ(args.unconsumedState, Tovi::Input::kPadR1);
}

TEST_F(CommandBindingTest, AGestureThatLeavesTheKeyLetsLaterBindingsRun) {
  Tovi::Input::CommandBindingCollection commandBindings(window_);
  auto* saveBinding = new CommandBinding(&save_);
  auto* printBinding = new CommandBinding(&print_);
  Bind(*saveBinding);
  Bind(*printBinding);
  commandBindings.AddOwned(saveBinding);
  commandBindings.AddOwned(printBinding);
  Tovi::Input::InputBindingCollection keys;
  keys.AddOwned(new KeyBinding(&print_, new KeyGesture(kKeyT, 0)));
  keys.AddOwned(new Tovi::Input::InputBinding(&save_, new PassOnKeyGesture, {}, nullptr, 0));
  keys.AddOwned(new KeyBinding(&print_, new KeyGesture(kKeyS, 0)));
  keys.AddOwned(new KeyBinding(&save_, new KeyGesture(kKeyS, 0)));
  KeyEventArgs args = Key(kKeyS);
  EXPECT_TRUE(keys.TranslateKey(field_, args));
  const std::vector<std::string> expected = {"EditorCommands.Save", "EditorCommands.Print"};
  EXPECT_EQ(handlers_.executed, expected) << "the key gesture after it takes the key and ends the loop";
  KeyEventArgs handled = Key(kKeyS);
  handled.handled = 1;
  EXPECT_FALSE(keys.TranslateKey(field_, handled)) << "an event that arrives handled asks nobody";
  EXPECT_EQ(handlers_.executed.size(), 2u);
}

TEST_F(CommandBindingTest, ACommandThatDestroysTheKeyBindingsEndsTheLoop) {
  Tovi::Input::CommandBindingCollection commandBindings(window_);
  auto* binding = new CommandBinding(&save_);
  SelfRemover remover;
  binding->Executed() += Tovi::MakeHandler(remover, &SelfRemover::OnExecuted);
  commandBindings.AddOwned(binding);
  remover.keys = std::make_unique<Tovi::Input::InputBindingCollection>();
  remover.keys->AddOwned(new Tovi::Input::InputBinding(&save_, new PassOnKeyGesture, {}, nullptr, 0));
  remover.keys->AddOwned(new Tovi::Input::InputBinding(&save_, new PassOnKeyGesture, {}, nullptr, 0));
  KeyEventArgs args = Key(kKeyS);
  EXPECT_TRUE(remover.keys->TranslateKey(field_, args));
  EXPECT_EQ(remover.runs, 1) << "the second binding went with the collection";
  EXPECT_EQ(remover.keys, nullptr);
}

TEST_F(GestureTest, GlobalBindingsJoinAndLeaveTheThreadsList) {
  RoutedCommand command(Utf8String("GlobalTest.Command"));
  const std::size_t before = Tovi::Input::GetGlobalInputBindingCount();
  {
    KeyBinding global(&command, new KeyGesture(kKeyS, 0), {}, nullptr,
                      Tovi::Input::InputBinding::kFlagGlobal);
    KeyBinding local(&command, new KeyGesture(kKeyT, 0));
    EXPECT_TRUE(global.IsGlobal());
    EXPECT_EQ(Tovi::Input::GetGlobalInputBindingCount(), before + 1);
    KeyEventArgs args = Key(kKeyS);
    CommandParameter parameter;
    EXPECT_FALSE(Tovi::Input::TranslateGlobalInput(nullptr, args, parameter))
        << "toolkit bindings claim nothing";
  }
  EXPECT_EQ(Tovi::Input::GetGlobalInputBindingCount(), before);
}

TEST_F(GestureTest, AWorkersGlobalBindingsJoinTheThreadThatMergesItsContext) {
  RoutedCommand command(Utf8String("GlobalTest.Worker"));
  std::promise<std::pair<Tovi::ThreadContext*, KeyBinding*>> built;
  std::promise<void> merged;
  std::future<void> mergedSignal = merged.get_future();
  std::thread worker([&] {
    Tovi::ThreadContext& context = Tovi::InstallThreadContext();
    auto* binding = new KeyBinding(&command, new KeyGesture(kKeyS, 0), {}, nullptr,
                                   Tovi::Input::InputBinding::kFlagGlobal);
    built.set_value({&context, binding});
    // The context dies with the thread: keep it until the merge is done.
    mergedSignal.wait_for(std::chrono::seconds(10));
  });
  std::future<std::pair<Tovi::ThreadContext*, KeyBinding*>> result = built.get_future();
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto [workerContext, binding] = result.get();
  Tovi::InstallThreadContext();
  const std::size_t before = Tovi::Input::GetGlobalInputBindingCount();
  Tovi::MergeThreadContext(*workerContext);
  merged.set_value();
  worker.join();
  EXPECT_EQ(Tovi::Input::GetGlobalInputBindingCount(), before + 1);
  delete binding;
  EXPECT_EQ(Tovi::Input::GetGlobalInputBindingCount(), before);
}

TEST_F(GestureTest, TheKeyboardDeviceKeepsTheElementItFocusedWhileItHasTheFocus) {
  Tovi::InputElement desktop;
  Tovi::InputElement window;
  Tovi::InputElement other;
  auto element = std::make_unique<Tovi::InputElement>();
  Tovi::InputElement::SetThreadDesktop(&desktop);
  desktop.AddInputChild(&window);
  window.AddInputChild(element.get());
  window.AddInputChild(&other);

  EXPECT_EQ(keyboard_.Focus(element.get()), nullptr) << "not focusable: no focus taken";
  element->SetFocusable(true);
  other.SetFocusable(true);
  EXPECT_EQ(keyboard_.Focus(element.get()), element.get());
  EXPECT_EQ(keyboard_.GetFocusedElement(), element.get());
  EXPECT_EQ(keyboard_.Focus(nullptr), element.get()) << "answers the focused element either way";
  element.reset();
  EXPECT_EQ(keyboard_.GetFocusedElement(), nullptr) << "a destroyed element is never answered";
  EXPECT_EQ(keyboard_.Focus(&other), &other);
  EXPECT_EQ(keyboard_.GetWord(), 0u);
  window.RemoveInputChild(&other);
  desktop.RemoveInputChild(&window);
  Tovi::InputElement::SetThreadDesktop(nullptr);
}

}  // namespace
