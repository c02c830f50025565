// The toolkit's input adapters: key and character events of a keyboard
// poll delivered as device events 75 and 77, the mouse's pending raw event
// and wheel events, the pad's masks with the stick bits, and the text
// service's results (through the stand-in input method) and candidate lists
// as events 77 and 78 at a desktop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/Main/ToviInterface/TalmereKeyboardDevice.h"
#include "Application/Main/ToviInterface/TalmereMouseDevice.h"
#include "Application/Main/ToviInterface/TalmerePadDevice.h"
#include "Application/Main/ToviInterface/TalmereTextService.h"
#include "Component/source/Tovi/Controls/DesktopWindow.h"
#include "Component/source/Tovi/Controls/Primitives/TextBoxBase.h"
#include "Component/source/Tovi/Controls/ToviWindow.h"
#include "Component/source/Tovi/Input/CandidateEventArgs.h"
#include "Component/source/Tovi/Input/CommandParameter.h"
#include "Component/source/Tovi/Input/Gestures.h"
#include "Component/source/Tovi/Input/InputBinding.h"
#include "Component/source/Tovi/Input/PadEventArgs.h"
#include "Component/source/Tovi/Input/RoutedCommand.h"
#include "Component/source/Tovi/RoutedEvent.h"
#include "Component/source/Tovi/RoutedEvents.h"
#include "Component/source/Tovi/StartupList.h"
#include "Component/source/Tovi/ThreadContext.h"
#include "platform/Shell/Imm.h"
#include "platform/Shell/Message.h"
#include "platform/Shell/Window.h"
#include "tests/yorb/Input/InputWindow.h"

namespace Application::Main::ToviInterface::input_adapters_test {

using Tovi::RoutedEventId;

// One event as the desktop saw it, with what the adapters put into it.
struct Seen {
  int id = 0;
  bool handled = false;
  std::int32_t key = 0;
  bool press = false;
  bool repeat = false;
  std::string text;
  std::string composition;
  std::vector<std::uint8_t> attributes;
  int action = -1;
  std::vector<std::string> candidates;
  std::uint32_t selected = 0;
  std::uint32_t padState = 0;
  std::uint32_t padPressed = 0;
  std::int32_t wheel = 0;
  std::string wheelX;
  // The keyboard's held, repeat and released answers while the event ran.
  std::uint32_t keyHeld = 0;
  std::uint32_t keyRepeat = 0;
  std::uint32_t keyReleased = 0;
};

// The thread's context and the routed events, made before the desktop.
struct RoutedEventsInstalled {
  RoutedEventsInstalled() {
    Tovi::InstallThreadContext();
    Tovi::RegisterApplicationRoutedEvents(list);
    Tovi::RegisterRoutedEvents(list);
  }
  Tovi::StartupList list;
};

class RecordingDesktop final : public Tovi::Controls::DesktopWindow {
 public:
  void InvokeEvent(Tovi::RoutedEventArgs& args) override {
    if (args.routedEvent != nullptr) {
      Seen seen;
      seen.id = args.routedEvent->GetId();
      seen.handled = args.IsHandled();
      if (const auto* key = dynamic_cast<const Tovi::Input::KeyEventArgs*>(&args)) {
        seen.key = key->key;
        seen.press = key->kind == Tovi::Input::KeyEventArgs::Kind::kPress;
        seen.repeat = key->isRepeat;
      }
      if (const auto* text = dynamic_cast<const Tovi::Input::TextInputEventArgs*>(&args)) {
        seen.text.assign(text->text.GetBuffer(), text->text.GetByteLength());
      }
      if (const auto* composition =
              dynamic_cast<const Tovi::Controls::Primitives::CompositionInputEventArgs*>(&args)) {
        seen.composition = composition->composition.GetBuffer();
        seen.attributes = composition->attributes;
      }
      if (const auto* candidates = dynamic_cast<const Tovi::Input::CandidateEventArgs*>(&args)) {
        seen.action = static_cast<int>(candidates->action);
        for (const char* text : *candidates->candidates) seen.candidates.emplace_back(text);
        seen.selected = candidates->selected;
      }
      if (const auto* pad = dynamic_cast<const Tovi::Input::PadEventArgs*>(&args)) {
        seen.padState = pad->buttonState;
        seen.padPressed = pad->buttonPressed;
      }
      if (const auto* wheel = dynamic_cast<const MouseWheelInputEventArgs*>(&args)) {
        seen.wheel = wheel->wheel;
        seen.wheelX = wheel->GetParameterText(0).value_or("<none>");
      }
      if (keyboard != nullptr) {
        seen.keyHeld = keyboard->GetModifierBit1();
        seen.keyRepeat = keyboard->GetModifierBit8();
        seen.keyReleased = keyboard->GetModifierBit4();
      }
      seen_.push_back(seen);
    }
    Tovi::Controls::DesktopWindow::InvokeEvent(args);
  }

  // The device events (74 to 78) seen, in order.
  std::vector<Seen> DeviceEvents() const {
    std::vector<Seen> out;
    for (const Seen& seen : seen_) {
      if (seen.id >= 74 && seen.id <= 78) out.push_back(seen);
    }
    return out;
  }
  void Forget() { seen_.clear(); }

  const TalmereKeyboardDevice* keyboard = nullptr;

 private:
  std::vector<Seen> seen_;
};

class InputAdaptersTest : public ::testing::Test {
 protected:
  ~InputAdaptersTest() override {
    Tovi::InstallThreadContext().GetMeasureQueue().clear();
    Tovi::InstallThreadContext().GetArrangeQueue().clear();
  }

  RoutedEventsInstalled events_;
  RecordingDesktop desktop_;
};

Yorb::Input::KeyEvent Key(std::uint8_t kind, std::uint8_t key, std::uint32_t character = 0) {
  Yorb::Input::KeyEvent event;
  event.kind = kind;
  event.key = key;
  event.character = character;
  return event;
}

TEST_F(InputAdaptersTest, KeyboardEventsBecomeKeyAndTextEventsInOrder) {
  using Yorb::Input::KeyEvent;
  TalmereKeyboardDevice keyboard(&desktop_);
  desktop_.keyboard = &keyboard;
  Yorb::Input::KeyboardState state;
  state.keys[static_cast<std::size_t>('A')] = Yorb::Input::kKeyHeld | Yorb::Input::kKeyRepeat;
  state.keys[138] = Yorb::Input::kKeyReleased;  // left shift
  // あ as its character field: E3 81 82, first byte lowest.
  state.events = {Key(KeyEvent::kDown, 'A'),
                  Key(KeyEvent::kCharacter, 0, 0x008281E3),
                  Key(KeyEvent::kDown, 'A'),
                  Key(KeyEvent::kUp, 138),
                  Key(KeyEvent::kDown, 'A'),
                  Key(KeyEvent::kDown, 'A'),
                  Key(KeyEvent::kCharacter, 0, 0xAC82E200)};
  keyboard.Update(state, 7);
  EXPECT_TRUE(state.events.empty());

  const std::vector<Seen> seen = desktop_.DeviceEvents();
  ASSERT_EQ(seen.size(), 7U);
  struct Expected {
    int id;
    std::int32_t key;
    bool press;
    bool repeat;
    const char* text;
  };
  const Expected expected[] = {
      {75, 'A', true, false, ""},
      {77, 0, false, false, "\xE3\x81\x82"},
      // A character between two downs of one key does not break the repeat.
      {75, 'A', true, true, ""},
      // The release is a key event of its own: the repeat starts again.
      {75, 160, false, false, ""},
      {75, 'A', true, false, ""},
      {75, 'A', true, true, ""},
      {77, 0, false, false, "\xE2\x82\xAC"},
  };
  for (std::size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(seen[i].id, expected[i].id);
    EXPECT_EQ(seen[i].text, expected[i].text);
    if (expected[i].id != 75) continue;
    EXPECT_EQ(seen[i].key, expected[i].key);
    EXPECT_EQ(seen[i].press, expected[i].press);
    EXPECT_EQ(seen[i].repeat, expected[i].repeat);
  }
  // The delivered key's word: held and repeat of A, released of the shift.
  EXPECT_EQ(seen[0].keyHeld, 1U);
  EXPECT_EQ(seen[0].keyRepeat, 8U);
  EXPECT_EQ(seen[3].keyReleased, 4U);
  EXPECT_EQ(seen[3].keyHeld, 0U);
  EXPECT_TRUE(keyboard.IsKeyDown('A'));
  EXPECT_FALSE(keyboard.IsKeyDown(0xA0));
  EXPECT_FALSE(keyboard.IsKeyDown(300));
  desktop_.keyboard = nullptr;
}

// A global binding that counts what it is offered, takes the events of
// the key it is told (any event with 0) and writes 7 into the parameter.
class StepBinding final : public Tovi::Input::InputBindingTemplate<Tovi::Input::KeyGesture> {
 public:
  StepBinding(Tovi::Input::RoutedCommand& command, std::int32_t takes)
      : InputBindingTemplate(&command, new Tovi::Input::KeyGesture('K', 0), {}, nullptr, kFlagGlobal),
        takes_(takes) {}

  bool TranslateGlobalInput(Tovi::InputElement* sender, Tovi::RoutedEventArgs& args,
                            Tovi::Input::CommandParameter& parameter) override {
    ++offers;
    senders.push_back(sender);
    const auto* key = dynamic_cast<const Tovi::Input::KeyEventArgs*>(&args);
    const bool take = takes_ == 0 || (key != nullptr && key->key == takes_);
    if (take) parameter.value1 = 7;
    return take;
  }

  int offers = 0;
  std::vector<Tovi::InputElement*> senders;

 private:
  std::int32_t takes_;
};

TEST_F(InputAdaptersTest, InputStepRunsOncePerEventOrOncePerEmptyPollAndTellsItsObjects) {
  using Yorb::Input::KeyEvent;
  Tovi::Input::RoutedCommand command(Yorb::Misc::Utf8String("InputStep.Command"));
  TalmereKeyboardDevice keyboard(&desktop_);
  Tovi::Controls::Window sender;
  struct Case {
    const char* name;
    std::vector<KeyEvent> events;
    std::int32_t takes;  // the key the binding takes; 0: everything
    bool consumed;
    int offers;
  };
  const std::vector<Case> cases = {
      {"empty poll, taken", {}, 0, true, 1},
      {"empty poll, refused", {}, 'Q', false, 1},
      {"two keys, the second taken", {Key(KeyEvent::kDown, 'A'), Key(KeyEvent::kDown, 'B')}, 'B', true, 2},
      {"key and character, none taken",
       {Key(KeyEvent::kDown, 'A'), Key(KeyEvent::kCharacter, 0, 'a')},
       'Q',
       false,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepBinding binding(command, c.takes);
    Yorb::Input::KeyboardState state;
    state.events.assign(c.events.begin(), c.events.end());
    // The caller's objects start the other way round, so that both must be
    // told.
    Tovi::RoutedEventArgs args;
    args.handled = c.consumed ? 0 : 1;
    Tovi::Input::CommandParameter parameter;
    parameter.value1 = c.consumed ? 0 : 99;
    EXPECT_EQ(keyboard.Update(state, 5, &sender, args, parameter), c.consumed);
    EXPECT_EQ(binding.offers, c.offers);
    for (Tovi::InputElement* seen : binding.senders) EXPECT_EQ(seen, &sender);
    EXPECT_EQ(args.IsHandled(), c.consumed);
    EXPECT_EQ(parameter.value1, c.consumed ? 7 : 0);
    // Every event still reached the desktop, handled when it was taken.
    const std::vector<Seen> seen = desktop_.DeviceEvents();
    ASSERT_EQ(seen.size(), c.events.size());
    if (!seen.empty()) EXPECT_EQ(seen.back().handled, c.consumed);
    desktop_.Forget();
  }
}

TEST_F(InputAdaptersTest, KeyCodesTurnBackIntoVirtualKeys) {
  struct Case {
    std::int32_t code;
    std::int32_t virtualKey;
  };
  const Case cases[] = {{'A', 'A'}, {27, 27},   {123, 123}, {128, 144}, {129, 145},
                        {138, 160}, {143, 165}, {130, -1},  {144, -1},  {-1, -1}};
  for (const Case& c : cases) {
    EXPECT_EQ(TalmereKeyboardDevice::VirtualKeyOf(c.code), c.virtualKey) << c.code;
    if (c.virtualKey >= 0) {
      EXPECT_EQ(Yorb::Input::KeyCodeOf(static_cast<std::uint32_t>(c.virtualKey)), c.code);
    }
  }
}

// A window over the desktop's top left that counts the wheel events it
// gets.
class WheelWindow final : public Tovi::Controls::Window {
 public:
  WheelWindow() {
    SetTemplate(nullptr);
    SetSkinPadding(Tovi::Thickness{});
    SetLeft(0.0f);
    SetTop(0.0f);
    SetWidth(200.0f);
    SetHeight(200.0f);
    Initialize();
    Show(false);
    Measure(Tovi::Size{1000.0f, 1000.0f});
    Arrange(Tovi::RectTemplate<float>{0.0f, 0.0f, 1000.0f, 1000.0f});
  }
  void InvokeEvent(Tovi::RoutedEventArgs& args) override {
    if (args.routedEvent != nullptr &&
        args.routedEvent->GetId() == static_cast<int>(RoutedEventId::MouseWheel)) {
      if (const auto* wheel = dynamic_cast<const MouseWheelInputEventArgs*>(&args))
        wheels.push_back(wheel->wheel);
    }
    Tovi::Controls::Window::InvokeEvent(args);
  }
  std::vector<std::int32_t> wheels;
};

TEST_F(InputAdaptersTest, MouseRaisesItsPendingEventOnceAndAWheelValueOnce) {
  WheelWindow window;
  TalmereMouseDevice mouse(&desktop_);
  Yorb::Input::MouseState state;
  state.x = 40;
  state.y = 30;
  state.held = Yorb::Input::kMouseLeft | 8;
  state.pressed = Yorb::Input::kMouseLeft;
  state.doubleClicked = Yorb::Input::kMouseLeft;
  state.wheel = 1;
  mouse.Update(state, 3);
  EXPECT_TRUE(mouse.IsPending());
  EXPECT_EQ(mouse.GetDesktopPosition().x, 40.0f);
  EXPECT_EQ(mouse.GetButtonFlags(0xFF), 1U) << "buttons kept to three bits";
  EXPECT_EQ(mouse.GetClickCount(1), 2);
  EXPECT_EQ(mouse.GetClickCount(4), 1);
  EXPECT_EQ(mouse.GetPressedButtons(7), 1U);
  EXPECT_TRUE(mouse.IsButtonDown(Yorb::Input::kMouseLeft));
  EXPECT_FALSE(mouse.IsButtonDown(8)) << "a fourth button is not kept";
  EXPECT_EQ(window.wheels, std::vector<std::int32_t>{1});

  mouse.RaiseMouseEvent(3, true);
  mouse.RaiseMouseEvent(3, true);
  std::vector<Seen> seen = desktop_.DeviceEvents();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].id, 74);
  EXPECT_TRUE(seen[0].handled);

  // The same wheel value again with a move: no second wheel event.
  state.x = 41;
  mouse.Update(state, 4);
  EXPECT_TRUE(mouse.IsPending());
  EXPECT_EQ(window.wheels, std::vector<std::int32_t>{1});
  // Nothing changed: nothing pending.
  mouse.Update(state, 5);
  EXPECT_FALSE(mouse.IsPending());
  // A pointer off the client area keeps the last position.
  state.x = -5;
  mouse.Update(state, 6);
  EXPECT_EQ(mouse.GetDesktopPosition().x, 41.0f);
  // A new value: raised again.
  state.wheel = -1;
  mouse.Update(state, 7);
  EXPECT_EQ(window.wheels, (std::vector<std::int32_t>{1, -1}));
}

TEST_F(InputAdaptersTest, WheelParametersAreWholeNumbers) {
  TalmereMouseDevice mouse(&desktop_);
  struct Case {
    float x;
    const char* text;
  };
  const Case cases[] = {{41.75f, "41"}, {-2.5f, "-2"}, {3.0e10f, "2147483647"}, {0.0f, "0"}};
  for (const Case& c : cases) {
    const MouseWheelInputEventArgs args(Tovi::RoutedEvents::Get(RoutedEventId::MouseWheel), mouse, 0,
                                        Tovi::Point{c.x, 7.9f}, -2);
    EXPECT_EQ(args.GetParameterText(0), std::string(c.text));
    EXPECT_EQ(args.GetParameterText(1), std::string("7"));
    EXPECT_EQ(args.GetParameterText(2), std::string("-2"));
    EXPECT_FALSE(args.GetParameterText(3).has_value());
  }
}

TEST_F(InputAdaptersTest, PadMasksTakeTheStickBits) {
  TalmerePadDevice pad(&desktop_);
  Yorb::Input::PadState state;
  state.leftX = 50;
  state.held = 0x10 | 0x40000;
  state.pressed = 0x10;
  pad.Update(state);
  ASSERT_TRUE(pad.IsPending());
  EXPECT_EQ(pad.GetButtonState(), 0x10U | TalmerePadDevice::kLeftStick);
  EXPECT_EQ(pad.GetButtonPressed(), 0x10U | TalmerePadDevice::kLeftStick);
  pad.RaisePadEvent(0, false);
  pad.RaisePadEvent(0, false);
  std::vector<Seen> seen = desktop_.DeviceEvents();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].id, 76);
  EXPECT_EQ(seen[0].padState, 0x10U | TalmerePadDevice::kLeftStick);

  // The stick held still off centre: held, not pressed; the right stick
  // moving back to the centre: both.
  state.pressed = 0;
  state.rightY = 1;
  pad.Update(state);
  state.rightY = 0;
  pad.Update(state);
  EXPECT_EQ(pad.GetButtonState(), 0x10U | TalmerePadDevice::kLeftStick | TalmerePadDevice::kRightStick);
  EXPECT_EQ(pad.GetButtonPressed(), TalmerePadDevice::kRightStick);
  pad.Update(state);
  EXPECT_FALSE(pad.IsPending());
  TalmerePadDevice untargeted(nullptr);
  untargeted.Update(state);
  EXPECT_FALSE(untargeted.IsPending());
}

TEST_F(InputAdaptersTest, TextServiceRaisesResultsAndCandidatesAtTheDesktop) {
  Yorb::Input::input_window::InputWindow window;
  TalmereTextService service(&desktop_, &window.info, true);
  EXPECT_TRUE(service.GetFlag());
  EXPECT_EQ(Yorb::Input::TextService::GetCurrent(), &service);

  // Committed text through the input method's messages.
  ASSERT_TRUE(Platform::ImmCommitText(window.info.window, u"\u65E5\u672C"));
  Platform::MSG msg;
  while (Platform::PeekMessageA(&msg, window.info.window, 0, 0, Platform::PM_REMOVE)) {
    std::uint8_t handled = 0;
    service.ProcessWindowMessage(msg.hwnd, msg.message, msg.wParam, &msg.lParam, &handled);
  }
  std::vector<Seen> seen;
  for (const Seen& event : desktop_.DeviceEvents()) {
    if (event.id == 77) seen.push_back(event);
  }
  // The result, then the composition buffer that the end reports.
  ASSERT_EQ(seen.size(), 2U);
  EXPECT_EQ(seen[0].text, "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(seen[1].text, "");

  // A composition carries its text and clause marks, not a result.
  desktop_.Forget();
  service.OnComposition(Yorb::Misc::Utf8String("abc"), {0, 1, 1}, 3, 2);
  seen = desktop_.DeviceEvents();
  ASSERT_EQ(seen.size(), 1U);
  EXPECT_EQ(seen[0].id, 77);
  EXPECT_EQ(seen[0].text, "");
  EXPECT_EQ(seen[0].composition, "abc");
  EXPECT_EQ(seen[0].attributes, (std::vector<std::uint8_t>{0, 1, 1}));
  EXPECT_EQ(service.GetAttributes(), (std::vector<std::int32_t>{0, 1, 1}));

  // Candidate list, selection and close.
  desktop_.Forget();
  const Yorb::Misc::Utf8String first("one");
  const Yorb::Misc::Utf8String second("two");
  const Yorb::Input::CandidateList list{&first, &second};
  service.OnCandidateList(list, 1);
  service.OnCandidateSelection(list, 0);
  service.OnCandidateClose();
  seen = desktop_.DeviceEvents();
  ASSERT_EQ(seen.size(), 3U);
  EXPECT_EQ(seen[0].id, 78);
  EXPECT_EQ(seen[0].action, 0);
  EXPECT_EQ(seen[0].candidates, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(seen[0].selected, 1U);
  EXPECT_EQ(seen[1].action, 1);
  EXPECT_EQ(seen[1].selected, 0U);
  EXPECT_EQ(seen[2].action, 2);
  EXPECT_TRUE(seen[2].candidates.empty());

  TalmereTextService silent(&desktop_, &window.info, false);
  EXPECT_FALSE(silent.GetFlag());
}

}  // namespace Application::Main::ToviInterface::input_adapters_test
